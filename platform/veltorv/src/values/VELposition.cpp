/*
 * Provides point arithmetic that keeps points and vectors apart: a point plus a vector is a point,
 * and a point minus a point is a vector. Access by index answers 0 or does nothing when the index
 * is outside 0 to 2.
 */
#include "veltorv/VELposition.h"

VELposition::VELposition(const double c[3]) : c_{c[0], c[1], c[2]} {}

double VELposition::coordinate(int i) const { return (i >= 0 && i < 3) ? c_[i] : 0.0; }

void VELposition::set_coordinate(int i, double value) {
  if (i >= 0 && i < 3) c_[i] = value;
}

VELposition& VELposition::operator+=(const VELvector& v) {
  c_[0] += v.x();
  c_[1] += v.y();
  c_[2] += v.z();
  return *this;
}

VELposition& VELposition::operator-=(const VELvector& v) {
  c_[0] -= v.x();
  c_[1] -= v.y();
  c_[2] -= v.z();
  return *this;
}

VELposition operator+(const VELposition& p, const VELvector& v) {
  return VELposition(p.x() + v.x(), p.y() + v.y(), p.z() + v.z());
}

VELposition operator+(const VELvector& v, const VELposition& p) { return p + v; }

VELposition operator-(const VELposition& p, const VELvector& v) {
  return VELposition(p.x() - v.x(), p.y() - v.y(), p.z() - v.z());
}

VELvector operator-(const VELposition& p, const VELposition& q) {
  return VELvector(p.x() - q.x(), p.y() - q.y(), p.z() - q.z());
}

// Treats the point as its vector from the origin, so the result depends on where the origin lies.
double operator%(const VELposition& p, const VELvector& v) {
  return p.x() * v.x() + p.y() * v.y() + p.z() * v.z();
}

bool same_point(const VELposition& p, const VELposition& q, double tol) {
  // Comparing squares saves the square root; a distance of exactly tol still counts as the same
  // point.
  return (p - q).len_sq() <= tol * tol;
}

// t is not clamped: 0 gives p, 0.5 the middle, and values outside 0 to 1 extend the line.
VELposition interpolate(double t, const VELposition& p, const VELposition& q) {
  return p + (q - p) * t;
}
