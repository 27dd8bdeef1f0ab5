#pragma once
// How kernel operations raise their errors: an API error by cause, and out-of-memory for a kernel
// allocation that gave null, so that the API block rolls back whatever was done before.
#include "veltorv/error_system.h"

namespace veltorv::detail {

[[noreturn]] inline void fail(ApiError code) { sys_error(error_number(code)); }

template <typename T>
T* allocated(T* p) {
  if (p == nullptr) sys_error(out_of_memory_error());
  return p;
}

}  // namespace veltorv::detail
