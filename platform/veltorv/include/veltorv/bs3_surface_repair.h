#pragma once
// Repairs of a B-spline surface's control net that leave the surface where it is. Ownership and
// bad-input rules are those of bs3_surface.h.
#include "veltorv/bs3_surface.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/check_status.h"
#include "veltorv/veltorv_export.h"

// Removes rows or columns of the control net that make neighbouring control points coincide
// (closer than fix.fit_tol, VELresabs when that is not positive; whole boundary rows collapsed to
// a pole are no coincidence), by removing interior knots of the surface one multiplicity at a
// time. A removal is kept only when it lowers the number of coincident pairs and the surface,
// parameterisation included, stays within the same tolerance of where it was (checked at samples
// across every span of the old knots, not only by the knot removal's own bound). Answers how many
// rows and columns went; 0 leaves the surface exactly as it was, also when a coincidence stays
// because no such removal clears it. result is left as it is.
VELTORV_EXPORT int bs3_surface_fix_degeneracy(bs3_surface sur, const check_fix& fix, check_fix& result);
// The number of neighbouring control-point pairs of the net closer than tol (VELresabs when not
// positive), along both directions, poles excepted.
VELTORV_EXPORT int bs3_surface_coincident_ctrlpts(bs3_surface sur, double tol = VELresabs);
