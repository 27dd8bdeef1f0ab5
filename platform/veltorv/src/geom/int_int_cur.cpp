#include "veltorv/int_int_cur.h"

#include <cmath>

#include "veltorv/surface.h"

int_int_cur::int_int_cur(bs3_curve cur, double fitol, const surface& s1, const surface& s2,
                         bs2_curve p1, bs2_curve p2)
    : int_cur(cur, fitol, &s1, &s2, p1, p2) {}

int int_int_cur::id() { return 2; }

int_cur* int_int_cur::copy() const { return new int_int_cur(*this); }

bool int_int_cur::true_point(double t, VELposition& pos) const {
  if (cur() == nullptr || surf1() == nullptr || surf2() == nullptr) return false;
  VELposition x = bs3_curve_position(t, cur());
  const VELposition start = x;
  // Newton on the two tangent planes and the plane across the curve through the start point.
  for (int iter = 0; iter < 30; ++iter) {
    VELposition f1, f2;
    VELunit_vector n1, n2;
    if (!surf1()->point_perp(x, f1, &n1, nullptr, nullptr) ||
        !surf2()->point_perp(x, f2, &n2, nullptr, nullptr))
      return false;
    const VELvector along = VELvector(n1) * VELvector(n2);
    const double det = along.len_sq();
    if (!(det > 1e-24)) return false;  // tangent surfaces: no transversal point
    // x' = f1 + a n1 + ... solved as the point on both tangent planes and the cross plane.
    const double d1 = VELvector(n1) % (f1 - VELposition());
    const double d2 = VELvector(n2) % (f2 - VELposition());
    const double d3 = along % (start - VELposition());
    const VELvector sol = ((VELvector(n2) * along) * d1 + (along * VELvector(n1)) * d2 +
                           (VELvector(n1) * VELvector(n2)) * d3) /
                          (VELvector(n1) % (VELvector(n2) * along));
    const VELposition next(sol);
    const double moved = (next - x).len();
    x = next;
    if (moved < 1e-13 * (1.0 + (x - VELposition()).len())) break;
  }
  if (!std::isfinite(x.x()) || !std::isfinite(x.y()) || !std::isfinite(x.z())) return false;
  pos = x;
  return true;
}
