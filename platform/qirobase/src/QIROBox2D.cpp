/*
 * Builds a 2D box from two opposite corners given in either order, sorting each axis separately:
 * (5, 1) and (2, 4) become low (2, 1) and high (5, 4).
 */
#include "qirobase/QIROBox2D.h"

#include <algorithm>
#include <cmath>

QIROBox2D::QIROBox2D(const QIROPoint2D& low, const QIROPoint2D& high, double tolerance) {
  // The result is dropped, so rejected input leaves the members as default-initialised.
  Set(low, high, tolerance);
}

VELIResult QIROBox2D::Set(const QIROPoint2D& low, const QIROPoint2D& high, double tolerance) {
  for (int i = 0; i < 2; ++i) {
    if (!std::isfinite(low[i]) || !std::isfinite(high[i])) return QIROResult::InvalidArgument;
  }
  if (!IsUsableTolerance(tolerance)) return QIROResult::InvalidArgument;
  // Writing starts only after all checks pass, so a rejected call leaves the box unchanged.
  for (int i = 0; i < 2; ++i) {
    low_[i] = std::min(low[i], high[i]);
    high_[i] = std::max(low[i], high[i]);
  }
  tolerance_ = tolerance;
  return QIROResult::Ok;
}
