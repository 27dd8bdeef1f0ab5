#include "veltorv/entity_registry.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "core_state.h"
#include "veltorv/ENTITY.h"

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_set<const void*> live;
  // Identifier numbers of the live entities that were asked for one, and the numbers in use.
  std::unordered_map<const void*, int> numbers;
  std::unordered_set<int> numbersInUse;
  int nextNumber = 1;
};

// Never destroyed: entities may be deleted during static destruction of other libraries.
Registry& registry() {
  static Registry* instance = new Registry;
  return *instance;
}

}  // namespace

namespace veltorv::detail {

void register_entity(const ENTITY* e) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.live.insert(e);
}

void unregister_entity(const ENTITY* e) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.live.erase(e);
  const auto number = r.numbers.find(e);
  if (number != r.numbers.end()) {
    r.numbersInUse.erase(number->second);
    r.numbers.erase(number);
  }
}

}  // namespace veltorv::detail

ENTITY* live_entity(const void* p) {
  if (p == nullptr) return nullptr;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // The set holds the ENTITY addresses themselves, so a hit is the entity at p.
  if (r.live.count(p) == 0) return nullptr;
  return static_cast<ENTITY*>(const_cast<void*>(p));
}

bool is_live_entity(const void* p) { return live_entity(p) != nullptr; }

int live_entity_count(const char* type_name) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (type_name == nullptr) return static_cast<int>(r.live.size());
  int count = 0;
  for (const void* p : r.live) {
    const char* name = static_cast<const ENTITY*>(p)->type_name();
    if (name != nullptr && std::strcmp(name, type_name) == 0) ++count;
  }
  return count;
}

int entity_id_number(const void* p) {
  if (p == nullptr) return 0;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (r.live.count(p) == 0) return 0;
  const auto found = r.numbers.find(p);
  if (found != r.numbers.end()) return found->second;
  // Numbers count up and wrap; one still held by a live entity is passed over, so that no two
  // live entities ever share a number, however long the process runs.
  int number = r.nextNumber;
  while (r.numbersInUse.count(number) != 0) number = number == INT_MAX ? 1 : number + 1;
  r.nextNumber = number == INT_MAX ? 1 : number + 1;
  r.numbers.emplace(p, number);
  r.numbersInUse.insert(number);
  return number;
}
