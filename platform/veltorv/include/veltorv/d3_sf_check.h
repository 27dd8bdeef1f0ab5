#pragma once
// The check of a surface equation, in the vocabulary of check_status.h, and the spline-surface
// message module whose errors the check raises.
#include "veltorv/check_status.h"
#include "veltorv/message_module.h"
#include "veltorv/veltorv_export.h"

class surface;

// Errors of spline surfaces. Code 10: the surface has no B-spline to check.
VELTORV_EXPORT extern message_module veltorv_spline_errmod;
VELTORV_EXPORT int spline_surface_error_number(int code);

// Checks the surface for the statuses in wanted (null: every one it knows) and answers a new list
// of those found, in the order checked, or null. What is looked for, on a grid of the parameter
// range (bounded directions only; an unbounded plane or cone is checked over [-1, 1]):
//   check_irregular: Su x Sv vanishes (relative to |Su| |Sv|) at an inner grid point where the
//     surface does not report a collapsed parameter line;
//   check_bad_closure: a direction whose form is closed or periodic while its boundary rows lie
//     farther apart than input.fit_tol;
//   check_undeclared_pole: a spline boundary row that collapses to a point within input.fit_tol
//     while the surface does not report the parameter line as collapsed.
// Other statuses (self-intersection among them) are not looked for and never reported. result
// is left as it is (nothing is repaired). An empty spline raises spline_surface_error_number(10)
// (sys_error).
VELTORV_EXPORT check_status_list* d3_sf_check(const surface& sf, const check_fix& input, check_fix& result,
                                              const check_status_list* wanted = nullptr);
