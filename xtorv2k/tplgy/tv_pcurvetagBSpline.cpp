// The B-spline definition of the parameter-curve tag: kernel 2D B-splines turned into framework
// ones.
#include "tplgy/tv_pcurvetag.h"

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROWeightPoint2D.h"
#include "qirogeometry/QIROPolygonWeight2D.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/PCURVE.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/VELpar_vec.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/pcurve.h"

namespace {

// The framework definition of a kernel 2D B-spline moved by offset (the caller keeps the
// B-spline, which is reparameterised onto its own range first).
QIROBSplineDef2D bs2CurveToBSplineDef(bs2_curve cur, const VELpar_vec& offset) {
  // The range is read first because it serves twice: as the target of the reparameterisation and
  // as the limits for the knots further down.
  const VELinterval range = bs2_curve_range(cur);
  bs2_curve_reparam(range.start_pt(), range.end_pt(), cur);
  int dim = 0, degree = 0, rational = 0, numCtrl = 0, numKnots = 0;
  VELpar_pos* ctrl = nullptr;
  double* weights = nullptr;
  double* knots = nullptr;
  bs2_curve_to_array(cur, dim, degree, rational, numCtrl, ctrl, weights, numKnots, knots);
  // The start counts as clamped when the first degree + 1 knots agree within FuzzKnot. This is
  // decided before the knots are pulled in: with degree 2, a range from 0 and knots -2, -1, 0, the
  // flag is false, although all three knots are 0 afterwards. The count test keeps knots[degree]
  // inside the array.
  bool clampedStart = knots != nullptr && numKnots > degree;
  for (int i = 1; clampedStart && i <= degree; ++i) {
    clampedStart = Gk_Func::equal(knots[i], knots[0], Gk_Def::FuzzKnot);
  }
  // Knots outside the curve's range are pulled onto its ends.
  if (knots != nullptr && numKnots > 0 &&
      (range.start_pt() > knots[0] || knots[numKnots - 1] > range.end_pt())) {
    for (int i = 0; i < numKnots; ++i) {
      if (knots[i] < range.start_pt()) knots[i] = range.start_pt();
      if (knots[i] > range.end_pt()) knots[i] = range.end_pt();
    }
  }
  const Gk_Partition partition(degree, knots, numKnots, clampedStart, Gk_Def::FuzzKnot);
  QIROPolygonWeight2D polygon;
  for (int i = 0; i < numCtrl && ctrl != nullptr; ++i) {
    const double w = rational != 0 && weights != nullptr ? weights[i] : 1.0;
    // The basis functions of a B-spline sum to one, so adding the offset to each control point
    // moves the whole curve by it.
    polygon.append(QIROWeightPoint2D(QIROPoint2D(ctrl[i].u + offset.du, ctrl[i].v + offset.dv), w, true));
  }
  const bool closed = bs2_curve_closed(cur) == 1;
  // The arrays filled by bs2_curve_to_array belong to this function and are freed once the
  // partition and the polygon are built.
  delete[] ctrl;
  delete[] weights;
  delete[] knots;
  return QIROBSplineDef2D(partition, polygon, closed);
}

}  // namespace

QIROBSplineDef2D Tv_PCurveTag::bspline(const Gk_Domain& d, double /*tolerance*/, double* achieved) const {
  if (achieved != nullptr) *achieved = 0.0;
  const PCURVE* p = getDef();
  if (p == nullptr) return QIROBSplineDef2D();
  const pcurve def(p->equation(0));
  // Reversing and reparameterising change a B-spline in place, so the work is done on a copy and
  // the tag's curve stays as it is.
  bs2_curve whole = bs2_curve_copy(def.cur());
  if (whole == nullptr) return QIROBSplineDef2D();
  // The reversal has to come before the subset, because d is given in the direction of the curve,
  // not of its stored B-spline.
  if (def.reversed()) bs2_curve_reverse(whole);
  bs2_curve part = bs2_curve_subset(whole, VELinterval(d.low(), d.high()), VELresabs);
  const QIROBSplineDef2D out = bs2CurveToBSplineDef(part != nullptr ? part : whole, def.offset());
  bs2_curve_delete(part);
  bs2_curve_delete(whole);
  return out;
}
