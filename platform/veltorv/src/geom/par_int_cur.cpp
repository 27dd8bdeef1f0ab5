/*
 * Recomputes a curve from one surface and a parameter curve on it. true_point evaluates the
 * parameter curve at t and maps the result through the surface, failing if either is absent.
 */
#include "veltorv/par_int_cur.h"

#include "veltorv/surface.h"

par_int_cur::par_int_cur(bs3_curve cur, double fitol, const surface& sf, bs2_curve pcur)
    : int_cur(cur, fitol, &sf, nullptr, pcur, nullptr) {}

int par_int_cur::id() { return 3; }

int_cur* par_int_cur::copy() const { return new par_int_cur(*this); }

bool par_int_cur::true_point(double t, VELposition& pos) const {
  if (surf1() == nullptr || pcur1() == nullptr) return false;
  pos = surf1()->eval_position(bs2_curve_position(t, pcur1()));
  return true;
}
