// The B-spline definitions of the curve tag: kernel B-splines turned into framework ones.
#include "tplgy/tv_curvetag.h"

#include "qirobase/QIROOption.h"
#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bsplinedef.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/CURVE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/api_block.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/outcome.h"

namespace {

// The document's spline-approximation tolerance, or -1.0 without one.
double optionFitTolerance() {
  // A missing option, a failed read and a value that is not a double all end in -1.0, which
  // getBSpline takes as no tolerance set.
  if (Tv_OptionDoc::_fitTolForSplineApprox == nullptr) return -1.0;
  QIROValue value;
  double tol = -1.0;
  if (Tv_OptionDoc::_fitTolForSplineApprox->GetValue(value).isFailure()) return -1.0;
  if (value.GetValue(tol).isFailure()) return -1.0;
  return tol;
}

}  // namespace

QIROBSplineDef3D Tv_CurveTag::getBSpline() {
  const CURVE* c = getDef();
  if (c == nullptr || c->identity(0) != INTCURVE_TYPE) return QIROBSplineDef3D();
  const intcurve* ic = dynamic_cast<const intcurve*>(&c->equation());
  if (ic == nullptr) return QIROBSplineDef3D();
  const double fit = ic->fitol();
  const double option = optionFitTolerance();
  bs3_curve copy = nullptr;
  // With a fit of 0.01 and an option of 0.001 the curve is refitted to 0.001; with a fit of 0.0001
  // the tolerance passed is -1.0, which asks for the stored approximation.
  API_BEGIN
    const double tol = option > -1.0 && fit > option ? option : -1.0;
    // A copy is taken because it is reversed and deleted below, while the curve keeps its own
    // B-spline.
    copy = bs3_curve_copy(ic->cur(tol, false));
  API_END
  if (!result.ok() || copy == nullptr) {
    bs3_curve_delete(copy);
    return QIROBSplineDef3D();
  }
  // The B-spline ignores the curve's reversed flag, so the direction is applied here.
  if (ic->reversed()) bs3_curve_reverse(copy);
  QIROBSplineDef3D def = xtorv2k::detail::toBSplineDef3D(copy);
  bs3_curve_delete(copy);
  return def;
}
