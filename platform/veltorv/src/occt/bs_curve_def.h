#pragma once
// The data behind a bs2_curve or bs3_curve handle, for either of OCCT's B-spline curve classes: the
// OCCT curve (always in OCCT's non-periodic representation; the kernel's periodic form is the
// stored flag plus parameter wrapping), its stored form, and a sample table for point inversion
// made on first use. bs2_curve_def and bs3_curve_def are its two instances.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>
#include <gp_Vec2d.hxx>

#include "veltorv/VELbox.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/VELpar_vec.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELvector.h"
#include "veltorv/bs_form.h"

namespace veltorv::detail {

// The OCCT and kernel types that go with each of OCCT's B-spline curve classes.
template <class Curve>
struct CurveTypes;

template <>
struct CurveTypes<Geom_BSplineCurve> {
  using Point = gp_Pnt;
  using Vector = gp_Vec;
  using PointArray = TColgp_Array1OfPnt;
  using PointList = TColgp_HArray1OfPnt;
  using Position = VELposition;
  using Direction = VELvector;
  using Box = VELbox;
};

template <>
struct CurveTypes<Geom2d_BSplineCurve> {
  using Point = gp_Pnt2d;
  using Vector = gp_Vec2d;
  using PointArray = TColgp_Array1OfPnt2d;
  using PointList = TColgp_HArray1OfPnt2d;
  using Position = VELpar_pos;
  using Direction = VELpar_vec;
  using Box = VELpar_box;
};

template <class Curve>
class bs_curve_def {
public:
  using OcctCurve = Curve;
  using Types = CurveTypes<Curve>;

  struct Sample {
    double t;
    typename Types::Point p;
  };

  bs_curve_def(const opencascade::handle<Curve>& curve, bs_form form);
  // A deep copy of the curve with a fresh identity and no samples.
  bs_curve_def(const bs_curve_def& other);
  bs_curve_def& operator=(const bs_curve_def&) = delete;

  const opencascade::handle<Curve>& occ() const { return curve_; }
  // Replaces the geometry (a changed curve gets a new identity and drops its samples).
  void replace(const opencascade::handle<Curve>& curve);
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
  opencascade::handle<Curve> curve_;
  bs_form form_;
  std::uint64_t id_;
  mutable std::mutex samplesMutex_;
  mutable std::shared_ptr<const std::vector<Sample>> samples_;
};

extern template class bs_curve_def<Geom2d_BSplineCurve>;
extern template class bs_curve_def<Geom_BSplineCurve>;

}  // namespace veltorv::detail
