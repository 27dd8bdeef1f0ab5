#pragma once
// An ellipse (a circle when radius_ratio is 1):
//   C(t) = centre + M cos(t - o) + r (N x M) sin(t - o)
// with N the unit normal, M the major axis made perpendicular to N (M - N (N.M); its length is
// the major radius), r = radius_ratio (minor / major radius; may exceed 1, in which case M is the
// shorter axis) and o the parameter offset. The curve runs anticlockwise seen from the tip of N.
// Natural range [-pi, pi], period 2 pi. Negation turns N round and negates o, so that the
// negated ellipse at t is the old one at -t.
#include "veltorv/curve.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT ellipse : public curve {
public:
  // The unit circle about the z axis.
  ellipse();
  // A zero normal becomes the z axis; a non-finite or non-positive ratio becomes 1.0.
  ellipse(const VELposition& centre, const VELunit_vector& normal, const VELvector& major_axis,
          double radius_ratio = 1.0, double param_offset = 0.0);

  int type() const override { return ellipse_type_number; }
  const char* type_name() const override { return "ellipse"; }
  curve* copy_curve() const override;

  const VELposition& centre() const { return centre_; }
  const VELunit_vector& normal() const { return normal_; }
  const VELvector& major_axis() const { return major_; }
  double radius_ratio() const { return ratio_; }
  double param_off() const { return offset_; }
  // The major axis as evaluated: perpendicular to the normal.
  VELvector major_axis_perp() const;
  // r (N x M), the axis reached at t - o = pi / 2.
  VELvector minor_axis() const;
  bool is_circle() const { return ratio_ == 1.0; }

  curve& negate() override;
  curve& operator*=(const VELtransf& t) override;
  int evaluate(double t, VELposition& pos, VELvector* derivs = nullptr, int nd = 0,
               evaluate_curve_side side = evaluate_curve_unknown) const override;
  bool point_perp(const VELposition& p, VELposition& foot, VELunit_vector* tangent,
                  VELvector* curvature, const double* guess, double* actual,
                  bool weak = false) const override;
  using curve::point_perp;
  double length(double t0, double t1, bool approx = false) const override;
  VELbox bound(const VELinterval& range, const VELtransf* t = nullptr) const override;

protected:
  VELinterval natural_range() const override;
  bool natural_periodic() const override { return true; }

private:
  VELposition centre_;
  VELunit_vector normal_;
  VELvector major_;
  double ratio_ = 1.0;
  double offset_ = 0.0;
};
