#pragma once
// A curve collapsed to one point (for edges at an apex or a pole): C(t) = root for every t in
// its finite range (default [0, 1]); every derivative is zero.
#include "veltorv/curve.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT degenerate_curve : public curve {
public:
  degenerate_curve();
  explicit degenerate_curve(const VELposition& root, const VELinterval& range = VELinterval(0.0, 1.0));

  int type() const override { return degenerate_curve_type_number; }
  const char* type_name() const override { return "degenerate_curve"; }
  curve* copy_curve() const override;

  const VELposition& root_point() const { return root_; }

  curve& negate() override;
  curve& operator*=(const VELtransf& t) override;
  bool closed() const override { return true; }
  int evaluate(double t, VELposition& pos, VELvector* derivs = nullptr, int nd = 0,
               evaluate_curve_side side = evaluate_curve_unknown) const override;
  bool point_perp(const VELposition& p, VELposition& foot, VELunit_vector* tangent,
                  VELvector* curvature, const double* guess, double* actual,
                  bool weak = false) const override;
  using curve::point_perp;
  double length(double t0, double t1, bool approx = false) const override;

protected:
  VELinterval natural_range() const override { return range_; }
  bool natural_periodic() const override { return false; }

private:
  VELposition root_;
  VELinterval range_;
};
