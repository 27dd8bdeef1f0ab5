#pragma once
// A parameter curve fitted to a 3D curve lying on a surface.
#include "veltorv/VELinterval.h"
#include "veltorv/VELpar_vec.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/veltorv_export.h"

class curve;
class surface;

// The 2D B-spline of cu over range on sf, parameterised by cu's own parameter, projected as
// bs2_curve_for_curve_on_surf projects it within requested_fit (<= 0 means VELresfit). fit
// receives the largest deviation found; second receives 0 (callers pass a second value out of
// habit); offset receives the shift still to be applied to put the curve in place, which is
// always (0, 0): the curve starts in the surface's principal range where the 3D curve starts.
// Null, with fit, second and offset untouched, where the projection gives nothing.
VELTORV_EXPORT bs2_curve fit_pcurve_bs2(const curve& cu, const VELinterval& range, const surface& sf,
                                        double requested_fit, double& fit, double& second, VELpar_vec& offset);
