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
  std::size_t last = 0;  // the slot found last: runs of evaluations mostly stay on one geometry

  template <class Make>
  Adaptor& find(std::uint64_t id, Make&& make) {
    if (ids[last] == id && adaptors[last]) return *adaptors[last];
    for (std::size_t i = 0; i < N; ++i) {
      if (ids[i] == id && adaptors[i]) {
        last = i;
        return *adaptors[i];
      }
    }
    const std::size_t slot = next;
    next = (next + 1) % N;
    adaptors[slot] = make();
    ids[slot] = id;
    last = slot;
    return *adaptors[slot];
  }
};

// The adaptor used last on this thread, checked before the slots: a plain thread-local pair
// needs no first-use guard. Set on every look-up that passes the slots, so it never outlives the
// adaptor it names.
template <class Adaptor>
struct LastUsed {
  std::uint64_t id;
  Adaptor* adaptor;
};

template <class Adaptor, class Def>
[[gnu::noinline]] Adaptor& lookUpSlots(LastUsed<Adaptor>& last, const Def& def) {
  thread_local Slots<Adaptor> slots;
  Adaptor& found = slots.find(def.id(), [&] { return std::make_unique<Adaptor>(def.occ()); });
  last = LastUsed<Adaptor>{def.id(), &found};
  return found;
}

// The test of the last one used stays small, without the slots' register saves.
template <class Adaptor, class Def>
Adaptor& lookUp(LastUsed<Adaptor>& last, const Def& def) {
  if (last.adaptor != nullptr && last.id == def.id()) return *last.adaptor;
  return lookUpSlots(last, def);
}

}  // namespace

GeomAdaptor_Curve& adaptorFor(const bs3_curve_def& cur) {
  thread_local LastUsed<GeomAdaptor_Curve> last{0, nullptr};
  return lookUp(last, cur);
}

Geom2dAdaptor_Curve& adaptorFor(const bs2_curve_def& cur) {
  thread_local LastUsed<Geom2dAdaptor_Curve> last{0, nullptr};
  return lookUp(last, cur);
}

GeomAdaptor_Surface& adaptorFor(const bs3_surf_def& sur) {
  thread_local LastUsed<GeomAdaptor_Surface> last{0, nullptr};
  return lookUp(last, sur);
}

}  // namespace veltorv::detail
