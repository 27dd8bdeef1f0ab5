#pragma once
// Further operations on 3D B-spline curves that the import's repairs use: making two curves
// compatible, removing surplus knots, setting the form from the geometry, the plane of a planar
// curve and the end tangents. Ownership and bad-input rules are those of bs3_curve.h.
#include "veltorv/VELposition.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VELunit_vector.h"
#include "veltorv/VELvector.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/check_status.h"
#include "veltorv/veltorv_export.h"

// Gives both curves the same degree (the higher one, by exact degree elevation) and the same knot
// vector (each curve gets the other's knots by exact knot insertion), so that their control
// points correspond one to one. Both must run over the same range (within the knot tolerance);
// answers 1 when done, 0 (nothing changed) for a null curve or different ranges.
VELTORV_EXPORT int bs3_curve_compat(bs3_curve a, bs3_curve b);

// Removes the interior knots that the curve does not need: those whose removal (one multiplicity
// at a time, by OCCT's knot removal) keeps the curve within VELresabs, or within fix.fit_tol when
// that is smaller. Answers the number of knots removed (counted with multiplicity).
VELTORV_EXPORT int bs3_curve_fix_extra_knots(bs3_curve cur, const check_fix& fix = check_fix());

// Removes control points that lie closer than fix.fit_tol (VELresabs when that is not positive)
// to their neighbour, by removing interior knots as far as that keeps the curve, parameterisation
// included, within the same tolerance. Answers how many control points went; a coincidence that
// no such removal clears stays. result is left as it is.
VELTORV_EXPORT int bs3_curve_fix_coi_verts(bs3_curve cur, const check_fix& fix, check_fix& result);
// The number of neighbouring control points closer than tol (VELresabs when not positive).
VELTORV_EXPORT int bs3_curve_coincident_ctrlpts(bs3_curve cur, double tol = VELresabs);
// The fit tolerance that a curve through the num_pts points may be held to: tol, or VELresabs
// when tol is smaller; 0.0 for fewer than two points or a point or tolerance that is not finite.
VELTORV_EXPORT double bs3_curve_set_fitol(int num_pts, const VELposition pts[], double tol);
// Sets the form from the geometry (bs3_curve_determine_form under the name callers use).
VELTORV_EXPORT bs_form bs3_curve_set_form(bs3_curve cur);

// 1 when every control point lies within tol of one plane, with its unit normal; 0 otherwise
// (normal unchanged). A curve whose points lie on one line (or at one point) gives 1 with a zero
// normal: every plane through the line holds it.
VELTORV_EXPORT int bs3_curve_planar(bs3_curve cur, VELvector& normal, double tol = VELresabs);

// The unit tangent at the start and at the end (one-sided, in the curve's direction); the zero
// vector where the derivative vanishes.
VELTORV_EXPORT VELunit_vector bs3_curve_start_tangent(bs3_curve cur);
VELTORV_EXPORT VELunit_vector bs3_curve_end_tangent(bs3_curve cur);

// The 2D curve lifted to z = 0 (bs3_curve_from_bs2 under the name callers use).
inline bs3_curve bs2_curve_to_bs3_curve(bs2_curve cur) { return bs3_curve_from_bs2(cur); }
