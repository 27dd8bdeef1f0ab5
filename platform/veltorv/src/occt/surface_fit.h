#pragma once
// Fitting of B-spline surfaces and curves to geometry known only by evaluation: tensor cubic
// interpolation on a grid of the geometry's own parameters, refined until the deviation at cell
// middles is within the tolerance. The result's parameters equal the geometry's. No OCCT types
// here, so that the equations in src/geom can use it.
#include <functional>

#include "veltorv/VELinterval.h"
#include "veltorv/VELposition.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"

namespace veltorv::detail {

// The true point at (u, v); false when there is none.
using SurfacePoint = std::function<bool(double u, double v, VELposition& pos)>;
using CurvePoint = std::function<bool(double t, VELposition& pos)>;

// Null when the ranges are not finite or the geometry does not evaluate. Otherwise the best fit
// reached (up to 512 intervals a direction); achieved receives its deviation, which may exceed
// tol when the cap was reached. Periodic directions are fitted periodic.
bs3_surface fitSurfaceGrid(const SurfacePoint& point, const VELinterval& u, const VELinterval& v,
                           bool periodicU, bool periodicV, double tol, double& achieved);
bs3_curve fitCurve(const CurvePoint& point, const VELinterval& range, bool periodic, double tol,
                   double& achieved);

}  // namespace veltorv::detail
