/*
 * Holds a B-spline curve together with an identity and a lazily built table of sample points. A
 * change of geometry, whether through replace or made in place and reported by touched, renews the
 * identity and drops the table, so the next call to samples builds it again from the current
 * curve.
 */
#include "occt/bs_curve_def.h"

#include <algorithm>

#include "occt/occt_convert.h"

namespace veltorv::detail {

template <class Curve>
bs_curve_def<Curve>::bs_curve_def(const opencascade::handle<Curve>& curve, bs_form form)
    : curve_(curve), form_(form), id_(nextGeometryId()) {}

// Copying the handle alone would leave both objects editing one OCCT curve, hence Copy().
template <class Curve>
bs_curve_def<Curve>::bs_curve_def(const bs_curve_def& other)
    : curve_(opencascade::handle<Curve>::DownCast(other.curve_->Copy())),
      form_(other.form_),
      id_(nextGeometryId()) {}

template <class Curve>
void bs_curve_def<Curve>::replace(const opencascade::handle<Curve>& curve) {
  curve_ = curve;
  touched();
}

// A caller still holding the old table keeps it alive through its shared pointer.
template <class Curve>
void bs_curve_def<Curve>::touched() {
  id_ = nextGeometryId();
  std::lock_guard<std::mutex> lock(samplesMutex_);
  samples_.reset();
}

// Both ends count as inside: on [0, 10], t = 10 stays 10 and does not become 0.
template <class Curve>
double bs_curve_def<Curve>::wrap(double t) const {
  if (form_ != bs_periodic || (t >= first() && t <= last())) return t;
  return wrapPeriodic(t, first(), last() - first());
}

template <class Curve>
std::shared_ptr<const std::vector<typename bs_curve_def<Curve>::Sample>>
bs_curve_def<Curve>::samples() const {
  std::lock_guard<std::mutex> lock(samplesMutex_);
  if (samples_) return samples_;
  auto table = std::make_shared<std::vector<Sample>>();
  // A cubic gets max(4, 6) = 6 samples per span.
  const int perSpan = std::max(4, 2 * curve_->Degree());
  const int knots = curve_->NbKnots();
  for (int k = 1; k < knots; ++k) {
    const double a = curve_->Knot(k);
    const double b = curve_->Knot(k + 1);
    for (int s = 0; s < perSpan; ++s) {
      const double t = a + (b - a) * s / perSpan;
      table->push_back({t, curve_->Value(t)});
    }
  }
  // Each span leaves out its upper knot, so the curve's end is added once here.
  table->push_back({last(), curve_->Value(last())});
  samples_ = table;
  return samples_;
}

template class bs_curve_def<Geom2d_BSplineCurve>;
template class bs_curve_def<Geom_BSplineCurve>;

}  // namespace veltorv::detail
