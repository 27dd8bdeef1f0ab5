/*
 * Builds the general behaviour of a parametric curve (foot points, length, bounds, subsets,
 * splitting) on evaluate, natural_range and natural_periodic. Point queries run in layers:
 * test_point asks closest_point, which asks point_perp, which leaves the search to generic_perp.
 * That search covers the natural range and knows nothing of a limit; closest_point is the layer
 * that brings the answer into param_range. The limit itself is the shared state subset_, set by
 * limit, unlimit, split and negate_subset and read through param_range.
 */
#include "veltorv/curve.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "geom/numerics.h"

using veltorv::detail::CurveEvaluator;
using veltorv::detail::curveFoot;
using veltorv::detail::integrateSpeed;

namespace {
bool finitePoint(const VELposition& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}
}  // namespace

curve::~curve() = default;

void curve::limit(const VELinterval& range) {
  // An unbounded, empty or non-finite range is ignored without a signal, so an earlier limit stays
  // in force.
  if (!range.finite() || range.empty() || !std::isfinite(range.start_pt()) ||
      !std::isfinite(range.end_pt()))
    return;
  subset_ = range;
}

void curve::unlimit() { subset_ = VELinterval(); }

VELinterval curve::param_range(const VELbox*) const {
  return subsetted() ? subset_ : natural_range();
}

bool curve::periodic() const {
  if (!natural_periodic()) return false;
  if (!subsetted()) return true;
  const double period = natural_range().length();
  // A limited curve still counts as periodic when its limit spans a whole period; the slack grows
  // with periods above 1 so that rounding in a long range does not lose the property.
  return subset_.length() >= period - VELresnor * std::max(1.0, period);
}

double curve::param_period() const { return periodic() ? natural_range().length() : 0.0; }

bool curve::closed() const {
  if (periodic()) return true;
  const VELinterval r = param_range();
  if (!r.finite()) return false;
  return same_point(eval_position(r.start_pt()), eval_position(r.end_pt()), VELresabs);
}

void curve::eval(double t, VELposition& pos, VELvector* d1, VELvector* d2, bool, bool) const {
  VELvector d[2];
  const int n = d2 != nullptr ? 2 : (d1 != nullptr ? 1 : 0);
  // When evaluate delivers fewer derivatives than asked for, d1 and d2 keep whatever the caller
  // had in them.
  if (evaluate(t, pos, d, n) < n) return;
  if (d1 != nullptr) *d1 = d[0];
  if (d2 != nullptr) *d2 = d[1];
}

VELposition curve::eval_position(double t, bool, bool) const {
  VELposition pos;
  evaluate(t, pos);
  return pos;
}

VELvector curve::eval_deriv(double t, bool, bool) const {
  VELposition pos;
  VELvector d;
  evaluate(t, pos, &d, 1);
  return d;
}

VELunit_vector curve::eval_direction(double t) const { return VELunit_vector(eval_deriv(t)); }

