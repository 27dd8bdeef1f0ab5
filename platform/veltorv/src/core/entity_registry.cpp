#include "veltorv/entity_registry.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "core_state.h"
#include "veltorv/ENTITY.h"

namespace {

// The live set is split by address over shards of their own lock, so that threads making,
// deleting and looking up entities at once (the pool's workers and the thread that feeds them)
// do not queue on one lock.
constexpr std::size_t kShards = 64;

struct Shard {
  std::mutex mutex;
  std::unordered_set<const void*> live;
};

struct Registry {
  Shard shards[kShards];
  // Identifier numbers of the live entities that were asked for one, and the numbers in use.
  std::mutex numbersMutex;
  std::unordered_map<const void*, int> numbers;
  std::unordered_set<int> numbersInUse;
  int nextNumber = 1;
  // How many live entities hold a number: deletions look at the numbers only while some do.
  std::atomic<std::size_t> numbered{0};

  Shard& shardOf(const void* p) {
    // Entities are allocated on aligned addresses: the low bits say nothing, so the address is
    // mixed before its top bits pick the shard.
    const std::uint64_t mixed = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
    return shards[mixed >> 58];
  }
};
static_assert(kShards == 64, "the shard index takes the top six bits of the mixed address");

// Never destroyed: entities may be deleted during static destruction of other libraries.
Registry& registry() {
  static Registry* instance = new Registry;
  return *instance;
}

bool isLive(Registry& r, const void* p) {
  Shard& shard = r.shardOf(p);
  std::lock_guard<std::mutex> lock(shard.mutex);
  return shard.live.count(p) != 0;
}

}  // namespace

namespace veltorv::detail {

void register_entity(const ENTITY* e) {
  Shard& shard = registry().shardOf(e);
  std::lock_guard<std::mutex> lock(shard.mutex);
  shard.live.insert(e);
}

void unregister_entity(const ENTITY* e) {
  Registry& r = registry();
  {
    Shard& shard = r.shardOf(e);
    std::lock_guard<std::mutex> lock(shard.mutex);
    shard.live.erase(e);
  }
  if (r.numbered.load(std::memory_order_acquire) == 0) return;
  std::lock_guard<std::mutex> lock(r.numbersMutex);
  const auto number = r.numbers.find(e);
  if (number != r.numbers.end()) {
    r.numbersInUse.erase(number->second);
    r.numbers.erase(number);
    r.numbered.fetch_sub(1, std::memory_order_release);
  }
}

}  // namespace veltorv::detail

ENTITY* live_entity(const void* p) {
  if (p == nullptr) return nullptr;
  // The set holds the ENTITY addresses themselves, so a hit is the entity at p.
  if (!isLive(registry(), p)) return nullptr;
  return static_cast<ENTITY*>(const_cast<void*>(p));
}

bool is_live_entity(const void* p) { return live_entity(p) != nullptr; }

int live_entity_count(const char* type_name) {
  Registry& r = registry();
  int count = 0;
  for (Shard& shard : r.shards) {
    std::lock_guard<std::mutex> lock(shard.mutex);
    if (type_name == nullptr) {
      count += static_cast<int>(shard.live.size());
      continue;
    }
    for (const void* p : shard.live) {
      const char* name = static_cast<const ENTITY*>(p)->type_name();
      if (name != nullptr && std::strcmp(name, type_name) == 0) ++count;
    }
  }
  return count;
}

int entity_id_number(const void* p) {
  if (p == nullptr) return 0;
  Registry& r = registry();
  if (!isLive(r, p)) return 0;
  std::lock_guard<std::mutex> lock(r.numbersMutex);
  const auto found = r.numbers.find(p);
  if (found != r.numbers.end()) return found->second;
  // Numbers count up and wrap; one still held by a live entity is passed over, so that no two
  // live entities ever share a number, however long the process runs.
  int number = r.nextNumber;
  while (r.numbersInUse.count(number) != 0) number = number == INT_MAX ? 1 : number + 1;
  r.nextNumber = number == INT_MAX ? 1 : number + 1;
  r.numbers.emplace(p, number);
  r.numbersInUse.insert(number);
  r.numbered.fetch_add(1, std::memory_order_release);
  return number;
}
