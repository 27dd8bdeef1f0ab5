#pragma once
// A parameter interval of the kernel. Both ends are stored whatever the kind, so that a bounded end
// of a half-infinite interval and the values of an unbounded one survive a round trip.
#include "veltorv/veltorv_export.h"

// Which ends of an interval bound it. The numbers are stable: callers and saved files use them.
enum interval_type {
  interval_unknown = 0,       // not determined: contains nothing, has no length
  interval_finite = 1,        // bounded at both ends
  interval_finite_below = 2,  // bounded below only
  interval_finite_above = 3,  // bounded above only
  interval_infinite = 4       // bounded at neither end
};

class VELTORV_EXPORT VELinterval {
public:
  // A not-determined interval.
  VELinterval() = default;
  // The finite interval [low, high]. low > high makes an empty interval (the kernel's empty
  // interval is [1.0, 0.0]).
  VELinterval(double low, double high);
  // The one-point interval [t, t].
  explicit VELinterval(double t);
  // An interval of any kind; the values are stored as given.
  VELinterval(interval_type kind, double low, double high);
  // In every constructor a bounded end must be a finite number: an infinite one leaves that side
  // unbounded (so [-inf, 2] is bounded above only) and a NaN makes the interval not determined.

  interval_type type() const { return kind_; }
  double start_pt() const { return low_; }
  double end_pt() const { return high_; }
  // (low + high) / 2 for a finite interval, otherwise the bounded end or 0.
  double mid_pt() const;
  // high - low for a finite interval, 0 for an empty or not-determined one, +infinity otherwise.
  double length() const;
  // low + frac * (high - low): frac 0 is the start and 1 the end.
  double interpolate(double frac) const;

  bool finite() const { return kind_ == interval_finite; }
  bool infinite() const { return kind_ == interval_infinite; }
  bool unknown() const { return kind_ == interval_unknown; }
  bool bounded_below() const { return kind_ == interval_finite || kind_ == interval_finite_below; }
  bool bounded_above() const { return kind_ == interval_finite || kind_ == interval_finite_above; }
  // A finite interval whose high end is below its low end.
  bool empty() const { return kind_ == interval_finite && high_ < low_; }

  // [low, high] becomes [-high, -low]; bounded below and bounded above swap.
  VELinterval& negate();
  VELinterval operator-() const;
  // Grows the interval to hold t or the other interval; a not-determined or empty side adds nothing.
  VELinterval& operator|=(double t);
  VELinterval& operator|=(const VELinterval& other);
  // Shifts both ends.
  VELinterval& operator+=(double shift);

  // Containment, inclusive of the bounded ends within VELresnor. Nothing is contained by a
  // not-determined or empty interval, and a NaN is contained by nothing.
  bool operator>>(double t) const;
  bool operator>>(const VELinterval& other) const;

private:
  double low_ = 0.0;
  double high_ = 0.0;
  interval_type kind_ = interval_unknown;
};

// Same kind and the same bounded ends (exact comparison of the values that bound).
VELTORV_EXPORT bool operator==(const VELinterval& a, const VELinterval& b);
VELTORV_EXPORT bool operator!=(const VELinterval& a, const VELinterval& b);
