/*
 * Copies a kernel B-spline out into plain arrays, builds the framework's knot partition and
 * weighted polygon from them and frees the arrays before returning.
 */
#include "tplgy/tv_bsplinedef.h"

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "util/tv_pt3.h"

namespace xtorv2k::detail {

QIROBSplineDef3D toBSplineDef3D(bs3_curve cur) {
  int dim = 0, degree = 0, rational = 0, numCtrl = 0, numKnots = 0;
  VELposition* ctrl = nullptr;
  double* weights = nullptr;
  double* knots = nullptr;
  bs3_curve_to_array(cur, dim, degree, rational, numCtrl, ctrl, weights, numKnots, knots);
  // For degree 3, knots[1] to knots[3] must equal knots[0]; numKnots > degree keeps that last
  // index inside the array.
  bool clampedStart = knots != nullptr && numKnots > degree;
  for (int i = 1; clampedStart && i <= degree; ++i) {
    clampedStart = Gk_Func::equal(knots[i], knots[0], bs3_curve_knottol());
  }
  const Gk_Partition partition(degree, knots, numKnots, clampedStart, Gk_Def::FuzzKnot);
  QIROPolygonWeight3D polygon;
  for (int i = 0; i < numCtrl && ctrl != nullptr; ++i) {
    // A non-rational curve gets weight 1.0 at each control point.
    const double w = rational != 0 && weights != nullptr ? weights[i] : 1.0;
    polygon.append(QIROWeightPoint3D(Tv_Pt3(ctrl[i]), w, true));
  }
  const bool periodic = bs3_curve_periodic(cur) == 1;
  delete[] ctrl;
  delete[] weights;
  delete[] knots;
  return QIROBSplineDef3D(partition, polygon, periodic);
}

}  // namespace xtorv2k::detail
