#pragma once
// B-spline surfaces of the kernel behind an opaque handle, with the ownership and bad-input rules
// of bs3_curve.h. Control points are numbered u-major: point (i, j) is number i * num_v + j.
// Reads from several threads are safe (projection keeps a per-surface sample grid made once).
#include "veltorv/VELbox.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/VELpar_transf.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VELvector.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs_form.h"
#include "veltorv/veltorv_export.h"

class bs3_surf_def;
typedef bs3_surf_def* bs3_surface;

class surface;

VELTORV_EXPORT double bs3_surface_knottol();

// A surface from its control net (num_u * num_v points, u-major) and full knot vectors.
// form_u / form_v: 0 open, 1 closed, 2 periodic, -1 "find out" (set from the geometry); a
// closed or periodic form the net does not support becomes open. pole_u / pole_v are bit masks
// of collapsed boundary rows (bit 1 low end, bit 2 high end); they are checked against the net
// with ctrlpt_tol and kept only where true. rational_u or rational_v asks for weights.
VELTORV_EXPORT bs3_surface bs3_surface_from_ctrlpts(
    int degree_u, int rational_u, int form_u, int pole_u, int num_u, int degree_v, int rational_v,
    int form_v, int pole_v, int num_v, const VELposition ctrlpts[], const double weights[],
    double ctrlpt_tol, int num_knots_u, const double knots_u[], int num_knots_v,
    const double knots_v[], double knot_tol);
// A B-spline approximation of the part of the surface inside the 3D box, within requested_fit
// (a fit <= 0 means VELresabs). Planes and splines come out exact; other kinds are interpolated
// on a grid of their own parameters, refined until the deviation at cell middles is within the
// fit. The B-spline's parameters equal the surface's, so *par_trans (when given) is set to the
// identity. *actual_fit receives the deviation found. Null for an empty or non-finite box.
VELTORV_EXPORT bs3_surface bs3_surface_make_sur(const surface& sur, const VELbox& region,
                                                double requested_fit, VELpar_transf* par_trans = nullptr,
                                                double* actual_fit = nullptr);
// The same over a parameter box of the surface (finite in both directions).
VELTORV_EXPORT bs3_surface bs3_surface_make_sur_par(const surface& sur, const VELpar_box& range,
                                                    double requested_fit,
                                                    double* actual_fit = nullptr);

VELTORV_EXPORT bs3_surface bs3_surface_copy(bs3_surface sur);
VELTORV_EXPORT void bs3_surface_delete(bs3_surface& sur);

// Position, first derivatives (d1[0] = Su, d1[1] = Sv) and second derivatives (d2[0] = Suu,
// d2[1] = Suv, d2[2] = Svv) at uv; periodic directions wrap.
VELTORV_EXPORT void bs3_surface_eval(const VELpar_pos& uv, bs3_surface sur, VELposition& pos,
                                     VELvector* d1 = nullptr, VELvector* d2 = nullptr);
VELTORV_EXPORT VELposition bs3_surface_position(const VELpar_pos& uv, bs3_surface sur);
// Position and derivatives up to order nd (at most 2) into a flat array (Su, Sv, Suu, Suv, Svv),
// one-sided at knot lines by quadrant: 0 above in u and v, 1 below in u, 2 below in both,
// 3 below in v. Returns the order computed.
VELTORV_EXPORT int bs3_surface_evaluate(const VELpar_pos& uv, bs3_surface sur, VELposition& pos,
                                        VELvector* derivs, int nd, int quadrant = 0);

VELTORV_EXPORT VELpar_box bs3_surface_range(bs3_surface sur);
VELTORV_EXPORT VELinterval bs3_surface_range_u(bs3_surface sur);
VELTORV_EXPORT VELinterval bs3_surface_range_v(bs3_surface sur);
VELTORV_EXPORT void bs3_surface_reparam_u(double u0, double u1, bs3_surface sur);
VELTORV_EXPORT void bs3_surface_reparam_v(double v0, double v1, bs3_surface sur);
// Reverses one direction: [a, b] becomes [-b, -a].
VELTORV_EXPORT void bs3_surface_reverse_u(bs3_surface sur);
VELTORV_EXPORT void bs3_surface_reverse_v(bs3_surface sur);
// Swaps the u and v directions.
VELTORV_EXPORT void bs3_surface_swap_uv(bs3_surface sur);
VELTORV_EXPORT void bs3_surface_trans(bs3_surface sur, const VELtransf& t);
// A new surface over the parameter box (knot insertion); null when the box reaches past the range.
VELTORV_EXPORT bs3_surface bs3_surface_subset(bs3_surface sur, const VELpar_box& range);

