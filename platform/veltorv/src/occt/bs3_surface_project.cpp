// Point projection onto bs3 surfaces: the nearest samples of the surface's grid (made once per
// surface), refined by Newton on the two foot-point equations.
#include "veltorv/bs3_surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "occt/adaptor_cache.h"
#include "occt/bs3_surf_def.h"
#include "occt/occt_convert.h"
#include "veltorv/VELtolerance.h"

using namespace veltorv::detail;

namespace {

struct Foot {
  double u;
  double v;
  double distance;
};

Foot newton(const bs3_surf_def& sur, const gp_Pnt& p, double u, double v) {
  const GeomAdaptor_Surface& s = adaptorFor(sur);
  double u0, u1, v0, v1;
  sur.bounds(u0, u1, v0, v1);
  const bool periodicU = sur.form_u() == bs_periodic;
  const bool periodicV = sur.form_v() == bs_periodic;
  gp_Pnt q;
  gp_Vec su, sv, suu, svv, suv;
  double lastMoved = HUGE_VAL;
  for (int iter = 0; iter < 50; ++iter) {
    double wu = u, wv = v;
    sur.wrap(wu, wv);
    s.D2(wu, wv, q, su, sv, suu, svv, suv);
    const gp_Vec r(p, q);
    const double fu = r.Dot(su);
    const double fv = r.Dot(sv);
    const double a = su.Dot(su) + r.Dot(suu);
    const double b = su.Dot(sv) + r.Dot(suv);
    const double c = sv.Dot(sv) + r.Dot(svv);
    const double det = a * c - b * b;
    double du, dv;
    if (det > 0.0 && a > 0.0) {
      du = -(c * fu - b * fv) / det;
      dv = -(a * fv - b * fu) / det;
    } else {
      const double g = su.Dot(su) + sv.Dot(sv);
      if (!(g > 0.0)) break;
      du = -fu / g;
      dv = -fv / g;
    }
    double nu = u + du;
    double nv = v + dv;
    // At a bounding edge the foot slides along it: a one-dimensional step in the other direction.
    if (!periodicU && (nu < u0 || nu > u1)) {
      nu = std::clamp(nu, u0, u1);
      if (c > 0.0) nv = v - fv / c;
    }
    if (!periodicV && (nv < v0 || nv > v1)) {
      nv = std::clamp(nv, v0, v1);
      if (a > 0.0 && !(!periodicU && (u + du < u0 || u + du > u1))) nu = std::clamp(u - fu / a, u0, u1);
    }
    if (!periodicV) nv = std::clamp(nv, v0, v1);
    if (!periodicU) nu = std::clamp(nu, u0, u1);
    if (!std::isfinite(nu) || !std::isfinite(nv)) break;
    const double moved = std::fabs(nu - u) + std::fabs(nv - v);
    u = nu;
    v = nv;
    const double scale = 1.0 + std::fabs(u) + std::fabs(v);
    if (moved <= 1e-15 * scale) break;
    // Once the steps are down to rounding, they wander back and forth a few units of the last
    // place instead of shrinking: a step no smaller than the one before is the end.
    if (moved <= 1e-10 * scale && moved >= lastMoved) break;
    lastMoved = moved;
  }
  double wu = u, wv = v;
  sur.wrap(wu, wv);
  return {u, v, s.Value(wu, wv).Distance(p)};
}

}  // namespace

bool bs3_surface_perp(const VELposition& pos, bs3_surface sur, VELposition& foot, VELpar_pos& uv,
                      const VELpar_pos* guess) {
  if (sur == nullptr || !isFinite(pos)) return false;
  const gp_Pnt p = toGp(pos);
  const auto grid = sur->grid();
  const std::size_t nu = grid->u.size();
  const std::size_t nv = grid->v.size();
  thread_local std::vector<double> d;
  d.resize(grid->points.size());
  for (std::size_t k = 0; k < d.size(); ++k) d[k] = grid->points[k].SquareDistance(p);
  // Starts: local minima of the grid distances (4-neighbourhood), nearest first, at most three.
  thread_local std::vector<std::pair<double, std::size_t>> starts;
  starts.clear();
  for (std::size_t i = 0; i < nu; ++i)
    for (std::size_t j = 0; j < nv; ++j) {
      const std::size_t k = i * nv + j;
      const double x = d[k];
      if ((i > 0 && d[k - nv] < x) || (i + 1 < nu && d[k + nv] < x) || (j > 0 && d[k - 1] < x) ||
          (j + 1 < nv && d[k + 1] < x))
        continue;
      starts.emplace_back(x, k);
    }
  const std::size_t keep = std::min<std::size_t>(3, starts.size());
  std::partial_sort(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(keep), starts.end());
  starts.resize(keep);
  Foot best{0.0, 0.0, HUGE_VAL};
  for (const auto& start : starts) {
    // Near a sample the surface comes no closer than the sample's distance less the spacing:
    // a start that cannot beat the best foot is not worth its Newton run.
    if (std::sqrt(start.first) - grid->spacing > best.distance) continue;
    const Foot f = newton(*sur, p, grid->u[start.second / nv], grid->v[start.second % nv]);
    if (f.distance < best.distance) best = f;
  }
  if (guess != nullptr && isFinite(*guess)) {
    const Foot local = newton(*sur, p, guess->u, guess->v);
    if (local.distance <= best.distance + VELresabs) best = local;
  }
  double u0, u1, v0, v1;
  sur->bounds(u0, u1, v0, v1);
  double u = best.u, v = best.v;
  sur->wrap(u, v);
  // A periodic direction answers the branch nearest the guess.
  if (guess != nullptr && isFinite(*guess)) {
    if (sur->form_u() == bs_periodic) u += (u1 - u0) * std::round((guess->u - u) / (u1 - u0));
    if (sur->form_v() == bs_periodic) v += (v1 - v0) * std::round((guess->v - v) / (v1 - v0));
  }
  uv = VELpar_pos(u, v);
  foot = bs3_surface_position(uv, sur);
  return std::isfinite(best.distance);
}

VELpar_pos bs3_surface_invert(const VELposition& pos, bs3_surface sur, const VELpar_pos* guess) {
  VELposition foot;
  VELpar_pos uv;
  bs3_surface_perp(pos, sur, foot, uv, guess);
  return uv;
}
