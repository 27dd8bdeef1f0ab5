#pragma once
// Checks of 3D curves and their B-splines, and the curve's self-intersections they rest on.
// The statuses are those of check_status.h; the lists follow its rules (the caller deletes both).
//
// What is checked, in this order, each only when wanted (or when no list is given):
// - check_too_few_ctrlpts (B-spline check only): fewer control points than degree + 1;
// - check_coincident_ctrlpts (B-spline check only): two neighbouring control points closer than
//   VELresabs;
// - check_irregular: a knot of multiplicity above the degree inside the range, or a parameter
//   where the first derivative vanishes (below 1e-9 of the mean speed over the range); also run,
//   and reported first, when only check_self_intersects is wanted, since the intersection test
//   needs a regular curve;
// - check_bad_form: a closed or periodic form whose ends are apart by more than VELresabs;
// - check_self_intersects: bs3_curve_self_int finds a crossing.
// Lines and ellipses are regular and never meet themselves; other curves are checked through
// their B-spline (an intcurve's own, or a fit within VELresabs).
#include "veltorv/VELposition.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/check_status.h"
#include "veltorv/veltorv_export.h"

class curve;

VELTORV_EXPORT check_status_list* d3_cu_check(const curve* cu, const check_fix& input,
                                              check_fix& result,
                                              const check_status_list* wanted = nullptr,
                                              double tol = VELresabs);
// bs is the B-spline to check; cu, when given, is the curve it belongs to (accepted for callers
// that pass it; the B-spline is what is checked).
VELTORV_EXPORT check_status_list* bs3_curve_check(bs3_curve bs, const curve* cu,
                                                  const check_fix& input, check_fix& result,
                                                  const check_status_list* wanted = nullptr);

// One self-intersection: the curve's points at param1 < param2 coincide (within the tolerance
// asked) at point. Records are linked; the caller deletes them with delete_list.
struct VELTORV_EXPORT curve_curve_int {
  double param1 = 0.0;
  double param2 = 0.0;
  VELposition point;
  curve_curve_int* next = nullptr;

  static void delete_list(curve_curve_int*& head);
};

// The places where the B-spline meets itself closer than tol (VELresabs when tol <= 0), in
// increasing param1, each crossing once. The ends of a closed curve meeting at its seam are not
// a crossing. The search cuts the curve into pieces that turn by less than a right angle (such a
// piece and its neighbour cannot meet again) and measures every other pair of pieces whose boxes
// overlap with OCCT's curve-curve extrema. Null when there is none (or for a null curve).
VELTORV_EXPORT curve_curve_int* bs3_curve_self_int(bs3_curve bs, double tol = VELresabs);
