// The layer index over the layers of a real file: the parts of an assembly that the file puts on
// one layer join one layer group of that number, whatever the number of parts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "occtexchange/OcctSourceExporter.h"
#include "qirobase/QIROHandle.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROIdentifier.h"
#include "support/files/RealFiles.h"
#include "support/kernel/EntityOwner.h"
#include "util/QIROTorvLayerIndex.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/WCS.h"
#include "xkern2k/QIROAttributeExporter.h"
#include "xtorv2k/representation/docfeature_test_kit.h"

namespace {

class LayerIndexRealFile : public ::testing::Test, protected xtorv::test::EntityOwner {
protected:
  void TearDown() override { deleteOwned(); }
};

TEST_F(LayerIndexRealFile, ThePartsOfAnAssemblyJoinTheOneLayerTheFileNames) {
  // Receives the reason when the file cannot be found; the test is then skipped, not failed, so a
  // machine without the file still passes.
  std::string why;
  const std::string path = xtorv::test::findRealFile(xtorv::test::kAssemblyStep, why);
  if (path.empty()) GTEST_SKIP() << why;
  QIRODocument document;
  std::string error;
  const QIROHandle<OcctSourceExporter> source = OcctSourceExporter::read(path, &document, error);
  ASSERT_TRUE(source) << error;
  QIROAttributeExporter* attributes = nullptr;
  ASSERT_EQ(source->GetAttributeExporter(attributes), 0u);
  int bodies = 0;
  ASSERT_EQ(source->GetNumberOfBodies(bodies), 0u);
  // With a single part, one layer group at the end would prove nothing about sharing.
  ASSERT_GT(bodies, 1);

  // Both indexes see the same parts. The first excludes nothing (-1), the second excludes 256, the
  // very layer the file uses.
  QIROTorvLayerIndex index;
  QIROTorvLayerIndex excluding;
  std::vector<ENTITY*> parts;
  for (int i = 0; i < bodies; ++i) {
    QIROIdentifier body;
    ASSERT_EQ(source->GetBodyAt(i, body), 0u);
    int layer = -1;
    ASSERT_EQ(attributes->GetLayer(body, layer), 0u);
    ASSERT_EQ(layer, 256) << "the file's layer is named by its number";
    // A bare WCS is enough as the entity, since the test is about membership in a group and not
    // about geometry.
    WCS* part = own(new WCS());
    parts.push_back(part);
    EXPECT_EQ(index.addEntityToLayer(part, body, attributes, -1), 0u);
    // Layer 256 is excluded and not yet listed, so the call fails and makes no group. This holds
    // for every part, which is why the second index is still empty at the end.
    EXPECT_EQ(excluding.addEntityToLayer(own(new WCS()), body, attributes, 256), QIROResult::Failure);
  }

  ASSERT_EQ(index.getLayers().size(), 1);
  VELGROUP* layer = index.getLayers()[0];
  // The index made this group, so the test takes it over for deletion along with the parts.
  own(layer);
  EXPECT_EQ(xtorv::test::numberOf(layer), 256);
  // Compares the members in order: they must be the parts in the order they were added, each once.
  EXPECT_EQ(xtorv::test::membersOf(layer), parts);
  EXPECT_EQ(xtorv::test::labelOf(layer), "<none>")
      << "names are asked only of exporters that answer the framework's layer queries";
  EXPECT_EQ(excluding.getLayers().size(), 0);
}

}  // namespace
