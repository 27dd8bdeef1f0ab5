// ENTITY_LIST and VOID_LIST: indices, duplicates, tombstones, growth during a walk.
#include <vector>

#include <gtest/gtest.h>

#include "veltorv/ENTITY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VOID_LIST.h"

namespace {

// Entities that the list only points at; made once, never changed.
struct Pool {
  explicit Pool(int n) {
    for (int i = 0; i < n; ++i) items.push_back(new ENTITY());
  }
  ~Pool() {
    for (ENTITY* e : items) e->lose();
  }
  std::vector<ENTITY*> items;
};

TEST(ENTITY_LIST, AddAnswersIndexIgnoresNullAndDuplicates) {
  Pool pool(3);
  ENTITY_LIST list;
  EXPECT_EQ(list.add(pool.items[0]), 0);
  EXPECT_EQ(list.add(pool.items[1]), 1);
  EXPECT_EQ(list.add(nullptr), -1);
  EXPECT_EQ(list.add(pool.items[0]), 0);  // old index
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.add(pool.items[0], false), 2);  // check off: a second slot
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(list.lookup(pool.items[1]), 1);
  EXPECT_EQ(list.lookup(pool.items[2]), -1);
  EXPECT_EQ(list.lookup(nullptr), -1);
}

TEST(ENTITY_LIST, RemoveLeavesTombstoneSoCountKeepsSlots) {
  Pool pool(4);
  ENTITY_LIST list;
  for (ENTITY* e : pool.items) list.add(e);
  EXPECT_EQ(list.remove(pool.items[1]), 1);
  EXPECT_EQ(list.remove(pool.items[1]), -1);
  EXPECT_EQ(list.count(), 4);
  EXPECT_EQ(list.iteration_count(), 3);
  EXPECT_EQ(list[1], nullptr);
  EXPECT_EQ(list[2], pool.items[2]);  // indices stay
  EXPECT_EQ(list.lookup(pool.items[1]), -1);
  EXPECT_EQ(list[-1], nullptr);
  EXPECT_EQ(list[99], nullptr);
  EXPECT_EQ(list.remove(99), -1);
  std::vector<ENTITY*> walked;
  list.init();
  while (ENTITY* e = list.next()) walked.push_back(e);
  EXPECT_EQ(walked, (std::vector<ENTITY*>{pool.items[0], pool.items[2], pool.items[3]}));
  // A removed entity added again gets a new slot.
  EXPECT_EQ(list.add(pool.items[1]), 4);
}

TEST(ENTITY_LIST, WalkReachesEntitiesAddedDuringTheWalk) {
  Pool pool(5);
  ENTITY_LIST list;
  list.add(pool.items[0]);
  std::vector<ENTITY*> walked;
  int next = 1;
  list.init();
  while (ENTITY* e = list.next()) {
    walked.push_back(e);
    if (next < 5) list.add(pool.items[next++]);
    list.add(pool.items[0]);  // a duplicate added during the walk changes nothing
  }
  EXPECT_EQ(walked, pool.items);
}

TEST(ENTITY_LIST, LongListKeepsIndicesThroughItsHashIndex) {
  Pool pool(200);
  ENTITY_LIST list;
  for (ENTITY* e : pool.items) list.add(e);
  for (int i = 0; i < 200; i += 3) list.remove(pool.items[i]);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(list.lookup(pool.items[i]), i % 3 == 0 ? -1 : i);
    EXPECT_EQ(list.add(pool.items[i]), i % 3 == 0 ? 200 + i / 3 : i);
  }
  ENTITY_LIST copy(list);
  EXPECT_EQ(copy.count(), list.count());
  EXPECT_EQ(copy.lookup(pool.items[5]), 5);
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.lookup(pool.items[5]), -1);
}

TEST(ENTITY_LIST, LookUpsAgreeWithTheSlotsThroughManyRemovalsAndAdditions) {
  // Removals in a fixed pseudo-random order, with additions between them, over a list long enough
  // that its index wraps round and moves entries up when others leave it.
  Pool pool(3000);
  ENTITY_LIST list;
  std::vector<int> position(pool.items.size(), -1);
  unsigned state = 12345;
  auto next = [&state] { return state = state * 1103515245u + 12345u; };
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < pool.items.size(); ++i) {
      if (position[i] < 0 && next() % 2 == 0) position[i] = list.add(pool.items[i]);
    }
    for (std::size_t i = 0; i < pool.items.size(); ++i) {
      if (position[i] >= 0 && next() % 3 == 0) {
        EXPECT_EQ(list.remove(pool.items[i]), position[i]);
        position[i] = -1;
      }
    }
    for (std::size_t i = 0; i < pool.items.size(); ++i) ASSERT_EQ(list.lookup(pool.items[i]), position[i]) << i;
  }
  // A copy answers the same from its first look-up on.
  ENTITY_LIST copy(list);
  for (std::size_t i = 0; i < pool.items.size(); ++i) ASSERT_EQ(copy.lookup(pool.items[i]), position[i]) << i;
}

TEST(ENTITY_LIST, NullListStaysEmpty) {
  Pool pool(1);
  ENTITY_LIST& none = ENTITY_LIST::null_list();
  EXPECT_TRUE(none.is_null_list());
  EXPECT_EQ(none.add(pool.items[0]), -1);
  EXPECT_EQ(none.count(), 0);
  none.init();
  EXPECT_EQ(none.next(), nullptr);
  ENTITY_LIST real;
  EXPECT_FALSE(real.is_null_list());
}

TEST(VOID_LIST, SameRulesAsEntityList) {
  int a = 0;
  int b = 0;
  VOID_LIST list;
  EXPECT_EQ(list.add(&a), 0);
  EXPECT_EQ(list.add(&b), 1);
  EXPECT_EQ(list.add(&a), 0);
  EXPECT_EQ(list.add(nullptr), -1);
  EXPECT_EQ(list.remove(&a), 0);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.iteration_count(), 1);
  list.init();
  EXPECT_EQ(list.next(), &b);
  EXPECT_EQ(list.next(), nullptr);
}

}  // namespace
