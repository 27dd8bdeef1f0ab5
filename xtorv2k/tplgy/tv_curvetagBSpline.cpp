// The B-spline definitions of the curve tag: kernel B-splines turned into framework ones.
#include "tplgy/tv_curvetag.h"

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROOption.h"
#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_pt3.h"
#include "veltorv/CURVE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/api_block.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/outcome.h"

namespace {

// The framework definition of a kernel B-spline (the caller keeps the B-spline).
QIROBSplineDef3D bs3CurveToBSplineDef(bs3_curve cur) {
  int dim = 0, degree = 0, rational = 0, numCtrl = 0, numKnots = 0;
  VELposition* ctrl = nullptr;
  double* weights = nullptr;
  double* knots = nullptr;
  bs3_curve_to_array(cur, dim, degree, rational, numCtrl, ctrl, weights, numKnots, knots);
  bool clampedStart = knots != nullptr && numKnots > degree;
  for (int i = 1; clampedStart && i <= degree; ++i) {
    clampedStart = Gk_Func::equal(knots[i], knots[0], bs3_curve_knottol());
  }
  const Gk_Partition partition(degree, knots, numKnots, clampedStart, Gk_Def::FuzzKnot);
  QIROPolygonWeight3D polygon;
  for (int i = 0; i < numCtrl && ctrl != nullptr; ++i) {
    const double w = rational != 0 && weights != nullptr ? weights[i] : 1.0;
    polygon.append(QIROWeightPoint3D(Tv_Pt3(ctrl[i]), w, true));
  }
  const bool periodic = bs3_curve_periodic(cur) == 1;
  delete[] ctrl;
  delete[] weights;
  delete[] knots;
  return QIROBSplineDef3D(partition, polygon, periodic);
}

// The document's spline-approximation tolerance, or -1.0 without one.
double optionFitTolerance() {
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
  API_BEGIN
    const double tol = option > -1.0 && fit > option ? option : -1.0;
    copy = bs3_curve_copy(ic->cur(tol, false));
  API_END
  if (!result.ok() || copy == nullptr) {
    bs3_curve_delete(copy);
    return QIROBSplineDef3D();
  }
  if (ic->reversed()) bs3_curve_reverse(copy);
  QIROBSplineDef3D def = bs3CurveToBSplineDef(copy);
  bs3_curve_delete(copy);
  return def;
}
