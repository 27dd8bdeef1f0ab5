/*
 * Provides the arithmetic between parameter positions and displacements: a displacement moves a
 * position, and the difference of two positions is the displacement from the second to the first.
 * Equality is exact, so callers that need a tolerance must measure the difference.
 */
#include "veltorv/VELpar_pos.h"

VELpar_pos& VELpar_pos::operator+=(const VELpar_vec& d) {
  u += d.du;
  v += d.dv;
  return *this;
}

VELpar_pos& VELpar_pos::operator-=(const VELpar_vec& d) {
  u -= d.du;
  v -= d.dv;
  return *this;
}

VELpar_pos operator+(const VELpar_pos& p, const VELpar_vec& d) {
  return VELpar_pos(p.u + d.du, p.v + d.dv);
}

VELpar_pos operator-(const VELpar_pos& p, const VELpar_vec& d) {
  return VELpar_pos(p.u - d.du, p.v - d.dv);
}

VELpar_vec operator-(const VELpar_pos& p, const VELpar_pos& q) {
  return VELpar_vec(p.u - q.u, p.v - q.v);
}

bool operator==(const VELpar_pos& p, const VELpar_pos& q) { return p.u == q.u && p.v == q.v; }

bool operator!=(const VELpar_pos& p, const VELpar_pos& q) { return !(p == q); }
