// Identity, registration, the live-entity registry, use counts and loss outside blocks.
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "test_entities.h"
#include "veltorv/ENTITY.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"
#include "veltorv/restore_def.h"

namespace {

// A use-counted entity: losing it at use count zero is the point.
class COUNTED : public ENTITY {
public:
  // With this answer, remove() loses the entity when it takes the count to zero; the plain test
  // node further down survives the same call.
  bool is_use_counted() const override { return true; }
};

TEST(ENTITY, IdentityFollowsLevelsAndRelativeLevels) {
  TEST_LEAF* leaf = new TEST_LEAF();
  TEST_NODE* node = new TEST_NODE();
  struct Case {
    const char* name;
    const ENTITY* e;
    int level;
    int expected;
  };
  // Level 0 asks for the most derived type. A positive level counts down from ENTITY, so for a
  // leaf 1 is the node type and 2 the leaf type. A negative level counts up from the entity's own
  // class, so for a leaf -1 is the node type and -2 is ENTITY. A level outside the entity's chain
  // gives -1, such as 3 or -3 for a leaf and 2 for a node.
  const Case cases[] = {
      {"LeafMostDerived", leaf, 0, TEST_LEAF_TYPE},  {"LeafOwnLevel", leaf, 2, TEST_LEAF_TYPE},
      {"LeafKind", leaf, 1, TEST_NODE_TYPE},         {"LeafAboveOwnLevel", leaf, 3, -1},
      {"LeafParent", leaf, -1, TEST_NODE_TYPE},      {"LeafGrandparent", leaf, -2, ENTITY_TYPE},
      {"LeafBeyondRoot", leaf, -3, -1},              {"NodeMostDerived", node, 0, TEST_NODE_TYPE},
      {"NodeKind", node, 1, TEST_NODE_TYPE},         {"NodeAboveOwnLevel", node, 2, -1},
      {"NodeParentIsEntity", node, -1, ENTITY_TYPE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.e->identity(c.level), c.expected);
  }
  leaf->lose();
  node->lose();
}

TEST(ENTITY, ChildRegisteredBeforeParentIsFoundUnderIt) {
  // The leaf's registration ran while its parent's subclass list was still unowned.
  ASSERT_GE(TEST_NODE_TYPE, 2);
  // A refused registration leaves the type number at 0, so a number of 2 or more shows that this
  // one was accepted.
  ASSERT_GE(TEST_LEAF_TYPE, 2);
  EXPECT_NE(TEST_NODE_TYPE, TEST_LEAF_TYPE);
  const restore_def* leafDef = restore_def::find("test_leaf");
  ASSERT_NE(leafDef, nullptr);
  EXPECT_EQ(leafDef->type_number(), TEST_LEAF_TYPE);
  ASSERT_NE(leafDef->parent(), nullptr);
  EXPECT_STREQ(leafDef->parent()->name(), "test_node");
  // This is the same level that identity() takes: test_node stands at 1 and its child at 2.
  EXPECT_EQ(leafDef->level(), 2);
  EXPECT_EQ(restore_def::find_type(TEST_LEAF_TYPE), leafDef);
  EXPECT_EQ(restore_def::find("no_such_type"), nullptr);
}

TEST(ENTITY, IsTestsAreNullSafeAndLevelBased) {
  TEST_LEAF* leaf = new TEST_LEAF();
  TEST_NODE* node = new TEST_NODE();
  ENTITY* plain = new ENTITY();
  EXPECT_FALSE(is_TEST_NODE(nullptr));
  EXPECT_FALSE(is_TEST_LEAF(nullptr));
  EXPECT_TRUE(is_TEST_NODE(leaf));  // a leaf is a node
  EXPECT_TRUE(is_TEST_LEAF(leaf));
  EXPECT_TRUE(is_TEST_NODE(node));
  EXPECT_FALSE(is_TEST_LEAF(node));
  EXPECT_FALSE(is_TEST_NODE(plain));
  EXPECT_STREQ(plain->type_name(), "entity");
  EXPECT_STREQ(leaf->type_name(), "test_leaf");
  // The size is that of the most derived class, not of ENTITY.
  EXPECT_EQ(leaf->size(), static_cast<int>(sizeof(TEST_LEAF)));
  leaf->lose();
  node->lose();
  plain->lose();
}

TEST(restore_def, RefusesDuplicateAndMalformedNames) {
  // Each registration gets a subclass list of its own. The lists are static, so they outlive the
  // registrations that are given them.
  static restore_def_list own1;
  static restore_def_list own2;
  static restore_def_list own3;
  // The starting value is neither a refusal nor a valid type number, so a 0 afterwards proves that
  // the registration wrote it.
  int duplicateType = -5;
  int badType = -5;
  int goodType = -5;
  // No entity is made through these registrations, so a function that returns null is enough.
  auto fn = []() -> ENTITY* { return nullptr; };
  {
    restore_def duplicate(ENTITY_subclasses, "test_node", &duplicateType, fn, own1);
    restore_def malformed(ENTITY_subclasses, "bad-name", &badType, fn, own2);
    restore_def good(ENTITY_subclasses, "test_temporary", &goodType, fn, own3);
    EXPECT_EQ(duplicateType, 0);
    EXPECT_EQ(badType, 0);
    EXPECT_GE(goodType, 2);
    EXPECT_NE(restore_def::find("test_temporary"), nullptr);
    // The refused duplicate must not displace the first holder of the name.
    EXPECT_EQ(restore_def::find("test_node")->type_number(), TEST_NODE_TYPE);
  }
  // Destroying the registration unregisters it.
  EXPECT_EQ(restore_def::find("test_temporary"), nullptr);
}

TEST(EntityRegistry, DeletedAndBogusPointersLookUpAsNull) {
  TEST_NODE* node = new TEST_NODE();
  EXPECT_EQ(live_entity(node), node);
  const void* address = node;
  node->lose();  // outside any block: freed at once
  EXPECT_EQ(live_entity(address), nullptr);

  // A direct delete does not go through lose(), so the registry entry has to disappear with the
  // object itself.
  TEST_NODE* direct = new TEST_NODE();
  const void* directAddress = direct;
  delete direct;
  EXPECT_EQ(live_entity(directAddress), nullptr);

  int onStack = 0;
  auto heapBlock = std::make_unique<char[]>(64);
  EXPECT_EQ(live_entity(&onStack), nullptr);
  EXPECT_EQ(live_entity(heapBlock.get()), nullptr);
  // Nothing need be mapped at this address, so the lookup may only compare it with known entities
  // and never read from it.
  EXPECT_EQ(live_entity(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0xdeadbeef))), nullptr);
  EXPECT_EQ(live_entity(nullptr), nullptr);
}

