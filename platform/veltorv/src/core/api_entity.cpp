/*
 * Entry points that copy, delete and number entities inside a block and report through its
 * outcome. A copy first collects all entities reached from the given one, then duplicates each
 * with list positions in place of pointers, and finally turns the positions into addresses of the
 * copies. Output arguments are written only on success.
 */
#include "veltorv/api_entity.h"

#include <atomic>
#include <vector>

#include "core_state.h"
#include "veltorv/ENTITY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_block.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/pointer_map.h"

namespace {

std::atomic<veltorv::detail::copy_notifier> copyNotifier{nullptr};

void requireLive(ENTITY* e) {
  // Null is told apart from an entity that is no longer live, so the caller gets a separate error
  // for each.
  if (e == nullptr) sys_error(veltorv::error_number(veltorv::ApiError::NullInput));
  if (live_entity(e) == nullptr) sys_error(veltorv::error_number(veltorv::ApiError::NotLive));
}

// Makes the array of copies and its size known to the thread while pointers are fixed. The
// destructor resets them to null and -1 even if fixing raises an error, so no dangling array
// remains.
struct CopyFixGuard {
  CopyFixGuard(ENTITY** array, int count) {
    veltorv::detail::thread_state().fixArray = array;
    veltorv::detail::thread_state().fixCount = count;
  }
  ~CopyFixGuard() {
    veltorv::detail::thread_state().fixArray = nullptr;
    veltorv::detail::thread_state().fixCount = -1;
  }
  CopyFixGuard(const CopyFixGuard&) = delete;
  CopyFixGuard& operator=(const CopyFixGuard&) = delete;
};

}  // namespace

outcome api_copy_entity(ENTITY* entity, ENTITY*& copy) {
  ENTITY* made = nullptr;
  API_BEGIN
    requireLive(entity);
    ENTITY_LIST scanned;
    // The root takes position 0, which is why copies[0] is the result.
    scanned.add(entity);
    // The list grows while it is walked: each entity adds what it refers to.
    for (int i = 0; i < scanned.count(); ++i) {
      ENTITY* e = scanned[i];
      // Checked before the entity is used, since a reference may lead to one that has been
      // destroyed.
      if (live_entity(e) == nullptr) sys_error(veltorv::error_number(veltorv::ApiError::NotLive));
      // For E with an attribute A, the first pass adds A and raises the count to 2, so the second
      // pass scans A.
      e->copy_scan(scanned, SCAN_COPY, false);
    }
    const int n = scanned.count();
    // The extra slot stays null, so the array ends with a null after the n copies.
    std::vector<ENTITY*> copies(static_cast<std::size_t>(n) + 1, nullptr);
    pointer_map pm;
    for (int i = 0; i < n; ++i) {
      ENTITY* c = scanned[i]->copy_data(scanned, &pm, false, SCAN_COPY);
      if (c == nullptr) sys_error(veltorv::out_of_memory_error());
      // Copies keep the positions of their originals. With E at 0 and A at 1, the copy of E stores
      // 1, which must lead to copies[1].
      copies[static_cast<std::size_t>(i)] = c;
      pm.add(scanned[i], c);
    }
    {
      // Fixing starts only when all copies exist, because an entity may refer to one that comes
      // later in the list.
      CopyFixGuard fix(copies.data(), n);
      for (int i = 0; i < n; ++i) copies[static_cast<std::size_t>(i)]->fix_pointers(copies.data(), SCAN_COPY);
    }
    // Loaded once, so one copy run reports to a single function even if another is set meanwhile.
    // It runs after fixing and sees finished pointers.
    if (veltorv::detail::copy_notifier notify = copyNotifier.load()) {
      for (int i = 0; i < n; ++i) notify(scanned[i], copies[static_cast<std::size_t>(i)]);
    }
    made = copies[0];
  API_END
  if (result.ok()) copy = made;
  return result;
}

outcome api_del_entity(ENTITY* entity) {
  API_BEGIN
    requireLive(entity);
    // Within the block this only marks the entity as lost. The object is deleted when the
    // outermost block commits.
    entity->lose();
  API_END
  return result;
}

outcome api_delent(ENTITY* entity) { return api_del_entity(entity); }

outcome api_get_entity_id(ENTITY* entity, int& id) {
  int number = 0;
  API_BEGIN
    requireLive(entity);
    number = entity_id_number(entity);
  API_END
  if (result.ok()) id = number;
  return result;
}

outcome api_del_entity_list(ENTITY_LIST& list) {
  API_BEGIN
    for (int i = 0; i < list.count(); ++i) {
      // Losing one entity may lose others of the list with it: look each one up first.
      ENTITY* e = live_entity(list[i]);
      // Null slots and entities already gone are passed over without an error. The list itself is
      // not changed.
      if (e != nullptr) e->lose();
    }
  API_END
  return result;
}

namespace veltorv::detail {
void set_copy_notifier(copy_notifier fn) { copyNotifier.store(fn); }
}  // namespace veltorv::detail
