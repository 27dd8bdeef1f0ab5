/*
 * Holds a centre and three axis vectors as given, without checking their independence.
 */
#include "qirogeometry/Gk_Ellipsoid3Def.h"

Gk_Ellipsoid3Def::Gk_Ellipsoid3Def(const QIROPoint3D& centre, const QIROPoint3D& axis1,
                                   const QIROPoint3D& axis2, const QIROPoint3D& axis3)
    : centre_(centre), axis1_(axis1), axis2_(axis2), axis3_(axis3) {}
