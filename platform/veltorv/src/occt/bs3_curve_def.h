#pragma once
// The data behind a bs3_curve handle: an OCCT B-spline curve (always in OCCT's non-periodic
// representation; the kernel's periodic form is the stored flag plus parameter wrapping), its
// stored form, and a sample table for point inversion made on first use.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <Geom_BSplineCurve.hxx>

#include "veltorv/bs_form.h"

class bs3_curve_def {
public:
  struct Sample {
    double t;
    gp_Pnt p;
  };

  bs3_curve_def(const Handle(Geom_BSplineCurve)& curve, bs_form form);
  bs3_curve_def(const bs3_curve_def& other);
  bs3_curve_def& operator=(const bs3_curve_def&) = delete;

  const Handle(Geom_BSplineCurve)& occ() const { return curve_; }
  // Replaces the geometry (a changed curve gets a new identity and drops its samples).
  void replace(const Handle(Geom_BSplineCurve)& curve);
  // Call after changing occ() in place.
  void touched();
  std::uint64_t id() const { return id_; }

  bs_form form() const { return form_; }
  void set_form(bs_form form) { form_ = form; }
  double first() const { return curve_->FirstParameter(); }
  double last() const { return curve_->LastParameter(); }
  double period() const { return form_ == bs_periodic ? last() - first() : 0.0; }
  // t wrapped into the range for a periodic curve, t itself otherwise.
  double wrap(double t) const;

  // Points at a few parameters per span (shared, immutable once made).
  std::shared_ptr<const std::vector<Sample>> samples() const;

private:
  Handle(Geom_BSplineCurve) curve_;
  bs_form form_;
  std::uint64_t id_;
  mutable std::mutex samplesMutex_;
  mutable std::shared_ptr<const std::vector<Sample>> samples_;
};
