#pragma once
// An endless straight line: C(t) = root + t * param_scale * direction, with direction a unit
// vector and param_scale > 0 (a parameter step of 1 moves param_scale along the line).
// Negation turns the direction round; the natural range is infinite.
#include "veltorv/curve.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT straight : public curve {
public:
  // The x axis.
  straight();
  // A direction that is zero becomes the x axis; a scale that is not positive and finite becomes
  // 1.0.
  straight(const VELposition& root, const VELunit_vector& direction, double param_scale = 1.0);

  int type() const override { return straight_type_number; }
  const char* type_name() const override { return "straight"; }
  curve* copy_curve() const override;

  const VELposition& root_point() const { return root_; }
  const VELunit_vector& direction() const { return direction_; }
  double param_scale() const { return scale_; }
  void set_root_point(const VELposition& root) { root_ = root; }
  void set_direction(const VELunit_vector& direction);
  void set_param_scale(double scale);

  curve& negate() override;
  curve& operator*=(const VELtransf& t) override;
  VELinterval param_range(const VELbox* box = nullptr) const override;
  bool closed() const override { return false; }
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
  bool natural_periodic() const override { return false; }

private:
  VELposition root_;
  VELunit_vector direction_;
  double scale_ = 1.0;
};
