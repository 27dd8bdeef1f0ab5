// Save and restore: a round trip of a small linked model, and bad files that must fail cleanly.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "test_entities.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FileInfo.h"
#include "veltorv/api_block.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/savres.h"

namespace {

using veltorv::SaveError;
using veltorv::error_number;

// Saves list into a string through a temporary file.
outcome saveToText(ENTITY_LIST& list, std::string& text) {
  // The temporary file is a binary update stream, so line ends and zero bytes in the saved names
  // reach text unchanged.
  FILE* file = std::tmpfile();
  if (file == nullptr) return outcome(error_number(SaveError::NoFile));
  outcome result = api_save_entity_list(file, list);
  // One stream is first written and then read, and C requires a positioning call between the two.
  // The file is read back even when the save failed, so text then holds whatever had been written
  // by that point.
  std::rewind(file);
  text.clear();
  char buffer[4096];
  // The byte count from fread goes to append, because a zero byte inside a name would end a plain
  // C string append early.
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  std::fclose(file);
  return result;
}

// Restores from exactly the bytes of text, zero bytes included. The outcome of the restore is
// returned as it came, so callers can compare its error number.
outcome restoreFromText(const std::string& text, ENTITY_LIST& list) {
  FILE* file = std::tmpfile();
  if (file == nullptr) return outcome(error_number(SaveError::NoFile));
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  outcome result = api_restore_entity_list(file, list);
  std::fclose(file);
  return result;
}

// Changes the first match only, in its own copy of text. A pattern that is not found counts as a
// test failure, so a case cannot pass on an undamaged file after the save format changes.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "fixture text lacks " << from;
    return text;
  }
  return text.replace(at, from.size(), to);
}

// Loses what the list itself holds and does not follow links. Entries for which live_entity gives
// null are skipped.
void loseAll(ENTITY_LIST& list) {
  for (int i = 0; i < list.count(); ++i) {
    if (ENTITY* e = live_entity(list[i])) e->lose();
  }
}

// root (node) -> leaf -> middle (node) -> root: every record refers to another, one in a cycle.
struct SmallModel {
  // The values sit at the edges of the format: a name holding a space, a semicolon and a
  // reference-like $1, the largest int, a real with no exact binary form, a very small real, and a
  // label that fills its 16-byte field with 15 characters and the terminator.
  SmallModel() {
    root = new TEST_NODE(-17);
    root->set_weight(0.1);
    root->set_name("root with spaces ; and $1 inside");
    leaf = new TEST_LEAF();
    leaf->set_value(2147483647);
    leaf->set_weight(-1e-300);
    leaf->set_label("fifteen chars!!");
    middle = new TEST_NODE(0);
    // The length 15 counts 5 + 1 + 4 + 1 + 4 bytes. Without it the string would stop at the zero
    // byte and keep only the first 10.
    middle->set_name(std::string("multi\nline\0zero", 15));
    root->set_link(leaf);
    leaf->set_link(middle);
    middle->set_link(root);
    // Only root is listed. A save has to find leaf and middle by following the links.
    list.add(root);
  }
  // The links form a cycle and the list names only root, so each of the three entities is lost by
  // name.
  ~SmallModel() {
    root->lose();
    leaf->lose();
    middle->lose();
  }
  TEST_NODE* root;
  TEST_LEAF* leaf;
  TEST_NODE* middle;
  ENTITY_LIST list;
};

