#pragma once
// Kernel allocation of plain arrays handed to callers (sorted vertex tables, piece arrays...).
#include <cstddef>

#include "veltorv/veltorv_export.h"

// Arrays the kernel hands out are released with TORV_STD_TYPE_OBJECT::operator delete[]. The
// operators never throw; a failed allocation gives null. Releasing null does nothing.
class VELTORV_EXPORT TORV_STD_TYPE_OBJECT {
public:
  static void* operator new[](std::size_t size) noexcept;
  static void operator delete[](void* memory) noexcept;
};
