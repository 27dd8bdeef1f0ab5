#pragma once
// A one-dimensional affine parameter map s = scale * t + offset, with two flags: the regular flag,
// set on every ordinary map, and the reversing flag, which marks a map that stands for a reversal
// of direction. A plain value; safe to share between threads for reading.
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_LinMap {
public:
  // The identity map (scale 1, offset 0), regular and not reversing.
  Gk_LinMap() = default;
  // A regular, non-reversing map; a negative scale alone does not mark the map as reversing.
  Gk_LinMap(double scale, double offset);
  Gk_LinMap(double scale, double offset, bool isRegular, bool isReversing);

  double scale() const { return scale_; }
  double offset() const { return offset_; }
  // False when the map was made irregular, or when its scale is zero or its coefficients are not
  // finite numbers: such a map cannot be inverted.
  bool isRegular() const;
  bool isReversing() const { return isReversing_; }

  // scale * t + offset.
  double apply(double t) const;

  // Replaces this map by its composition with other. With thisFirst false the result applies
  // other first and then this map (t -> this(other(t))); with true, this map first. The result is
  // regular when both are, and reversing when exactly one of them is.
  Gk_LinMap& compose(const Gk_LinMap& other, bool thisFirst);

  // The map that undoes this one: (1 / scale, -offset / scale), with the same reversing flag.
  // A map that is not regular has no inverse; it gives the irregular map (0, 0).
  Gk_LinMap inverse() const;

private:
  double scale_ = 1.0;
  double offset_ = 0.0;
  bool isRegular_ = true;
  bool isReversing_ = false;
};