// Samples the distance to p, refines the nearest local minima with curveFoot, and lets the guess
// settle ties. It needs a finite natural range.
bool curve::generic_perp(const VELposition& p, double& t, const double* guess) const {
  const VELinterval range = natural_range();
  if (!range.finite()) return false;
  const double lo = range.start_pt();
  const double hi = range.end_pt();
  const bool isPeriodic = natural_periodic();
  const CurveEvaluator eval = [this](double s, VELposition& c, VELvector& d1, VELvector& d2) {
    VELvector d[2];
    evaluate(s, c, d, 2);
    d1 = d[0];
    d2 = d[1];
  };
  // Samples at the discontinuities and between them, then Newton from the nearest few.
  std::vector<double> cuts = all_discontinuities(1);
  // With both ends added, each pair of neighbours bounds one piece. No discontinuities means one
  // piece: 16 samples, plus the end point hi added after the loop, as the inner loop stops short
  // of a piece's end.
  cuts.insert(cuts.begin(), lo);
  cuts.push_back(hi);
  std::vector<std::pair<double, double>> samples;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const int n = 16;
    for (int s = 0; s < n; ++s) {
      const double u = cuts[i] + (cuts[i + 1] - cuts[i]) * s / n;
      samples.emplace_back((eval_position(u) - p).len(), u);
    }
  }
  samples.emplace_back((eval_position(hi) - p).len(), hi);
  std::vector<std::pair<double, double>> starts;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // A missing neighbour counts as infinitely far, so the first and last samples can be starts
    // too. Equal neighbours both pass: distances 5, 3, 3, 4 give both 3s.
    const double before = i > 0 ? samples[i - 1].first : HUGE_VAL;
    const double after = i + 1 < samples.size() ? samples[i + 1].first : HUGE_VAL;
    if (samples[i].first <= before && samples[i].first <= after) starts.push_back(samples[i]);
  }
  // Pairs sort by distance first, so the cut keeps the four nearest. It bounds the work when
  // nearly every sample qualifies, as for the centre of a circle.
  std::sort(starts.begin(), starts.end());
  if (starts.size() > 4) starts.resize(4);
  double best = HUGE_VAL;
  for (const auto& s : starts) {
    double d = HUGE_VAL;
    const double u = curveFoot(eval, p, s.second, lo, hi, false, &d);
    if (d < best) {
      best = d;
      t = u;
    }
  }
  if (guess != nullptr && std::isfinite(*guess)) {
    double d = HUGE_VAL;
    const double u = curveFoot(eval, p, *guess, isPeriodic ? -HUGE_VAL : lo,
                               isPeriodic ? HUGE_VAL : hi, isPeriodic, &d);
    // The foot reached from the guess wins if it is as near as the best one within VELresabs, so
    // the caller chooses among equally near feet.
    if (d <= best + VELresabs) t = u;
    if (isPeriodic) {
      const double period = hi - lo;
      // Moves t by whole periods to the turn nearest the guess: with period 10, t = 1 and guess
      // 22, round(2.1) = 2 gives 21.
      t += period * std::round((*guess - t) / period);
    }
  }
  return std::isfinite(best);
}

bool curve::point_perp(const VELposition& p, VELposition& foot, VELunit_vector* tangent,
                       VELvector* curvature, const double* guess, double* actual, bool) const {
  if (!finitePoint(p)) return false;
  double t = 0.0;
  if (!generic_perp(p, t, guess)) return false;
  VELvector d[2];
  evaluate(t, foot, d, 2);
  if (tangent != nullptr) *tangent = VELunit_vector(d[0]);
  if (curvature != nullptr) {
    // The curvature vector is (d1 x d2) x d1 / |d1|^4, which does not depend on the speed of the
    // parameter. A circle of radius 2 gives length 0.5, pointing to the centre. Zero speed gives a
    // zero vector instead of a division by zero.
    const double speed2 = d[0].len_sq();
    *curvature = speed2 > 0.0 ? (d[0] * d[1]) * d[0] / (speed2 * speed2) : VELvector();
  }
  if (actual != nullptr) *actual = t;
  return true;
}

bool curve::point_perp(const VELposition& p, VELposition& foot, const double* guess,
                       double* actual) const {
  return point_perp(p, foot, nullptr, nullptr, guess, actual, false);
}

double curve::param(const VELposition& p, const double* guess) const {
  VELposition foot;
  double t = 0.0;
  // A failed search also gives 0.0; callers who must tell that from a real parameter 0 need
  // point_perp, which reports success.
  if (!point_perp(p, foot, nullptr, nullptr, guess, &t, false)) return 0.0;
  return t;
}

