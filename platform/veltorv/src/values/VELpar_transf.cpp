/*
 * Maps a parameter position by scaling each coordinate before shifting it: u = 3 with factor 2 and
 * shift 1 gives 7.
 */
#include "veltorv/VELpar_transf.h"

VELpar_transf::VELpar_transf(bool identity, double uFactor, double vFactor, double uShift,
                             double vShift)
    : identity_(identity), uFactor_(uFactor), vFactor_(vFactor), uShift_(uShift), vShift_(vShift) {}

VELpar_pos operator*(const VELpar_pos& p, const VELpar_transf& t) {
  if (t.identity()) return p;
  return VELpar_pos(p.u * t.u_factor() + t.u_shift(), p.v * t.v_factor() + t.v_shift());
}
