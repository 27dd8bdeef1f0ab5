/*
 * Supplies handlers that do nothing for each kind of surface definition and for the default case.
 * A kind whose handler is left as here is passed over silently, and the specific handlers do not
 * fall back to doDefaultCallback.
 */
#include "qirogeometry/Gk_SurfaceCallback3.h"

Gk_SurfaceCallback3::Gk_SurfaceCallback3() = default;

Gk_SurfaceCallback3::~Gk_SurfaceCallback3() = default;

void Gk_SurfaceCallback3::doCallback(const Gk_Plane3Def&, bool) {}

void Gk_SurfaceCallback3::doCallback(const Gk_Ellipsoid3Def&, bool) {}

void Gk_SurfaceCallback3::doCallback(const Gk_Cone3Def&, bool) {}

void Gk_SurfaceCallback3::doCallback(const Gk_Torus3Def&, bool) {}

void Gk_SurfaceCallback3::doCallback(const Gk_BSSurface3Def&, bool) {}

void Gk_SurfaceCallback3::doCallback(const Gk_SpunSurface3Def&, bool) {}

void Gk_SurfaceCallback3::doCallback(const Gk_OffsetSurface3Def&, bool) {}

void Gk_SurfaceCallback3::doCallback(const Gk_SweptSurface3Def&, bool) {}

void Gk_SurfaceCallback3::doDefaultCallback(const Gk_BaseSurface3*) {}
