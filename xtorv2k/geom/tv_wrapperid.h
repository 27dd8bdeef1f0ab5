#pragma once
// The persistent identifiers of the geometry wrappers (not part of the library's interface).
// Each wrapper takes a number of its own from the framework's geometry registry when it is made:
// kernel geometry is shared, and two wrappers over one curve or surface may expose different
// ranges, so a number derived from the kernel entity would let the geometry exporter resolve one
// wrapper's identifier to the other. The registry never hands out a number that a live
// framework object still carries.
#include <cstdint>

#include "qirogeometry/QIROGeometryRegistry.h"

namespace xtorv2k::detail {

// A new persistent identifier for a wrapper over tag; 0 for a wrapper without a tag.
inline std::uint32_t newWrapperIdentifier(const void* tag) {
  return tag != nullptr ? QIROGeometryRegistry::NewPersistentIdentifier() : 0;
}

}  // namespace xtorv2k::detail
