// QIROHashMap against std::unordered_map on the same pointer keys: insertion into an empty map
// (growth included) and lookup of every key. The keys are the addresses of separately allocated
// objects, as the connector's maps see kernel entities.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "bench_ratio.h"
#include "qirobase/QIROHashMap.h"

namespace {

// The goal of 1.3 allows a lookup up to 1.3 times the reference time: 12 ns against 10 ns prints
// 1.20 and "met", 14 ns against 10 ns prints 1.40 and "MISSED". The sizes in these names must
// follow the Arg values registered below, or the ratio drops out of the table.
XTORV_BENCH_RATIO(lookup100, "lookup, 100 pointer keys: QIROHashMap / std::unordered_map",
                  "BM_QIROHashMapLookup/100", "BM_StdUnorderedMapLookup/100", 1.3);
XTORV_BENCH_RATIO(lookup10k, "lookup, 10,000 pointer keys: QIROHashMap / std::unordered_map",
                  "BM_QIROHashMapLookup/10000", "BM_StdUnorderedMapLookup/10000", 1.3);
XTORV_BENCH_RATIO(lookup1m, "lookup, 1,000,000 pointer keys: QIROHashMap / std::unordered_map",
                  "BM_QIROHashMapLookup/1000000", "BM_StdUnorderedMapLookup/1000000", 1.3);
XTORV_BENCH_RATIO(insert100, "insert, 100 pointer keys: QIROHashMap / std::unordered_map",
                  "BM_QIROHashMapInsert/100", "BM_StdUnorderedMapInsert/100", 0.0);
XTORV_BENCH_RATIO(insert10k, "insert, 10,000 pointer keys: QIROHashMap / std::unordered_map",
                  "BM_QIROHashMapInsert/10000", "BM_StdUnorderedMapInsert/10000", 0.0);
XTORV_BENCH_RATIO(insert1m, "insert, 1,000,000 pointer keys: QIROHashMap / std::unordered_map",
                  "BM_QIROHashMapInsert/1000000", "BM_StdUnorderedMapInsert/1000000", 0.0);

// Only the address serves as a key; the payload is never read and just gives each allocation some
// size.
struct Entity {
  double payload[6];
};

// The two pointer lists borrow from owners, so they stay valid only as long as it does.
struct Keys {
  std::vector<std::unique_ptr<Entity>> owners;
  std::vector<const Entity*> inOrder;
  std::vector<const Entity*> shuffled;
};

// Builds the key set for n on first request and keeps it for the whole program, so both maps are
// measured on identical addresses and repeated calls skip the allocations. The returned reference
// survives growth of the cache, which holds the sets by pointer.
const Keys& keysFor(int n) {
  static std::unordered_map<int, std::unique_ptr<Keys>> cache;
  std::unique_ptr<Keys>& keys = cache[n];
  if (!keys) {
    keys = std::make_unique<Keys>();
    for (int i = 0; i < n; ++i) {
      keys->owners.push_back(std::make_unique<Entity>());
      keys->inOrder.push_back(keys->owners.back().get());
    }
    keys->shuffled = keys->inOrder;
    // Lookups in insertion order could profit from neighbouring allocations; the fixed seed keeps
    // the shuffled order the same from run to run.
    std::shuffle(keys->shuffled.begin(), keys->shuffled.end(), std::mt19937(12345));
  }
  return *keys;
}

// The map is created and destroyed inside the timed loop, so each iteration pays for growth and
// teardown as well as n insertions.
void BM_QIROHashMapInsert(benchmark::State& state) {
  const Keys& keys = keysFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QIROHashMap<const Entity*, int> map;
    int value = 0;
    for (const Entity* key : keys.inOrder) map.insert(key, value++);
    benchmark::DoNotOptimize(map.count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdUnorderedMapInsert(benchmark::State& state) {
  const Keys& keys = keysFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unordered_map<const Entity*, int> map;
    int value = 0;
    for (const Entity* key : keys.inOrder) map[key] = value++;
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The map is filled before the loop, so only the lookups are timed; the sum gives their results a
// use, which keeps them from being optimised away.
void BM_QIROHashMapLookup(benchmark::State& state) {
  const Keys& keys = keysFor(static_cast<int>(state.range(0)));
  QIROHashMap<const Entity*, int> map;
  int value = 0;
  for (const Entity* key : keys.inOrder) map.insert(key, value++);
  for (auto _ : state) {
    long sum = 0;
    for (const Entity* key : keys.shuffled) sum += map.get(key);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdUnorderedMapLookup(benchmark::State& state) {
  const Keys& keys = keysFor(static_cast<int>(state.range(0)));
  std::unordered_map<const Entity*, int> map;
  int value = 0;
  for (const Entity* key : keys.inOrder) map[key] = value++;
  for (auto _ : state) {
    long sum = 0;
    // Dereferencing without an end check is valid because shuffled is a permutation of the
    // inserted keys. With 100 keys the sum is 0 + 1 + ... + 99 = 4950.
    for (const Entity* key : keys.shuffled) sum += map.find(key)->second;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each Arg arrives as state.range(0) and is appended to the reported name, as in "/100".
BENCHMARK(BM_QIROHashMapInsert)->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_StdUnorderedMapInsert)->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_QIROHashMapLookup)->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_StdUnorderedMapLookup)->Arg(100)->Arg(10000)->Arg(1000000);
}  // namespace
