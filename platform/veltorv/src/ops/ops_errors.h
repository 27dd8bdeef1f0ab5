#pragma once
// How kernel operations raise their errors: an API error by cause, and out-of-memory for a kernel
// allocation that gave null, so that the API block rolls back whatever was done before.
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

class ENTITY;

namespace veltorv::detail {

[[noreturn]] inline void fail(ApiError code) { sys_error(error_number(code)); }

// NullInput, NotLive or WrongType for an entity that is null, dead or not of the kind.
inline void checkLive(const ENTITY* e, int (*isKind)(const ENTITY*)) {
  if (e == nullptr) fail(ApiError::NullInput);
  if (live_entity(e) == nullptr) fail(ApiError::NotLive);
  if (!isKind(e)) fail(ApiError::WrongType);
}

template <typename T>
T* allocated(T* p) {
  if (p == nullptr) sys_error(out_of_memory_error());
  return p;
}

}  // namespace veltorv::detail
