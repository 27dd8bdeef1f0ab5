/*
 * Holds the data of a surface swept by turning a profile curve about an axis, given by a point and
 * a direction. The constructor stores everything as passed, without normalising the direction or
 * checking the profile.
 */
#include "qirogeometry/Gk_SpunSurface3Def.h"

Gk_SpunSurface3Def::Gk_SpunSurface3Def(const QIROCurve3DHandle& profile,
                                       const QIROPoint3D& axisPoint,
                                       const QIROPoint3D& axisDirection,
                                       const QIROPoint3D& thirdPoint,
                                       const Gk_Domain& profileDomain)
    : profile_(profile),
      axisPoint_(axisPoint),
      axisDirection_(axisDirection),
      thirdPoint_(thirdPoint),
      profileDomain_(profileDomain) {}
