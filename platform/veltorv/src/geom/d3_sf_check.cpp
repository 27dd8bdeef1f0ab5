/*
 * Examines a surface for irregular points, false closure and undeclared poles, and gathers the
 * findings in a list that stays null when there are none. The regularity check takes any surface,
 * while the other two compare what a spline declares with where its boundary rows really lie. All
 * three evaluate the surface at twelfths of a finite parameter range, so their answers rest on
 * those samples. A spline without a B-spline is stopped by sys_error before sampling begins.
 */
#include "veltorv/d3_sf_check.h"

#include <algorithm>
#include <cmath>

#include "veltorv/VELtolerance.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/error_system.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"

namespace {

// The place of a row, counted from 0, is its code: SPL_NO_BSPLINE stands at 10 and must agree with
// kNoBspline. New rows belong after it and before the null pair that ends the table.
const char* const kSplineMessages[][2] = {
    {"SPL_GENERAL", "spline surface error"},
    {"SPL_BAD_KNOTS", "knots of the spline surface are out of order"},
    {"SPL_BAD_NET", "control net of the spline surface is malformed"},
    {"SPL_BAD_WEIGHT", "weight of the spline surface is not positive"},
    {"SPL_BAD_FORM", "form of the spline surface does not fit its net"},
    {"SPL_BAD_DEGREE", "degree of the spline surface does not fit its knots"},
    {"SPL_BAD_POLE", "pole of the spline surface is not collapsed"},
    {"SPL_BAD_RANGE", "parameter range of the spline surface is empty"},
    {"SPL_BAD_EVAL", "spline surface does not evaluate"},
    {"SPL_BAD_DATA", "procedural data of the spline surface is missing"},
    {"SPL_NO_BSPLINE", "spline surface has no B-spline"},
    {nullptr, nullptr},
};

constexpr int kGrid = 12;
constexpr int kNoBspline = 10;

bool wants(const check_status_list* wanted, check_status status) {
  return wanted == nullptr || check_status_list::contains(wanted, status);
}

// Sampling needs finite ends, so an unbounded range, such as that of a plane, is replaced by -1 to
// 1.
VELinterval checkedRange(const VELinterval& r) { return r.finite() ? r : VELinterval(-1.0, 1.0); }

bool irregular(const surface& sf, const VELinterval& u, const VELinterval& v) {
  // Runs from 1 to 11 in both directions, which leaves out the boundary rows, where poles usually
  // lie.
  for (int i = 1; i < kGrid; ++i) {
    for (int j = 1; j < kGrid; ++j) {
      const VELpar_pos uv(u.interpolate(static_cast<double>(i) / kGrid), v.interpolate(static_cast<double>(j) / kGrid));
      if (sf.singular_u(uv.u) || sf.singular_v(uv.v)) continue;
      VELposition p;
      VELvector d[2];
      sf.eval(uv, p, d);
      const double scale = d[0].len() * d[1].len();
      // Comparing the cross product with the product of the lengths tests the sine of the angle
      // between the derivatives, whatever their size: lengths 2 and 3 need more than 6e-9. The
      // negated form makes NaN count as irregular.
      if (!((d[0] * d[1]).len() > 1e-9 * scale) || !(scale > 0.0)) return true;
    }
  }
  return false;
}

// The largest distance between matching points of the two boundary rows of a direction.
double rowGap(const surface& sf, bool inU, const VELinterval& u, const VELinterval& v) {
  double worst = 0.0;
  for (int k = 0; k <= kGrid; ++k) {
    const double f = static_cast<double>(k) / kGrid;
    // Both points share the same parameter along the row and differ only in which end they lie on,
    // so on a closed surface they coincide.
    const VELpar_pos a = inU ? VELpar_pos(u.start_pt(), v.interpolate(f)) : VELpar_pos(u.interpolate(f), v.start_pt());
    const VELpar_pos b = inU ? VELpar_pos(u.end_pt(), v.interpolate(f)) : VELpar_pos(u.interpolate(f), v.end_pt());
    worst = std::max(worst, (sf.eval_position(a) - sf.eval_position(b)).len());
  }
  return worst;
}

// Whether the boundary row at the given end collapses to a point within tol.
bool rowCollapses(const surface& sf, bool inU, double at, const VELinterval& along, double tol) {
  // Distances are taken from this first point, so two other points of an accepted row may be up to
  // twice tol apart.
  const VELposition first = sf.eval_position(inU ? VELpar_pos(at, along.start_pt()) : VELpar_pos(along.start_pt(), at));
  for (int k = 1; k <= kGrid; ++k) {
    const double t = along.interpolate(static_cast<double>(k) / kGrid);
    const VELposition p = sf.eval_position(inU ? VELpar_pos(at, t) : VELpar_pos(t, at));
    if ((p - first).len() > tol) return false;
  }
  return true;
}

}  // namespace

message_module veltorv_spline_errmod("veltorv_spline_errmod", kSplineMessages);

int spline_surface_error_number(int code) { return veltorv_spline_errmod.message_code(code); }

// Nothing is mended here, hence the unnamed result argument; input only supplies the tolerance.
check_status_list* d3_sf_check(const surface& sf, const check_fix& input, check_fix&, const check_status_list* wanted) {
  const bool isSpline = sf.type() == spline_type_number;
  if (isSpline && static_cast<const spline&>(sf).sur() == nullptr) sys_error(spline_surface_error_number(kNoBspline));
  const double tol = input.fit_tol > 0.0 ? input.fit_tol : VELresfit;
  const VELinterval u = checkedRange(sf.param_range_u());
  const VELinterval v = checkedRange(sf.param_range_v());
  check_status_list* found = nullptr;
  if (wants(wanted, check_irregular) && irregular(sf, u, v)) found = check_status_list::add_error(found, check_irregular);
  if (wants(wanted, check_bad_closure) && isSpline) {
    const bs3_surface b = static_cast<const spline&>(sf).sur();
    // Any form but bs_open counts as a claim of closure, periodic included.
    const bool closedU = bs3_surface_form_u(b) != bs_open;
    const bool closedV = bs3_surface_form_v(b) != bs_open;
    if ((closedU && rowGap(sf, true, u, v) > tol) || (closedV && rowGap(sf, false, u, v) > tol)) {
      found = check_status_list::add_error(found, check_bad_closure);
    }
  }
  if (wants(wanted, check_undeclared_pole) && isSpline) {
    bool undeclared = false;
    for (bool inU : {true, false}) {
      const VELinterval& r = inU ? u : v;
      for (double at : {r.start_pt(), r.end_pt()}) {
        const bool declared = inU ? sf.singular_u(at) : sf.singular_v(at);
        // The row runs along the other parameter, so its range is the one of the direction not
        // being tested.
        if (!declared && rowCollapses(sf, inU, at, inU ? v : u, tol)) undeclared = true;
      }
    }
    // One entry is added however many of the four boundary rows collapse.
    if (undeclared) found = check_status_list::add_error(found, check_undeclared_pole);
  }
  return found;
}
