#include "veltorv/entity_registry.h"

#include <cstring>
#include <mutex>
#include <unordered_set>

#include "core_state.h"
#include "veltorv/ENTITY.h"

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_set<const void*> live;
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
