/*
 * Array allocation that returns null on failure instead of throwing, and that can be made to fail
 * on request. The array new-expression then yields null without constructing elements.
 */
#include "veltorv/TORV_STD_TYPE_OBJECT.h"

#include <new>

#include "core_state.h"

void* TORV_STD_TYPE_OBJECT::operator new[](std::size_t size) noexcept {
  if (veltorv::detail::allocation_should_fail()) return nullptr;
  return ::operator new[](size, std::nothrow);
}

void TORV_STD_TYPE_OBJECT::operator delete[](void* memory) noexcept { ::operator delete[](memory); }
