#include "qirobase/detail/SlotFinder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {
using qirobase::detail::SlotFinder;

// The finder against a plain map of key to slot, over a long seeded run of insertions and
// erasures in a finder of two groups: groups overflow into the next one, erased entries leave
// markers behind, and the finder fills up until it asks to be refilled.
TEST(SlotFinder, AgreesWithAMapThroughOverflowErasureAndRefill) {
  std::mt19937 random(2024);
  std::vector<std::uint64_t> pool;
  for (int i = 0; i < 40; ++i) pool.push_back(0x55550000A000ull + 48ull * static_cast<std::uint64_t>(i));
  pool.push_back(0);  // the null key is a key like any other

  SlotFinder finder;
  finder.reset(17);
  std::map<std::uint64_t, int> oracle;
  std::vector<int> slotKey(64, -1);  // which pool entry each slot holds
  int refills = 0;
  auto holdsIn = [&](std::uint64_t bits) {
    return [&, bits](int slot) { return slotKey[static_cast<std::size_t>(slot)] >= 0 &&
                                        pool[static_cast<std::size_t>(slotKey[static_cast<std::size_t>(slot)])] == bits; };
  };
  for (int step = 0; step < 4000; ++step) {
    const std::size_t k = random() % pool.size();
    const std::uint64_t bits = pool[k];
    const auto it = oracle.find(bits);
    if (it == oracle.end() && oracle.size() < 17) {
      int slot = 0;
      while (slotKey[static_cast<std::size_t>(slot)] >= 0) ++slot;
      slotKey[static_cast<std::size_t>(slot)] = static_cast<int>(k);
      oracle[bits] = slot;
      if (!finder.insert(bits, slot)) {
        ++refills;
        finder.reset(17);
        for (const auto& [b, s] : oracle) ASSERT_TRUE(finder.insert(b, s));
      }
    } else if (it != oracle.end()) {
      finder.erase(bits, it->second);
      slotKey[static_cast<std::size_t>(it->second)] = -1;
      oracle.erase(it);
    }
    for (std::size_t j = 0; j < pool.size(); ++j) {
      const auto found = oracle.find(pool[j]);
      ASSERT_EQ(finder.find(pool[j], holdsIn(pool[j])), found == oracle.end() ? -1 : found->second)
          << "step " << step << ", key " << j;
    }
  }
  EXPECT_GT(refills, 0);
}

}  // namespace
