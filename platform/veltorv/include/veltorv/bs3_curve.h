#pragma once
// 3D B-spline curves of the kernel behind an opaque handle. A bs3_curve is owned by whoever made
// it and freed with bs3_curve_delete; functions that return a new bs3_curve hand it to the caller.
// Every function accepts a null handle and answers null, 0, false or an empty value then, and bad
// input (counts, decreasing knots, non-finite values) gives null rather than a crash. Arrays a
// function hands out are allocated with new[] and freed by the caller with delete[].
// Reads of one curve from several threads are safe; changes need exclusive access.
#include "veltorv/VELbox.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VELvector.h"
#include "veltorv/bs_form.h"
#include "veltorv/veltorv_export.h"

class bs3_curve_def;
class bs2_curve_def;
typedef bs3_curve_def* bs3_curve;
typedef bs2_curve_def* bs2_curve;

class curve;
class ellipse;
class straight;

// Knots closer than this count as one knot.
VELTORV_EXPORT double bs3_curve_knottol();

// A curve from its control points and its full knot vector (num_ctrlpts + degree + 1 knots,
// non-decreasing; knots within knot_tol merge). rational asks for the weights (all positive).
// closed or periodic are kept only when the ends meet within ctrlpt_tol; otherwise the curve is
// open. Only dimension 3 is accepted.
VELTORV_EXPORT bs3_curve bs3_curve_from_ctrlpts(int degree, int rational, int closed, int periodic,
                                                int num_ctrlpts, const VELposition ctrlpts[],
                                                const double weights[], double ctrlpt_tol,
                                                int num_knots, const double knots[],
                                                double knot_tol, int dimension = 3);
// The exact degree-1 curve of the line over [t0, t1], parameterised as the line is.
VELTORV_EXPORT bs3_curve bs3_curve_make_str(const straight& line, double t0, double t1,
                                            double requested_fit = 0.0,
                                            double* actual_fit = nullptr);
// The exact rational arc of the ellipse over [t0, t1] (at most one turn). Its parameter runs
// over [t0, t1] but is not the ellipse's angle inside the arc.
VELTORV_EXPORT bs3_curve bs3_curve_make_ell(const ellipse& ell, double t0, double t1,
                                            double requested_fit = 0.0,
                                            double* actual_fit = nullptr);
// A B-spline within requested_fit of the curve over [t0, t1], parameterised over [t0, t1]:
// exact for lines and ellipses, the subset for B-spline curves, otherwise an interpolation
// refined until the deviation at span middles is within the fit (a fit <= 0 means VELresabs).
// *actual_fit receives the deviation found.
VELTORV_EXPORT bs3_curve bs3_curve_make_cur(const curve& cur, double t0, double t1,
                                            double requested_fit, double* actual_fit = nullptr);
// Cubic interpolation through the points at chord-length parameters from 0. A non-zero
// start_dir / end_dir fixes the end tangent direction. periodic makes a closed smooth curve
// (the last point must then differ from the first). *actual_fit is 0: the points are exact.
VELTORV_EXPORT bs3_curve bs3_curve_interp(int num_pts, const VELposition pts[],
                                          const VELvector& start_dir, const VELvector& end_dir,
                                          double fitol, double* actual_fit = nullptr,
                                          int periodic = 0);
// Cubic interpolation through the points at the given increasing parameters. A non-zero
// start_deriv / end_deriv fixes the first derivative at that end.
VELTORV_EXPORT bs3_curve bs3_curve_interp_knots(int num_pts, const VELposition pts[],
                                                const double params[], const VELvector& start_deriv,
                                                const VELvector& end_deriv);
// The 2D curve lifted to z = 0.
VELTORV_EXPORT bs3_curve bs3_curve_from_bs2(bs2_curve cur);

VELTORV_EXPORT bs3_curve bs3_curve_copy(bs3_curve cur);
// Frees the curve and sets the handle to null.
VELTORV_EXPORT void bs3_curve_delete(bs3_curve& cur);

// Position and up to two derivatives at t; a periodic curve wraps t into its range, others
// extrapolate the end spans.
VELTORV_EXPORT void bs3_curve_eval(double t, bs3_curve cur, VELposition& pos,
                                   VELvector* d1 = nullptr, VELvector* d2 = nullptr);
VELTORV_EXPORT VELposition bs3_curve_position(double t, bs3_curve cur);
// Position and nd derivatives into derivs[0 .. nd-1], one-sided at knots; returns the number
// of derivatives computed (0 for a null curve or a non-finite t).
VELTORV_EXPORT int bs3_curve_evaluate(double t, bs3_curve cur, VELposition& pos,
                                      VELvector* derivs, int nd,
                                      evaluate_curve_side side = evaluate_curve_unknown);

