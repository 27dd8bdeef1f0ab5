// Several import passes append the same groups to the kernel document more than once; the
// document must list each entity once, keep the order of first appending, and never hand out an
// entity that died while it was listed.
#include "qirotorvbase/QIROTorvDocument.h"

#include <gtest/gtest.h>

#include <vector>

#include "qiroovrel/QIRODocumentHandle.h"
#include "qiroovrel/QIRODocumentUtils.h"
#include "qirotorvbase/VELITorvDocument.h"
#include "veltorv/APOINT.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_entity.h"

namespace {

// Copies the list into a vector so that one comparison covers content, order and length. It walks
// every index below count(), so a leftover slot would show as an extra element.
std::vector<ENTITY*> entitiesOf(const ENTITY_LIST& list) {
  std::vector<ENTITY*> found;
  for (int i = 0; i < list.count(); ++i) found.push_back(list[i]);
  return found;
}

// Passes false to add, unlike the plain calls elsewhere in these tests. Callers build lists with
// the same entity twice, as in listOf({layer_, layer_}), to see the document drop the repeat.
ENTITY_LIST listOf(std::initializer_list<ENTITY*> entities) {
  ENTITY_LIST list;
  for (ENTITY* e : entities) list.add(e, false);
  return list;
}

// The fixture owns the entities and the documents only list them. A document is destroyed at the
// end of the test body, before TearDown runs, so it must not delete what it lists or the entities
// would be deleted twice.
class QIROTorvDocumentTest : public ::testing::Test {
protected:
  void TearDown() override {
    // The casts give the braced list one element type; APOINT* and VELGROUP* alone have none in
    // common that the compiler would deduce.
    for (ENTITY* e :
         {static_cast<ENTITY*>(a_), static_cast<ENTITY*>(b_), static_cast<ENTITY*>(layer_)}) {
      api_del_entity(e);
    }
  }
  APOINT* a_ = new APOINT(0, 0, 0);
  APOINT* b_ = new APOINT(1, 0, 0);
  VELGROUP* layer_ = new VELGROUP();
};

TEST_F(QIROTorvDocumentTest, AppendingKeepsEachEntityOnceInFirstOrder) {
  QIROTorvDocument document;
  document.AppendNativeEntityList(listOf({a_, layer_}));
  // Traced: the list holds a_, layer_; this call adds only b_, since layer_ and a_ are already
  // there; the next one adds nothing. The result is a_, layer_, b_.
  document.AppendNativeEntityList(listOf({layer_, b_, a_}));
  document.AppendNativeEntityList(listOf({layer_}));
  // A null list is accepted and changes nothing.
  document.AppendNativeEntityList(nullptr);
  EXPECT_EQ(entitiesOf(*document.GetNativeEntityList()), (std::vector<ENTITY*>{a_, layer_, b_}));
}

TEST_F(QIROTorvDocumentTest, NullDeadAndBogusEntriesAreNotAppended) {
  APOINT* gone = new APOINT();
  // The address is kept on purpose after the deletion. The document has to recognise it as dead
  // without reading the memory behind it.
  api_del_entity(gone);
  int notAnEntity = 0;
  ENTITY_LIST mixed;
  mixed.add(a_);
  mixed.add(gone);
  // No entity was ever at this address, so calling any member through it would be undefined. The
  // check has to work on the address alone.
  mixed.add(reinterpret_cast<ENTITY*>(&notAnEntity));
  mixed.add(b_);
  QIROTorvDocument document;
  document.AppendNativeEntityList(mixed);
  EXPECT_EQ(entitiesOf(*document.GetNativeEntityList()), (std::vector<ENTITY*>{a_, b_}));
}

TEST_F(QIROTorvDocumentTest, RemovingClosesTheGap) {
  QIROTorvDocument document("XTorv", nullptr);
  document.AppendNativeEntityList(listOf({a_, layer_, b_}));
  EXPECT_TRUE(document.RemoveEntity(layer_));
  // The second removal finds nothing and says so; null is treated as not listed.
  EXPECT_FALSE(document.RemoveEntity(layer_));
  EXPECT_FALSE(document.RemoveEntity(nullptr));
  const ENTITY_LIST& list = *document.GetNativeEntityList();
  EXPECT_EQ(entitiesOf(list), (std::vector<ENTITY*>{a_, b_}));
  // The two counts agree only when the removal left no empty slot, so a caller that loops up to
  // count() meets no hole.
  EXPECT_EQ(list.count(), list.iteration_count());
}

TEST_F(QIROTorvDocumentTest, EntitiesThatDieWhileListedAreNotHandedOut) {
  APOINT* doomed = new APOINT();
  QIROTorvDocument document;
  document.AppendNativeEntityList(listOf({a_, doomed, b_}));
  // The entity is deleted without telling the document, so the dead entry has to be sorted out
  // when the list is asked for, in both overloads below.
  api_del_entity(doomed);

  EXPECT_EQ(entitiesOf(*document.GetNativeEntityList()), (std::vector<ENTITY*>{a_, b_}));
  void* data = nullptr;
  QIROString typeText;
  // This overload returns 0 for success and hands the list out as an untyped pointer; the type
  // text tells the caller what to cast it to.
  ASSERT_EQ(document.GetNativeEntityList(data, typeText), 0u);
  EXPECT_EQ(typeText, QIROString("ENTITY_LIST"));
  EXPECT_EQ(entitiesOf(*static_cast<ENTITY_LIST*>(data)), (std::vector<ENTITY*>{a_, b_}));
}

TEST_F(QIROTorvDocumentTest, NativeDataIsTheEntityList) {
  const ENTITY_LIST seed = listOf({b_});
  const QIROTorvDocument document("XMechDesign", &seed);
  EXPECT_STREQ(QIRODocumentUtils::GetXType(&document), "XMechDesign");
  // An empty kind asks for the default, which is the same list as the one asked for by name.
  for (const char* kind : {"", "ENTITY_LIST"}) {
    void* data = nullptr;
    EXPECT_EQ(document.GetNativeData(data, kind), 0u) << kind;
    EXPECT_EQ(data, document.GetNativeEntityList());
  }
  // The pointer starts as its own address, so a null afterwards proves that an unknown kind clears
  // it as well as failing.
  void* data = &data;
  EXPECT_NE(document.GetNativeData(data, "MESH"), 0u);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(entitiesOf(*document.GetNativeEntityList()), (std::vector<ENTITY*>{b_}));
  // The temporary handle keeps the new document alive until the end of the whole statement, so the
  // type text is still valid while it is compared. A document built without arguments has the type
  // "XTorv".
  EXPECT_STREQ(QIRODocumentUtils::GetXType(QIRODocumentHandle(new QIROTorvDocument()).Get()),
               "XTorv");
}

TEST_F(QIROTorvDocumentTest, WrapperSeedsTheDocumentAndHandsItOver) {
  const ENTITY_LIST groups = listOf({layer_, layer_});
  VELITorvDocument wrapper(&groups);
  QIROTorvDocument* document = wrapper.GetDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(entitiesOf(*document->GetNativeEntityList()), (std::vector<ENTITY*>{layer_}));

  QIRODocumentHandle handle;
  // Ownership moves into the handle without a copy: the address stays the same, and the wrapper
  // answers null from then on.
  ASSERT_EQ(wrapper.DetachDocument(handle), 0u);
  EXPECT_EQ(handle.Get(), document);
  EXPECT_EQ(wrapper.GetDocument(), nullptr);
  QIRODocumentHandle second;
  // Nothing is left to hand over, so the call returns an error code and leaves the second handle
  // invalid.
  EXPECT_EQ(wrapper.DetachDocument(second), 0x1000001u);
  EXPECT_FALSE(second.IsValid());
  // The handed-over document is alive through its handle alone.
  document->AppendNativeEntityList(listOf({a_}));
  EXPECT_EQ(entitiesOf(*document->GetNativeEntityList()), (std::vector<ENTITY*>{layer_, a_}));
}

}  // namespace
