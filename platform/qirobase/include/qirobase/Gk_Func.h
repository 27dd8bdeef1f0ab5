#pragma once
// Tolerance comparisons of framework numbers.
#include "qirobase/qirobase_export.h"

// Both comparisons include the boundary and answer false when any argument is NaN.
class QIROBASE_EXPORT Gk_Func {
public:
  // |a - b| <= tolerance.
  static bool equal(double a, double b, double tolerance);
  // a <= b + tolerance.
  static bool lesseq(double a, double b, double tolerance);
};
