#pragma once
// Helpers shared by the topology and geometry entity classes: references in the copy and
// restore protocols.
#include <cstdint>
#include "veltorv/ENTITY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/error_system.h"
#include "veltorv/savres.h"

namespace veltorv::detail {

// A reference stored as its position in the copy list (-1 for null or absent).
template <class T>
T* copy_ref(const ENTITY_LIST& list, const ENTITY* e) {
  return reinterpret_cast<T*>(static_cast<std::intptr_t>(list.lookup(e)));
}

// A reference as read from a save file (the record index).
template <class T>
T* restored_ref() {
  return reinterpret_cast<T*>(read_ptr());
}

// Resolves a stored reference in fix_pointers. A reference to an entity of the wrong kind (a
// corrupt file) fails the restore instead of leaving a mistyped pointer behind.
template <class T>
T* fix_ref(ENTITY* array[], T* stored, int (*isKind)(const ENTITY*)) {
  ENTITY* e = read_array(array, reinterpret_cast<ENTITY*>(stored));
  if (e != nullptr && isKind != nullptr && !isKind(e)) {
    sys_error(veltorv::error_number(veltorv::SaveError::BadReference));
  }
  return reinterpret_cast<T*>(e);
}

// Whether the reason is one in which the holder takes a use of its geometry again (copies and
// restores: use counts are neither saved nor copied).
inline bool takes_uses(SCAN_TYPE reason) { return reason == SCAN_COPY || reason == SCAN_RESTORE; }

}  // namespace veltorv::detail
