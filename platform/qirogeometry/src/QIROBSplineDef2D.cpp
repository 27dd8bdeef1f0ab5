/*
 * Adds a weighted 2D control polygon to the knots of QIROBSplineDef, built either from ready
 * objects or from plain arrays. Construction does not reject bad input, so isDefined has to be
 * asked before use.
 */
#include "qirogeometry/QIROBSplineDef2D.h"

#include <algorithm>

#include "detail/bspline_def_arrays.h"

using namespace qirogeometry::detail;

QIROBSplineDef2D::QIROBSplineDef2D(const Gk_Partition& partition,
                                   const QIROPolygonWeight2D& polygon, bool periodic)
    : QIROBSplineDef(partition, periodic), polygon_(polygon), rational_(polygon.hasWeights()) {}

QIROBSplineDef2D::QIROBSplineDef2D(int degree, int n, const double* controlPoints, int nKnots,
                                   const double* knots, const int* multiplicities,
                                   const double* weights, bool periodic)
    : QIROBSplineDef(partitionFromArrays(degree, knots, multiplicities, nKnots), periodic) {
  const bool read = appendControlPoints(
      polygon_, n, 2, controlPoints, weights, [](const double* p, double w) {
        // The true marks p as plain coordinates, not yet multiplied by the weight w.
        return QIROWeightPoint2D(QIROPoint2D(p[0], p[1]), w, true);
      });
  if (read) rational_ = weights != nullptr;
}

QIROBSplineDef2D::~QIROBSplineDef2D() = default;

bool QIROBSplineDef2D::isDefined() const {
  return makesCurve(*this);
}

// Each point moves with its weight. The knots are not touched here; QIROBSplineDef::apply maps
// them first.
void QIROBSplineDef2D::reverseControlPoints() {
  std::reverse(polygon_.begin(), polygon_.end());
}
