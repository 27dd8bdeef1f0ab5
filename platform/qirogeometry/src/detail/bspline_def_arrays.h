#pragma once
// What QIROBSplineDef3D and QIROBSplineDef2D share: reading a source's arrays and the rule for a
// definition that makes a curve.
#include <cstddef>

#include "qirobase/Gk_Def.h"
#include "qirogeometry/Gk_Partition.h"
#include "qirogeometry/QIROBSplineDef.h"

namespace qirogeometry::detail {

// The partition of nKnots distinct knots with their multiplicities; the start counts as clamped
// when the first knot's multiplicity exceeds the degree.
inline Gk_Partition partitionFromArrays(int degree, const double* knots, const int* multiplicities,
                                        int nKnots) {
  return Gk_Partition(degree, knots, multiplicities, nKnots,
                      nKnots > 0 && multiplicities != nullptr && multiplicities[0] > degree,
                      Gk_Def::FuzzKnot);
}

// Appends n weighted points made by makePoint from `dimension` doubles each (weight 1 without
// weights). A negative count, or a null array for a count above 0, appends nothing and answers
// false.
template <class Polygon, class MakePoint>
bool appendControlPoints(Polygon& polygon, int n, int dimension, const double* controlPoints,
                         const double* weights, MakePoint makePoint) {
  if (n < 0 || (controlPoints == nullptr && n > 0)) return false;
  for (int i = 0; i < n; ++i) {
    const double* p = controlPoints + dimension * static_cast<std::ptrdiff_t>(i);
    const double w = weights != nullptr ? weights[i] : 1.0;
    polygon.append(makePoint(p, w));
  }
  return true;
}

// At least two points, and as many knots (counted with their multiplicities) as points +
// degree + 1.
inline bool makesCurve(const QIROBSplineDef& definition) {
  const int n = definition.numberOfControlPoints();
  if (n < 2 || definition.degree() < 1) return false;
  // Counted wide: a bad source may give a degree near the largest int.
  const long long knotCount = static_cast<long long>(definition.getPartition().knotList(true).size());
  return knotCount == static_cast<long long>(n) + definition.degree() + 1;
}

}  // namespace qirogeometry::detail
