/*
 * Keeps a 3D box whose low corner does not exceed its high corner on any axis once set. Set sorts
 * the two given corners per axis, and ExtendTo grows the box to take in a point. Both reject
 * non-finite input before writing, so a failed call changes nothing.
 */
#include "qirobase/QIROBox3D.h"

#include <algorithm>
#include <cmath>

namespace {
bool isFinitePoint(const QIROPoint3D& p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}
}  // namespace

QIROBox3D::QIROBox3D(const QIROPoint3D& low, const QIROPoint3D& high, double tolerance) {
  // As the result is dropped here, callers that must detect bad input should use Set directly.
  Set(low, high, tolerance);
}

VELIResult QIROBox3D::Set(const QIROPoint3D& low, const QIROPoint3D& high, double tolerance) {
  if (!isFinitePoint(low) || !isFinitePoint(high) || !IsUsableTolerance(tolerance)) {
    return QIROResult::InvalidArgument;
  }
  for (int i = 0; i < 3; ++i) {
    low_[i] = std::min(low[i], high[i]);
    high_[i] = std::max(low[i], high[i]);
  }
  tolerance_ = tolerance;
  return QIROResult::Ok;
}

VELIResult QIROBox3D::ExtendTo(const QIROPoint3D& point) {
  if (!isFinitePoint(point)) return QIROResult::InvalidArgument;
  for (int i = 0; i < 3; ++i) {
    // A box from 0 to 2 on one axis, extended to 5, becomes 0 to 5; a point inside changes
    // nothing.
    low_[i] = std::min(low_[i], point[i]);
    high_[i] = std::max(high_[i], point[i]);
  }
  return QIROResult::Ok;
}
