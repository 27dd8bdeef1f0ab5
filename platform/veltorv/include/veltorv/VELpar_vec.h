/*
 * Holds a pair of parameter-space components with their arithmetic, and is the type VELpar_pos
 * takes as a shift.
 */
#pragma once
// An offset or derivative in a surface's parameter space.
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT VELpar_vec {
public:
  constexpr VELpar_vec() = default;
  constexpr VELpar_vec(double du_, double dv_) : du(du_), dv(dv_) {}

  double len() const;
  // Returns a new value and leaves this one unchanged: (2, -3) gives (-2, 3), and a 0.0 component
  // becomes -0.0, which still compares equal to 0.0.
  constexpr VELpar_vec operator-() const { return VELpar_vec(-du, -dv); }

  double du = 0.0;
  double dv = 0.0;
};

VELTORV_EXPORT VELpar_vec operator+(const VELpar_vec& a, const VELpar_vec& b);
VELTORV_EXPORT VELpar_vec operator-(const VELpar_vec& a, const VELpar_vec& b);
VELTORV_EXPORT VELpar_vec operator*(const VELpar_vec& a, double factor);
VELTORV_EXPORT VELpar_vec operator*(double factor, const VELpar_vec& a);
// Dot product.
VELTORV_EXPORT double operator%(const VELpar_vec& a, const VELpar_vec& b);
