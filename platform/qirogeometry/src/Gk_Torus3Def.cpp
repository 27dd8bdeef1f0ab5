/*
 * Stores a torus as centre, axis, major vector and minor radius; the sign of the major radius is a
 * separate flag.
 */
#include "qirogeometry/Gk_Torus3Def.h"

Gk_Torus3Def::Gk_Torus3Def(const QIROPoint3D& centre, const QIROPoint3D& axis,
                           const QIROPoint3D& majorVector, double minorRadius,
                           bool isMajorRadiusNonNegative)
    : centre_(centre),
      axis_(axis),
      majorVector_(majorVector),
      minorRadius_(minorRadius),
      majorNonNegative_(isMajorRadiusNonNegative) {}