TEST(SaveRestore, RoundTripGivesAnEqualModel) {
  SmallModel model;
  std::string text;
  ASSERT_TRUE(saveToText(model.list, text).ok());
  // A search with rfind limited to position 0 can match only at the start, which makes this a
  // prefix test.
  EXPECT_EQ(text.rfind("VELTORV_SAVE ", 0), 0u);

  // Counted while the original model is alive, so the increases below are the restored entities
  // alone.
  const int nodes = live_entity_count("test_node");
  const int leaves = live_entity_count("test_leaf");
  ENTITY_LIST restored;
  ASSERT_TRUE(restoreFromText(text, restored).ok());
  ASSERT_EQ(restored.count(), 1);  // the top list only; referenced records come along
  EXPECT_EQ(live_entity_count("test_node"), nodes + 2);
  EXPECT_EQ(live_entity_count("test_leaf"), leaves + 1);

  // The type is asserted before each static_cast, since a cast to the wrong class would make the
  // reads that follow undefined.
  ASSERT_TRUE(is_TEST_NODE(restored[0]) && !is_TEST_LEAF(restored[0]));
  auto* root = static_cast<TEST_NODE*>(restored[0]);
  ASSERT_TRUE(is_TEST_LEAF(root->link()));
  auto* leaf = static_cast<TEST_LEAF*>(root->link());
  ASSERT_TRUE(is_TEST_NODE(leaf->link()));
  auto* middle = static_cast<TEST_NODE*>(leaf->link());
  EXPECT_EQ(middle->link(), root);
  EXPECT_NE(root, model.root);

  EXPECT_EQ(root->value(), -17);
  EXPECT_EQ(root->weight(), 0.1);  // reals round trip exactly
  EXPECT_EQ(root->name(), model.root->name());
  EXPECT_EQ(leaf->value(), 2147483647);
  EXPECT_EQ(leaf->weight(), -1e-300);
  EXPECT_STREQ(leaf->label(), "fifteen chars!!");
  EXPECT_EQ(middle->name(), model.middle->name());
  EXPECT_EQ(middle->value(), 0);

  // Saving the restored model gives the same text: nothing was lost or added.
  std::string again;
  ASSERT_TRUE(saveToText(restored, again).ok());
  EXPECT_EQ(again, text);
  root->lose();
  leaf->lose();
  middle->lose();
}

// Units belong to the shared save_info(), so the test remembers the old value and puts it back at
// the end.
TEST(SaveRestore, RestoreTakesTheFilesUnits) {
  const double before = save_info()->units();
  save_info()->set_units(25.4);
  TEST_NODE* node = new TEST_NODE(1);
  ENTITY_LIST list;
  list.add(node);
  std::string text;
  ASSERT_TRUE(saveToText(list, text).ok());
  // Moves the units away from 25.4. Otherwise the check after the restore would pass even if the
  // file's units were ignored.
  save_info()->set_units(1.0);
  ENTITY_LIST restored;
  ASSERT_TRUE(restoreFromText(text, restored).ok());
  EXPECT_EQ(save_info()->units(), 25.4);
  EXPECT_EQ(save_info()->file_version(), current_save_version());
  double unit = 0;
  EXPECT_TRUE(get_sending_system_unit(unit));
  EXPECT_EQ(unit, 25.4);
  save_info()->set_units(before);
  loseAll(restored);
  node->lose();
}

