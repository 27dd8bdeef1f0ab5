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

}  // namespace veltorv::detail
