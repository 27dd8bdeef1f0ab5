#pragma once
// The surface at a distance from another along its normal, as a surface the kernel holds whole:
// offsets of planes, spheres, cylinders, cones and tori are surfaces of the same kind (a plane
// moved, a sphere or torus with its radius changed, a cone or cylinder with its base moved out);
// any other surface gives a spline fitted to its offset points over the parameter box.
#include "veltorv/VELbox.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/veltorv_export.h"

class surface;

// A new surface (the caller's) at distance d along base's true normal, or null with err set to
// 1 when there is none: an offset that collapses a sphere, cylinder, cone or torus through its
// axis or centre, or a spline base whose fit fails. range is the part of base's parameters a
// fitted offset covers (the base's own range where that is finite, when range is empty or not
// finite). The box, the integer arguments and the pointer arguments are accepted for callers
// that pass the kernel's usual values and are not used.
VELTORV_EXPORT surface* offset_surface(const surface& base, const VELbox& box, double d, int& err,
                                       const void* options = nullptr, void* unused1 = nullptr,
                                       int unused2 = 0, const VELpar_box& range = VELpar_box(),
                                       int unused3 = 0, void* faces = nullptr);