TEST(EntityRegistry, CountsLiveEntitiesByTypeName) {
  const int nodes = live_entity_count("test_node");
  const int leaves = live_entity_count("test_leaf");
  const int all = live_entity_count();
  TEST_NODE* a = new TEST_NODE();
  TEST_NODE* b = new TEST_NODE();
  TEST_LEAF* c = new TEST_LEAF();
  // Three entities were made, but the leaf is counted under its own name, so this count rises by
  // two and the total by three.
  EXPECT_EQ(live_entity_count("test_node"), nodes + 2);
  EXPECT_EQ(live_entity_count("test_leaf"), leaves + 1);
  EXPECT_EQ(live_entity_count(), all + 3);
  EXPECT_EQ(live_entity_count("no_such_type"), 0);
  a->lose();
  b->lose();
  c->lose();
  EXPECT_EQ(live_entity_count("test_node"), nodes);
  EXPECT_EQ(live_entity_count(), all);
}

TEST(EntityRegistry, IdentifierNumbersAreStableAndNeverSharedByLiveEntities) {
  TEST_NODE* a = new TEST_NODE();
  TEST_NODE* b = new TEST_NODE();
  const int numberA = entity_id_number(a);
  const int numberB = entity_id_number(b);
  EXPECT_GT(numberA, 0);
  EXPECT_GT(numberB, 0);
  EXPECT_NE(numberA, numberB);
  EXPECT_EQ(entity_id_number(a), numberA);

  // The odd starting value shows whether a call wrote the output: success replaces it, while the
  // failing call further down must leave it as it was.
  int id = -7;
  EXPECT_TRUE(api_get_entity_id(b, id).ok());
  EXPECT_EQ(id, numberB);

  const void* gone = a;
  a->lose();
  // Numbers of live entities are above zero, so 0 can stand for an address with no live entity.
  EXPECT_EQ(entity_id_number(gone), 0);
  id = -7;
  EXPECT_FALSE(api_get_entity_id(nullptr, id).ok());
  EXPECT_EQ(id, -7);
  // A new entity may sit at the freed address; it is another entity and gets a number of its
  // own, not the dead one's memory of a number.
  TEST_NODE* c = new TEST_NODE();
  // b is still alive here, so its number is the one that the new entity must not share. Nothing is
  // compared with numberA, whose holder is gone.
  EXPECT_NE(entity_id_number(c), numberB);
  EXPECT_EQ(entity_id_number(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0xdeadbeef))), 0);
  b->lose();
  c->lose();
}

// Two uses are added and taken away one at a time: at a count of 1 the entity stays registered, at
// 0 it is gone. After that the pointer serves only as an address to look up.
TEST(ENTITY, UseCountedEntityIsLostWhenItsLastUseGoes) {
  COUNTED* curve = new COUNTED();
  curve->add();
  curve->add();
  EXPECT_EQ(curve->use_count(), 2);
  curve->remove();
  EXPECT_EQ(live_entity(curve), curve);
  curve->remove();
  EXPECT_EQ(live_entity(curve), nullptr);

  // Not use counted: removing the last use keeps the entity.
  TEST_NODE* node = new TEST_NODE();
  node->add();
  node->remove();
  EXPECT_EQ(node->use_count(), 0);
  EXPECT_EQ(live_entity(node), node);
  // The count has no negative values, so a surplus remove() cannot cancel out a later add().
  node->remove();  // below zero stays zero
  EXPECT_EQ(node->use_count(), 0);
  node->lose();
}

TEST(ENTITY, AssignmentCopiesOnlyTheKernelPart) {
  TEST_NODE* a = new TEST_NODE(3);
  a->add();
  ENTITY* b = new ENTITY();
  // Only the ENTITY part of the node is assigned. The use count comes across, so b shows 1 without
  // any add() of its own, while its place in the registry does not change.
  static_cast<ENTITY&>(*b) = *a;
  EXPECT_EQ(b->use_count(), 1);
  EXPECT_FALSE(b->is_lost());
  EXPECT_EQ(live_entity(b), b);  // still its own registered entity
  b->lose();
  a->lose();
}

}  // namespace