bool curve::closest_point(const VELposition& p, VELposition& foot, const double* guess,
                          double* actual) const {
  if (!finitePoint(p)) return false;
  double t = 0.0;
  VELposition perp;
  if (!point_perp(p, perp, nullptr, nullptr, guess, &t, false)) return false;
  const VELinterval range = param_range();
  if (natural_periodic() && range.finite()) {
    // The foot may come one or more periods away from a limit range.
    const double period = natural_range().length();
    if (period > 0.0 && !(range >> t)) {
      // The smallest whole number of periods that brings t to the range start or beyond. With
      // period 10, range 8 to 14 and t = 2, ceil(0.6) = 1 gives 12.
      t += period * std::ceil((range.start_pt() - t) / period);
    }
  }
  double bestT = t;
  // A shift by whole periods leaves the point where it was, so perp still serves for the distance.
  // A foot outside the range is ruled out by the infinite distance, which leaves the choice to the
  // ends.
  double best = (range >> t) ? (perp - p).len() : HUGE_VAL;
  for (int end = 0; end < 2; ++end) {
    const bool bounded = end == 0 ? range.bounded_below() : range.bounded_above();
    if (!bounded) continue;
    const double e = end == 0 ? range.start_pt() : range.end_pt();
    const double d = (eval_position(e) - p).len();
    // The strict comparison keeps the foot when an end is just as near, and the start before the
    // end.
    if (d < best) {
      best = d;
      bestT = e;
    }
  }
  if (!std::isfinite(best)) return false;
  foot = eval_position(bestT);
  if (actual != nullptr) *actual = bestT;
  return true;
}

bool curve::test_point(const VELposition& p, double tol, const double* guess, double* actual) const {
  VELposition foot;
  double t = 0.0;
  if (!closest_point(p, foot, guess, &t)) return false;
  if ((foot - p).len() > tol) return false;
  if (actual != nullptr) *actual = t;
  return true;
}

double curve::length(double t0, double t1, bool) const {
  if (!std::isfinite(t0) || !std::isfinite(t1)) return 0.0;
  return integrateSpeed([this](double t) { return eval_deriv(t).len(); }, t0, t1,
                        all_discontinuities(1));
}

VELbox curve::bound(const VELinterval& range, const VELtransf* t) const {
  VELbox box;
  if (!range.finite() || range.empty()) return box;
  // Samples with a margin from the largest chord sag: a fine sampling of a smooth curve.
  const int n = 64;
  double step = 0.0;
  VELposition last;
  for (int i = 0; i <= n; ++i) {
    VELposition p = eval_position(range.interpolate(static_cast<double>(i) / n));
    // Transforming before the steps are measured keeps the margin in the scale of the resulting
    // box.
    if (t != nullptr) p *= *t;
    if (i > 0) step = std::max(step, (p - last).len());
    last = p;
    box |= p;
  }
  return enlarge_box(box, step);
}

std::vector<double> curve::all_discontinuities(int) const { return {}; }

int curve::discontinuous_at(double) const { return 0; }

curve* curve::subset(const VELinterval& range) const {
  // The same tests as in limit, which would ignore a bad range silently and leave the copy with
  // the wrong extent. The caller owns the copy.
  if (!range.finite() || range.empty() || !std::isfinite(range.start_pt()) ||
      !std::isfinite(range.end_pt()))
    return nullptr;
  curve* copy = copy_curve();
  copy->limit(range);
  return copy;
}

// Returns the piece before t, owned by the caller, and keeps the piece after t in this curve. A
// nullptr means that nothing was changed.
curve* curve::split(double t, const VELposition*) {
  const VELinterval range = param_range();
  if (!std::isfinite(t) || !range.finite()) return nullptr;
  if (periodic()) {
    const double period = param_period();
    // On a periodic curve each side gets a full period: with period 10 and t = 3 the new part runs
    // from -7 to 3 and this curve from 3 to 13.
    curve* part = subset(VELinterval(t - period, t));
    if (part != nullptr) limit(VELinterval(t, t + period));
    return part;
  }
  if (!(t > range.start_pt() && t < range.end_pt())) return nullptr;
  curve* part = subset(VELinterval(range.start_pt(), t));
  if (part != nullptr) limit(VELinterval(t, range.end_pt()));
  return part;
}

// For the negate of derived curves, so that a limit follows the reversed parameter.
void curve::negate_subset() {
  if (subsetted()) subset_.negate();
}
