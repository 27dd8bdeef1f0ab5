#pragma once
// A B-spline of a face's surface, accurate to a tolerance over the face.
#include "veltorv/bs3_surface.h"
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class FACE;

// approx receives a new B-spline surface (owned by the caller) within tol (VELresabs when not
// positive) of the face's surface over the face's parameter box, in the surface's own
// parameters: for a spline whose B-spline is the surface itself, the part of that B-spline over
// the box (exact, rational when it is); for every other surface a non-rational cubic fitted to
// its points. The face is not changed. NullInput for a null face, NotLive for a dead one,
// WrongType for a face without surface, Failed (approx null) when the box is not finite or no
// fit reaches tol.
VELTORV_EXPORT outcome api_accurate_bs3_approximation(FACE* face, bs3_surface& approx,
                                                      double tol = 0.0);
