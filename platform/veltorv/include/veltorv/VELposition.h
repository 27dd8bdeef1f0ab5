#pragma once
// A point in model space.
#include "veltorv/VELtolerance.h"
#include "veltorv/VELvector.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT VELposition {
public:
  constexpr VELposition() = default;
  constexpr VELposition(double x, double y, double z) : c_{x, y, z} {}
  explicit VELposition(const double c[3]);
  explicit VELposition(const VELvector& v) : c_{v.x(), v.y(), v.z()} {}

  constexpr double x() const { return c_[0]; }
  constexpr double y() const { return c_[1]; }
  constexpr double z() const { return c_[2]; }
  // Coordinate i (0, 1, 2); any other index reads 0.
  double coordinate(int i) const;
  void set_x(double value) { c_[0] = value; }
  void set_y(double value) { c_[1] = value; }
  void set_z(double value) { c_[2] = value; }
  void set_coordinate(int i, double value);

  VELposition& operator+=(const VELvector& v);
  VELposition& operator-=(const VELvector& v);

private:
  double c_[3] = {0.0, 0.0, 0.0};
};

VELTORV_EXPORT VELposition operator+(const VELposition& p, const VELvector& v);
VELTORV_EXPORT VELposition operator+(const VELvector& v, const VELposition& p);
VELTORV_EXPORT VELposition operator-(const VELposition& p, const VELvector& v);
VELTORV_EXPORT VELvector operator-(const VELposition& p, const VELposition& q);
// Dot product of the position vector with a vector (a signed distance along v).
VELTORV_EXPORT double operator%(const VELposition& p, const VELvector& v);
// True when the distance between p and q is at most tol.
VELTORV_EXPORT bool same_point(const VELposition& p, const VELposition& q, double tol = VELresabs);
// The point a fraction t of the way from p to q.
VELTORV_EXPORT VELposition interpolate(double t, const VELposition& p, const VELposition& q);
