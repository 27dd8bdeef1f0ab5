/*
 * Supplies the behaviour that surfaces share, built on the eval, point_perp and natural range
 * functions of the concrete class. Normals, single points and bounds come from eval, while param
 * and point_normal go through point_perp. The subset intervals set by limit_u and limit_v are
 * shared state: they narrow param_range and can end periodicity, but unwrap_near and newton_foot
 * work on the natural ranges and ignore them.
 */
#include "veltorv/surface.h"

#include <algorithm>
#include <cmath>

#include "geom/numerics.h"

surface::~surface() = default;

// Returns how many orders of derivatives were written, at most 2 even for a larger nd. A parameter
// that is not finite gives 0 and leaves pos untouched, so 0 alone does not tell that a position
// was computed.
int surface::evaluate(const VELpar_pos& uv, VELposition& pos, VELvector* derivs, int nd, int) const {
  if (!std::isfinite(uv.u) || !std::isfinite(uv.v)) return 0;
  if (derivs == nullptr || nd <= 0) {
    eval(uv, pos);
    return 0;
  }
  if (nd == 1) {
    eval(uv, pos, derivs);
    return 1;
  }
  // First derivatives fill derivs[0..1] and second ones derivs[2..4], so a caller with nd of 2 or
  // more must provide room for five vectors.
  eval(uv, pos, derivs, derivs + 2);
  return 2;
}

VELposition surface::eval_position(const VELpar_pos& uv) const {
  VELposition pos;
  eval(uv, pos);
  return pos;
}

VELunit_vector surface::eval_normal(const VELpar_pos& uv) const {
  VELposition pos;
  VELvector d[2];
  eval(uv, pos, d);
  // The cross product of the u and v derivatives; a left-handed parametrisation needs it reversed
  // to point to the surface's own side.
  const VELvector n = d[0] * d[1];
  return VELunit_vector(left_handed_uv() ? -n : n);
}

bool surface::point_perp(const VELposition& p, VELposition& foot, const VELpar_pos& guess,
                         VELpar_pos& actual) const {
  return point_perp(p, foot, nullptr, &guess, &actual, false);
}

VELpar_pos surface::param(const VELposition& p, const VELpar_pos* guess) const {
  VELposition foot;
  VELpar_pos uv;
  point_perp(p, foot, nullptr, guess, &uv, false);
  return uv;
}

VELunit_vector surface::point_normal(const VELposition& p, const VELpar_pos* guess) const {
  VELposition foot;
  VELunit_vector n;
  point_perp(p, foot, &n, guess, nullptr, false);
  return n;
}

VELpar_box surface::param_range(const VELbox*) const {
  return VELpar_box(param_range_u(), param_range_v());
}

VELinterval surface::param_range_u(const VELbox*) const {
  return subsetU_.finite() ? subsetU_ : natural_range_u();
}

VELinterval surface::param_range_v(const VELbox*) const {
  return subsetV_.finite() ? subsetV_ : natural_range_v();
}

bool surface::periodic_u() const {
  if (!natural_periodic_u()) return false;
  if (!subsetU_.finite()) return true;
  const double period = natural_range_u().length();
  // A subset still counts as periodic when it covers a whole period up to rounding. The slack is
  // relative for periods above 1 and VELresnor itself for shorter ones.
  return subsetU_.length() >= period - VELresnor * std::max(1.0, period);
}

bool surface::periodic_v() const {
  if (!natural_periodic_v()) return false;
  if (!subsetV_.finite()) return true;
  const double period = natural_range_v().length();
  return subsetV_.length() >= period - VELresnor * std::max(1.0, period);
}

double surface::param_period_u() const { return periodic_u() ? natural_range_u().length() : 0.0; }
double surface::param_period_v() const { return periodic_v() ? natural_range_v().length() : 0.0; }

bool surface::closed_u() const { return periodic_u(); }
bool surface::closed_v() const { return periodic_v(); }
bool surface::singular_u(double) const { return false; }
bool surface::singular_v(double) const { return false; }

void surface::limit(const VELpar_box& box) {
  limit_u(box.u_range());
  limit_v(box.v_range());
}

void surface::limit_u(const VELinterval& range) {
  // An unbounded or empty range is ignored and the earlier limit stays; only unlimit takes a limit
  // away.
  if (range.finite() && !range.empty() && std::isfinite(range.start_pt()) &&
      std::isfinite(range.end_pt()))
    subsetU_ = range;
}

