#include "occt/adaptor_cache.h"

#include <array>
#include <cstdint>
#include <memory>

#include "occt/bs2_curve_def.h"
#include "occt/bs3_curve_def.h"
#include "occt/bs3_surf_def.h"

namespace veltorv::detail {
namespace {

// A few adaptors per thread, replaced round-robin: enough for the curves and surfaces that one
// loop works on at a time.
template <class Adaptor, std::size_t N = 4>
struct Slots {
  std::array<std::uint64_t, N> ids{};
  std::array<std::unique_ptr<Adaptor>, N> adaptors;
  std::size_t next = 0;

  template <class Make>
  Adaptor& find(std::uint64_t id, Make&& make) {
    for (std::size_t i = 0; i < N; ++i)
      if (ids[i] == id && adaptors[i]) return *adaptors[i];
    const std::size_t slot = next;
    next = (next + 1) % N;
    adaptors[slot] = make();
    ids[slot] = id;
    return *adaptors[slot];
  }
};

}  // namespace

GeomAdaptor_Curve& adaptorFor(const bs3_curve_def& cur) {
  thread_local Slots<GeomAdaptor_Curve> slots;
  return slots.find(cur.id(), [&] { return std::make_unique<GeomAdaptor_Curve>(cur.occ()); });
}

Geom2dAdaptor_Curve& adaptorFor(const bs2_curve_def& cur) {
  thread_local Slots<Geom2dAdaptor_Curve> slots;
  return slots.find(cur.id(), [&] { return std::make_unique<Geom2dAdaptor_Curve>(cur.occ()); });
}

GeomAdaptor_Surface& adaptorFor(const bs3_surf_def& sur) {
  thread_local Slots<GeomAdaptor_Surface> slots;
  return slots.find(sur.id(), [&] { return std::make_unique<GeomAdaptor_Surface>(sur.occ()); });
}

}  // namespace veltorv::detail
