#pragma once
// Small helpers that the kernel's operations share besides raising errors (ops_errors.h):
// checking their body argument and reading the kernel's listings into typed vectors.
#include <vector>

#include "ops/ops_errors.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/outcome.h"

namespace veltorv::detail {

// A null, dead or non-body argument raises NullInput, NotLive or WrongType.
inline void require_body(const ENTITY* body) {
  if (body == nullptr) fail(ApiError::NullInput);
  if (live_entity(body) == nullptr) fail(ApiError::NotLive);
  if (!is_BODY(body)) fail(ApiError::WrongType);
}

// The entities of a kernel listing, in its order; a failed listing raises its error.
template <class T>
std::vector<T*> listed(ENTITY* e, outcome (*lister)(ENTITY*, ENTITY_LIST&)) {
  ENTITY_LIST list;
  check_outcome(lister(e, list));
  std::vector<T*> out;
  for (int i = 0; i < list.count(); ++i) {
    if (list[i] != nullptr) out.push_back(static_cast<T*>(list[i]));
  }
  return out;
}

}  // namespace veltorv::detail
