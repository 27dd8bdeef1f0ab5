// The layer-filter import: source filters become kernel filter groups whose members are the layer
// groups of the layer index, made and recorded there when the index does not know them.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROHandle.h"
#include "qirobase/QIROString.h"
#include "qiroovrel/QIRODocument.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "support/framework/DocFeatureModel.h"
#include "support/framework/FeatureAttributeExporter.h"
#include "support/framework/TableDocFeatureExporter.h"
#include "support/kernel/EntityOwner.h"
#include "util/QIROTorvLayerFilterImporter.h"
#include "util/QIROTorvLayerIndex.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/entity_registry.h"
#include "xtorv2k/representation/docfeature_test_kit.h"

namespace {

using xtorv::test::DocFeatureModel;
using xtorv::test::SourceLayer;
using xtorv::test::TableDocFeatureExporter;
using Role = Tv_AttribTransfer::QIROTorvGroupType;
using xtorv::test::labelOf;
using xtorv::test::numberOf;

// The layer numbers of a filter's members, in member order.
std::vector<int> memberNumbers(const VELGROUP* filter) {
  // Order and repeats are kept, so a layer joined twice to a filter would appear as a repeated
  // number and fail the comparisons.
  std::vector<int> numbers;
  for (ENTITY* e : xtorv::test::membersOf(filter)) numbers.push_back(numberOf(e));
  return numbers;
}

// Holds one source, one layer index and one importer per test. A test fills a model, run() imports
// it, and the results are read back through the importer's queries and the index. The groups made
// are kernel entities that the fixture must delete itself.
class LayerFilterImport : public ::testing::Test, protected xtorv::test::EntityOwner {
protected:
  void TearDown() override {
    // Everything the import made, then the test's own groups.
    for (VELGROUP* g : importer_.getLayers()) own(g);
    // A layer made by the import is in the importer's list and in the index as well, and the
    // groups of targetLayer are owned from the start. The same group can therefore reach own()
    // more than once, and the clean-up depends on it being deleted only once.
    int n = 0;
    importer_.getNumberOfLayerFilters(n);
    for (int i = 0; i < n; ++i) {
      VELGROUP* filter = nullptr;
      importer_.getLayerFilterAt(i, filter);
      own(filter);
    }
    for (VELGROUP* g : index_.getLayers()) own(g);
    deleteOwned();
  }
  // Makes a finished layer group but does not list it; it counts as known to the import only after
  // the test passes it to index_.addLayer.
  VELGROUP* targetLayer(int number, const char* label) {
    VELGROUP* g = own(new VELGROUP());
    Tv_AttribTransfer::setGroupType(g, Role::QIROTorvGroupLayer);
    Tv_AttribTransfer::setID(g, number);
    Tv_AttribTransfer::setLabel(g, label);
    return g;
  }
  // Each call builds a new exporter from the model, while the importer and the index keep what
  // they already hold. The exporter stays in source_, so a test can go on using it after the
  // import.
  VELIResult run(DocFeatureModel model) {
    source_ = QIROHandle<TableDocFeatureExporter>(new TableDocFeatureExporter(&document_, std::move(model)));
    return importer_.importLayerFilters(source_.Get(), source_->attributeExporter(), &index_);
  }
  // Reads the groups through the public count and position queries, in the importer's own order,
  // so made[i] in the tests is the filter at position i.
  std::vector<VELGROUP*> filters() const {
    std::vector<VELGROUP*> out;
    int n = 0;
    importer_.getNumberOfLayerFilters(n);
    for (int i = 0; i < n; ++i) {
      VELGROUP* filter = nullptr;
      importer_.getLayerFilterAt(i, filter);
      out.push_back(filter);
    }
    return out;
  }

