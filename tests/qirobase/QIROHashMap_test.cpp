#include "qirobase/QIROHashMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROHandle.h"
#include "qirobase/QIROReferenceCount.h"
#include "qirobase/hash_reference.h"

namespace {
// Keys written as home * 100 + n: the home slot (modulo the capacity) is readable in the key.
std::uint32_t homeHash(const int& key) { return static_cast<std::uint32_t>(key / 100); }

using HomeMap = QIROHashMap<int, int>;
HomeMap makeHomeMap() { return HomeMap(17, 0.75f, &homeHash); }

// The keys of the used slots, slot by slot; -1 marks an empty slot.
std::vector<int> slotKeys(const HomeMap& map) {
  std::vector<int> keys;
  for (int slot = 0; slot < map.capacity(); ++slot) {
    keys.push_back(map.isUsed(slot) ? map.keyAt(slot) : -1);
  }
  return keys;
}

TEST(QIROHashMap, StartsWithSeventeenEmptySlots) {
  QIROHashMap<int, int> map;
  EXPECT_EQ(map.capacity(), 17);
  EXPECT_EQ(map.count(), 0);
  EXPECT_FLOAT_EQ(map.loadFactor(), 0.75f);
  EXPECT_FALSE(map.contains(0));
}

TEST(QIROHashMap, DefaultHashPlacesKeysAtTheMixModuloTheCapacity) {
  QIROHashMap<int, int> ints;
  for (int key : {1, 2, 12345, -5}) {
    ints.insert(key, key);
    const int slot = static_cast<int>(hashref::integerMix(static_cast<std::uint32_t>(key)) % 17u);
    SCOPED_TRACE(key);
    ASSERT_TRUE(ints.isUsed(slot));
    EXPECT_EQ(ints.keyAt(slot), key);
  }

  QIROHashMap<const void*, int> pointers;
  const void* p1000 = reinterpret_cast<const void*>(std::uintptr_t{0x1000});
  const void* p12345678 = reinterpret_cast<const void*>(std::uintptr_t{0x12345678});
  pointers.insert(p1000, 1);
  pointers.insert(p12345678, 2);
  EXPECT_EQ(pointers.keyAt(3), p1000);
  EXPECT_EQ(pointers.keyAt(16), p12345678);
  EXPECT_EQ(pointers.get(p12345678), 2);
}

TEST(QIROHashMap, HashIsTakenAsUnsignedModuloTheCapacity) {
  // 0xFFFFFFFF is 17 x 0x0F0F0F0F: slot 0 as an unsigned number, -1 if read as signed.
  QIROHashMap<int, int> map(17, 0.75f, [](const int& key) -> std::uint32_t {
    return 0xFFFFFFFFu - static_cast<std::uint32_t>(key);
  });
  map.insert(0, 10);
  map.insert(1, 11);
  EXPECT_EQ(map.keyAt(0), 0);
  EXPECT_EQ(map.keyAt(16), 1);
}

TEST(QIROHashMap, SlotIsTheHashModuloAnyCapacity) {
  // The table reduces hashes by multiplication; it must give the remainder exactly for every
  // 32-bit hash and capacity, the extremes included.
  const std::uint32_t capacities[] = {1, 2, 3, 7, 17, 34, 17u << 17, 1000003, 0x7FFFFFFFu,
                                      0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
  std::uint32_t random = 12345;
  for (std::uint32_t n : capacities) {
    const qirobase::detail::SlotModulus modulus(n);
    std::vector<std::uint32_t> hashes = {0, 1, n - 1, n, n + 1, 2 * n - 1, 0x7FFFFFFFu, 0x80000000u,
                                         0xFFFFFFFEu, 0xFFFFFFFFu};
    for (int i = 0; i < 200; ++i) hashes.push_back(random = random * 1664525u + 1013904223u);
    for (std::uint32_t h : hashes) {
      ASSERT_EQ(modulus.of(h), h % n) << "hash " << h << " capacity " << n;
    }
  }
}

TEST(QIROHashMap, ProbeWrapsPastTheLastSlot) {
  HomeMap map = makeHomeMap();
  map.insert(1601, 1);
  map.insert(1602, 2);
  map.insert(1603, 3);
  map.insert(1, 4);  // home 0, taken by the wrapped run
  std::vector<int> expected(17, -1);
  expected[16] = 1601;
  expected[0] = 1602;
  expected[1] = 1603;
  expected[2] = 1;
  EXPECT_EQ(slotKeys(map), expected);
  EXPECT_EQ(map.get(1603), 3);
  EXPECT_EQ(map.get(1), 4);
  EXPECT_FALSE(map.contains(1604));  // the probe ends at the empty slot 3
}

TEST(QIROHashMap, InsertReplacesThePresentValueAndInsertIfAbsentKeepsIt) {
  HomeMap map = makeHomeMap();
  EXPECT_TRUE(map.insert(501, 1));
  EXPECT_FALSE(map.insert(501, 2));
  EXPECT_EQ(map.get(501), 2);
  EXPECT_FALSE(map.insertIfAbsent(501, 3));
  EXPECT_EQ(map.get(501), 2);
  EXPECT_TRUE(map.insertIfAbsent(502, 4));
  EXPECT_EQ(map.count(), 2);

  int value = -1;
  EXPECT_FALSE(map.find(503, value));
  EXPECT_EQ(value, -1);
  EXPECT_EQ(map.get(503), 0);
}

TEST(QIROHashMap, GrowsBeforeTheInsertionThatWouldPassThreeQuarters) {
  // 17 x 0.75 = 12.75: the 13th key doubles the table; 34 x 0.75 = 25.5: the 26th doubles
  // again; 68 x 0.75 = 51 exactly: the 51st key still fits, the 52nd doubles.
  struct GrowthStep {
    int keys;
    int capacity;
  };
  const GrowthStep steps[] = {{12, 17}, {13, 34}, {25, 34}, {26, 68}, {51, 68}, {52, 136}};
  QIROHashMap<int, int> map;
  int next = 0;
  for (const GrowthStep& step : steps) {
    while (next < step.keys) {
      map.insert(next, next * 3);
      ++next;
    }
    EXPECT_EQ(map.capacity(), step.capacity) << step.keys << " keys";
  }
  EXPECT_EQ(map.count(), 52);
  for (int key = 0; key < 52; ++key) EXPECT_EQ(map.get(key), key * 3);
}

TEST(QIROHashMap, GrowthTestComesBeforeTheProbeEvenForAPresentKey) {
  QIROHashMap<int, int> map;
  for (int key = 0; key < 12; ++key) map.insert(key, key);
  EXPECT_FALSE(map.insertIfAbsent(3, 99));
  EXPECT_EQ(map.capacity(), 34);
  EXPECT_EQ(map.count(), 12);
  EXPECT_EQ(map.get(3), 3);
}

TEST(QIROHashMap, RebuildReinsertsEntriesInOldSlotOrder) {
  HomeMap map = makeHomeMap();
  map.insert(5001, 1);  // home 50: slot 16 of 17, slot 16 of 34
  map.insert(1601, 2);  // home 16: slot 16 is taken, wraps to slot 0
  for (int home = 1; home <= 10; ++home) map.insert(home * 100 + 1, 0);
  ASSERT_EQ(map.capacity(), 17);
  map.insert(1101, 0);  // the 13th key
  ASSERT_EQ(map.capacity(), 34);
  // Slot 0 (1601) is re-inserted before slot 16 (5001), so 1601 gets the shared home slot.
  EXPECT_EQ(map.keyAt(16), 1601);
  EXPECT_EQ(map.keyAt(17), 5001);
  EXPECT_EQ(map.get(5001), 1);
  EXPECT_EQ(map.get(1601), 2);
}

TEST(QIROHashMap, RemovalReinsertsTheRestOfTheProbeRun) {
  struct RemovalCase {
    const char* name;
    std::vector<int> inserted;
    int removed;
    std::vector<std::pair<int, int>> slotsAfter;  // (slot, key)
  };
  const RemovalCase cases[] = {
      // 502 and 503 share home 5 with the removed key, 601 sits in its own home.
      {"RunWithMixedHomes", {501, 502, 601, 503}, 501, {{5, 502}, {6, 601}, {7, 503}}},
      // The run wraps: both followers move back across the end of the arrays.
      {"RunWrappingPastTheEnd", {1601, 1602, 1603}, 1601, {{16, 1602}, {0, 1603}}},
      // A follower already in its home slot stays there.
      {"FollowerAtHome", {501, 601}, 501, {{6, 601}}},
      {"LastOfTheRun", {501, 502, 503}, 503, {{5, 501}, {6, 502}}},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.name);
    HomeMap map = makeHomeMap();
    for (int key : c.inserted) map.insert(key, key * 10);
    EXPECT_TRUE(map.remove(c.removed));
    EXPECT_FALSE(map.contains(c.removed));
    EXPECT_EQ(map.count(), static_cast<int>(c.inserted.size()) - 1);
    std::vector<int> expected(17, -1);
    for (const auto& [slot, key] : c.slotsAfter) expected[static_cast<std::size_t>(slot)] = key;
    EXPECT_EQ(slotKeys(map), expected);
    for (int key : c.inserted) {
      if (key == c.removed) continue;
      EXPECT_EQ(map.get(key), key * 10) << key;
    }
  }
}

// Look-ups of integer and pointer keys go through an index of their own; they must answer as
// the slots do through a long seeded run of insertions, removals (whose re-insertions move
// keys), growth and clearing, for a copied map as well.
template <class K>
void checkLookUpsAgainstAMap(QIROHashMap<K, int> map, const std::vector<K>& pool) {
  std::mt19937 random(77);
  std::unordered_map<K, int> oracle;
  auto agree = [&](QIROHashMap<K, int>& m, int step) {
    for (const K& key : pool) {
      const auto it = oracle.find(key);
      int value = -1;
      ASSERT_EQ(m.find(key, value), it != oracle.end()) << "step " << step;
      ASSERT_EQ(m.contains(key), it != oracle.end()) << "step " << step;
      ASSERT_EQ(m.get(key), it != oracle.end() ? it->second : 0) << "step " << step;
      if (it != oracle.end()) {
        ASSERT_EQ(value, it->second);
      }
    }
    ASSERT_EQ(m.count(), static_cast<int>(oracle.size()));
  };
  for (int step = 0; step < 3000; ++step) {
    const K key = pool[random() % pool.size()];
    const unsigned action = random() % 16;
    if (action < 9) {
      map.insert(key, step);
      oracle[key] = step;
    } else if (action < 15) {
      EXPECT_EQ(map.remove(key), oracle.erase(key) == 1);
    } else if (step % 7 == 0) {
      map.clear();
      oracle.clear();
    }
    agree(map, step);
    if (step % 500 == 0) {
      QIROHashMap<K, int> copy = map;
      agree(copy, step);
    }
  }
}

TEST(QIROHashMap, LookUpsAnswerAsTheSlotsDo) {
  {
    SCOPED_TRACE("pointer keys, null included");
    std::vector<const void*> pool{nullptr};
    for (std::uintptr_t i = 1; i < 90; ++i) pool.push_back(reinterpret_cast<const void*>(0x7f0012340000u + 64u * i));
    checkLookUpsAgainstAMap(QIROHashMap<const void*, int>(), pool);
  }
  {
    SCOPED_TRACE("integer keys crowded into few homes by their own hash");
    std::vector<int> pool;
    for (int home : {0, 5, 16}) {
      for (int n = 0; n < 12; ++n) pool.push_back(home * 100 + n);
    }
    pool.push_back(-1);
    checkLookUpsAgainstAMap(makeHomeMap(), pool);
  }
  {
    SCOPED_TRACE("64-bit keys differing only in their high half");
    std::vector<long long> pool;
    for (long long i = -20; i < 20; ++i) pool.push_back(i * (1LL << 40));
    checkLookUpsAgainstAMap(QIROHashMap<long long, int>(3, 1.0f), pool);
  }
}

TEST(QIROHashMap, BoolValuesAreReadByReferenceAndSurviveGrowth) {
  QIROHashMap<int, bool> flags;
  for (int key = 0; key < 40; ++key) flags.insert(key, key % 3 == 0);
  ASSERT_GT(flags.capacity(), 17);
  for (int key = 0; key < 40; ++key) {
    bool value = key % 3 != 0;
    ASSERT_TRUE(flags.find(key, value));
    EXPECT_EQ(value, key % 3 == 0) << key;
  }
  flags.insert(4, true);
  EXPECT_TRUE(flags.get(4));
  for (int slot = 0; slot < flags.capacity(); ++slot) {
    if (!flags.isUsed(slot)) continue;
    const bool& stored = flags.valueAt(slot);
    EXPECT_EQ(stored, flags.get(flags.keyAt(slot)));
  }
}

TEST(QIROHashMap, RemovingAnAbsentKeyChangesNothing) {
  HomeMap map = makeHomeMap();
  map.insert(501, 1);
  map.insert(502, 2);
  const std::vector<int> before = slotKeys(map);
  EXPECT_FALSE(map.remove(503));
  EXPECT_EQ(slotKeys(map), before);
  EXPECT_EQ(map.count(), 2);
}

TEST(QIROHashMap, WalkVisitsUsedSlotsFromZeroUpwards) {
  HomeMap map = makeHomeMap();
  for (int key : {1501, 1001, 301, 1601, 1602}) map.insert(key, key + 1);
  // 1602 wrapped to slot 0, so it comes first.
  const std::vector<int> expectedOrder = {1602, 301, 1001, 1501, 1601};

  std::vector<int> walked;
  int key = 0;
  int value = 0;
  map.setCursor(0);
  while (map.nextEntry(key, value)) {
    EXPECT_EQ(value, key + 1);
    walked.push_back(key);
  }
  EXPECT_EQ(walked, expectedOrder);
  EXPECT_EQ(key, 1601);  // a walk that has ended leaves the outputs alone

  // A walk can start at any slot; the cursor then stands just past each slot handed out.
  map.setCursor(4);
  ASSERT_TRUE(map.nextEntry(key, value));
  EXPECT_EQ(key, 1001);
  EXPECT_EQ(map.cursor(), 11);
}

TEST(QIROHashMap, EqualityFunctionDecidesWhichKeysAreOne) {
  // Keys equal modulo 1000, hashed consistently with that.
  QIROHashMap<int, int> map(
      17, 0.75f, [](const int& key) { return static_cast<std::uint32_t>(key % 1000); },
      [](const int& a, const int& b) { return a % 1000 == b % 1000; });
  map.insert(1005, 1);
  map.insert(2005, 2);
  EXPECT_EQ(map.count(), 1);
  EXPECT_EQ(map.get(3005), 2);
  EXPECT_EQ(map.keyAt(5), 1005);  // the stored key stays the first one
}

TEST(QIROHashMap, ClearGoesBackToSeventeenEmptySlots) {
  QIROHashMap<int, int> map;
  for (int key = 0; key < 20; ++key) map.insert(key, key);
  ASSERT_EQ(map.capacity(), 34);
  map.clear();
  EXPECT_EQ(map.capacity(), 17);
  EXPECT_EQ(map.count(), 0);
  EXPECT_FALSE(map.contains(3));
}

TEST(QIROHashMap, CopyKeepsEntriesFunctionsAndSlotsIndependently) {
  HomeMap original = makeHomeMap();
  original.insert(1601, 1);
  original.insert(1602, 2);
  HomeMap copy = original;
  original.remove(1601);
  original.insert(1603, 3);

  EXPECT_EQ(copy.count(), 2);
  EXPECT_EQ(copy.keyAt(16), 1601);
  EXPECT_EQ(copy.keyAt(0), 1602);
  EXPECT_EQ(copy.hashFunction(), &homeHash);
  copy.insert(1604, 4);  // still placed by the copied hash function
  EXPECT_EQ(copy.keyAt(1), 1604);
  EXPECT_FALSE(copy.contains(1603));
}

class Counted : public QIROReferenceCount {
public:
  explicit Counted(int& liveCount) : live_(liveCount) { ++live_; }
  ~Counted() override { --live_; }

private:
  int& live_;
};

TEST(QIROHashMap, RemovedAndClearedEntriesReleaseTheirValues) {
  int live = 0;
  QIROHashMap<int, QIROHandle<Counted>> map;
  map.insert(1, QIROHandle<Counted>(new Counted(live)));
  map.insert(2, QIROHandle<Counted>(new Counted(live)));
  map.insert(3, QIROHandle<Counted>(new Counted(live)));
  ASSERT_EQ(live, 3);
  map.remove(2);
  EXPECT_EQ(live, 2);
  map.insert(1, QIROHandle<Counted>());  // replacing drops the old object
  EXPECT_EQ(live, 1);
  map.clear();
  EXPECT_EQ(live, 0);
}

TEST(QIROHashMap, OutOfRangeSlotsAreReportedNotRead) {
  std::vector<Gk_ErrMgr::Report> reports;
  Gk_ErrMgr::Handler previous =
      Gk_ErrMgr::setHandler([&](const Gk_ErrMgr::Report& r) { reports.push_back(r); });
  QIROHashMap<int, std::string> map;
  map.insert(1, "one");
  EXPECT_FALSE(map.isUsed(-1));
  EXPECT_FALSE(map.isUsed(17));
  EXPECT_EQ(map.keyAt(17), 0);
  EXPECT_EQ(map.valueAt(-3), "");
  Gk_ErrMgr::setHandler(previous);
  EXPECT_EQ(reports.size(), 2u);
}
}  // namespace
