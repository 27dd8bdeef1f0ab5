#pragma once
// Reference-counted holders of kernel B-spline curves, and their handles: a holder keeps a bs3 or
// bs2 curve alive while handles to it live and deletes it with the last one, unless its pointer
// was cleared to hand the curve to a kernel object (an intcurve) that now owns it. The geometry
// import has two families of them, each a class of its own (the curve translator's and the curve
// importer's); this template is what they share.
#include <utility>

#include "qirobase/QIROHandle.h"
#include "qirobase/QIROReferenceCount.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"

namespace xtorv2k::detail {

inline void deleteSpline(bs3_curve& cur) { bs3_curve_delete(cur); }
inline void deleteSpline(bs2_curve& cur) { bs2_curve_delete(cur); }

template <class Spline>
class SplineHolder : public QIROReferenceCount {
public:
  explicit SplineHolder(Spline spline = nullptr) : spline_(spline) {}
  SplineHolder(const SplineHolder&) = delete;
  SplineHolder& operator=(const SplineHolder&) = delete;
  ~SplineHolder() override { deleteSpline(spline_); }

  Spline get() const { return spline_; }
  // Replaces the held curve; the old one is deleted.
  void reset(Spline spline) {
    deleteSpline(spline_);
    spline_ = spline;
  }
  // Hands the curve over: the holder forgets it without deleting it.
  Spline release() { return std::exchange(spline_, nullptr); }

private:
  Spline spline_;
};

// A handle to a holder: copies share the holder; the last one deletes it.
template <class Holder>
class SplineHolderHandle : public QIROHandle<Holder> {
public:
  explicit SplineHolderHandle(Holder* holder = nullptr) : QIROHandle<Holder>(holder) {}
};

}  // namespace xtorv2k::detail
