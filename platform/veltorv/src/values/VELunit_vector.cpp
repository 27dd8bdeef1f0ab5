#include "veltorv/VELunit_vector.h"

#include <cmath>

VELunit_vector::VELunit_vector(double x, double y, double z) : VELunit_vector(VELvector(x, y, z)) {}

VELunit_vector::VELunit_vector(const VELvector& v) {
  const double length = v.len();
  // A zero, overflowing or NaN input has no direction; it stays the zero vector rather than
  // spreading NaN into every later computation.
  if (!(length > 0.0) || !std::isfinite(length)) return;
  c_[0] = v.x() / length;
  c_[1] = v.y() / length;
  c_[2] = v.z() / length;
}

double VELunit_vector::coordinate(int i) const { return (i >= 0 && i < 3) ? c_[i] : 0.0; }

VELunit_vector VELunit_vector::operator-() const {
  VELunit_vector result;
  for (int i = 0; i < 3; ++i) result.c_[i] = -c_[i];
  return result;
}

VELvector operator*(const VELunit_vector& a, const VELunit_vector& b) {
  return VELvector(a) * VELvector(b);
}

double operator%(const VELunit_vector& a, const VELunit_vector& b) {
  return VELvector(a) % VELvector(b);
}

bool biparallel(const VELvector& a, const VELvector& b, double tol) {
  const double la = a.len();
  const double lb = b.len();
  if (!(la > 0.0) || !(lb > 0.0)) return false;
  return (a * b).len() <= tol * la * lb;
}
