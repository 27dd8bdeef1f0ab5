#include "qirogeometry/QIROBSplineDef2D.h"

#include <algorithm>

#include "qirobase/Gk_Def.h"

QIROBSplineDef2D::QIROBSplineDef2D(const Gk_Partition& partition,
                                   const QIROPolygonWeight2D& polygon, bool periodic)
    : QIROBSplineDef(partition, periodic), polygon_(polygon), rational_(polygon.hasWeights()) {}

QIROBSplineDef2D::QIROBSplineDef2D(int degree, int n, const double* controlPoints, int nKnots,
                                   const double* knots, const int* multiplicities,
                                   const double* weights, bool periodic)
    : QIROBSplineDef(
          Gk_Partition(degree, knots, multiplicities, nKnots,
                       nKnots > 0 && multiplicities != nullptr && multiplicities[0] > degree,
                       Gk_Def::FuzzKnot),
          periodic) {
  if (n < 0 || (controlPoints == nullptr && n > 0)) return;
  for (int i = 0; i < n; ++i) {
    const double* p = controlPoints + 2 * static_cast<std::ptrdiff_t>(i);
    const double w = weights != nullptr ? weights[i] : 1.0;
    polygon_.append(QIROWeightPoint2D(QIROPoint2D(p[0], p[1]), w, true));
  }
  rational_ = weights != nullptr;
}

QIROBSplineDef2D::~QIROBSplineDef2D() = default;

bool QIROBSplineDef2D::isDefined() const {
  const int n = numberOfControlPoints();
  if (n < 2 || degree() < 1) return false;
  const int knotCount = static_cast<int>(getPartition().knotList(true).size());
  return knotCount == n + degree() + 1;
}

void QIROBSplineDef2D::reverseControlPoints() {
  std::reverse(polygon_.begin(), polygon_.end());
}
