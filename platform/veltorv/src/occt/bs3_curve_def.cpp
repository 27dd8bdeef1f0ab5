/*
 * Holds the state behind a 3D curve handle: the OCCT curve, its form, an id and a table of sample
 * points built on first demand. Any edit of the curve has to end in touched(), which draws a new
 * id and drops the table, so that neither outlives the shape it describes. The table is guarded by
 * a mutex and given out as a shared pointer, so a reader keeps its table even after a later edit
 * drops it.
 */
#include "occt/bs3_curve_def.h"

#include <algorithm>

#include "occt/occt_convert.h"

using veltorv::detail::nextGeometryId;

bs3_curve_def::bs3_curve_def(const Handle(Geom_BSplineCurve)& curve, bs_form form)
    : curve_(curve), form_(form), id_(nextGeometryId()) {}

// The samples are not copied; the new object builds its own when asked.
bs3_curve_def::bs3_curve_def(const bs3_curve_def& other)
    : curve_(Handle(Geom_BSplineCurve)::DownCast(other.curve_->Copy())),
      form_(other.form_),
      id_(nextGeometryId()) {}

void bs3_curve_def::replace(const Handle(Geom_BSplineCurve)& curve) {
  curve_ = curve;
  touched();
}

void bs3_curve_def::touched() {
  id_ = nextGeometryId();
  std::lock_guard<std::mutex> lock(samplesMutex_);
  samples_.reset();
}

double bs3_curve_def::wrap(double t) const {
  // Both ends count as inside, so last() is not folded back onto first().
  if (form_ != bs_periodic || (t >= first() && t <= last())) return t;
  return veltorv::detail::wrapPeriodic(t, first(), last() - first());
}

std::shared_ptr<const std::vector<bs3_curve_def::Sample>> bs3_curve_def::samples() const {
  std::lock_guard<std::mutex> lock(samplesMutex_);
  if (samples_) return samples_;
  auto table = std::make_shared<std::vector<Sample>>();
  // A cubic gets max(4, 6) = 6 samples per span, so five spans give 30 and the end point makes 31.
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
  table->push_back({last(), curve_->Value(last())});
  samples_ = table;
  return samples_;
}
