/*
 * Describes a parameter interval in which either end may be open, and tests, intersects and maps
 * such intervals. The end condition bits decide whether low_ and high_ count; at an open end the
 * number is still stored and mapped but limits nothing. Comparisons allow for fuzz_, and
 * operations that reverse the interval must move the bits together with the values.
 */
#include "qirogeometry/Gk_Domain.h"

#include <algorithm>
#include <cmath>

#include "qirobase/Gk_Def.h"
#include "qirogeometry/Gk_LinMap.h"

namespace {
int swapEnds(int endCondition) {
  return ((endCondition & Gk_Domain::BoundedBelow) ? Gk_Domain::BoundedAbove : 0) |
         ((endCondition & Gk_Domain::BoundedAbove) ? Gk_Domain::BoundedBelow : 0);
}

// The comparison is false for NaN too, so NaN also gets the default.
double usableFuzz(double fuzz) { return fuzz >= 0.0 ? fuzz : Gk_Def::FuzzKnot; }
}  // namespace

Gk_Domain::Gk_Domain() : endCondition_(Unbounded), low_(0.0), high_(0.0), fuzz_(Gk_Def::FuzzKnot) {}

// Starts open and earns each bound only when its value is finite. An end condition out of range
// leaves both ends open, though the values are stored.
Gk_Domain::Gk_Domain(int endCondition, double low, double high, double fuzz)
    : endCondition_(Unbounded), low_(low), high_(high), fuzz_(usableFuzz(fuzz)) {
  if (endCondition < Unbounded || endCondition > Bounded) return;
  if ((endCondition & BoundedBelow) && std::isfinite(low)) endCondition_ |= BoundedBelow;
  if ((endCondition & BoundedAbove) && std::isfinite(high)) endCondition_ |= BoundedAbove;
}

Gk_Domain::Gk_Domain(double low, double high, double fuzz) : Gk_Domain(Bounded, low, high, fuzz) {}

double Gk_Domain::length() const { return high_ - low_; }

bool Gk_Domain::isInside(double x) const {
  if (std::isnan(x)) return false;
  if (isBoundedBelow() && x < low_ - fuzz_) return false;
  if (isBoundedAbove() && x > high_ + fuzz_) return false;
  return true;
}

bool Gk_Domain::isContained(double x) const {
  if (std::isnan(x)) return false;
  if (isBoundedBelow() && !(x > low_ + fuzz_)) return false;
  if (isBoundedAbove() && !(x < high_ - fuzz_)) return false;
  return true;
}

bool Gk_Domain::isInside(const Gk_Domain& d) const {
  // An open end of d fits only where this domain is open as well.
  if (!d.isBoundedBelow() && isBoundedBelow()) return false;
  if (!d.isBoundedAbove() && isBoundedAbove()) return false;
  if (d.isBoundedBelow() && !isInside(d.low_)) return false;
  if (d.isBoundedAbove() && !isInside(d.high_)) return false;
  return true;
}

bool Gk_Domain::isContained(const Gk_Domain& d) const {
  if (!d.isBoundedBelow() && isBoundedBelow()) return false;
  if (!d.isBoundedAbove() && isBoundedAbove()) return false;
  if (d.isBoundedBelow() && !isContained(d.low_)) return false;
  if (d.isBoundedAbove() && !isContained(d.high_)) return false;
  return true;
}

bool Gk_Domain::isSame(const Gk_Domain& d, double tolerance) const {
  // A negative tolerance selects this domain's own fuzz, so swapping the operands can change the
  // answer.
  const double tol = tolerance < 0.0 ? fuzz_ : tolerance;
  if (endCondition_ != d.endCondition_) return false;
  if (isBoundedBelow() && !(std::fabs(low_ - d.low_) <= tol)) return false;
  if (isBoundedAbove() && !(std::fabs(high_ - d.high_) <= tol)) return false;
  return true;
}

double Gk_Domain::locate(double fraction) const { return low_ + fraction * (high_ - low_); }

double Gk_Domain::principalParam(double x) const {
  const double period = length();
  // A value inside, fuzz included, is returned as it is, so high stays high and does not wrap to
  // low.
  if (!isFinite() || !(period > 0.0) || !std::isfinite(x) || isInside(x)) return x;
  double result = low_ + std::fmod(x - low_, period);
  // fmod keeps the sign of its first argument: for [0, 4] and x = -1 it gives -1, which becomes 3.
  if (result < low_) result += period;
  // Rounding in fmod can land a hair outside; keep the answer in [low, high).
  if (result >= high_) result = low_;
  return result;
}

Gk_Domain Gk_Domain::intersection(const Gk_Domain& d) const {
  double low = std::max(low_, d.low_);
  // If only one domain is bounded here, its value wins whatever number the other one stores.
  if (isBoundedBelow() != d.isBoundedBelow()) low = isBoundedBelow() ? low_ : d.low_;
  double high = std::min(high_, d.high_);
  if (isBoundedAbove() != d.isBoundedAbove()) high = isBoundedAbove() ? high_ : d.high_;
  // Disjoint inputs give low above high: [0, 1] and [2, 3] yield low 2 and high 1.
  return Gk_Domain(endCondition_ | d.endCondition_, low, high, std::max(fuzz_, d.fuzz_));
}

Gk_Domain& Gk_Domain::apply(const Gk_LinMap& map) {
  const double a = map.apply(low_);
  const double b = map.apply(high_);
  if (map.scale() < 0.0) {
    // A negative scale swaps the ends: -2t + 1 takes [1, 3] to [-5, -1].
    low_ = b;
    high_ = a;
    endCondition_ = swapEnds(endCondition_);
  } else {
    low_ = a;
    high_ = b;
  }
  // A map with non-finite coefficients can unbound an end.
  *this = Gk_Domain(endCondition_, low_, high_, fuzz_);
  return *this;
}

Gk_Domain Gk_Domain::operator-() const {
  return Gk_Domain(swapEnds(endCondition_), -high_, -low_, fuzz_);
}
