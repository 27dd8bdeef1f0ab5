#pragma once
// A free 3D vector of the kernel: differences of positions, derivatives, offsets.
#include "veltorv/VELtolerance.h"
#include "veltorv/veltorv_export.h"

class VELposition;
class VELunit_vector;

class VELTORV_EXPORT VELvector {
public:
  constexpr VELvector() = default;
  constexpr VELvector(double x, double y, double z) : c_{x, y, z} {}
  explicit VELvector(const double c[3]);

  constexpr double x() const { return c_[0]; }
  constexpr double y() const { return c_[1]; }
  constexpr double z() const { return c_[2]; }
  // Component i (0, 1, 2); any other index reads 0.
  double coordinate(int i) const;
  void set_x(double value) { c_[0] = value; }
  void set_y(double value) { c_[1] = value; }
  void set_z(double value) { c_[2] = value; }
  void set_coordinate(int i, double value);

  double len() const;
  double len_sq() const;
  // True when the length is at most tol.
  bool is_zero(double tol = VELresabs) const;
  // The direction of this vector; a zero or non-finite vector gives the zero unit vector.
  VELunit_vector make_unit() const;

  VELvector operator-() const { return VELvector(-c_[0], -c_[1], -c_[2]); }
  VELvector& operator+=(const VELvector& other);
  VELvector& operator-=(const VELvector& other);
  VELvector& operator*=(double factor);
  VELvector& operator/=(double divisor);

private:
  double c_[3] = {0.0, 0.0, 0.0};
};

VELTORV_EXPORT VELvector operator+(const VELvector& a, const VELvector& b);
VELTORV_EXPORT VELvector operator-(const VELvector& a, const VELvector& b);
VELTORV_EXPORT VELvector operator*(const VELvector& a, double factor);
VELTORV_EXPORT VELvector operator*(double factor, const VELvector& a);
VELTORV_EXPORT VELvector operator/(const VELvector& a, double divisor);
// Cross product.
VELTORV_EXPORT VELvector operator*(const VELvector& a, const VELvector& b);
// Dot product.
VELTORV_EXPORT double operator%(const VELvector& a, const VELvector& b);
// True when the two vectors differ by at most tol in length.
VELTORV_EXPORT bool same_vector(const VELvector& a, const VELvector& b, double tol = VELresabs);
