/*
 * Answers the kernel's requests for a surface point or partial derivative from one cached
 * framework evaluation. evaluate asks validateCache whether the cached table serves its point and
 * orders, refills it if not, and reads out the element of its own orders. Laws made by deriv or by
 * copying hold the same cache, so an evaluation by one replaces what the others find there.
 */
#include "util/tv_gksurflaw.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "qirogeometry/Gk_Surface3.h"

namespace {

// 0 until the kernel handed the class its number.
std::atomic<int> lawId{0};

}  // namespace

// The reference count base is default-constructed, so the new data does not take over the count of
// the source.
Tv_GkSurfaceLaw::CacheData::CacheData(const CacheData& other)
    : QIROReferenceCount(), point(other.point), flat(other.flat) {}

Tv_GkSurfaceLaw::CacheData::~CacheData() = default;

Tv_GkSurfaceLaw::Tv_GkSurfaceLaw(Gk_Surface3Handle surface)
    : unary_data_law(nullptr), cache_(new CacheData()), surface_(std::move(surface)) {}

// The in-use flag starts true so that a derivative can read what its parent evaluated;
// validateCache still compares the point and the table size.
Tv_GkSurfaceLaw::Tv_GkSurfaceLaw(Gk_Surface3Handle surface, CacheDataHandle cache,
                                 const int& uOrder, const int& vOrder)
    : unary_data_law(nullptr),
      cache_(std::move(cache)),
      surface_(std::move(surface)),
      uOrder_(uOrder),
      vOrder_(vOrder),
      cacheInUse_(true) {}

Tv_GkSurfaceLaw::Tv_GkSurfaceLaw(const Tv_GkSurfaceLaw& other)
    : unary_data_law(nullptr),
      cache_(other.cache_),
      surface_(other.surface_),
      uOrder_(other.uOrder_),
      vOrder_(other.vOrder_),
      cacheInUse_(other.cacheInUse_) {}

Tv_GkSurfaceLaw& Tv_GkSurfaceLaw::operator=(const Tv_GkSurfaceLaw& other) {
  if (this == &other) return *this;
  set_data(other.data());
  cache_ = other.cache_;
  surface_ = other.surface_;
  uOrder_ = other.uOrder_;
  vOrder_ = other.vOrder_;
  cacheInUse_ = other.cacheInUse_;
  return *this;
}

Tv_GkSurfaceLaw::~Tv_GkSurfaceLaw() = default;

int Tv_GkSurfaceLaw::id() {
  int known = lawId.load(std::memory_order_acquire);
  if (known != 0) return known;
  const int fresh = new_law_id();
  // Two first uses at once keep the number the first of them stored.
  if (lawId.compare_exchange_strong(known, fresh, std::memory_order_acq_rel)) return fresh;
  // The failed exchange has loaded the stored number into known; the fresh number stays unused.
  return known;
}

bool Tv_GkSurfaceLaw::evaluate(double /*t*/, double* /*out*/) const { return false; }

bool Tv_GkSurfaceLaw::validateCache(const QIROPoint2D& p) const {
  if (!cacheInUse_ || !cache_.IsValid()) return false;
  const CacheData& cache = *cache_;
  // The table must reach the higher order: a size of 2 holds orders 0 and 1, so a law with uOrder_
  // 2 needs at least size 3.
  return Gk_Func::equal((p - cache.point).Length(), 0.0, Gk_Def::FuzzPos) &&
         std::max(uOrder_, vOrder_) < cache.flat.uSize();
}

void Tv_GkSurfaceLaw::evaluate(const double* in, double* out) const {
  if (in == nullptr || out == nullptr || !cache_.IsValid()) return;
  const QIROPoint2D p(in[0], in[1]);
  CacheData& cache = *cache_;
  if (!validateCache(p)) {
    const int n = std::max(uOrder_, vOrder_);
    // The shared table only grows. Orders (2, 1) give n = 2, so a table of size 2 is replaced by
    // one of size 3, which lower-order laws can go on reading.
    if (n >= cache.flat.uSize()) cache.flat = Gk_Flat3(n + 1);
    if (surface_.IsValid()) surface_->eval(p, &cache.flat);
    cacheInUse_ = true;
    cache.point = p;
  }
  const QIROPoint3D& value = cache.flat(uOrder_, vOrder_);
  out[0] = value[0];
  out[1] = value[1];
  out[2] = value[2];
}

law* Tv_GkSurfaceLaw::deriv(int which) const {
  if (which != 0 && which != 1) return nullptr;
  // Orders add up along a chain: from (1, 0), which = 1 gives (1, 1), the mixed derivative.
  const int u = uOrder_ + (which == 0 ? 1 : 0);
  const int v = vOrder_ + (which == 1 ? 1 : 0);
  return new Tv_GkSurfaceLaw(surface_, cache_, u, v);
}

law* Tv_GkSurfaceLaw::make_one(law_data* /*data*/) const { return nullptr; }
