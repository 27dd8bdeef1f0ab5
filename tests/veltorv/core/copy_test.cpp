// The copy protocol through api_copy_entity, deletion, method tables and debug listings.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "test_entities.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/METHOD_ARGS.h"
#include "veltorv/METHOD_ID.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

namespace {

using veltorv::ApiError;
using veltorv::error_number;

// Root and leaf refer to each other, so the copier has to remember what it has already copied;
// following links blindly would never end.
TEST(api_copy_entity, CopiesTheReferenceClosureWithLinksBetweenTheCopies) {
  TEST_NODE* root = new TEST_NODE(1);
  root->set_name("root");
  TEST_LEAF* leaf = new TEST_LEAF();
  leaf->set_label("leaf label");
  leaf->set_value(2);
  root->set_link(leaf);
  leaf->set_link(root);  // a cycle: each entity is copied once
  // The expectations are differences from these counts, since other live entities may exist in the
  // process. A leaf is counted under its own type name only, so one copied pair raises each count
  // by one and "test_node" does not rise by two.
  const int nodes = live_entity_count("test_node");
  const int leaves = live_entity_count("test_leaf");

  ENTITY* copy = nullptr;
  ASSERT_TRUE(api_copy_entity(root, copy).ok());
  // A leaf passes is_TEST_NODE as well, so the second test is needed to show that the copy is a
  // plain node.
  ASSERT_TRUE(is_TEST_NODE(copy) && !is_TEST_LEAF(copy));
  auto* rootCopy = static_cast<TEST_NODE*>(copy);
  EXPECT_NE(rootCopy, root);
  EXPECT_EQ(rootCopy->value(), 1);
  EXPECT_EQ(rootCopy->name(), "root");
  ASSERT_TRUE(is_TEST_LEAF(rootCopy->link()));
  auto* leafCopy = static_cast<TEST_LEAF*>(rootCopy->link());
  EXPECT_NE(leafCopy, leaf);
  EXPECT_STREQ(leafCopy->label(), "leaf label");
  EXPECT_EQ(leafCopy->value(), 2);
  // The back link must lead to the new root. A link to the old one would tie the copy to the
  // original structure.
  EXPECT_EQ(leafCopy->link(), rootCopy);
  EXPECT_EQ(live_entity_count("test_node"), nodes + 1);
  EXPECT_EQ(live_entity_count("test_leaf"), leaves + 1);
  // The originals are untouched.
  EXPECT_EQ(root->link(), leaf);
  EXPECT_EQ(leaf->link(), root);
  // Each of the four entities is lost by its own call. The casts give the braced list a single
  // element type, which the loop needs to deduce it.
  for (ENTITY* e : {static_cast<ENTITY*>(root), static_cast<ENTITY*>(leaf), copy,
                    static_cast<ENTITY*>(leafCopy)}) {
    e->lose();
  }
}

TEST(api_copy_entity, BadInputFailsWithoutACopy) {
  ENTITY* copy = nullptr;
  EXPECT_EQ(api_copy_entity(nullptr, copy).error_number(), error_number(ApiError::NullInput));
  TEST_NODE* gone = new TEST_NODE();
  // Outside a block this frees the entity at once, so the next call gets a mere address and has to
  // refuse it without reading through it.
  gone->lose();
  EXPECT_EQ(api_copy_entity(gone, copy).error_number(), error_number(ApiError::NotLive));
  EXPECT_EQ(copy, nullptr);

  // A dangling reference inside the closure fails the copy and leaves no partial copies.
  TEST_NODE* node = new TEST_NODE(1);
  TEST_NODE* target = new TEST_NODE(2);
  node->set_link(target);
  // The node still holds the address of the lost target. The root passed to the copy is itself
  // live, so the failure can only come from following its link.
  target->lose();
  const int all = live_entity_count();
  EXPECT_EQ(api_copy_entity(node, copy).error_number(), error_number(ApiError::NotLive));
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(live_entity_count(), all);
  node->lose();
}

TEST(api_copy_entity, FailedAllocationInTheMiddleLeavesNothingBehind) {
  TEST_NODE* a = new TEST_NODE(1);
  TEST_NODE* b = new TEST_NODE(2);
  a->set_link(b);
  const int all = live_entity_count();
  // Set only after both originals exist, so that the allocations it counts are those of the copy
  // call: the first succeeds and the second fails.
  test_hook_fail_nth_allocation(2);  // the second copy
  ENTITY* copy = nullptr;
  EXPECT_EQ(api_copy_entity(a, copy).error_number(), veltorv::out_of_memory_error());
  // Cleared straight after the call, so that the setting cannot make an allocation in a later test
  // fail.
  test_hook_clear_failures();
  EXPECT_EQ(copy, nullptr);
  // One copy had already been made when the failure struck, so an unchanged count shows that it
  // was taken back.
  EXPECT_EQ(live_entity_count(), all);
  a->lose();
  b->lose();
}

TEST(api_del_entity, LosesLiveEntitiesAndRefusesOthers) {
  TEST_NODE* node = new TEST_NODE();
  EXPECT_TRUE(api_del_entity(node).ok());
  EXPECT_EQ(live_entity(node), nullptr);
  // The same dead pointer goes through the other deletion call, which must answer with an error
  // instead of losing the entity twice.
  EXPECT_EQ(api_delent(node).error_number(), error_number(ApiError::NotLive));
  EXPECT_EQ(api_del_entity(nullptr).error_number(), error_number(ApiError::NullInput));

  TEST_NODE* a = new TEST_NODE();
  TEST_NODE* b = new TEST_NODE();
  ENTITY_LIST list;
  list.add(a);
  list.add(b);
  // The list call still succeeds and loses the live entity, whereas the single-entity call above
  // refuses a dead pointer.
  b->lose();  // a dead pointer in the list is skipped
  EXPECT_TRUE(api_del_entity_list(list).ok());
  EXPECT_EQ(live_entity(a), nullptr);
}

// The string from id() is matched against the second part of a METHOD_ID. That match is what makes
// the cast to this class inside a registered method valid.
class ArgsOfKindA : public METHOD_ARGS {
public:
  explicit ArgsOfKindA(int v) : value(v) {}
  const char* id() const override { return "kind_a"; }
  int value;
};

class ArgsOfKindB : public METHOD_ARGS {
public:
  const char* id() const override { return "kind_b"; }
};

TEST(call_method, DispatchesByIdOwnTableThenParentAndRefusesOtherArguments) {
  const METHOD_ID nodeOnly("scale", "kind_a");
  const METHOD_ID entityWide("probe", "kind_a");
  // Both casts rest on the dispatch: the method sits in TEST_NODE's table, and it runs only for
  // arguments whose id is "kind_a".
  EXPECT_EQ(TEST_NODE::add_method(nodeOnly, [](ENTITY* e, const METHOD_ARGS& args) {
              return static_cast<TEST_NODE*>(e)->value() * static_cast<const ArgsOfKindA&>(args).value;
            }),
            1);
  EXPECT_EQ(ENTITY::add_method(entityWide, [](ENTITY*, const METHOD_ARGS&) { return 42; }), 1);
  EXPECT_EQ(ENTITY::add_method(entityWide, [](ENTITY*, const METHOD_ARGS&) { return 43; }), 2);  // replaced
  TEST_NODE* node = new TEST_NODE(3);
  ENTITY* plain = new ENTITY();
  // The node holds 3 and the arguments carry 5, so the method returns 3 * 5 = 15.
  EXPECT_EQ(node->call_method(nodeOnly, ArgsOfKindA(5)), 15);
  EXPECT_EQ(node->call_method(entityWide, ArgsOfKindA(5)), 43);  // reached through the parent
  // A call that finds no matching method answers 0. The registered methods give 15 and 43 here, so
  // a 0 cannot be mistaken for one of their results.
  EXPECT_EQ(node->call_method(nodeOnly, ArgsOfKindB()), 0);      // argument type differs
  EXPECT_EQ(plain->call_method(nodeOnly, ArgsOfKindA(5)), 0);    // not in ENTITY's table
  EXPECT_EQ(node->call_method(METHOD_ID("absent", "kind_a"), ArgsOfKindA(1)), 0);
  node->lose();
  plain->lose();
}

TEST(debug_ent, ListsKernelLinesThenTheClassesOwnWithDebugNumbers) {
  // Debug numbers outlive a single listing, so the map is emptied first to make the numbers start
  // at 0.
  debug_map_clear();
  TEST_NODE* first = new TEST_NODE(4);
  TEST_NODE* second = new TEST_NODE(5);
  second->set_link(first);
  EXPECT_EQ(first->lookup(0), -1);  // no list yet
  // The stream is given one byte less than the zeroed buffer, so the text stays terminated even if
  // the output fills it.
  char buffer[512] = {};
  FILE* out = fmemopen(buffer, sizeof buffer - 1, "w");
  ASSERT_NE(out, nullptr);
  second->debug_ent(out);
  // Closing flushes the stream, so the buffer may be read only after this.
  std::fclose(out);
  // The listed entity takes number 0, and printing its link gives the linked entity number 1,
  // although that one is not listed itself.
  EXPECT_EQ(std::string(buffer), "test_node 0\n\tattrib null\n\tvalue 5\n\tlink test_node 1\n");
  EXPECT_EQ(first->lookup(0), 1);
  EXPECT_EQ(second->lookup(1), 0);
  EXPECT_EQ(torv_fprintf(nullptr, "%d", 1), 0);
  first->lose();
  second->lose();
  debug_map_clear();
}

}  // namespace
