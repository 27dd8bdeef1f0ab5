#pragma once
// A distinct knot value of a B-spline with its multiplicity. A plain value.
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_BreakPt {
public:
  Gk_BreakPt() = default;
  Gk_BreakPt(double value, int multiplicity);

  double value() const { return value_; }
  int multiplicity() const { return multiplicity_; }

private:
  double value_ = 0.0;
  int multiplicity_ = 0;
};
