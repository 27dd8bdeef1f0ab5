/*
 * Supplies the vector arithmetic that positions, matrices and transforms build on. The meaning of
 * * depends on its operands: with a number it scales, with another vector it is the cross product,
 * while % is the dot product. Lengths all come from len_sq, and nothing here checks for NaN or
 * overflow, which therefore pass into the results.
 */
#include "veltorv/VELvector.h"

#include <cmath>

#include "veltorv/VELunit_vector.h"

// The array parameter is really a pointer, so the caller must supply at least three values.
VELvector::VELvector(const double c[3]) : c_{c[0], c[1], c[2]} {}

double VELvector::coordinate(int i) const { return (i >= 0 && i < 3) ? c_[i] : 0.0; }

void VELvector::set_coordinate(int i, double value) {
  if (i >= 0 && i < 3) c_[i] = value;
}

double VELvector::len() const { return std::sqrt(len_sq()); }

double VELvector::len_sq() const { return c_[0] * c_[0] + c_[1] * c_[1] + c_[2] * c_[2]; }

// The limit is inclusive, so a tolerance of 0 accepts a length of exactly 0; a NaN length is never
// zero.
bool VELvector::is_zero(double tol) const { return len() <= tol; }

// A vector without a usable length gives the zero unit vector, so callers should test for that.
VELunit_vector VELvector::make_unit() const { return VELunit_vector(*this); }

VELvector& VELvector::operator+=(const VELvector& other) {
  for (int i = 0; i < 3; ++i) c_[i] += other.c_[i];
  return *this;
}

VELvector& VELvector::operator-=(const VELvector& other) {
  for (int i = 0; i < 3; ++i) c_[i] -= other.c_[i];
  return *this;
}

VELvector& VELvector::operator*=(double factor) {
  for (double& c : c_) c *= factor;
  return *this;
}

VELvector& VELvector::operator/=(double divisor) {
  // A divisor of 0 is not caught: components become infinite, or NaN where they were 0.
  for (double& c : c_) c /= divisor;
  return *this;
}

VELvector operator+(const VELvector& a, const VELvector& b) {
  return VELvector(a.x() + b.x(), a.y() + b.y(), a.z() + b.z());
}

VELvector operator-(const VELvector& a, const VELvector& b) {
  return VELvector(a.x() - b.x(), a.y() - b.y(), a.z() - b.z());
}

VELvector operator*(const VELvector& a, double factor) {
  return VELvector(a.x() * factor, a.y() * factor, a.z() * factor);
}

VELvector operator*(double factor, const VELvector& a) { return a * factor; }

VELvector operator/(const VELvector& a, double divisor) {
  return VELvector(a.x() / divisor, a.y() / divisor, a.z() / divisor);
}

VELvector operator*(const VELvector& a, const VELvector& b) {
  // The order matters, as swapping a and b flips the sign: (1, 0, 0) * (0, 1, 0) is (0, 0, 1).
  // Parallel vectors give zero.
  return VELvector(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(),
                   a.x() * b.y() - a.y() * b.x());
}

double operator%(const VELvector& a, const VELvector& b) {
  return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}

bool same_vector(const VELvector& a, const VELvector& b, double tol) {
  return (a - b).len() <= tol;
}
