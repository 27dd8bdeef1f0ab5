/*
 * Keeps one-dimensional ranges whose kind says which ends are real bounds. The constructors pass
 * their claim through soundKind, and later operations consult the kind before they trust a stored
 * end, since the value on an unbounded side means nothing. Unions widen a range or replace one
 * that is unknown or empty, while the containment tests answer false from such a range.
 */
#include "veltorv/VELinterval.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "veltorv/VELtolerance.h"

namespace {
// The kind an interval really has: an end claimed bounded must be a finite number; an infinite
// one leaves that side unbounded, a NaN leaves the interval not determined.
interval_type soundKind(interval_type kind, double low, double high) {
  // A kind outside the enumeration, as a cast integer could give, is treated as unknown.
  if (kind < interval_unknown || kind > interval_infinite) return interval_unknown;
  bool below = kind == interval_finite || kind == interval_finite_below;
  bool above = kind == interval_finite || kind == interval_finite_above;
  if ((below && std::isnan(low)) || (above && std::isnan(high))) return interval_unknown;
  // Ends 0 and infinity claimed as interval_finite thus come out as interval_finite_below.
  if (below && std::isinf(low)) below = false;
  if (above && std::isinf(high)) above = false;
  if (kind == interval_unknown) return interval_unknown;
  return below ? (above ? interval_finite : interval_finite_below)
               : (above ? interval_finite_above : interval_infinite);
}
}  // namespace

VELinterval::VELinterval(double low, double high)
    : low_(low), high_(high), kind_(soundKind(interval_finite, low, high)) {}

VELinterval::VELinterval(double t) : VELinterval(t, t) {}

VELinterval::VELinterval(interval_type kind, double low, double high)
    : low_(low), high_(high), kind_(soundKind(kind, low, high)) {}

// A range with one bound answers that bound, and one with none answers 0, so the result is a
// usable parameter even without a true middle.
double VELinterval::mid_pt() const {
  switch (kind_) {
    case interval_finite: return 0.5 * (low_ + high_);
    case interval_finite_below: return low_;
    case interval_finite_above: return high_;
    default: return 0.0;
  }
}

double VELinterval::length() const {
  switch (kind_) {
    case interval_unknown: return 0.0;
    // Reversed ends mean an empty range, which has length 0 rather than a negative one.
    case interval_finite: return high_ < low_ ? 0.0 : high_ - low_;
    default: return std::numeric_limits<double>::infinity();
  }
}

// The fraction is not clamped: on 2 to 6, 0.25 gives 3 and 1.5 gives 8.
double VELinterval::interpolate(double frac) const { return low_ + frac * (high_ - low_); }

VELinterval& VELinterval::negate() {
  // The new low end is saved first because high_ is overwritten before low_ is set. The range 2 to
  // 5 becomes -5 to -2, and a lone bound changes sides, so the kind must swap too.
  const double low = -high_;
  high_ = -low_;
  low_ = low;
  if (kind_ == interval_finite_below) {
    kind_ = interval_finite_above;
  } else if (kind_ == interval_finite_above) {
    kind_ = interval_finite_below;
  }
  return *this;
}

VELinterval VELinterval::operator-() const {
  VELinterval copy = *this;
  return copy.negate();
}

VELinterval& VELinterval::operator|=(double t) {
  if (std::isnan(t)) return *this;
  if (kind_ == interval_unknown || empty()) {
    *this = VELinterval(t, t);
    return *this;
  }
  // Only real bounds move; an unbounded side already covers t.
  if (bounded_below()) low_ = std::min(low_, t);
  if (bounded_above()) high_ = std::max(high_, t);
  return *this;
}

VELinterval& VELinterval::operator|=(const VELinterval& other) {
  if (other.unknown() || other.empty()) return *this;
  if (unknown() || empty()) {
    *this = other;
    return *this;
  }
  // The union is bounded on a side only if both ranges are. Joining 0 to 4 with a range bounded
  // below at -1 gives one that starts at -1 and has no upper bound.
  const bool below = bounded_below() && other.bounded_below();
  const bool above = bounded_above() && other.bounded_above();
  // An end that stays bounded takes the outer of the two values; an unbounded end keeps ours.
  if (below) low_ = std::min(low_, other.low_);
  if (above) high_ = std::max(high_, other.high_);
  kind_ = below ? (above ? interval_finite : interval_finite_below)
                : (above ? interval_finite_above : interval_infinite);
  return *this;
}

VELinterval& VELinterval::operator+=(double shift) {
  low_ += shift;
  high_ += shift;
  return *this;
}

bool VELinterval::operator>>(double t) const {
  if (std::isnan(t) || unknown() || empty()) return false;
  // VELresnor widens both ends, so a value that rounding put just outside still counts as inside.
  if (bounded_below() && t < low_ - VELresnor) return false;
  if (bounded_above() && t > high_ + VELresnor) return false;
  return true;
}

bool VELinterval::operator>>(const VELinterval& other) const {
  if (unknown() || empty() || other.unknown()) return false;
  if (other.empty()) return true;
  // A side bounded here can't hold a range that is unbounded there, whatever value that range
  // stores for the end.
  if (bounded_below() && (!other.bounded_below() || other.low_ < low_ - VELresnor)) return false;
  if (bounded_above() && (!other.bounded_above() || other.high_ > high_ + VELresnor)) return false;
  return true;
}

bool operator==(const VELinterval& a, const VELinterval& b) {
  if (a.type() != b.type()) return false;
  // Stored values on unbounded sides are left out, so two infinite ranges are equal whatever their
  // ends hold. Bounds are compared exactly, without tolerance.
  if (a.bounded_below() && a.start_pt() != b.start_pt()) return false;
  if (a.bounded_above() && a.end_pt() != b.end_pt()) return false;
  return true;
}

bool operator!=(const VELinterval& a, const VELinterval& b) { return !(a == b); }
