// Attribute exporters of every connector share these base answers; the alias list that one
// connector allocates must be freed safely by the framework's ReleaseAlias.
#include "xkern2k/QIROAttributeExporter.h"

#include <gtest/gtest.h>

#include "qiroovrel/QIROIdentifier.h"
#include "xkern2k/QIROOVRAttributeExporter.h"

namespace {
// Only the address matters, as the native pointer inside kEntity; no test reads the value.
int entity = 0;
const QIROIdentifier kEntity(&entity, 5, nullptr, "FACE", QIROIdentifierCastHandle());

TEST(QIROAttributeExporter, BaseKnowsNoAttributeAndWritesNothing) {
  QIROAttributeExporter exporter;
  EXPECT_FALSE(exporter.IsOrvaneExporter());
  // Each output starts with a recognisable value, such as 42 or "kept", so a write that
  // accompanies NotFound would show.
  int layer = 42;
  EXPECT_EQ(exporter.GetLayer(kEntity, layer), QIROResult::NotFound);
  EXPECT_EQ(layer, 42);
  QIROString name("kept");
  EXPECT_EQ(exporter.GetName(kEntity, name), QIROResult::NotFound);
  EXPECT_EQ(name, QIROString("kept"));
  double rgba[4] = {9, 9, 9, 9};
  EXPECT_EQ(exporter.GetColor(kEntity, rgba), QIROResult::NotFound);
  EXPECT_EQ(rgba[0], 9.0);
  void* native = &layer;
  EXPECT_EQ(exporter.GetNativePointer(kEntity, native), QIROResult::NotFound);
  EXPECT_EQ(native, &layer);
  EXPECT_EQ(exporter.GetLayerName(3, name), QIROResult::NotFound);
  EXPECT_EQ(exporter.GetVdaPSETIdentifier(kEntity, name), QIROResult::NotFound);
}

TEST(QIROAttributeExporter, ReleaseAliasFreesTheListAndNullsIt) {
  QIROAttributeExporter exporter;
  int count = 2;
  // ReleaseAlias takes over this new[] array, so the test must not delete it again.
  QIROString* aliases = new QIROString[2]{"first", "second"};
  EXPECT_EQ(exporter.ReleaseAlias(count, aliases), QIROResult::Ok);
  EXPECT_EQ(aliases, nullptr);
  EXPECT_EQ(count, 0);
  // The first call left a null list and a count of 0, and releasing that once more must still be
  // Ok.
  EXPECT_EQ(exporter.ReleaseAlias(count, aliases), QIROResult::Ok);
}

TEST(QIROOVRAttributeExporter, SaysItIsOneOfTheFrameworksOwn) {
  QIROOVRAttributeExporter exporter;
  EXPECT_TRUE(exporter.IsOrvaneExporter());
  // The base class alone answers false, so true through a base reference proves that the call is
  // dispatched to the derived class.
  const QIROAttributeExporter& asBase = exporter;
  EXPECT_TRUE(asBase.IsOrvaneExporter());
  QIROString id;
  // Being one of the framework's own changes nothing for this query, which still finds no
  // attribute.
  EXPECT_EQ(exporter.GetPID(kEntity, id), QIROResult::NotFound);
}
}  // namespace
