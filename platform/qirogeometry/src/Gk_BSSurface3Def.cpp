/*
 * Wraps a B-spline net as a surface definition, stored unchanged.
 */
#include "qirogeometry/Gk_BSSurface3Def.h"

Gk_BSSurface3Def::Gk_BSSurface3Def(const QIROBSplineNetDef3D& net) : net_(net) {}
