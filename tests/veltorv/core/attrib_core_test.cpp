// The entity core with a test-defined attribute class: roll-back of attribute changes, and
// attributes through save, restore and copy.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_entities.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_macros.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/savres.h"

extern int TEST_NOTE_TYPE;
extern restore_def_list TEST_NOTE_subclasses;

namespace {

// An attribute holding one number.
class TEST_NOTE : public ATTRIB {
public:
  // Both arguments have defaults because make_copy and copy_data start from a note without an
  // owner and fill it in afterwards.
  explicit TEST_NOTE(ENTITY* owner = nullptr, int note = 0) : ATTRIB(owner), note_(note) {}
  int note() const { return note_; }
  void set_note(int note) {
    // Has to come before the assignment: it saves the old state, and after the assignment a
    // roll-back would restore the new number.
    backup();
    note_ = note;
  }
  ENTITY* make_copy() const override {
    TEST_NOTE* copy = new TEST_NOTE();
    // An entity's new can give null instead of throwing, so the result is checked before it is
    // used.
    if (copy == nullptr) return nullptr;
    *copy = *this;
    fixup_copy(copy);
    return copy;
  }
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void save(ENTITY_LIST& list) const override {
    save_begin(0);
    save_common(list);
    save_end(list);
  }
  // Reads in the order in which save_common writes, ATTRIB's part first and then the number. The
  // two must change together, or a restore reads the wrong values.
  void restore_common() {
    ATTRIB::restore_common();
    note_ = read_int();
  }
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override {
    TEST_NOTE* copy = new TEST_NOTE();
    if (copy == nullptr) return nullptr;
    copy->copy_common(list, this, pm, dpcpy_skip, reason);
    // copy_common is handed the source for the shared part; the note's own number has to be copied
    // here.
    copy->note_ = note_;
    return copy;
  }
  TORV_ROLL_BACK(TEST_NOTE)

protected:
  void save_common(ENTITY_LIST& list) const {
    // The name and the level 2 must agree with the TORV_DEFINE lines below, and notesOf asks for
    // the identity at the same level.
    write_id_level("test_note", 2);
    ATTRIB::save_common(list);
    write_int(note_);
  }

private:
  int note_ = 0;
};

}  // namespace

TORV_DEFINE_TYPE(TEST_NOTE, "test_note", ATTRIB_subclasses)
TORV_DEFINE_IDENTITY(TEST_NOTE, ATTRIB, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(TEST_NOTE, "test_note")

namespace {

// Follows the owner's chain from its first attribute and returns the numbers in chain order. The
// type is checked before the cast, so other kinds of attribute are skipped.
std::vector<int> notesOf(const ENTITY* e) {
  std::vector<int> notes;
  for (ATTRIB* a = e->attrib(); a != nullptr; a = a->next()) {
    EXPECT_EQ(a->owner(), e);
    if (a->identity(2) == TEST_NOTE_TYPE) notes.push_back(static_cast<TEST_NOTE*>(a)->note());
  }
  return notes;
}

// Loses the entity inside a block that then fails.
outcome loseInFailingBlock(ENTITY* e) {
  API_BEGIN
    e->lose();
    sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  return result;
}

TEST(AttribCore, AttributeChangesRollBackWithTheirOwner) {
  TEST_NODE* node = new TEST_NODE(1);
  TEST_NOTE* first = new TEST_NOTE(node, 1);
  const int notes = live_entity_count("test_note");
  TEST_NOTE* added = nullptr;
  API_BEGIN
    node->set_value(10);
    first->set_note(2);
    // Adding a second note also changes the first one's next pointer, so the roll-back has to
    // repair the neighbour as well as delete the new note.
    added = new TEST_NOTE(node, 3);
    sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(node->value(), 1);
  // The number went from 1 to 2 and back, and the added note with 3 has left the chain.
  EXPECT_EQ(notesOf(node), std::vector<int>{1});
  EXPECT_EQ(first->next(), nullptr);
  EXPECT_EQ(live_entity(added), nullptr);
  EXPECT_EQ(live_entity_count("test_note"), notes);

  // A lost attribute comes back at its place in the chain.
  TEST_NOTE* second = new TEST_NOTE(node, 4);
  const outcome lostAndFailed = loseInFailingBlock(first);
  EXPECT_FALSE(lostAndFailed.ok());
  // Reviving the note is not enough: the owner's chain start and the second note's previous
  // pointer must lead to it again.
  EXPECT_EQ(node->attrib(), first);
  EXPECT_EQ(notesOf(node), (std::vector<int>{1, 4}));
  EXPECT_EQ(second->previous(), first);

  // Losing the owner loses its attributes.
  node->lose();
  EXPECT_EQ(live_entity(first), nullptr);
  EXPECT_EQ(live_entity(second), nullptr);
}

TEST(AttribCore, AttributesSurviveSaveAndRestoreInChainOrder) {
  TEST_NODE* node = new TEST_NODE(7);
  // The pointers are not kept, because the notes hang on the node's chain and are lost with it.
  new TEST_NOTE(node, 11);
  new TEST_NOTE(node, 12);
  ENTITY_LIST list;
  // Only the node goes into the list; the save has to find the notes through its chain.
  list.add(node);
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(api_save_entity_list(file, list).ok());
  // The same stream is read back, and after writing it stands at the end of the data.
  std::rewind(file);
  ENTITY_LIST restored;
  const outcome result = api_restore_entity_list(file, restored);
  // Closed before the checks, so a failing ASSERT does not leave the file open.
  std::fclose(file);
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(restored.count(), 1);
  ASSERT_TRUE(is_TEST_NODE(restored[0]));
  EXPECT_EQ(static_cast<TEST_NODE*>(restored[0])->value(), 7);
  EXPECT_EQ(notesOf(restored[0]), (std::vector<int>{11, 12}));
  restored[0]->lose();
  node->lose();
}

TEST(AttribCore, CopyCarriesTheAttributesOntoTheCopy) {
  TEST_NODE* node = new TEST_NODE(3);
  new TEST_NOTE(node, 21);
  new TEST_NOTE(node, 22);
  ENTITY* copy = nullptr;
  ASSERT_TRUE(api_copy_entity(node, copy).ok());
  EXPECT_EQ(notesOf(copy), (std::vector<int>{21, 22}));
  EXPECT_EQ(notesOf(node), (std::vector<int>{21, 22}));
  // The copy needs notes of its own. Equal numbers alone would also come from a chain shared with
  // the original.
  EXPECT_NE(copy->attrib(), node->attrib());
  copy->lose();
  node->lose();
}

}  // namespace