void surface::limit_v(const VELinterval& range) {
  if (range.finite() && !range.empty() && std::isfinite(range.start_pt()) &&
      std::isfinite(range.end_pt()))
    subsetV_ = range;
}

void surface::unlimit() {
  subsetU_ = VELinterval();
  subsetV_ = VELinterval();
}

VELbox surface::bound(const VELpar_box& range, const VELtransf* t) const {
  VELbox box;
  if (!range.finite() || range.empty()) return box;
  // A grid of samples grown by the largest step between neighbours: the sag of a smooth patch
  // between samples is far below a step.
  const int n = 24;
  // Measured after the transform, so the margin has the scale of the returned box.
  double step = 0.0;
  std::vector<VELposition> row(n + 1), previous(n + 1);
  for (int i = 0; i <= n; ++i) {
    const double u = range.u_range().interpolate(static_cast<double>(i) / n);
    for (int j = 0; j <= n; ++j) {
      VELposition p = eval_position(VELpar_pos(u, range.v_range().interpolate(static_cast<double>(j) / n)));
      if (t != nullptr) p *= *t;
      // row[j - 1] already belongs to this row, while previous[j] is the same v one u step back.
      if (j > 0) step = std::max(step, (p - row[j - 1]).len());
      if (i > 0) step = std::max(step, (p - previous[j]).len());
      row[j] = p;
      box |= p;
    }
    // Keeps the row just sampled for the next pass and hands its older buffer back for
    // overwriting.
    previous.swap(row);
  }
  return enlarge_box(box, step);
}

std::vector<double> surface::all_discontinuities_u(int) const { return {}; }
std::vector<double> surface::all_discontinuities_v(int) const { return {}; }
int surface::discontinuous_at_u(double) const { return 0; }
int surface::discontinuous_at_v(double) const { return 0; }

void surface::unwrap_near(VELpar_pos& uv, const VELpar_pos* guess) const {
  if (guess == nullptr) return;
  if (natural_periodic_u() && std::isfinite(guess->u)) {
    const double period = natural_range_u().length();
    // Moves by whole periods only, so the point on the surface stays the same. With period 6.283,
    // u = -3 and a guess of 3.2, the quotient 0.987 rounds to 1 and u becomes 3.283.
    uv.u += period * std::round((guess->u - uv.u) / period);
  }
  if (natural_periodic_v() && std::isfinite(guess->v)) {
    const double period = natural_range_v().length();
    uv.v += period * std::round((guess->v - uv.v) / period);
  }
}

// Refines a starting uv towards the foot of p by repeated steps from surfaceFootStep. It reports
// no failure: when a step cannot be computed the last good uv is returned, so callers judge the
// result by distance.
VELpar_pos surface::newton_foot(const VELposition& p, VELpar_pos uv, double* distance) const {
  const VELinterval ru = natural_range_u();
  const VELinterval rv = natural_range_v();
  for (int iter = 0; iter < 60; ++iter) {
    VELposition s;
    VELvector d1[2], d2[3];
    eval(uv, s, d1, d2);
    const veltorv::detail::SurfaceFootStep step = veltorv::detail::surfaceFootStep(s - p, d1, d2);
    if (!step.ok) break;
    VELpar_pos next(uv.u + step.du, uv.v + step.dv);
    // Only directions that do not wrap are held to their range; a periodic parameter may run past
    // its period, and unwrap_near can bring it close to a guess.
    if (!natural_periodic_u() && ru.finite()) next.u = std::clamp(next.u, ru.start_pt(), ru.end_pt());
    if (!natural_periodic_v() && rv.finite()) next.v = std::clamp(next.v, rv.start_pt(), rv.end_pt());
    if (!std::isfinite(next.u) || !std::isfinite(next.v)) break;
    const double moved = std::fabs(next.u - uv.u) + std::fabs(next.v - uv.v);
    uv = next;
    if (moved <= 1e-15 * (1.0 + std::fabs(uv.u) + std::fabs(uv.v))) break;
  }
  // Measured again at the final uv, because s in the loop belongs to the point before the last
  // step.
  if (distance != nullptr) *distance = (eval_position(uv) - p).len();
  return uv;
}
