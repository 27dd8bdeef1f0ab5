// B-spline curves made from other geometry: exact lines and conic arcs, fits of any curve, and
// interpolation through points.
#include "veltorv/bs3_curve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <GeomAPI_Interpolate.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>

#include "occt/bs3_curve_def.h"
#include "occt/bs_curve_ops.h"
#include "occt/occt_convert.h"
#include "occt/surface_fit.h"
#include "veltorv/degenerate_curve.h"
#include "veltorv/ellipse.h"
#include "veltorv/intcurve.h"
#include "veltorv/straight.h"

using namespace veltorv::detail;

namespace {
constexpr double kPi = 3.14159265358979323846;

// Comparisons with NaN are false and t0 < t1 is strict, so empty and backward ranges fail too.
bool finiteRange(double t0, double t1) { return std::isfinite(t0) && std::isfinite(t1) && t0 < t1; }

// The worst distance between the curve and the B-spline at the B-spline's own parameters.
double deviation(const curve& cur, bs3_curve fit, double t0, double t1) {
  // Both curves are read at the same parameter, so a point that lies on the curve but at a
  // different parameter still counts as an error.
  double worst = 0.0;
  const int n = 64;
  for (int i = 0; i <= n; ++i) {
    const double t = t0 + (t1 - t0) * i / n;
    worst = std::max(worst, (bs3_curve_position(t, fit) - cur.eval_position(t)).len());
  }
  return worst;
}
}  // namespace

bs3_curve bs3_curve_make_str(const straight& line, double t0, double t1, double, double* actual_fit) {
  if (actual_fit != nullptr) *actual_fit = 0.0;
  if (!finiteRange(t0, t1)) return nullptr;
  const VELposition pts[2] = {line.eval_position(t0), line.eval_position(t1)};
  // Doubled end knots with degree 1 make the B-spline run linearly from the first point at t0 to
  // the second at t1. It therefore agrees with the line at each parameter between them, and the
  // reported fit of 0 is exact.
  const double knots[4] = {t0, t0, t1, t1};
  return bs3_curve_from_ctrlpts(1, 0, 0, 0, 2, pts, nullptr, 0.0, 4, knots, 0.0);
}

bs3_curve bs3_curve_make_ell(const ellipse& ell, double t0, double t1, double, double* actual_fit) {
  if (actual_fit != nullptr) *actual_fit = 0.0;
  // The slack admits a full turn whose ends were rounded on the way here; anything longer would
  // cover part of the ellipse twice.
  if (!finiteRange(t0, t1) || t1 - t0 > 2.0 * kPi + 1e-12) return nullptr;
  const VELvector m = ell.major_axis_perp();
  const double radius = m.len();
  // Written as a negation so that a NaN radius is rejected as well.
  if (!(radius > 0.0) || !std::isfinite(radius)) return nullptr;
  const double ratio = ell.radius_ratio();
  const gp_Dir n(ell.normal().x(), ell.normal().y(), ell.normal().z());
  const gp_Pnt c = toGp(ell.centre());
  const gp_Dir mdir(m.x(), m.y(), m.z());
  const double full = t1 - t0;
  return guarded(
      [&]() -> bs3_curve {
        Handle(Geom_Curve) conic;
        // OCCT's angle: theta = t - o, or t - o - pi/2 when the stored major axis is the shorter.
        double shift = -ell.param_off();
        if (ratio == 1.0) {
          conic = new Geom_Circle(gp_Circ(gp_Ax2(c, n, mdir), radius));
        } else if (ratio < 1.0) {
          conic = new Geom_Ellipse(gp_Elips(gp_Ax2(c, n, mdir), radius, radius * ratio));
        } else {
          // OCCT wants the longer radius first and measures its angle from that axis. With radius
          // 1 and ratio 2 the long axis is n x m with length 2, a quarter turn after m, hence the
          // extra pi/2 taken off the shift.
          const gp_Dir x = n.Crossed(mdir);
          conic = new Geom_Ellipse(gp_Elips(gp_Ax2(c, n, x), radius * ratio, radius));
          shift -= 0.5 * kPi;
        }
        const double a = t0 + shift;
        Handle(Geom_TrimmedCurve) arc = new Geom_TrimmedCurve(conic, a, a + full);
        // The conic becomes a rational B-spline that reproduces the arc exactly, which is why the
        // fit stays 0.
        Handle(Geom_BSplineCurve) spline = GeomConvert::CurveToBSplineCurve(arc);
        if (spline.IsNull()) return nullptr;
        // Periodicity is carried by the form of the handle, and the OCCT curve is kept with
        // explicit ends. For the same reason bs3_curve_interp does this too.
        if (spline->IsPeriodic()) spline->SetNotPeriodic();
        bs3_curve result = new bs3_curve_def(spline, bs_open);
        // The spline still runs from a to a + full, in OCCT's angle. This moves its ends to t0 and
        // t1, the range the caller asked for.
        bs3_curve_reparam(t0, t1, result);
        // Only a full turn can bring the ends together, so a shorter arc stays open without a
        // test.
        if (full >= 2.0 * kPi - 1e-12) bs3_curve_determine_form(result);
        return result;
      },
      static_cast<bs3_curve>(nullptr));
}