TEST(SaveRestore, BadFilesFailAndLeaveNothingBehind) {
  SmallModel model;
  std::string good;
  ASSERT_TRUE(saveToText(model.list, good).ok());
  // Rebuilds the name as it stands in the file: s, the byte count, a colon, then the bytes. The
  // name has 32 bytes, so this begins with s32: and the cut at 10 characters below leaves 6 of
  // them.
  const std::string rootName = "s" + std::to_string(model.root->name().size()) + ":" + model.root->name();
  struct Case {
    const char* name;
    std::string text;
    SaveError expected;
  };
  // Each case damages one spot of a good file. Records are numbered from 0, so root's link to the
  // leaf is $1, and $-1 is the null reference. The cut after i2147483647 falls behind a complete
  // field, while the cut inside test_leaf leaves test_l, which reads as an unknown type. The
  // header line ends in the record count 3 and the top count 1. A 16-character label leaves no
  // room for the terminator, and 2147483648 is one above the largest int.
  const Case cases[] = {
      {"Empty", "", SaveError::BadHeader},
      {"TruncatedInARecord", good.substr(0, good.find("i2147483647") + 11), SaveError::Truncated},
      {"TruncatedInATypeName", good.substr(0, good.find("test_leaf-") + 6), SaveError::UnknownType},
      {"TruncatedBeforeTrailer", good.substr(0, good.rfind("END")), SaveError::Truncated},
      {"TruncatedInsideALiteral", good.substr(0, good.find(rootName) + 10), SaveError::Truncated},
      {"UnknownTypeName", replaced(good, "test_leaf-test_node", "test_lxaf-test_node"), SaveError::UnknownType},
      {"ChainThatIsNotTheAncestry", replaced(good, "test_leaf-test_node", "test_leaf-test_leaf"),
       SaveError::UnknownType},
      {"ChainMissingItsBase", replaced(good, "test_leaf-test_node", "test_leaf"), SaveError::UnknownType},
      {"ReferenceOutOfRange", replaced(good, "$1 ;", "$99 ;"), SaveError::BadReference},
      {"ReferenceBelowNull", replaced(good, "$1 ;", "$-2 ;"), SaveError::BadReference},
      {"LiteralLongerThanAllowed", replaced(good, rootName, "s999999999:x"), SaveError::LiteralTooLong},
      {"LiteralLongerThanItsField", replaced(good, "s15:fifteen chars!!", "s16:sixteen chars!!!"),
       SaveError::LiteralTooLong},
      {"GarbageInteger", replaced(good, "i-17", "i-1x7"), SaveError::BadNumber},
      {"IntegerOutOfRange", replaced(good, "i2147483647", "i2147483648"), SaveError::BadNumber},
      {"GarbageReal", replaced(good, "r0.10000000000000001", "rabc"), SaveError::BadNumber},
      {"InfiniteReal", replaced(good, "r0.10000000000000001", "r1e999"), SaveError::BadNumber},
      {"MistypedField", replaced(good, "i-17", "r-17"), SaveError::BadNumber},
      {"MissingField", replaced(good, "i-17 ", ""), SaveError::BadNumber},
      {"AttributeHeadThatIsNoAttribute", replaced(good, "test_node $-1 i-17", "test_node $1 i-17"),
       SaveError::BadReference},
      {"ExtraField", replaced(good, "$1 ;", "$1 i5 ;"), SaveError::BadRecord},
      {"TextAfterTrailer", good + "junk\n", SaveError::BadRecord},
      {"WrongMagic", replaced(good, "VELTORV_SAVE", "VELTORV_SAFE"), SaveError::BadHeader},
      {"OtherVersion", replaced(good, "VELTORV_SAVE 2000", "VELTORV_SAVE 1999"), SaveError::UnsupportedVersion},
      {"RecordCountTooLarge", replaced(good, " 3 1\n", " 4 1\n"), SaveError::BadRecord},
      {"RecordCountAbsurd", replaced(good, " 3 1\n", " 2000000000 1\n"), SaveError::BadHeader},
      {"TopCountAboveRecords", replaced(good, " 3 1\n", " 3 4\n"), SaveError::BadHeader},
  };
  // Taken once, with only the model alive. Every failed restore must return to this count, so
  // entities made before the error was met have to be freed again.
  const int all = live_entity_count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENTITY_LIST restored;
    outcome result = restoreFromText(c.text, restored);
    EXPECT_EQ(result.error_number(), error_number(c.expected));
    EXPECT_EQ(restored.count(), 0);
    EXPECT_EQ(live_entity_count(), all);
    EXPECT_EQ(api_block_depth(), 0);
  }
}

TEST(SaveRestore, NullFileAndDeadEntitiesFail) {
  ENTITY_LIST list;
  EXPECT_EQ(api_save_entity_list(nullptr, list).error_number(), error_number(SaveError::NoFile));
  EXPECT_EQ(api_restore_entity_list(nullptr, list).error_number(), error_number(SaveError::NoFile));

  // A field that names a deleted entity is refused instead of followed.
  TEST_NODE* node = new TEST_NODE(1);
  TEST_NODE* gone = new TEST_NODE(2);
  node->set_link(gone);
  // The link in node still holds the address of the lost entity, and the save reaches it from
  // node, the only listed entry.
  gone->lose();
  list.add(node);
  std::string text;
  EXPECT_EQ(saveToText(list, text).error_number(), error_number(SaveError::BadReference));
  node->lose();
}

TEST(SaveRestore, ReadersAndWritersOutsideASaveRaise) {
  int err = 0;
  EXCEPTION_BEGIN
    write_int(1);
  EXCEPTION_END(err)
  EXPECT_EQ(err, error_number(SaveError::NotInProgress));
  // Cleared so that the second check cannot pass on the number left by the first.
  err = 0;
  EXCEPTION_BEGIN
    read_int();
  EXCEPTION_END(err)
  EXPECT_EQ(err, error_number(SaveError::NotInProgress));
  // The pointer argument carries a position, here -1 for null. The answer must come without
  // indexing, as there is no array.
  EXPECT_EQ(read_array(nullptr, reinterpret_cast<ENTITY*>(-1)), nullptr);
}

}  // namespace
