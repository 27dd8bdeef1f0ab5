// Entity marks: one mark per marker and entity, the pointer rules, marks through splits, merges,
// copies and save and restore, and the Vardo family's identity levels.
#include <gtest/gtest.h>

#include "qirobase/Gk_Marker.h"
#include "xtorv2k/util/kernel_class_test_kit.h"
#include "util/tv_attmark.h"
#include "util/tv_attvardo.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/entity_registry.h"

using xtorv2k::test::SavedText;
using xtorv2k::test::fieldsAfter;
using xtorv2k::test::liveCount;
using xtorv2k::test::restoreText;
using xtorv2k::test::saveText;

namespace {

// Both markers must differ from the zero marker Gk_Marker(), which copied and restored marks
// carry. Otherwise the tests could not tell a kept marker from a lost one.
const Gk_Marker kRed(1);
const Gk_Marker kBlue(2);

// Counts marks whatever their marker, so a second mark with the same marker shows up here, where
// testMark would hide it.
int marksOn(const ENTITY* e) {
  int n = 0;
  for (ATTRIB* a = e->attrib(); a != nullptr; a = a->next()) n += is_AttDW_Mark(a);
  return n;
}

// Takes the first mark in the owner's chain whatever its marker, or null when there is none.
const AttDW_Mark* firstMark(const ENTITY* e) {
  for (ATTRIB* a = e->attrib(); a != nullptr; a = a->next()) {
    if (is_AttDW_Mark(a)) return static_cast<const AttDW_Mark*>(a);
  }
  return nullptr;
}

// Entities from entity() are deleted after the test, and their attributes with them. Entities that
// come from a copy or a restore have to be added to made_ by the test itself.
class AttDWMarkTest : public ::testing::Test {
protected:
  void TearDown() override {
    for (ENTITY* e : made_) {
      // A test may already have deleted an entity, so just those still live are deleted here.
      if (live_entity(e) != nullptr) api_del_entity(e);
    }
  }
  ENTITY* entity() {
    made_.push_back(new ENTITY());
    return made_.back();
  }
  std::vector<ENTITY*> made_;
};

// setMark looks for the marker before it adds, so repeating it changes nothing. Deleting one
// marker leaves the other alone, and deleting a missing one does nothing.
TEST_F(AttDWMarkTest, SetMarkAddsOneMarkPerMarker) {
  ENTITY* e = entity();
  AttDW_Mark::setMark(e, kRed);
  AttDW_Mark::setMark(e, kRed);
  EXPECT_EQ(marksOn(e), 1);
  AttDW_Mark::setMark(e, kBlue);
  EXPECT_EQ(marksOn(e), 2);
  EXPECT_TRUE(AttDW_Mark::testMark(e, kRed));
  EXPECT_TRUE(AttDW_Mark::testMark(e, kBlue));
  EXPECT_FALSE(AttDW_Mark::testMark(e, Gk_Marker(3)));
  // A mark made by setMark has no pointer. A null from getPtr therefore does not say that the mark
  // is missing; testMark does.
  EXPECT_EQ(AttDW_Mark::getPtr(e, kRed), nullptr);
  AttDW_Mark::deleteMark(e, kRed);
  EXPECT_FALSE(AttDW_Mark::testMark(e, kRed));
  EXPECT_TRUE(AttDW_Mark::testMark(e, kBlue));
  AttDW_Mark::deleteMark(e, kRed);  // nothing left to delete
  EXPECT_EQ(marksOn(e), 1);
}

// A pointer is stored just when setPtr creates the mark. After &p, a call with &q leaves &p in
// place, so changing the pointer means removing the mark first. Null removes the mark.
TEST_F(AttDWMarkTest, PointerIsSetOnlyWithANewMarkAndRemovedWithNull) {
  ENTITY* e = entity();
  int p = 0;
  int q = 0;
  AttDW_Mark::setPtr(e, kRed, nullptr);  // no mark, null pointer: nothing
  EXPECT_EQ(marksOn(e), 0);
  AttDW_Mark::setPtr(e, kRed, &p);
  EXPECT_TRUE(AttDW_Mark::testMark(e, kRed));
  EXPECT_EQ(AttDW_Mark::getPtr(e, kRed), &p);
  AttDW_Mark::setPtr(e, kRed, &q);  // an existing mark keeps its pointer
  EXPECT_EQ(AttDW_Mark::getPtr(e, kRed), &p);
  EXPECT_EQ(marksOn(e), 1);
  AttDW_Mark::setPtr(e, kRed, nullptr);
  EXPECT_FALSE(AttDW_Mark::testMark(e, kRed));
  EXPECT_EQ(marksOn(e), 0);
}

// The unchanged count shows that no mark without an owner is created and left behind.
TEST_F(AttDWMarkTest, NullEntityIsNeverMarked) {
  const int before = liveCount();
  int p = 0;
  AttDW_Mark::setMark(nullptr, kRed);
  AttDW_Mark::setPtr(nullptr, kRed, &p);
  EXPECT_EQ(liveCount(), before);
  EXPECT_FALSE(AttDW_Mark::testMark(nullptr, kRed));
  EXPECT_EQ(AttDW_Mark::getPtr(nullptr, kRed), nullptr);
  AttDW_Mark::deleteMark(nullptr, kRed);
}

// The new piece gets a mark with the same marker but a null pointer, so one pointer is not held by
// two entities.
TEST_F(AttDWMarkTest, SplitMarksBothPiecesTheNewOneWithoutPointer) {
  ENTITY* piece = entity();
  ENTITY* rest = entity();
  int p = 0;
  AttDW_Mark::setPtr(piece, kRed, &p);
  notify_split(piece, rest);
  EXPECT_EQ(AttDW_Mark::getPtr(piece, kRed), &p);
  EXPECT_TRUE(AttDW_Mark::testMark(rest, kRed));
  EXPECT_EQ(AttDW_Mark::getPtr(rest, kRed), nullptr);
  EXPECT_EQ(marksOn(rest), 1);
}

TEST_F(AttDWMarkTest, MergeMovesTheDeletedOwnersMarkUnlessTheSurvivorHasOne) {
  int p = 0;
  {
    ENTITY* keep = entity();
    ENTITY* old = entity();
    AttDW_Mark::setPtr(old, kRed, &p);
    // This just notifies the attributes that old is merged into keep. Both entities stay alive, so
    // both chains can still be inspected afterwards.
    notify_merge(keep, old, true);
    EXPECT_EQ(marksOn(old), 0);
    EXPECT_EQ(AttDW_Mark::getPtr(keep, kRed), &p);  // moved, pointer included
  }
  {
    ENTITY* keep = entity();
    ENTITY* old = entity();
    // This mark has no pointer, so the null checked below shows that the other mark's pointer was
    // not carried over.
    AttDW_Mark::setMark(keep, kRed);
    AttDW_Mark::setPtr(old, kRed, &p);
    notify_merge(keep, old, true);
    EXPECT_EQ(marksOn(keep), 1);
    EXPECT_EQ(AttDW_Mark::getPtr(keep, kRed), nullptr);
    EXPECT_EQ(marksOn(old), 1);  // goes with its owner
  }
  {
    // The survivor's own mark stays where it is.
    ENTITY* keep = entity();
    ENTITY* old = entity();
    AttDW_Mark::setMark(keep, kBlue);
    notify_merge(keep, old, true);
    EXPECT_EQ(marksOn(keep), 1);
    EXPECT_EQ(marksOn(old), 0);
  }
}

// Copying an entity keeps the mark but neither marker nor pointer, so a lookup by the old marker
// fails on the copy. make_copy, in contrast, has to keep both, or a roll-back would lose them.
TEST_F(AttDWMarkTest, CopyOfTheOwnerCarriesAMarkWithTheZeroMarker) {
  ENTITY* e = entity();
  int p = 0;
  AttDW_Mark::setPtr(e, kRed, &p);
  ENTITY* copy = nullptr;
  ASSERT_TRUE(api_copy_entity(e, copy).ok());
  made_.push_back(copy);
  // Stops here unless there is one mark, because firstMark would return null and is dereferenced
  // next.
  ASSERT_EQ(marksOn(copy), 1);
  EXPECT_EQ(firstMark(copy)->getMarker(), Gk_Marker());
  EXPECT_EQ(firstMark(copy)->pointer(), nullptr);
  EXPECT_FALSE(AttDW_Mark::testMark(copy, kRed));
  // The roll-back copy keeps everything.
  ENTITY* backup = firstMark(e)->make_copy();
  EXPECT_EQ(static_cast<AttDW_Mark*>(backup)->getMarker(), kRed);
  EXPECT_EQ(static_cast<AttDW_Mark*>(backup)->pointer(), &p);
  delete backup;
}

// Unlike a copy of the owner, clone keeps the marker and drops just the pointer. The new mark
// hangs on the given entity and is deleted with it.
TEST_F(AttDWMarkTest, CloneHasTheMarkerAndNoPointer) {
  ENTITY* e = entity();
  ENTITY* other = entity();
  int p = 0;
  AttDW_Mark::setPtr(e, kBlue, &p);
  AttDW_Mark* clone = const_cast<AttDW_Mark*>(firstMark(e))->clone(other);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->owner(), other);
  EXPECT_EQ(clone->getMarker(), kBlue);
  EXPECT_EQ(clone->pointer(), nullptr);
}

