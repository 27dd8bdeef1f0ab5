/*
 * The 3D counterpart of the 2D definition: a weighted control polygon over the knots of the base
 * class, with validity left to isDefined.
 */
#include "qirogeometry/QIROBSplineDef3D.h"

#include <algorithm>

#include "detail/bspline_def_arrays.h"

using namespace qirogeometry::detail;

QIROBSplineDef3D::QIROBSplineDef3D(const Gk_Partition& partition,
                                   const QIROPolygonWeight3D& polygon, bool periodic)
    : QIROBSplineDef(partition, periodic), polygon_(polygon), rational_(polygon.hasWeights()) {}

QIROBSplineDef3D::QIROBSplineDef3D(int degree, int n, const double* controlPoints, int nKnots,
                                   const double* knots, const int* multiplicities,
                                   const double* weights, bool periodic)
    : QIROBSplineDef(partitionFromArrays(degree, knots, multiplicities, nKnots), periodic) {
  // Coordinates are read three per point, so controlPoints must hold 3 * n doubles and weights, if
  // given, n.
  const bool read = appendControlPoints(
      polygon_, n, 3, controlPoints, weights, [](const double* p, double w) {
        return QIROWeightPoint3D(QIROPoint3D(p[0], p[1], p[2]), w, true);
      });
  // Passing weights makes the curve rational even if they are all 1. After a failed read rational_
  // is left alone.
  if (read) rational_ = weights != nullptr;
}

QIROBSplineDef3D::~QIROBSplineDef3D() = default;

bool QIROBSplineDef3D::isDefined() const {
  return makesCurve(*this);
}

void QIROBSplineDef3D::reverseControlPoints() {
  std::reverse(polygon_.begin(), polygon_.end());
}
