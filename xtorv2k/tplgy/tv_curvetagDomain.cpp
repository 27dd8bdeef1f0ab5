// The curve tag's B-spline over a parameter domain.
#include "tplgy/tv_curvetag.h"

#include <cmath>

#include "qirobase/QIROOption.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bsplinedef.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_domain.h"
#include "util/tv_interpnonrational.h"
#include "util/tv_kernelblock.h"
#include "veltorv/CURVE.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/curve.h"

namespace {

bool splineAsRational() {
  if (Tv_OptionDoc::SplineAsRational == nullptr) return false;
  bool on = false;
  // The option counts only when it can be read and is on.
  return Tv_OptionDoc::SplineAsRational->GetValue(on).isSuccess() && on;
}

}  // namespace

QIROBSplineDef3D Tv_CurveTag::bspline(const Gk_Domain& d, double, double*) const {
  const CURVE* c = getDef();
  if (c == nullptr || !std::isfinite(d.low()) || !std::isfinite(d.high())) {
    return QIROBSplineDef3D();
  }
  const curve& geom = c->equation();
  bs3_curve fit = nullptr;
  // The option chooses the fitter: on, the kernel fits the curve directly to VELresabs; off or
  // unreadable, a non-rational refit to VELresfit is made.
  if (splineAsRational()) {
    double achieved = 0.0;
    fit = bs3_curve_make_cur(geom, d.low(), d.high(), VELresabs, &achieved);
  } else {
    // A refit the kernel cannot make gives no definition; its error stays here.
    xtorv2k::detail::inExceptionBlock([&] { fit = refitNonRational(geom, Tv_Domain(d), VELresfit); });
  }
  QIROBSplineDef3D def;
  if (fit != nullptr) {
    // Moves the knots onto the requested range: for d = (2, 5) the result starts at 2 and ends at
    // 5. An empty or reversed range has no such mapping and is left out.
    if (d.low() < d.high()) bs3_curve_reparam(d.low(), d.high(), fit);
    def = xtorv2k::detail::toBSplineDef3D(fit);
    // The definition holds its own data by now, so the fit can go.
    bs3_curve_delete(fit);
  }
  return def;
}
