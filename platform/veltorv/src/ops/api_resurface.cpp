/*
 * Looks for defects in spline surfaces and curves. The surface check goes from cheap to costly:
 * first the control net, then the normal on a grid, then creases along inner knot lines, stopping
 * at the first defect. Resurfacing relies on that check and hands back the very face it was given
 * when nothing is found. The curve check stands apart and only asks whether a curve crosses
 * itself.
 */
#include "veltorv/api_resurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "veltorv/FACE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/curve_check.h"
#include "veltorv/entity_registry.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"

namespace {

[[noreturn]] void fail(veltorv::ApiError code) { sys_error(veltorv::error_number(code)); }

bool finite(const VELposition& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

bool netIsBad(bs3_surface bs) {
  int nu = 0, nv = 0;
  VELposition* points = nullptr;
  bs3_surface_control_points(bs, nu, nv, points);
  bool bad = nu <= 0 || nv <= 0;
  // Once bad is set no later loop runs, so an empty net is never indexed.
  for (int i = 0; i < nu * nv && !bad; ++i) bad = !finite(points[i]);
  delete[] points;
  for (int i = 0; i < nu && !bad; ++i) {
    for (int j = 0; j < nv && !bad; ++j) {
      VELposition p;
      double w = 1.0;
      // A weight must be finite and above zero; a control point the call does not deliver is not
      // judged.
      if (bs3_surface_ij_ctrlpt(bs, i, j, p, w)) bad = !std::isfinite(w) || w <= 0.0;
    }
  }
  return bad;
}

// Whether the parameter line at the bounded end is where a pole belongs.
bool poleLine(const surface& sf, bool inU, double at) { return inU ? sf.singular_u(at) : sf.singular_v(at); }

// The surface is regular at uv: its normal does not vanish.
bool regularAt(const surface& sf, const VELpar_pos& uv) {
  VELposition p;
  VELvector d[2];
  sf.eval(uv, p, d);
  const double su = d[0].len();
  const double sv = d[1].len();
  // Relative to both derivative lengths, so the scale of the parameters does not matter: lengths 2
  // and 3 need a normal longer than 6e-6. A zero derivative fails as well.
  return (d[0] * d[1]).len() > 1e-6 * su * sv && su > 0.0 && sv > 0.0;
}

std::vector<double> innerKnots(bs3_surface bs, bool inU) {
  int n = 0;
  double* knots = nullptr;
  if (inU) bs3_surface_knots_u(bs, n, knots);
  else bs3_surface_knots_v(bs, n, knots);
  std::vector<double> all(knots, knots + std::max(n, 0));
  delete[] knots;
  const VELinterval range = inU ? bs3_surface_range_u(bs) : bs3_surface_range_v(bs);
  std::vector<double> inner;
  const double kt = bs3_surface_knottol();
  for (double k : all) {
    // Drops the range ends and repeats within the knot tolerance: 0, 0, 0, 1, 1, 2, 2, 2 over [0,
    // 2] leaves just 1. Comparing with the last kept knot relies on ascending order.
    if (k > range.start_pt() + kt && k < range.end_pt() - kt &&
        (inner.empty() || k - inner.back() > kt)) {
      inner.push_back(k);
    }
  }
  return inner;
}

// The normals on the two sides of the knot line differ somewhere along it.
bool creaseAt(const surface& sf, bool inU, double knot, const VELinterval& along) {
  const int quadrantBelow = inU ? 1 : 3;
  for (int i = 1; i < 8; ++i) {
    const double s = along.interpolate(i / 8.0);
    const VELpar_pos uv = inU ? VELpar_pos(knot, s) : VELpar_pos(s, knot);
    VELposition p;
    VELvector above[2], below[2];
    // The same point is evaluated twice, differing only in the quadrant, to get the derivatives
    // from each side of the knot.
    sf.evaluate(uv, p, above, 1, 0);
    sf.evaluate(uv, p, below, 1, quadrantBelow);
    const VELvector na = above[0] * above[1];
    const VELvector nb = below[0] * below[1];
    // A vanishing normal has no direction to compare and would divide by zero below.
    if (na.len() <= 0.0 || nb.len() <= 0.0) continue;
    const double cosine = (na % nb) / (na.len() * nb.len());
    // Normals more than a millionth of a radian apart make a crease.
    if (cosine < std::cos(1e-6)) return true;
  }
  return false;
}

}  // namespace

int any_surface_errors(const surface& sf) {
  // An answer of 0 also covers what is not examined: other surface types, a spline without a bs3
  // surface and, past the net check, unbounded ranges.
  if (sf.type() != spline_type_number) return 0;
  const spline& sp = static_cast<const spline&>(sf);
  bs3_surface bs = sp.sur(-1.0);
  if (bs == nullptr) return 0;
  if (netIsBad(bs)) return 1;
  const VELinterval ur = sf.param_range_u();
  const VELinterval vr = sf.param_range_v();
  if (!ur.finite() || !vr.finite()) return 0;
  const int n = 12;
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      const double u = ur.interpolate(static_cast<double>(i) / n);
      const double v = vr.interpolate(static_cast<double>(j) / n);
      // A vanishing normal is expected where the surface collapses at an end of its range, so
      // those grid lines are left out; inside the range it counts as an error.
      if ((i == 0 || i == n) && poleLine(sf, true, u)) continue;
      if ((j == 0 || j == n) && poleLine(sf, false, v)) continue;
      if (!regularAt(sf, VELpar_pos(u, v))) return 1;
    }
  }
  for (double k : innerKnots(bs, true)) {
    if (creaseAt(sf, true, k, vr)) return 1;
  }
  for (double k : innerKnots(bs, false)) {
    if (creaseAt(sf, false, k, ur)) return 1;
  }
  return 0;
}

outcome api_spline_resurface(FACE* face, FACE*& made, resurface_options*) {
  FACE* answer = nullptr;
  API_BEGIN
    if (face == nullptr) fail(veltorv::ApiError::NullInput);
    if (live_entity(face) == nullptr) fail(veltorv::ApiError::NotLive);
    if (!is_FACE(face)) fail(veltorv::ApiError::WrongType);
    if (face->geometry() == nullptr || !is_SPLINE(face->geometry())) fail(veltorv::ApiError::BadArgument);
    if (any_surface_errors(face->geometry()->equation()) != 0) fail(veltorv::ApiError::NotImplemented);
    answer = face;
  API_END
  if (result.ok()) made = answer;
  return result;
}

int check_bs3_curve_self_intersections(bs3_curve cur) {
  curve_curve_int* crossings = bs3_curve_self_int(cur, VELresabs);
  // Read before the list is deleted; one crossing or many give 1.
  const int found = crossings != nullptr ? 1 : 0;
  curve_curve_int::delete_list(crossings);
  return found;
}
