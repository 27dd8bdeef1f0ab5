// Documents, their linkers and the small value types around them: what a representation reads
// of the document it works on.
#include "qiroovrel/QIRODocument.h"

#include <gtest/gtest.h>

#include "qiroovrel/QIRODefaultImporterSummary.h"
#include "qiroovrel/QIRODocumentHandle.h"
#include "qiroovrel/QIRODocumentUtils.h"
#include "qiroovrel/QIROIdentifiers.h"
#include "qiroovrel/QIRORepLinker.h"
#include "qiroovrel/QIRORepType.h"
#include "qiroovrel/QIRORepTypes.h"

namespace {
// A document over native data, as a kernel document is; tells when it is destroyed.
class NativeDocument : public QIRODocument {
public:
  // Sets the flag through a reference when it is destroyed, so the flag must be declared before
  // the document and outlive it.
  NativeDocument(void* data, bool& destroyed) : QIRODocument("XTorv"), destroyed_(destroyed) {
    SetNativeData(data, "ENTITY_LIST");
  }
  ~NativeDocument() override { destroyed_ = true; }

private:
  bool& destroyed_;
};

// Serves as native data and as link ends through its addresses; the values are not read.
int entities[4];

// Gives all identifiers the same type and type name, so nothing but the native pointer can tell
// them apart.
QIROIdentifier idOf(int& object) {
  return QIROIdentifier(&object, 0, nullptr, "ENTITY", QIROIdentifierCastHandle());
}

TEST(QIRODocument, NativeDataIsHandedOutForItsKindOrAnEmptyKindOnly) {
  bool destroyed = false;
  NativeDocument document(entities, destroyed);
  struct Case {
    const char* kind;
    bool found;
  };
  // An empty kind accepts whatever the document holds, the exact kind matches, and a different
  // kind is refused.
  const Case cases[] = {{"", true}, {"ENTITY_LIST", true}, {"MESH", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Starts non-null, so the null expected for MESH must have been written by the call itself.
    void* data = &destroyed;
    EXPECT_EQ(document.GetNativeData(data, c.kind) == QIROResult::Ok, c.found);
    EXPECT_EQ(data, c.found ? static_cast<void*>(entities) : nullptr);
  }
  void* data = nullptr;
  QIROString typeText;
  ASSERT_EQ(document.GetNativeEntityList(data, typeText), QIROResult::Ok);
  EXPECT_EQ(data, entities);
  EXPECT_EQ(typeText, QIROString("ENTITY_LIST"));
}

TEST(QIRODocument, PlainDocumentHasNoNativeData) {
  QIRODocument document("XTorv");
  void* data = &document;
  EXPECT_EQ(document.GetNativeData(data, ""), QIROResult::NotFound);
  EXPECT_EQ(data, nullptr);
  QIROString typeText("unchanged");
  // A refused call leaves the type text alone, whereas GetNativeData above clears its pointer on
  // failure.
  EXPECT_EQ(document.GetNativeEntityList(data, typeText), QIROResult::NotFound);
  EXPECT_EQ(typeText, QIROString("unchanged"));
}

TEST(QIRODocument, LengthUnitIsAnsweredOnlyOnceKnown) {
  QIRODocument document;
  // Foot differs from the unit set later, which shows that a NotFound answer does not write to the
  // argument.
  QIROUnit unit = QIROUnitFoot;
  EXPECT_EQ(document.GetLengthUnit(unit), QIROResult::NotFound);
  EXPECT_EQ(unit, QIROUnitFoot);
  document.SetLengthUnit(QIROUnitMillimetre);
  ASSERT_EQ(document.GetLengthUnit(unit), QIROResult::Ok);
  EXPECT_EQ(unit, QIROUnitMillimetre);
  // Setting QIROUnitNone returns the document to the unknown state, so the unit is answered with
  // NotFound again.
  document.SetLengthUnit(QIROUnitNone);
  EXPECT_EQ(document.GetLengthUnit(unit), QIROResult::NotFound);
}

TEST(QIRODocument, LinkerIsMadeOnlyWhenAskedToAndThenKept) {
  QIRODocument document("XTorv");
  // An arbitrary non-null address that is not dereferenced; it proves that a failed query sets the
  // pointer to null.
  QIRORepLinker* linker = reinterpret_cast<QIRORepLinker*>(&document);
  EXPECT_EQ(document.GetRepLinker(linker, false), QIROResult::NotFound);
  EXPECT_EQ(linker, nullptr);
  ASSERT_EQ(document.GetRepLinker(linker, true), QIROResult::Ok);
  ASSERT_NE(linker, nullptr);
  QIRORepLinker* again = nullptr;
  // Asking without creation now succeeds, and the equal pointers show that the first linker was
  // kept.
  ASSERT_EQ(document.GetRepLinker(again, false), QIROResult::Ok);
  EXPECT_EQ(again, linker);
}

TEST(QIRODocument, LastHandleDeletesTheDocument) {
  bool destroyed = false;
  {
    QIRODocumentHandle handle(new NativeDocument(entities, destroyed));
    QIRODocumentHandle copy = handle;
    // Drops the first of two handles. The document must survive on the copy until the inner block
    // ends.
    handle = QIRODocumentHandle();
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

TEST(QIRODocumentUtils, GetXTypeIsNullWithoutDocumentOrType) {
  EXPECT_EQ(QIRODocumentUtils::GetXType(nullptr), nullptr);
  // A document made without a type yields a null pointer, not an empty text, just like no document
  // at all.
  QIRODocument untyped;
  EXPECT_EQ(QIRODocumentUtils::GetXType(&untyped), nullptr);
  QIRODocument typed("XMechDesign");
  EXPECT_STREQ(QIRODocumentUtils::GetXType(&typed), "XMechDesign");
}

TEST(QIRORepLinker, LookupGathersTheTargetsOfEveryLinkOfTheSourceInOrder) {
  QIRORepLinker linker;
  QIROIdentifiers first;
  first.append(idOf(entities[1]));
  QIROIdentifiers second;
  second.append(idOf(entities[2]));
  second.append(idOf(entities[3]));
  ASSERT_EQ(linker.AddLink(QIRORepLink(idOf(entities[0]), first)), QIROResult::Ok);
  // A link from another source sits between the two from entities[0], so the lookup has to filter
  // by source. It then gathers one target from the first link and two from the last, in the order
  // added: 1, 2, 3.
  ASSERT_EQ(linker.AddLink(QIRORepLink(idOf(entities[1]), first)), QIROResult::Ok);
  ASSERT_EQ(linker.AddLink(QIRORepLink(idOf(entities[0]), second)), QIROResult::Ok);

  QIROIdentifiers found;
  ASSERT_EQ(linker.lookup(idOf(entities[0]), found), QIROResult::Ok);
  ASSERT_EQ(found.size(), 3);
  EXPECT_EQ(found[0].GetNativePointer(), &entities[1]);
  EXPECT_EQ(found[1].GetNativePointer(), &entities[2]);
  EXPECT_EQ(found[2].GetNativePointer(), &entities[3]);

  QIROIdentifiers none;
  // entities[3] occurs as a target but not as a source, so links are not followed backwards.
  EXPECT_EQ(linker.lookup(idOf(entities[3]), none), QIROResult::NotFound);
  EXPECT_TRUE(none.isEmpty());
}

TEST(QIRORepLinker, LinkFromAnInvalidIdentifierIsRefused) {
  QIRORepLinker linker;
  // A default identifier has no native pointer and cannot serve as a source. The link is refused
  // before it is stored, which leaves the count at 0.
  EXPECT_EQ(linker.AddLink(QIRORepLink(QIROIdentifier(), QIROIdentifiers())),
            QIROResult::InvalidArgument);
  EXPECT_EQ(linker.GetNumberOfLinks(), 0);
  QIRORepLink link;
  EXPECT_EQ(linker.GetLinkAt(0, link), QIROResult::InvalidArgument);
  EXPECT_EQ(linker.GetLinkAt(-1, link), QIROResult::InvalidArgument);
}

TEST(QIRODefaultImporterSummary, KeepsEveryItemInTheOrderAdded) {
  QIRODefaultImporterSummary summary;
  summary.AddItem("Solid Bodies", 2);
  summary.AddItem("Free Points", 0);
  // A repeated name makes a new item instead of adding to the old one: index 2 holds 1, not 3. A
  // count of zero is kept as well, while an empty name is refused and leaves three items.
  summary.AddItem("Solid Bodies", 1);
  EXPECT_EQ(summary.AddItem("", 5), QIROResult::InvalidArgument);
  ASSERT_EQ(summary.GetNumberOfItems(), 3);
  QIROString name;
  int count = -1;
  ASSERT_EQ(summary.GetItemAt(2, name, count), QIROResult::Ok);
  EXPECT_EQ(name, QIROString("Solid Bodies"));
  EXPECT_EQ(count, 1);
  // Three items end at index 2, so 3 is the first index out of range; count keeps the 1 from the
  // previous read.
  EXPECT_EQ(summary.GetItemAt(3, name, count), QIROResult::InvalidArgument);
  EXPECT_EQ(count, 1);
}

TEST(QIRORepType, TypesAreEqualByTheirTextAlone) {
  // A local array has its own address, so equality with the constant must come from comparing the
  // text, not the pointers.
  const char brep[] = "BRep";
  EXPECT_EQ(QIRORepType(brep), QIRORepTypeBRep);
  EXPECT_NE(QIRORepTypeBRep, QIRORepTypeAssembly);
  EXPECT_TRUE(QIRORepType().IsNull());
  // A type made without text and one made from empty text count as equal.
  EXPECT_EQ(QIRORepType(), QIRORepType(""));
  EXPECT_STREQ(QIRORepTypeDocumentFeature.GetName(), "DocumentFeature");
  QIRORepTypes types;
  types.append(QIRORepTypeHeader);
  EXPECT_TRUE(types.Contains(QIRORepType("Header")));
  EXPECT_FALSE(types.Contains(QIRORepTypeGeometry));
}
}  // namespace