VELTORV_EXPORT bs_form bs3_surface_form_u(bs3_surface sur);
VELTORV_EXPORT bs_form bs3_surface_form_v(bs3_surface sur);
VELTORV_EXPORT int bs3_surface_closed_u(bs3_surface sur);
VELTORV_EXPORT int bs3_surface_closed_v(bs3_surface sur);
VELTORV_EXPORT int bs3_surface_periodic_u(bs3_surface sur);
VELTORV_EXPORT int bs3_surface_periodic_v(bs3_surface sur);
VELTORV_EXPORT void bs3_surface_set_open_u(bs3_surface sur);
VELTORV_EXPORT void bs3_surface_set_open_v(bs3_surface sur);
VELTORV_EXPORT int bs3_surface_set_closed_u(bs3_surface sur);
VELTORV_EXPORT int bs3_surface_set_closed_v(bs3_surface sur);
VELTORV_EXPORT int bs3_surface_set_periodic_u(bs3_surface sur);
VELTORV_EXPORT int bs3_surface_set_periodic_v(bs3_surface sur);
// Sets the form of one direction from the geometry (as bs3_curve_determine_form, row by row).
VELTORV_EXPORT bs_form bs3_surface_determine_form_u(bs3_surface sur);
VELTORV_EXPORT bs_form bs3_surface_determine_form_v(bs3_surface sur);
// Collapsed boundary rows: bit 1 when every control point of the low-end row (u = low for
// poles_u) coincides within VELresabs, bit 2 for the high end.
VELTORV_EXPORT int bs3_surface_poles_u(bs3_surface sur);
VELTORV_EXPORT int bs3_surface_poles_v(bs3_surface sur);

VELTORV_EXPORT int bs3_surface_degree_u(bs3_surface sur);
VELTORV_EXPORT int bs3_surface_degree_v(bs3_surface sur);
VELTORV_EXPORT int bs3_surface_rational_u(bs3_surface sur);
VELTORV_EXPORT int bs3_surface_rational_v(bs3_surface sur);
// Numbers of control points in u and in v.
VELTORV_EXPORT int bs3_surface_ncu(bs3_surface sur);
VELTORV_EXPORT int bs3_surface_ncv(bs3_surface sur);
// Numbers of knots of the full knot vectors (num_u + degree_u + 1); with distinct non-zero the
// number of distinct knots.
VELTORV_EXPORT int bs3_surface_nku(bs3_surface sur, int distinct = 0);
VELTORV_EXPORT int bs3_surface_nkv(bs3_surface sur, int distinct = 0);
// Knot i counted from the knot where the parameter range starts, that is knot degree + i of the
// full vector, so that the range runs from knot 0 to knot (count - 2 degree - 1) with the count of
// bs3_surface_nku/nkv; with distinct non-zero, knot i of the distinct knots. NaN out of range.
VELTORV_EXPORT double bs3_surface_ij_knu(bs3_surface sur, int i, int distinct = 0);
VELTORV_EXPORT double bs3_surface_ij_knv(bs3_surface sur, int i, int distinct = 0);
VELTORV_EXPORT void bs3_surface_knots_u(bs3_surface sur, int& num_knots, double*& knots);
VELTORV_EXPORT void bs3_surface_knots_v(bs3_surface sur, int& num_knots, double*& knots);
// Control point (i, j) and its weight (1 when not rational). Answers false out of range.
VELTORV_EXPORT bool bs3_surface_ij_ctrlpt(bs3_surface sur, int i, int j, VELposition& pt,
                                          double& weight);
VELTORV_EXPORT void bs3_surface_control_points(bs3_surface sur, int& num_u, int& num_v,
                                               VELposition*& pts);
// Everything at once. dim is 3; form 0 open, 1 closed, 2 periodic; pole masks as above; weights
// null unless rational. The last argument is accepted for callers that pass it and not used.
VELTORV_EXPORT void bs3_surface_to_array(bs3_surface sur, int& dim, int& rational_u,
                                         int& rational_v, int& form_u, int& form_v, int& pole_u,
                                         int& pole_v, int& num_u, int& num_v, VELposition*& ctrlpts,
                                         double*& weights, int& degree_u, int& num_knots_u,
                                         double*& knots_u, int& degree_v, int& num_knots_v,
                                         double*& knots_v, int unused = 0);

// Box of the control net, grown by tol.
VELTORV_EXPORT VELbox bs3_surface_box(bs3_surface sur, double tol = 0.0);
// Foot of pos on the surface (nearest point within the range; with a guess, the local answer
// nearest the guess, and on a periodic direction the branch nearest the guess). Answers false
// for a null surface or non-finite input.
VELTORV_EXPORT bool bs3_surface_perp(const VELposition& pos, bs3_surface sur, VELposition& foot,
                                     VELpar_pos& uv, const VELpar_pos* guess = nullptr);
VELTORV_EXPORT VELpar_pos bs3_surface_invert(const VELposition& pos, bs3_surface sur,
                                             const VELpar_pos* guess = nullptr);
// Knot lines of one direction where the surface may be only C^(order-1) (multiplicity at least
// degree + 1 - order), inside the range.
VELTORV_EXPORT int bs3_surface_discontinuities_u(bs3_surface sur, int order, double*& params);
VELTORV_EXPORT int bs3_surface_discontinuities_v(bs3_surface sur, int order, double*& params);

// Iso-parameter curves: u_param_line(v) runs in u at constant v, v_param_line(u) runs in v;
// each is parameterised by the running surface parameter. Exact.
VELTORV_EXPORT bs3_curve bs3_curve_u_param_line(bs3_surface sur, double v);
VELTORV_EXPORT bs3_curve bs3_curve_v_param_line(bs3_surface sur, double u);
