#pragma once
// A direction of the kernel. Construction normalises; a zero or non-finite input gives (0, 0, 0),
// which callers test with is_zero.
#include "veltorv/VELtolerance.h"
#include "veltorv/VELvector.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT VELunit_vector {
public:
  constexpr VELunit_vector() = default;
  VELunit_vector(double x, double y, double z);
  explicit VELunit_vector(const VELvector& v);

  constexpr double x() const { return c_[0]; }
  constexpr double y() const { return c_[1]; }
  constexpr double z() const { return c_[2]; }
  double coordinate(int i) const;

  // A unit vector takes part in vector arithmetic as a vector of length 1.
  operator VELvector() const { return VELvector(c_[0], c_[1], c_[2]); }  // NOLINT

  bool is_zero() const { return c_[0] == 0.0 && c_[1] == 0.0 && c_[2] == 0.0; }
  VELunit_vector operator-() const;

private:
  double c_[3] = {0.0, 0.0, 0.0};
};

// Cross product and dot product of two directions (the cross product is not normalised).
VELTORV_EXPORT VELvector operator*(const VELunit_vector& a, const VELunit_vector& b);
VELTORV_EXPORT double operator%(const VELunit_vector& a, const VELunit_vector& b);
// True when the two directions are parallel (or antiparallel) within tol in angle.
VELTORV_EXPORT bool biparallel(const VELvector& a, const VELvector& b, double tol = VELresnor);