VELTORV_EXPORT VELinterval bs3_curve_range(bs3_curve cur);
// Range length of a periodic curve, otherwise 0.
VELTORV_EXPORT double bs3_curve_period(bs3_curve cur);
// Maps the knots linearly onto [t0, t1] (t0 < t1); the shape is unchanged.
VELTORV_EXPORT void bs3_curve_reparam(double t0, double t1, bs3_curve cur);
// Reverses the direction: the range [a, b] becomes [-b, -a] and the point at -t is the old
// point at t.
VELTORV_EXPORT void bs3_curve_reverse(bs3_curve cur);
// A new curve over the interval, exactly the same points (knot insertion). Null when the
// interval is empty, not finite, or reaches past the range by more than the knot tolerance
// (a periodic curve allows any interval of at most one period and wraps across its seam).
// The whole range gives a copy. tol and fit are accepted for callers that pass them; the
// result is exact, so *fit is 0.
VELTORV_EXPORT bs3_curve bs3_curve_subset(bs3_curve cur, const VELinterval& range,
                                          double tol = 0.0, double* fit = nullptr);
// Splits at t strictly inside the range: returns the part below t and leaves the part above t
// in cur. Null (cur unchanged) when t is not inside. A periodic curve is opened at t instead:
// cur then runs from t round to t + period and null is returned.
VELTORV_EXPORT bs3_curve bs3_curve_split(bs3_curve& cur, double t);
// A new curve: first followed by second, whose parameters are shifted to start at first's end.
// The degrees are raised to the larger one. Null when first's end and second's start are
// further apart than VELresabs. The inputs are unchanged.
VELTORV_EXPORT bs3_curve bs3_curve_join(bs3_curve first, bs3_curve second);
// Raises the degree by one without changing the shape.
VELTORV_EXPORT bs3_curve bs3_curve_degree_elevate(bs3_curve cur);
// Applies the transformation to the control points (exact for every affine map).
VELTORV_EXPORT void bs3_curve_trans(bs3_curve cur, const VELtransf& t);

// The stored form.
VELTORV_EXPORT bs_form bs3_curve_form(bs3_curve cur);
VELTORV_EXPORT int bs3_curve_open(bs3_curve cur);
// 1 for a closed or a periodic form.
VELTORV_EXPORT int bs3_curve_closed(bs3_curve cur);
VELTORV_EXPORT int bs3_curve_periodic(bs3_curve cur);
VELTORV_EXPORT void bs3_curve_set_open(bs3_curve cur);
// Set only when the ends meet within VELresabs; answers whether the form was set.
VELTORV_EXPORT int bs3_curve_set_closed(bs3_curve cur);
VELTORV_EXPORT int bs3_curve_set_periodic(bs3_curve cur);
// Sets the form from the geometry: periodic when the ends meet with equal first derivatives
// (within VELresabs and VELresnor relative), closed when they only meet, else open.
VELTORV_EXPORT bs_form bs3_curve_determine_form(bs3_curve cur);

VELTORV_EXPORT int bs3_curve_degree(bs3_curve cur);
VELTORV_EXPORT int bs3_curve_rational(bs3_curve cur);
VELTORV_EXPORT int bs3_curve_num_ctrlpts(bs3_curve cur);
VELTORV_EXPORT void bs3_curve_control_points(bs3_curve cur, int& num_pts, VELposition*& pts);
// Weights of a rational curve; a non-rational one gives num 0 and null.
VELTORV_EXPORT void bs3_curve_weights(bs3_curve cur, int& num, double*& weights);
// The full knot vector (num_ctrlpts + degree + 1 values).
VELTORV_EXPORT void bs3_curve_knots(bs3_curve cur, int& num_knots, double*& knots);
// Everything at once; weights is null for a non-rational curve.
VELTORV_EXPORT void bs3_curve_to_array(bs3_curve cur, int& dim, int& degree, int& rational,
                                       int& num_ctrlpts, VELposition*& ctrlpts, double*& weights,
                                       int& num_knots, double*& knots);
// Moves control point i (weight ignored unless rational and positive). Answers success.
VELTORV_EXPORT int bs3_curve_set_ctrlpt(bs3_curve cur, int i, const VELposition& pt,
                                        double weight = 1.0);

// Box of the control polygon (it holds the curve), grown by tol.
VELTORV_EXPORT VELbox bs3_curve_box(bs3_curve cur, double tol = 0.0);
// Arc length over the whole range or over [range.start, range.end] (signed by direction).
VELTORV_EXPORT double bs3_curve_length(bs3_curve cur);
VELTORV_EXPORT double bs3_curve_length(bs3_curve cur, const VELinterval& range);
// Parameter of the curve point nearest to pos (within the range; nearest the guess on a
// periodic curve when one is given).
VELTORV_EXPORT double bs3_curve_invert(const VELposition& pos, double tol, bs3_curve cur,
                                       const double* guess = nullptr);
// The parameter of the nearest control-polygon sample: quick, within a span of the answer.
VELTORV_EXPORT double bs3_curve_estimate_param(bs3_curve cur, const VELposition& pos);
