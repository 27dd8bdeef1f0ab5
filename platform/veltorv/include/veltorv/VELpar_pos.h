/*
 * Keeps parameter points and offsets as separate types: a point is shifted by a VELpar_vec, and
 * the difference of two points is a VELpar_vec, while no operator here adds two points.
 */
#pragma once
// A point (u, v) in a surface's parameter space.
#include "veltorv/VELpar_vec.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT VELpar_pos {
public:
  constexpr VELpar_pos() = default;
  constexpr VELpar_pos(double u_, double v_) : u(u_), v(v_) {}

  VELpar_pos& operator+=(const VELpar_vec& d);
  VELpar_pos& operator-=(const VELpar_vec& d);

  // Public and unchecked: a NaN or a value outside the surface's range is stored as given.
  double u = 0.0;
  double v = 0.0;
};

VELTORV_EXPORT VELpar_pos operator+(const VELpar_pos& p, const VELpar_vec& d);
VELTORV_EXPORT VELpar_pos operator-(const VELpar_pos& p, const VELpar_vec& d);
VELTORV_EXPORT VELpar_vec operator-(const VELpar_pos& p, const VELpar_pos& q);
VELTORV_EXPORT bool operator==(const VELpar_pos& p, const VELpar_pos& q);
VELTORV_EXPORT bool operator!=(const VELpar_pos& p, const VELpar_pos& q);
