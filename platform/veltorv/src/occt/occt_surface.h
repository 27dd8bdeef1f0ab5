#pragma once
// OCCT surfaces of the same shape as kernel surface equations, for OCCT's algorithms that need
// whole surfaces (intersection). Parameterisations differ from the kernel's: callers map results
// back through the kernel surface's own foot points. Only src/occt/ includes this.
#include <Geom_Surface.hxx>

#include "veltorv/VELbox.h"

class surface;

namespace veltorv::detail {

// Planes, circular cones and cylinders, spheres and doughnut tori become their OCCT kinds,
// splines their B-spline; any other kind (an elliptic cone, a torus with apexes) a B-spline
// fitted within VELresabs over the part of the surface inside region. Null when there is no
// such surface (an empty spline, or a fit that fails).
Handle(Geom_Surface) occtSurface(const surface& sf, const VELbox& region);

}  // namespace veltorv::detail
