/*
 * Keeps the knots and periodicity shared by the 2D and 3D definitions, which supply the control
 * points.
 */
#include "qirogeometry/QIROBSplineDef.h"

#include "detail/mapped_geometry.h"
#include "qirogeometry/Gk_LinMap.h"

QIROBSplineDef::QIROBSplineDef(const Gk_Partition& partition, bool periodic)
    : partition_(partition), periodic_(periodic) {}

QIROBSplineDef::~QIROBSplineDef() = default;

bool QIROBSplineDef::isClampedEnds() const {
  const int n = partition_.n_brk();
  if (n < 2) return false;
  // The end is clamped when its multiplicity exceeds the degree: at least 4 for a cubic.
  return partition_.isClampedStart() && partition_.multiplicity(n - 1) > partition_.degree();
}

void QIROBSplineDef::apply(const Gk_LinMap& map) {
  if (!map.isRegular()) return;
  partition_ = qirogeometry::detail::mapPartition(partition_, map.inverse());
  // Points must turn with the knots, or the curve would change shape.
  if (map.scale() < 0.0) reverseControlPoints();
}
