/*
 * Measures arc length and finds nearest points for curves and surfaces. integrateSpeed cuts the
 * interval at the breaks and hands each piece to adaptive, which halves it until two gauss
 * estimates agree. curveFoot iterates to a foot point by itself, while surfaceFootStep gives a
 * single step and leaves the loop to its caller.
 */
#include "geom/numerics.h"

#include <algorithm>
#include <cmath>

namespace veltorv::detail {
namespace {
// 10-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr double kNodes[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244,
                              0.8650633666889845, 0.9739065285171717};
constexpr double kWeights[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820,
                                0.1494513491505806, 0.0666713443086881};

// The nodes are symmetric, so five stored values serve ten samples. The stored weights add up to 1
// and each is used twice: constant speed 1 over [0, 2] sums to 2, times half = 1, which is 2.
double gauss(const SpeedFunction& speed, double a, double b) {
  const double mid = 0.5 * (a + b);
  const double half = 0.5 * (b - a);
  double sum = 0.0;
  for (int i = 0; i < 5; ++i) {
    sum += kWeights[i] * (speed(mid - half * kNodes[i]) + speed(mid + half * kNodes[i]));
  }
  return sum * half;
}

double adaptive(const SpeedFunction& speed, double a, double b, double whole, int depth) {
  const double mid = 0.5 * (a + b);
  const double left = gauss(speed, a, mid);
  const double right = gauss(speed, mid, b);
  const double both = left + right;
  // The tolerance is relative to this piece, not the whole integral. The depth limit ends the
  // halving where rounding or a kink keeps the estimates apart.
  if (depth >= 40 || std::fabs(both - whole) <= 1e-13 * std::max(std::fabs(both), 1e-300)) {
    return both;
  }
  return adaptive(speed, a, mid, left, depth + 1) + adaptive(speed, mid, b, right, depth + 1);
}
}  // namespace

double integrateSpeed(const SpeedFunction& speed, double t0, double t1,
                      const std::vector<double>& breaks) {
  if (!std::isfinite(t0) || !std::isfinite(t1) || t0 == t1) return 0.0;
  const double sign = t1 < t0 ? -1.0 : 1.0;
  const double lo = std::min(t0, t1);
  const double hi = std::max(t0, t1);
  std::vector<double> cuts{lo};
  // Only breaks strictly inside count, and repeated ones give empty pieces that are skipped below.
  // From 2 to 0 with a break at 1, the pieces are [0, 1] and [1, 2] and the sum is negated.
  for (double b : breaks)
    if (b > lo && b < hi) cuts.push_back(b);
  cuts.push_back(hi);
  std::sort(cuts.begin(), cuts.end());
  double total = 0.0;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double a = cuts[i];
    const double b = cuts[i + 1];
    if (b <= a) continue;
    total += adaptive(speed, a, b, gauss(speed, a, b), 0);
  }
  return sign * total;
}

double curveFoot(const CurveEvaluator& eval, const VELposition& p, double t, double low, double high,
                 bool periodic, double* distance) {
  VELposition c;
  VELvector d1, d2;
  const double span = high - low;
  for (int iter = 0; iter < 60; ++iter) {
    eval(t, c, d1, d2);
    const VELvector r = c - p;
    const double f = r % d1;
    // f is half the derivative of the squared distance and df is the derivative of f, so df > 0
    // means Newton heads for a minimum and not a maximum.
    const double df = d1 % d1 + r % d2;
    double step;
    if (df > 0.0) {
      step = -f / df;
    } else {
      // Not convex here: a gradient step of bounded size still lowers the distance.
      const double len = d1.len_sq();
      if (!(len > 0.0)) break;
      step = -f / len;
    }
    // Limits a wild step to half the range: with a span of 10, a step of 7 becomes 5.
    if (std::isfinite(span) && span > 0.0) step = std::clamp(step, -0.5 * span, 0.5 * span);
    double next = t + step;
    if (!periodic) next = std::clamp(next, low, high);
    if (!std::isfinite(next)) break;
    const double moved = std::fabs(next - t);
    t = next;
    if (moved <= 1e-15 * std::max(1.0, std::fabs(t))) break;
  }
  if (distance != nullptr) {
    // c still belongs to the parameter before the last step, so the curve is evaluated again.
    eval(t, c, d1, d2);
    *distance = (c - p).len();
  }
  return t;
}

SurfaceFootStep surfaceFootStep(const VELvector& r, const VELvector d1[2], const VELvector d2[3]) {
  SurfaceFootStep step;
  step.fu = r % d1[0];
  step.fv = r % d1[1];
  step.a = d1[0] % d1[0] + r % d2[0];
  step.b = d1[0] % d1[1] + r % d2[1];
  step.c = d1[1] % d1[1] + r % d2[2];
  step.det = step.a * step.c - step.b * step.b;
  // Both signs positive means the distance has a minimum nearby, and the 2 x 2 system is solved by
  // Cramer's rule. On a plane with unit, perpendicular derivatives and r . Su = 3, r . Sv = 4, the
  // step is (-3, -4).
  if (step.det > 0.0 && step.a > 0.0) {
    step.du = -(step.c * step.fu - step.b * step.fv) / step.det;
    step.dv = -(step.a * step.fv - step.b * step.fu) / step.det;
    step.ok = true;
    return step;
  }
  // Not convex here: a steepest-descent step scaled by the first fundamental form.
  const double g = d1[0] % d1[0] + d1[1] % d1[1];
  if (!(g > 0.0)) return step;
  step.du = -step.fu / g;
  step.dv = -step.fv / g;
  step.ok = true;
  return step;
}

}  // namespace veltorv::detail
