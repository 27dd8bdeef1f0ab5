#include "veltorv/curve_interp.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "veltorv/VELtolerance.h"
#include "veltorv/error_system.h"

namespace {

// The most samples a refinement may reach before the fit is given up.
constexpr std::size_t kMostSamples = 4097;

[[noreturn]] void badArgument() { sys_error(veltorv::error_number(veltorv::ApiError::BadArgument)); }

struct Sample {
  double t;
  VELposition p;
  VELvector d;
};

// The C1 cubic through the samples with their derivatives: one Bezier span per pair of samples
// (interior knots of multiplicity 3), so every sample is met at its own parameter with its own
// derivative.
bs3_curve hermite(const std::vector<Sample>& s) {
  const std::size_t spans = s.size() - 1;
  std::vector<VELposition> ctrl;
  std::vector<double> knots;
  ctrl.reserve(3 * spans + 1);
  knots.reserve(3 * spans + 5);
  for (int k = 0; k < 4; ++k) knots.push_back(s.front().t);
  for (std::size_t i = 0; i < spans; ++i) {
    const double h = s[i + 1].t - s[i].t;
    ctrl.push_back(s[i].p);
    ctrl.push_back(s[i].p + s[i].d * (h / 3.0));
    ctrl.push_back(s[i + 1].p - s[i + 1].d * (h / 3.0));
    if (i + 1 < spans) {
      for (int k = 0; k < 3; ++k) knots.push_back(s[i + 1].t);
    }
  }
  ctrl.push_back(s.back().p);
  for (int k = 0; k < 4; ++k) knots.push_back(s.back().t);
  return bs3_curve_from_ctrlpts(3, 0, 0, 0, static_cast<int>(ctrl.size()), ctrl.data(), nullptr, VELresabs,
                                static_cast<int>(knots.size()), knots.data(), 0.0);
}

}  // namespace

curve_interp::curve_interp(int count, const VELposition* points, const VELvector* derivs, double fitol, int)
    : count_(count), points_(points), derivs_(derivs), fitol_(fitol > 0.0 ? fitol : VELresfit) {}

curve_interp::~curve_interp() { bs3_curve_delete(result_); }

void curve_interp::set_samples(int count, const double* params, const VELposition* points, const VELvector* derivs) {
  count_ = count;
  params_ = params;
  points_ = points;
  derivs_ = derivs;
}

bs3_curve curve_interp::obj_bs(int index) {
  if (index != 0) return nullptr;
  bs3_curve out = result_;
  result_ = nullptr;
  return out;
}

void curve_interp::fit(const VELbox*) {
  const std::size_t n = static_cast<std::size_t>(std::abs(count_));
  if (n < 2 || params_ == nullptr || points_ == nullptr || derivs_ == nullptr) badArgument();
  std::vector<Sample> samples(n);
  for (std::size_t i = 0; i < n; ++i) {
    samples[i] = {params_[i], points_[i], derivs_[i]};
    if (!std::isfinite(samples[i].t) || (i > 0 && !(samples[i].t > samples[i - 1].t))) badArgument();
  }
  bs3_curve_delete(result_);
  while (true) {
    bs3_curve fitted = hermite(samples);
    if (fitted == nullptr) badArgument();
    // Each span middle is asked of the true curve; a span whose middle strays gets the true
    // point there as a new sample, with the true tangent at the fit's speed.
    std::vector<Sample> merged;
    merged.reserve(2 * samples.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      merged.push_back(samples[i]);
      if (i + 1 == samples.size()) break;
      interp_point probe;
      probe.param = 0.5 * (samples[i].t + samples[i + 1].t);
      VELposition onFit;
      VELvector speed;
      bs3_curve_eval(probe.param, fitted, onFit, &speed);
      probe.data.pos = onFit;
      probe.data.dir = VELunit_vector(speed);
      true_point(probe);
      const double d = (probe.data.pos - onFit).len();
      if (!(d <= worst)) worst = d;  // NaN counts as the worst
      if (!(d <= fitol_)) {
        VELvector tangent = VELvector(probe.data.dir) * speed.len();
        if (tangent % speed < 0.0) tangent = -tangent;
        merged.push_back({probe.param, probe.data.pos, tangent});
      }
    }
    achieved_ = worst;
    if (merged.size() == samples.size()) {
      if (count_ < 0 && (samples.front().p - samples.back().p).len() <= VELresabs) bs3_curve_set_periodic(fitted);
      result_ = fitted;
      return;
    }
    bs3_curve_delete(fitted);
    if (merged.size() > kMostSamples || !std::isfinite(worst)) badArgument();
    samples.swap(merged);
  }
}
