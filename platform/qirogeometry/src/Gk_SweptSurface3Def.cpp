/*
 * Stores a profile curve and a sweep vector, both unchecked.
 */
#include "qirogeometry/Gk_SweptSurface3Def.h"

Gk_SweptSurface3Def::Gk_SweptSurface3Def(const QIROCurve3DHandle& profile, const QIROPoint3D& sweep)
    : profile_(profile), sweep_(sweep) {}
