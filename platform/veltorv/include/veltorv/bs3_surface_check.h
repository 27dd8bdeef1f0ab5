#pragma once
// The check of a B-spline surface's control net, in the vocabulary of check_status.h (the lists
// follow its rules). What is looked for, each only when wanted (or when no list is given):
// - check_too_few_ctrlpts: fewer control points than degree + 1 in a direction;
// - check_coincident_ctrlpts: two neighbouring control points of a row or a column closer than
//   VELresabs, except inside a boundary row that collapses to one point as a whole (a pole);
// - check_bad_closure: a direction (of at least three rows) whose first and last rows miss each
//   other by more than VELresabs but by at most a hundredth of the step to their neighbouring
//   rows (a closure that is nearly but not quite there), or whose form is closed or periodic while
//   its boundary rows lie farther apart than VELresabs.
#include "veltorv/bs3_surface.h"
#include "veltorv/check_status.h"
#include "veltorv/veltorv_export.h"

class surface;

// sf, when given, is the surface the B-spline belongs to (accepted for callers that pass it).
VELTORV_EXPORT check_status_list* bs3_surface_check(bs3_surface bs, const surface* sf,
                                                    const check_fix& input, check_fix& result,
                                                    const check_status_list* wanted = nullptr);