  // Declared before source_, which is given its address, so that the document is destroyed after
  // the exporter that refers to it.
  QIRODocument document_;
  QIROHandle<TableDocFeatureExporter> source_;
  QIROTorvLayerIndex index_;
  QIROTorvLayerFilterImporter importer_;
};

TEST_F(LayerFilterImport, FiltersOfOneNameShareOneGroupWithTheLayersOfBoth) {
  DocFeatureModel model;
  // Both filters are called Mech and both name layer 2, so the merged group must hold 1, 2, 3 with
  // layer 2 only once.
  model.addLayerFilter("Mech", 1, {1, 2});
  model.addLayerFilter("Mech", 1, {2, 3});
  const int unnamedA = model.addLayerFilter("", 1, {4});
  const int unnamedB = model.addLayerFilter("", 1, {5});
  // One unnamed filter keeps an empty name and the other has no name at all; the two cases have to
  // end in the same group.
  model.layerFilters[static_cast<std::size_t>(unnamedB)].filterName.reset();
  // Only the first of the two unnamed filters is current, so the shared group must still carry the
  // mark after the second one, which does not set it, has joined.
  model.layerFilters[static_cast<std::size_t>(unnamedA)].current = true;
  ASSERT_EQ(run(model), QIROResult::Ok);

  const std::vector<VELGROUP*> made = filters();
  // Four source filters, two distinct names, hence two groups in order of first appearance.
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(labelOf(made[0]), "Mech");
  EXPECT_EQ(memberNumbers(made[0]), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(labelOf(made[1]), "<none>") << "an empty name is not written";
  EXPECT_EQ(memberNumbers(made[1]), (std::vector<int>{4, 5}));
  bool current = false;
  EXPECT_TRUE(Tv_AttribTransfer::getCurrent(made[1], current) && current);
  for (VELGROUP* filter : made) {
    // Starts from a role other than the expected one, so an output that was never written cannot
    // pass the check; type starts at -1 for the same reason.
    Tv_AttribTransfer::QIROTorvGroupType role = Role::QIROTorvGroupNote;
    EXPECT_TRUE(Tv_AttribTransfer::getGroupType(filter, role));
    EXPECT_EQ(role, Role::QIROTorvGroupLayerFilter);
    int type = -1;
    EXPECT_TRUE(Tv_AttribTransfer::getLayerFilterType(filter, type));
    EXPECT_EQ(type, 1);
  }
  // The lookup is by exact label: "mech" does not find "Mech", and an empty string finds the group
  // that has no label.
  EXPECT_EQ(importer_.findLayerFilterByLabel(QIROString("Mech")), made[0]);
  EXPECT_EQ(importer_.findLayerFilterByLabel(QIROString("")), made[1]);
  EXPECT_EQ(importer_.findLayerFilterByLabel(QIROString("mech")), nullptr);
}

TEST_F(LayerFilterImport, UnknownMemberLayersAreMadeRecordedAndSetUpByNumber) {
  VELGROUP* known = targetLayer(2, "Held");
  index_.addLayer(known);
  DocFeatureModel model;
  // The source describes layer 7 but not layer 9. The first can be given its name when it is made;
  // the second has only its number to go by.
  model.layers[7] = SourceLayer{"Seven", std::nullopt, true};
  model.addLayerFilter("F", 1, {2, 7, 9});
  ASSERT_EQ(run(model), QIROResult::Ok);

  // Copies the importer's list into a vector so that it can be counted and indexed like the other
  // results.
  const std::vector<VELGROUP*> created = [this] {
    std::vector<VELGROUP*> out;
    for (VELGROUP* g : importer_.getLayers()) out.push_back(g);
    return out;
  }();
  // Of the members 2, 7 and 9, layer 2 is found in the index, so only 7 and 9 are made, in member
  // order.
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(numberOf(created[0]), 7);
  EXPECT_EQ(labelOf(created[0]), "Seven");
  EXPECT_EQ(numberOf(created[1]), 9);
  EXPECT_EQ(labelOf(known), "Held") << "a known layer is used as it is";
  // The new layers must be in the index as the same objects, or a later lookup of 7 or 9 would
  // make a second group of that number.
  VELGROUP* found = nullptr;
  EXPECT_EQ(index_.findLayerByNumber(7, found), QIROResult::Ok);
  EXPECT_EQ(found, created[0]);
  EXPECT_EQ(index_.findLayerByNumber(9, found), QIROResult::Ok);
  EXPECT_EQ(found, created[1]);
  EXPECT_EQ(memberNumbers(filters()[0]), (std::vector<int>{2, 7, 9}));
}

TEST_F(LayerFilterImport, TheFirstAllLayersFilterGetsEveryNumberedLayer) {
  index_.addLayer(targetLayer(4, "Target"));
  // A layer without a number is listed too, to show that it is passed over when the all-layers
  // filter is filled.
  VELGROUP* unnumbered = own(new VELGROUP());
  Tv_AttribTransfer::setGroupType(unnumbered, Role::QIROTorvGroupLayer);
  index_.addLayer(unnumbered);
  DocFeatureModel model;
  model.addLayerFilter("Listed", 1, {6});
  model.addLayerFilter("All", 0, {8});  // members of an all-layers filter are not read
  model.addLayerFilter("AllToo", 0, {});
  ASSERT_EQ(run(model), QIROResult::Ok);
  // The three are layer 4, the unnumbered one and layer 6 from the filter Listed. Had the list of
  // All been read, layer 8 would be the fourth.
  EXPECT_EQ(index_.getLayers().size(), 3) << "the all-layers filter's own list made nothing";

  // Filling the all-layers filter is a separate step after the import, because only then does the
  // index hold the layers the other filters brought in, here layer 6.
  EXPECT_EQ(importer_.addAllLayersToFilter(&index_), QIROResult::Ok);
  const std::vector<VELGROUP*> made = filters();
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(memberNumbers(made[0]), std::vector<int>{6});
  // Layers 4 and 6 join and the unnumbered one does not. The second all-layers filter stays empty,
  // since only the first is filled.
  EXPECT_EQ(memberNumbers(made[1]), (std::vector<int>{4, 6}));
  EXPECT_TRUE(memberNumbers(made[2]).empty());

  // An importer that has imported nothing has no all-layers filter to fill, so the call fails even
  // with a usable index.
  QIROTorvLayerFilterImporter noAllLayers;
  EXPECT_EQ(noAllLayers.addAllLayersToFilter(&index_), QIROResult::Failure);
  EXPECT_EQ(noAllLayers.addAllLayersToFilter(nullptr), QIROResult::Failure);
}

TEST_F(LayerFilterImport, FailingQueriesSkipTheirFilterOrMember) {
  DocFeatureModel model;
  // The second member has no answer. It is skipped and the loop goes on to layer 3, whose query
  // succeeds, so the import as a whole still answers Ok.
  model.addLayerFilter("Gaps", 1, {1, std::nullopt, 3});
  ASSERT_EQ(run(model), QIROResult::Ok);
  ASSERT_EQ(filters().size(), 1u);
  EXPECT_EQ(memberNumbers(filters()[0]), (std::vector<int>{1, 3}));

  QIROTorvLayerFilterImporter second;
  // The source still reports a filter but refuses to hand it out, so no group is made and the
  // refusal becomes the result.
  source_->setUnanswered("GetIthLayerFilter");
  EXPECT_EQ(second.importLayerFilters(source_.Get(), nullptr, &index_), QIROResult::Failure)
      << "the last query's result";
  int n = -1;
  second.getNumberOfLayerFilters(n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(second.importLayerFilters(nullptr, nullptr, &index_), QIROResult::Failure);
  EXPECT_EQ(second.importLayerFilters(source_.Get(), nullptr, nullptr), QIROResult::Failure);
  // A non-null marker that is never dereferenced; finding null afterwards proves that the failing
  // query wrote its output.
  VELGROUP* filter = reinterpret_cast<VELGROUP*>(0x1);
  EXPECT_EQ(second.getLayerFilterAt(0, filter), QIROResult::Failure);
  EXPECT_EQ(filter, nullptr);
}

TEST_F(LayerFilterImport, AFilterOfUnknownTypeGetsNoMembers) {
  DocFeatureModel model;
  const int filter = model.addLayerFilter("Untyped", 0, {5});
  // The filter was added with type 0, and removing the type makes the type query fail. Without it
  // the import cannot tell a listed filter from an all-layers one.
  model.layerFilters[static_cast<std::size_t>(filter)].type.reset();
  ASSERT_EQ(run(model), QIROResult::Failure) << "the type query was the last to fail";
  // Failure as a result does not mean that nothing was imported: the filter group exists and is
  // listed, only without type and members.
  ASSERT_EQ(filters().size(), 1u);
  int type = -1;
  EXPECT_FALSE(Tv_AttribTransfer::getLayerFilterType(filters()[0], type)) << "no type written";
  EXPECT_TRUE(memberNumbers(filters()[0]).empty()) << "members are read only with a known type";
}

}  // namespace
