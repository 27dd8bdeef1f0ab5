#pragma once
// Allocation base of every kernel object (entities, work objects, interpolators).
#include <cstddef>

#include "veltorv/veltorv_export.h"

// Kernel objects are allocated through these operators. They never throw: a failed allocation
// gives null (the new-expression then yields null and runs no constructor), so callers test the
// pointer. Tests can make allocations fail on purpose (see api_test_hooks.h).
class VELTORV_EXPORT TORV_OBJECT {
public:
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* memory) noexcept;
  static void* operator new[](std::size_t size) noexcept;
  static void operator delete[](void* memory) noexcept;
  // Placement form, so that subclasses can still construct in place.
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}
};
