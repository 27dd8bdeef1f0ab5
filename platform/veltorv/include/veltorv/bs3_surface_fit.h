#pragma once
// Building B-spline surfaces from what callers know of a surface: the collapsed rows of a control
// net, interpolation of a grid of points, a fit to a surface known only by evaluators, and the
// smoothing of small tangent discontinuities. Ownership and bad-input rules are those of
// bs3_surface.h.
#include "veltorv/VELinterval.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELvector.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/veltorv_export.h"

class spline;
class surface;

// Which boundary rows of a u-major net of num_u x num_v points collapse to one point (every point
// of the row within tol of the row's first): for u the rows at the first and last u index, for v
// the columns at the first and last v index. Each answer is 0 (none), 1 (the first), 2 (the last)
// or 3 (both), the bit masks bs3_surface_from_ctrlpts takes. Nets smaller than 2 x 2, a null
// array or non-finite points give 0 and 0.
VELTORV_EXPORT void set_poles(const VELposition ctrlpts[], int num_u, int num_v, double tol,
                              int& pole_u, int& pole_v);

// Evaluators of a surface known only by evaluation, at (u, v), given the caller's data.
typedef VELposition (*bs3_surface_proc_position)(double u, double v, const void* data);
typedef VELvector (*bs3_surface_proc_vector)(double u, double v, const void* data);

// A B-spline within tol (VELresabs when tol <= 0) of the surface that the evaluators describe over
// [u_range] x [v_range], parameterised as the surface is: a cubic interpolation on a grid of its
// own parameters, refined until the deviation at cell middles is within tol (up to 512 intervals
// a direction; *actual_fit receives the deviation reached). A direction whose boundary lines
// meet with equal first derivatives (the u and v evaluators) is fitted periodic. The mixed
// derivative evaluator is accepted for callers that pass one and may be null. Null for infinite
// or empty ranges, a null position evaluator, or a surface that gives non-finite points.
VELTORV_EXPORT bs3_surface bs3_surface_proc(const VELinterval& u_range, const VELinterval& v_range,
                                            bs3_surface_proc_position position,
                                            bs3_surface_proc_vector du, bs3_surface_proc_vector dv,
                                            bs3_surface_proc_vector duv, const void* data,
                                            double tol, double* actual_fit = nullptr);

// The cubic (lower for fewer than four points a direction) surface through the num_u x num_v
// points (u-major) at the parameters u_params[0 .. num_u - 1] and v_params[0 .. num_v - 1], both
// increasing: exact at every grid point. The end derivative vectors (2 num_v of them for u,
// u_ends[j] at the low and u_ends[num_v + j] at the high end, likewise 2 num_u for v) and the four
// twist vectors are end conditions where they are not zero; zero vectors (or null arrays) leave
// the end free. Null for fewer than two points a direction or parameters that do not increase.
VELTORV_EXPORT bs3_surface bs3_surface_interp_knots(int num_u, int num_v, const VELposition pts[],
                                                    const double u_params[],
                                                    const double v_params[],
                                                    const VELvector u_ends[] = nullptr,
                                                    const VELvector v_ends[] = nullptr,
                                                    const VELvector twists[] = nullptr);

// Removes small tangent discontinuities of the spline at interior knot lines: where the surface
// is continuous across a knot line but not tangent-continuous, with the normals on the two sides
// at most angle_tol (radians) apart, the knot's multiplicity is lowered by knot removal as far as
// the surface stays within dist_tol. Answers 1 with a new surface (owned by the caller) when some
// knot line was smoothed, 0 (smoothed null) when nothing was.
VELTORV_EXPORT int sg_smooth_surface_at_disc(const spline& sur, double dist_tol, double angle_tol,
                                             surface*& smoothed);
