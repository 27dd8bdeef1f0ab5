// The curve tag's B-spline over a parameter domain.
#include "tplgy/tv_curvetag.h"

#include <cmath>
#include <vector>

#include "qirobase/QIROOption.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bsplinedef.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_domain.h"
#include "veltorv/CURVE.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/curve.h"

namespace {

bool splineAsRational() {
  if (Tv_OptionDoc::SplineAsRational == nullptr) return false;
  bool on = false;
  return Tv_OptionDoc::SplineAsRational->GetValue(on).isSuccess() && on;
}

// Largest distance between the curve and the fit at the middles of the sample spans.
double midDeviation(const curve& c, bs3_curve fit, const std::vector<double>& params) {
  double worst = 0.0;
  for (std::size_t i = 0; i + 1 < params.size(); ++i) {
    const double t = 0.5 * (params[i] + params[i + 1]);
    const double d = (c.eval_position(t) - bs3_curve_position(t, fit)).len();
    if (!(d <= worst)) worst = d;  // NaN counts as the worst
  }
  return worst;
}

// A polynomial (non-rational) B-spline within tol of the curve over the interval, parameterised
// as the curve. The kernel's own fit is taken when it is polynomial (lines, B-splines, fitted
// curves); a rational fit (conic arcs) is replaced by a cubic interpolation of the curve with
// its end derivatives, at uniformly spaced parameters doubled until the span middles lie within
// tol; the same when the kernel fits nothing (a conic over more than one turn). Null when
// nothing within tol is found.
bs3_curve refitNonRational(const curve& c, const VELinterval& range, double tol) {
  if (!range.finite() || !(range.start_pt() < range.end_pt())) return nullptr;
  const double t0 = range.start_pt();
  const double t1 = range.end_pt();
  bs3_curve fit = bs3_curve_make_cur(c, t0, t1, tol);
  if (fit != nullptr && bs3_curve_rational(fit) == 0) return fit;
  bs3_curve_delete(fit);
  VELvector d0, d1;
  VELposition p;
  c.eval(t0, p, &d0);
  c.eval(t1, p, &d1);
  for (int spans = 8; spans <= 4096; spans *= 2) {
    std::vector<double> params(static_cast<std::size_t>(spans) + 1);
    std::vector<VELposition> pts(params.size());
    for (int i = 0; i <= spans; ++i) {
      params[i] = i == spans ? t1 : t0 + (t1 - t0) * i / spans;
      pts[i] = c.eval_position(params[i]);
    }
    bs3_curve interp = bs3_curve_interp_knots(spans + 1, pts.data(), params.data(), d0, d1);
    if (interp == nullptr) return nullptr;
    if (midDeviation(c, interp, params) <= tol) return interp;
    bs3_curve_delete(interp);
  }
  return nullptr;
}

}  // namespace

QIROBSplineDef3D Tv_CurveTag::bspline(const Gk_Domain& d, double, double*) const {
  const CURVE* c = getDef();
  if (c == nullptr || !std::isfinite(d.low()) || !std::isfinite(d.high())) {
    return QIROBSplineDef3D();
  }
  const curve& geom = c->equation();
  bs3_curve fit = nullptr;
  if (splineAsRational()) {
    double achieved = 0.0;
    fit = bs3_curve_make_cur(geom, d.low(), d.high(), VELresabs, &achieved);
  } else {
    fit = refitNonRational(geom, Tv_Domain(d), VELresfit);
  }
  QIROBSplineDef3D def;
  if (fit != nullptr) {
    if (d.low() < d.high()) bs3_curve_reparam(d.low(), d.high(), fit);
    def = xtorv2k::detail::toBSplineDef3D(fit);
    bs3_curve_delete(fit);
  }
  return def;
}
