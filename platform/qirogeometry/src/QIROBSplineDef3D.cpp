#include "qirogeometry/QIROBSplineDef3D.h"

#include <algorithm>

#include "qirobase/Gk_Def.h"

QIROBSplineDef3D::QIROBSplineDef3D(const Gk_Partition& partition,
                                   const QIROPolygonWeight3D& polygon, bool periodic)
    : QIROBSplineDef(partition, periodic), polygon_(polygon), rational_(polygon.hasWeights()) {}

QIROBSplineDef3D::QIROBSplineDef3D(int degree, int n, const double* controlPoints, int nKnots,
                                   const double* knots, const int* multiplicities,
                                   const double* weights, bool periodic)
    : QIROBSplineDef(
          Gk_Partition(degree, knots, multiplicities, nKnots,
                       nKnots > 0 && multiplicities != nullptr && multiplicities[0] > degree,
                       Gk_Def::FuzzKnot),
          periodic) {
  if (n < 0 || (controlPoints == nullptr && n > 0)) return;
  for (int i = 0; i < n; ++i) {
    const double* p = controlPoints + 3 * static_cast<std::ptrdiff_t>(i);
    const double w = weights != nullptr ? weights[i] : 1.0;
    polygon_.append(QIROWeightPoint3D(QIROPoint3D(p[0], p[1], p[2]), w, true));
  }
  rational_ = weights != nullptr;
}

QIROBSplineDef3D::~QIROBSplineDef3D() = default;

bool QIROBSplineDef3D::isDefined() const {
  const int n = numberOfControlPoints();
  if (n < 2 || degree() < 1) return false;
  const int knotCount = static_cast<int>(getPartition().knotList(true).size());
  return knotCount == n + degree() + 1;
}

void QIROBSplineDef3D::reverseControlPoints() {
  std::reverse(polygon_.begin(), polygon_.end());
}
