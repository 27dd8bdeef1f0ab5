#pragma once
// The kernel's curve interpolator: a base that fits a B-spline through sample points of a true
// curve that only a subclass knows. The subclass seeds the base with parameters, positions and
// first derivatives and answers, for any point near the curve, the nearest point on the true
// curve (true_point). fit() interpolates the samples and refines where the fit strays from the
// true curve by more than the fit tolerance; obj_bs() hands the result over.
#include "veltorv/VELbox.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELunit_vector.h"
#include "veltorv/VELvector.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/veltorv_export.h"

// One point of the interpolation as the interpolator asks the subclass about it: the block that
// true_point fills (the point on the true curve, its unit tangent and a weight the subclass sets).
struct VELTORV_EXPORT interp_point_block {
  VELposition pos;
  VELunit_vector dir;
  double extra = 0.0;
};

struct VELTORV_EXPORT interp_point {
  double param = 0.0;
  interp_point_block data;
};

class VELTORV_EXPORT curve_interp {
public:
  // count samples (negative: the curve is periodic, |count| samples with the first and the last
  // at the same point); the arrays are the subclass's, set with set_samples. fitol <= 0 means
  // VELresfit.
  curve_interp(int count, const VELposition* points, const VELvector* derivs, double fitol, int unused = 0);
  curve_interp(const curve_interp&) = delete;
  curve_interp& operator=(const curve_interp&) = delete;
  virtual ~curve_interp();

  // Moves point.data.pos (a point near the true curve at about point.param) onto the true
  // curve, with its unit tangent there.
  virtual void true_point(interp_point& point) const = 0;
  // Subclasses that answer something else here; the interpolator does not ask.
  virtual int extra_count() const { return 0; }
  // Projections onto surfaces that a curve on surfaces would answer; a plain 3D fit has none.
  virtual bool proj_cur(int /*index*/) const { return false; }
  virtual void check_and_fix_middle_uv() {}

  // Interpolates the samples by a C1 cubic that meets each sample at its parameter with its
  // derivative (box, when given, is where the fit must hold; this interpolator fits the whole
  // range) and refines: a span whose middle lies farther than the fit tolerance from the true
  // curve gets the true point there as a new sample (its tangent at the fit's speed), until
  // every span holds or the sample count reaches its bound. Raises a kernel error (BadArgument) for fewer than two samples or
  // samples that are not increasing and finite, and for a fit that cannot reach the tolerance.
  void fit(const VELbox* box = nullptr);
  // The fitted B-spline, handed to the caller (null before fit or after an earlier hand-over);
  // index 0 is the 3D curve, the only one this interpolator makes.
  bs3_curve obj_bs(int index = 0);
  // The deviation the fit reached at its last span middles.
  double achieved_fit() const { return achieved_; }

protected:
  // Hands the interpolator the subclass's sample arrays (count entries each, kept by the
  // subclass). count negative for a periodic curve, as in the constructor.
  void set_samples(int count, const double* params, const VELposition* points, const VELvector* derivs);
  int count() const { return count_; }

private:
  int count_ = 0;
  const double* params_ = nullptr;
  const VELposition* points_ = nullptr;
  const VELvector* derivs_ = nullptr;
  double fitol_ = 0.0;
  double achieved_ = 0.0;
  bs3_curve result_ = nullptr;
};