TEST_F(AttDWMarkTest, SavedMarksComeBackWithTheZeroMarker) {
  ENTITY* e = entity();
  int p = 0;
  AttDW_Mark::setPtr(e, kRed, &p);
  AttDW_Mark::setMark(e, kBlue);
  const SavedText saved = SavedText::parse(saveText(e));
  ASSERT_EQ(saved.records.size(), 3u);
  // The record names the whole chain of classes, from the mark itself up to the kernel's
  // attribute.
  EXPECT_EQ(saved.tokens(1)[0], "AttDW_Mark-AttDW_Vardo-Attrib_Vardo_Geometric-attrib");
  // The record has no fields of its own. Neither marker nor pointer is written, so the restore can
  // give nothing but the zero marker and null.
  EXPECT_EQ(fieldsAfter(saved.tokens(1), 3), "");
  ENTITY_LIST restored;
  ASSERT_TRUE(restoreText(saved.text(), restored).ok());
  made_.push_back(restored[0]);
  // Restoring does not merge marks. Two marks with the same zero marker can therefore sit on one
  // entity, although setMark would not have added the second.
  EXPECT_EQ(marksOn(restored[0]), 2);
  for (ATTRIB* a = restored[0]->attrib(); a != nullptr; a = a->next()) {
    ASSERT_TRUE(is_AttDW_Mark(a));
    EXPECT_EQ(static_cast<AttDW_Mark*>(a)->getMarker(), Gk_Marker());
    EXPECT_EQ(static_cast<AttDW_Mark*>(a)->pointer(), nullptr);
  }
  // Both came back with the zero marker: one lookup finds the first.
  EXPECT_TRUE(AttDW_Mark::testMark(restored[0], Gk_Marker()));
  EXPECT_FALSE(AttDW_Mark::testMark(restored[0], kRed));
}

