#pragma once
// Numerical helpers shared by the curve and surface equations: arc length by adaptive
// Gauss-Legendre quadrature and Newton foot-point iterations.
#include <functional>
#include <vector>

#include "veltorv/VELposition.h"
#include "veltorv/VELvector.h"

namespace veltorv::detail {

using SpeedFunction = std::function<double(double)>;
// Position, first and second derivative at t.
using CurveEvaluator = std::function<void(double, VELposition&, VELvector&, VELvector&)>;

// The integral of speed over [t0, t1] (signed: negative when t1 < t0), split at the given break
// parameters and refined until two successive estimates agree to about 1e-13 relative.
double integrateSpeed(const SpeedFunction& speed, double t0, double t1,
                      const std::vector<double>& breaks);

// Newton iteration on (C(t) - p) . C'(t) = 0 from t, kept inside [low, high] unless periodic.
// Returns the parameter reached; *distance receives |C(t) - p|.
double curveFoot(const CurveEvaluator& eval, const VELposition& p, double t, double low, double high,
                 bool periodic, double* distance = nullptr);

// One step towards the foot of a point p on a surface, taken at a surface point whose offset from
// p is r, with first derivatives d1 (Su, Sv) and second d2 (Suu, Suv, Svv): Newton on the two
// foot equations (fu = r . Su = 0, fv = r . Sv = 0) where the distance is convex there, else
// steepest descent scaled by the first fundamental form. a, b, c are the entries of the foot
// equations' derivative (uu, uv, vv) and det its determinant; ok is false where the surface has
// no extent (both first derivatives zero).
struct SurfaceFootStep {
  double du = 0.0, dv = 0.0;
  double fu = 0.0, fv = 0.0;
  double a = 0.0, b = 0.0, c = 0.0, det = 0.0;
  bool ok = false;
};
SurfaceFootStep surfaceFootStep(const VELvector& r, const VELvector d1[2], const VELvector d2[3]);

}  // namespace veltorv::detail
