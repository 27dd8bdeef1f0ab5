/*
 * Holds a plane's origin and axes as given and derives the unit normal from them. Parallel or zero
 * axes yield no normal, which makes the plane undefined.
 */
#include "qirogeometry/Gk_Plane3Def.h"

#include <cmath>

Gk_Plane3Def::Gk_Plane3Def(const QIROPoint3D& origin, const QIROPoint3D& uAxis,
                           const QIROPoint3D& vAxis)
    : origin_(origin), uAxis_(uAxis), vAxis_(vAxis) {}

QIROPoint3D Gk_Plane3Def::getNormal() const {
  QIROPoint3D normal = uAxis_.VectorProduct(vAxis_);
  if (!normal.Normalize()) return QIROPoint3D();
  return normal;
}

bool Gk_Plane3Def::isDefined() const {
  return std::isfinite(origin_.Length()) && getNormal().Length() > 0.0;
}
