/*
 * Describes a B-spline surface by two knot partitions, a net of weighted points, periodicity and
 * poles. One constructor takes finished objects, the other reads plain arrays; neither reports bad
 * input. isDefined afterwards checks that net and knots fit together.
 */
#include "qirogeometry/QIROBSplineNetDef3D.h"

#include <cstddef>

#include "qirobase/Gk_Def.h"

namespace {
Gk_Partition makePartition(int degree, int n, const double* knots, const int* multiplicities) {
  // A start is clamped when its first knot occurs more than degree times, so 4 times for a cubic.
  // Without multiplicities it counts as unclamped.
  const bool clampedStart = n > 0 && multiplicities != nullptr && multiplicities[0] > degree;
  return Gk_Partition(degree, knots, multiplicities, n, clampedStart, Gk_Def::FuzzKnot);
}

int knotCount(const Gk_Partition& partition) {
  // Counts repeated knots individually, as the size rule in isDefined requires.
  return static_cast<int>(partition.knotList(true).size());
}
}  // namespace

QIROBSplineNetDef3D::QIROBSplineNetDef3D(const Gk_Partition& uPartition,
                                         const Gk_Partition& vPartition,
                                         const QIROPolygonNetWeight3D& net, bool uPeriodic,
                                         bool vPeriodic, Pole uPole, Pole vPole, bool flag)
    : uPartition_(uPartition),
      vPartition_(vPartition),
      net_(net),
      uPeriodic_(uPeriodic),
      vPeriodic_(vPeriodic),
      uPole_(uPole),
      vPole_(vPole),
      flag_(flag),
      rational_(net.hasWeights()) {}

QIROBSplineNetDef3D::QIROBSplineNetDef3D(int uDegree, int vDegree, int nu, int nv,
                                         const double* controlPoints, const double* weights,
                                         int nuKnots, const double* uKnots,
                                         const int* uMultiplicities, int nvKnots,
                                         const double* vKnots, const int* vMultiplicities,
                                         bool uPeriodic, bool vPeriodic, bool flag)
    : uPartition_(makePartition(uDegree, nuKnots, uKnots, uMultiplicities)),
      vPartition_(makePartition(vDegree, nvKnots, vKnots, vMultiplicities)),
      uPeriodic_(uPeriodic),
      vPeriodic_(vPeriodic),
      flag_(flag) {
  // Bad counts or missing points leave the net empty. A null controlPoints is accepted if either
  // count is zero, since nothing is read then.
  if (nu < 0 || nv < 0 || (controlPoints == nullptr && nu > 0 && nv > 0)) return;
  for (int iu = 0; iu < nu; ++iu) {
    QIROPolygonWeight3D row;
    for (int iv = 0; iv < nv; ++iv) {
      // Points are stored row by row with v running fastest: for nv = 3, iu = 1 and iv = 2 give
      // index 5, so the coordinates start at double 15. The wide type keeps the product from
      // overflowing int.
      const std::ptrdiff_t index =
          static_cast<std::ptrdiff_t>(iu) * static_cast<std::ptrdiff_t>(nv) + iv;
      const double* p = controlPoints + 3 * index;
      const double w = weights != nullptr ? weights[index] : 1.0;
      row.append(QIROWeightPoint3D(QIROPoint3D(p[0], p[1], p[2]), w, true));
    }
    net_.append(row);
  }
  rational_ = weights != nullptr;
}

bool QIROBSplineNetDef3D::isDefined() const {
  if (uSize() < 2 || vSize() < 2 || !net_.isRectangular()) return false;
  if (uDegree() < 1 || vDegree() < 1) return false;
  // Each direction needs points + degree + 1 knots: 7 points of degree 3 take 11.
  return knotCount(uPartition_) == uSize() + uDegree() + 1 &&
         knotCount(vPartition_) == vSize() + vDegree() + 1;
}
