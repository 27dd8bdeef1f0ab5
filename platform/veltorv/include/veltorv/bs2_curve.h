#pragma once
// 2D B-spline curves of the kernel (curves in a surface's parameter space) behind an opaque
// handle, with the same ownership and bad-input rules as bs3_curve.h.
#include "veltorv/VELinterval.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/VELpar_transf.h"
#include "veltorv/VELpar_vec.h"
#include "veltorv/VELposition.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs_form.h"
#include "veltorv/veltorv_export.h"

// A curve from control points given as positions (x = u, y = v; z must be 0) and the full knot
// vector; the other rules are those of bs3_curve_from_ctrlpts.
VELTORV_EXPORT bs2_curve bs2_curve_from_ctrlpts(int degree, int rational, int closed, int periodic,
                                                int num_ctrlpts, const VELposition ctrlpts[],
                                                const double weights[], double ctrlpt_tol,
                                                int num_knots, const double knots[],
                                                double knot_tol);
// The same from parameter points.
VELTORV_EXPORT bs2_curve bs2_curve_from_par_pos(int degree, int rational, int closed, int periodic,
                                                int num_ctrlpts, const VELpar_pos ctrlpts[],
                                                const double weights[], double ctrlpt_tol,
                                                int num_knots, const double knots[],
                                                double knot_tol);
// The exact degree-1 segment from p0 (at t0) to p1 (at t1).
VELTORV_EXPORT bs2_curve bs2_curve_make_line(const VELpar_pos& p0, const VELpar_pos& p1, double t0,
                                             double t1);
// Cubic interpolation through the points at the given increasing parameters; a non-zero start or
// end derivative is imposed.
VELTORV_EXPORT bs2_curve bs2_curve_interp_knots(int num_pts, const VELpar_pos pts[],
                                                const double params[], const VELpar_vec& start_deriv,
                                                const VELpar_vec& end_deriv);

VELTORV_EXPORT bs2_curve bs2_curve_copy(bs2_curve cur);
VELTORV_EXPORT void bs2_curve_delete(bs2_curve& cur);

VELTORV_EXPORT void bs2_curve_eval(double t, bs2_curve cur, VELpar_pos& pos, VELpar_vec* d1 = nullptr,
                                   VELpar_vec* d2 = nullptr);
VELTORV_EXPORT VELpar_pos bs2_curve_position(double t, bs2_curve cur);
// Position and nd derivatives, one-sided at knots: side -1 from below, +1 from above, 0 either
// (above where both exist). Returns the number of derivatives computed.
VELTORV_EXPORT int bs2_curve_evaluate(double t, bs2_curve cur, VELpar_pos& pos, VELpar_vec* derivs,
                                      int nd, int side = 0);

VELTORV_EXPORT VELinterval bs2_curve_range(bs2_curve cur);
VELTORV_EXPORT double bs2_curve_period(bs2_curve cur);
VELTORV_EXPORT void bs2_curve_reparam(double t0, double t1, bs2_curve cur);
VELTORV_EXPORT void bs2_curve_reverse(bs2_curve cur);
VELTORV_EXPORT bs2_curve bs2_curve_subset(bs2_curve cur, const VELinterval& range, double tol = 0.0,
                                          double* fit = nullptr);
VELTORV_EXPORT bs2_curve bs2_curve_split(bs2_curve& cur, double t);
VELTORV_EXPORT bs2_curve bs2_curve_join(bs2_curve first, bs2_curve second);
// Maps every control point through the parameter transformation (u * u_factor + u_shift, ...).
VELTORV_EXPORT void bs2_curve_par_trans(bs2_curve cur, const VELpar_transf& t);
// Shifts every control point.
VELTORV_EXPORT void bs2_curve_shift(bs2_curve cur, const VELpar_vec& offset);

VELTORV_EXPORT bs_form bs2_curve_form(bs2_curve cur);
VELTORV_EXPORT int bs2_curve_open(bs2_curve cur);
// 1 when the end points coincide within VELresabs (whatever the stored form).
VELTORV_EXPORT int bs2_curve_closed(bs2_curve cur);
VELTORV_EXPORT int bs2_curve_periodic(bs2_curve cur);
VELTORV_EXPORT void bs2_curve_set_open(bs2_curve cur);
VELTORV_EXPORT int bs2_curve_set_closed(bs2_curve cur);
VELTORV_EXPORT int bs2_curve_set_periodic(bs2_curve cur);
VELTORV_EXPORT bs_form bs2_curve_determine_form(bs2_curve cur);

VELTORV_EXPORT int bs2_curve_degree(bs2_curve cur);
VELTORV_EXPORT int bs2_curve_rational(bs2_curve cur);
VELTORV_EXPORT int bs2_curve_num_ctrlpts(bs2_curve cur);
VELTORV_EXPORT void bs2_curve_knots(bs2_curve cur, int& num_knots, double*& knots);
VELTORV_EXPORT void bs2_curve_to_array(bs2_curve cur, int& dim, int& degree, int& rational,
                                       int& num_ctrlpts, VELpar_pos*& ctrlpts, double*& weights,
                                       int& num_knots, double*& knots);
VELTORV_EXPORT int bs2_curve_set_ctrlpt(bs2_curve cur, int i, const VELpar_pos& pt,
                                        double weight = 1.0);

// Box of the control polygon, grown by tol.
VELTORV_EXPORT VELpar_box bs2_curve_box(bs2_curve cur, double tol = 0.0);
