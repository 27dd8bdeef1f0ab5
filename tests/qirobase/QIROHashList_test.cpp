/*
 * Checks the hash set's membership, walk order, removal and growth. Keys sit in a slot table with
 * linear probing, so a walk follows slot positions, not insertion order. The tests fix those
 * positions either with a simple hash or by recomputing them from a reference mix.
 */
#include "qirobase/QIROHashList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "qirobase/hash_reference.h"

namespace {
// The home slot is key / 100 modulo the capacity, so 1601 belongs in slot 16 of 17.
std::uint32_t homeHash(const int& key) { return static_cast<std::uint32_t>(key / 100); }

// Takes a non-const list because the cursor lives in the list; without the rewind, a walk would
// start wherever the last one stopped.
std::vector<int> walk(QIROHashList<int>& list) {
  std::vector<int> keys;
  int key = 0;
  list.setCursor(0);
  while (list.nextEntry(key)) keys.push_back(key);
  return keys;
}

TEST(QIROHashList, AKeyThatIsPresentLeavesTheListUnchanged) {
  QIROHashList<int> list;
  EXPECT_TRUE(list.insert(7));
  EXPECT_FALSE(list.insert(7));
  EXPECT_EQ(list.count(), 1);
  EXPECT_TRUE(list.contains(7));
  EXPECT_FALSE(list.contains(8));
}

TEST(QIROHashList, PointerKeysWalkInSlotOrderNotInsertionOrder) {
  std::vector<std::uint64_t> bits = {0x55D0A1B2C3D8ull, 0x1000, 0x7F0012345678ull, 0x2000,
                                     0x12345678, 0x4000};
  QIROHashList<const void*> list;
  for (std::uint64_t b : bits) {
    list.insert(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(b)));
  }
  // Expected order from the reference mix, resolving collisions by linear probing.
  std::vector<std::uint64_t> slots(17, 0);
  // Occupancy is tracked apart from the keys, so a slot value of 0 need not double as the empty
  // mark.
  std::vector<bool> taken(17, false);
  for (std::uint64_t b : bits) {
    std::uint32_t slot = hashref::pointerMix(b) % 17u;
    while (taken[slot]) slot = (slot + 1) % 17u;
    taken[slot] = true;
    slots[slot] = b;
  }
  std::vector<std::uint64_t> expected;
  for (std::size_t i = 0; i < 17; ++i) {
    if (taken[i]) expected.push_back(slots[i]);
  }
  ASSERT_NE(expected, bits);  // the case only means something when the orders differ

  std::vector<std::uint64_t> walked;
  const void* key = nullptr;
  list.setCursor(0);
  while (list.nextEntry(key)) walked.push_back(reinterpret_cast<std::uintptr_t>(key));
  EXPECT_EQ(walked, expected);
}

TEST(QIROHashList, RemovalKeepsTheWrappedRunReachable) {
  QIROHashList<int> list(17, 0.75f, &homeHash);
  // 1601 takes slot 16, 1602 and 1603 wrap to slots 0 and 1, and key 1, whose home is 0, ends in
  // slot 2.
  for (int key : {1601, 1602, 1603, 1}) list.insert(key);
  EXPECT_TRUE(list.remove(1602));
  EXPECT_TRUE(list.contains(1603));
  EXPECT_TRUE(list.contains(1));
  EXPECT_EQ(list.count(), 3);
  // With slot 0 freed, 1603 moves back to 0 and key 1 to 1; leaving a gap there would end their
  // probes too early.
  EXPECT_EQ(walk(list), (std::vector<int>{1603, 1, 1601}));
}

TEST(QIROHashList, GrowsAtTheThirteenthKeyAndClearsToSeventeenSlots) {
  QIROHashList<int> list;
  // Twelve keys stay within 17 x 0.75 = 12.75; the thirteenth passes it and doubles the table.
  for (int key = 0; key < 12; ++key) list.insert(key);
  EXPECT_EQ(list.capacity(), 17);
  list.insert(12);
  EXPECT_EQ(list.capacity(), 34);
  std::vector<int> walked = walk(list);
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked.size(), 13u);
  EXPECT_EQ(walked.front(), 0);
  EXPECT_EQ(walked.back(), 12);
  list.clear();
  EXPECT_EQ(list.capacity(), 17);
  EXPECT_TRUE(walk(list).empty());
}
}  // namespace
