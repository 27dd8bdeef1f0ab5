/*
 * Accepts zero and positive finite tolerances; negative, infinite and NaN values fail.
 */
#include "qirobase/QIROBox.h"

#include <cmath>

bool QIROBox::IsUsableTolerance(double tolerance) {
  return std::isfinite(tolerance) && tolerance >= 0.0;
}