// The mark is at level 4: 3 and -1 give AttDW_Vardo, 2 and -2 give ATTRIB_VARDO_GEOMETRIC, 1 gives
// ATTRIB, and 5 lies below the class and gives -1.
TEST(AttDW_Mark, IdentityClimbsTheVardoFamily) {
  auto* mark = new AttDW_Mark();
  EXPECT_EQ(mark->identity(0), AttDW_Mark_TYPE);
  EXPECT_EQ(mark->identity(4), AttDW_Mark_TYPE);
  EXPECT_EQ(mark->identity(3), AttDW_Vardo_TYPE);
  EXPECT_EQ(mark->identity(2), ATTRIB_VARDO_GEOMETRIC_TYPE);
  EXPECT_EQ(mark->identity(1), ATTRIB_TYPE);
  EXPECT_EQ(mark->identity(-1), AttDW_Vardo_TYPE);
  EXPECT_EQ(mark->identity(-2), ATTRIB_VARDO_GEOMETRIC_TYPE);
  EXPECT_EQ(mark->identity(5), -1);
  EXPECT_TRUE(is_AttDW_Vardo(mark));
  EXPECT_TRUE(is_ATTRIB_VARDO_GEOMETRIC(mark));
  EXPECT_FALSE(mark->is_deepcopyable());
  auto* vardo = new AttDW_Vardo();
  EXPECT_FALSE(is_AttDW_Mark(vardo));
  EXPECT_EQ(vardo->identity(-1), ATTRIB_VARDO_GEOMETRIC_TYPE);
  // AttDW_Vardo and the mark refuse deep copying, while ATTRIB_VARDO_GEOMETRIC above them accepts
  // it.
  EXPECT_FALSE(vardo->is_deepcopyable());
  auto* base = new ATTRIB_VARDO_GEOMETRIC();
  EXPECT_FALSE(is_AttDW_Vardo(base));
  EXPECT_EQ(base->identity(3), -1);
  EXPECT_TRUE(base->is_deepcopyable());
  mark->lose();
  vardo->lose();
  base->lose();
}

}  // namespace