bs3_curve bs3_curve_make_cur(const curve& cur, double t0, double t1, double requested_fit,
                             double* actual_fit) {
  if (actual_fit != nullptr) *actual_fit = 0.0;
  if (!finiteRange(t0, t1)) return nullptr;
  // Lines and ellipses have exact forms, so they are tried before any fitting. An ellipse asked
  // for more than one full turn falls through to the fit at the end.
  if (const straight* line = dynamic_cast<const straight*>(&cur))
    return bs3_curve_make_str(*line, t0, t1, requested_fit, actual_fit);
  if (const ellipse* ell = dynamic_cast<const ellipse*>(&cur)) {
    if (t1 - t0 <= 2.0 * kPi + 1e-12) return bs3_curve_make_ell(*ell, t0, t1, requested_fit, actual_fit);
  }
  if (const intcurve* ic = dynamic_cast<const intcurve*>(&cur)) {
    // The B-spline itself over the interval, turned round for a reversed intcurve.
    bs3_curve spline = ic->cur();
    // An intcurve without a B-spline gives null and is not passed on to the fit.
    if (spline == nullptr) return nullptr;
    // A reversed intcurve at t reads its B-spline at -t, so the interval is negated and its ends
    // swapped: 2 to 5 is cut out as -5 to -2. The piece then still runs the wrong way, and the
    // reversal below restores the direction.
    bs3_curve piece = ic->reversed() ? bs3_curve_subset(spline, VELinterval(-t1, -t0))
                                     : bs3_curve_subset(spline, VELinterval(t0, t1));
    if (piece != nullptr && ic->reversed()) bs3_curve_reverse(piece);
    if (piece != nullptr && actual_fit != nullptr) *actual_fit = ic->fitol();
    // When no piece could be cut, control goes on to the general fit.
    if (piece != nullptr) return piece;
  }
  // A zero, negative, infinite or NaN request falls back to VELresabs.
  const double tol = requested_fit > 0.0 && std::isfinite(requested_fit) ? requested_fit : VELresabs;
  double achieved = 0.0;
  bs3_curve fit = fitCurve(
      [&cur](double t, VELposition& p) {
        p = cur.eval_position(t);
        return true;
      },
      VELinterval(t0, t1), false, tol, achieved);
  // The error reported is the larger of what the fit claims and what is measured here, so a fit
  // that misses its tolerance still comes back, with the true figure beside it.
  if (fit != nullptr) achieved = std::max(achieved, deviation(cur, fit, t0, t1));
  if (actual_fit != nullptr) *actual_fit = achieved;
  return fit;
}

bs3_curve bs3_curve_interp(int num_pts, const VELposition pts[], const VELvector& start_dir,
                           const VELvector& end_dir, double, double* actual_fit, int periodic) {
  if (actual_fit != nullptr) *actual_fit = 0.0;
  if (num_pts < 2 || pts == nullptr || (periodic && num_pts < 3)) return nullptr;
  Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, num_pts);
  for (int i = 0; i < num_pts; ++i) {
    if (!isFinite(pts[i])) return nullptr;
    points->SetValue(i + 1, toGp(pts[i]));
  }
  // A zero or non-finite direction means the caller leaves that end free.
  const bool hasStart = isFinite(start_dir) && start_dir.len() > 0.0;
  const bool hasEnd = isFinite(end_dir) && end_dir.len() > 0.0;
  return guarded(
      [&]() -> bs3_curve {
        // The tolerance works out at 1e-10, since Precision::Confusion() is 1e-7. OCCT refuses
        // neighbouring points closer together than that.
        GeomAPI_Interpolate interp(points, periodic ? Standard_True : Standard_False,
                                   Precision::Confusion() * 1e-3);
        if (!periodic && (hasStart || hasEnd)) {
          gp_Vec s = toGp(start_dir);
          gp_Vec e = toGp(end_dir);
          // OCCT loads both end tangents or neither. When one is given, the other is read off a
          // plain interpolation of the same points, which leaves that end close to where it would
          // go unconstrained.
          if (!hasStart || !hasEnd) {
            GeomAPI_Interpolate plain(points, Standard_False, Precision::Confusion() * 1e-3);
            plain.Perform();
            if (!plain.IsDone()) return nullptr;
            gp_Pnt q;
            const Handle(Geom_BSplineCurve)& pc = plain.Curve();
            if (!hasStart) pc->D1(pc->FirstParameter(), q, s);
            if (!hasEnd) pc->D1(pc->LastParameter(), q, e);
          }
          // The last argument lets OCCT scale the tangents, so only their directions matter and
          // the length of start_dir has no effect.
          interp.Load(s, e, Standard_True);
        }
        interp.Perform();
        if (!interp.IsDone()) return nullptr;
        Handle(Geom_BSplineCurve) c = interp.Curve();
        if (c->IsPeriodic()) c->SetNotPeriodic();
        // The form keeps the request for periodicity that the OCCT curve has just lost, and wrap()
        // goes by the form.
        return new bs3_curve_def(c, periodic ? bs_periodic : bs_open);
      },
      static_cast<bs3_curve>(nullptr));
}

// Here the caller fixes the parameter of each point. As in bs3_curve_interp, a zero or non-finite
// end derivative counts as not given, and the two flags tell the shared code which ends to
// constrain.
bs3_curve bs3_curve_interp_knots(int num_pts, const VELposition pts[], const double params[],
                                 const VELvector& start_deriv, const VELvector& end_deriv) {
  const bool hasStart = isFinite(start_deriv) && start_deriv.len() > 0.0;
  const bool hasEnd = isFinite(end_deriv) && end_deriv.len() > 0.0;
  return curveInterpKnots<GeomAPI_Interpolate, bs3_curve_def>(num_pts, pts, params, start_deriv,
                                                              hasStart, end_deriv, hasEnd);
}
