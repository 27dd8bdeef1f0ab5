#pragma once
// A cone or cylinder over a base ellipse (centre C, unit normal N along the axis, major axis M
// made perpendicular to N with length R, radius ratio k):
//   E(v)   = M cos v + k (N x M) sin v
//   S(u,v) = C + E(v) + w (s E(v) / R + c N),   w = sgn(c) * u' * L,   u' = -u if reverse_u else u
// with s and c the signed sine and cosine of the half angle (s = 0 for a cylinder), sgn(0) = +1
// and L = u_param_scale (R by default); a unit of u moves L sqrt(s^2 + c^2) along a generator,
// which is L for the usual s^2 + c^2 = 1.
// So u runs along the generators, always towards +N, and v round the axis, anticlockwise about N;
// reverse_u runs u the other way. The cone opens (its radius grows) towards +N when s c > 0, and
// (s, c) and (-s, -c) give the same points and parameters.
// The true normal points away from the axis when c > 0 and towards it when c < 0, so negation is
// (s, c) -> (-s, -c). left_handed_uv() == ((c > 0) != reverse_u).
// Ranges: u infinite; v [-pi, pi], period 2 pi. The apex (s != 0) is C - (R c / s) N.
//
// The connector's parameter maps rest on this. Its framework cone of base (C, M, B), |s|, |c|, L
// (B the minor axis k (N x M), negated when c' > 0, with c' = c negated when s < 0) is
//   F(u, v) = C + (1 + u |s| L / R)(M cos v + B sin v) + u |c| L unit(B x M),
// and F at (u, -v) is S(u, v) for c' > 0 with reverse_u clear, F at (-u, -v) for c' > 0 with
// reverse_u set, F at (-u, v) for c' <= 0 clear and F at (u, v) for c' <= 0 set.
#include "veltorv/surface.h"
#include "veltorv/veltorv_export.h"

class ellipse;

class VELTORV_EXPORT cone : public surface {
public:
  // The unit cylinder about the z axis.
  cone();
  // A zero normal becomes the z axis, a non-positive or non-finite ratio 1.0; (sine, cosine) are
  // kept as given (both 0 or not finite gives a cylinder, (0, 1)); a u_param_scale that is not
  // positive and finite becomes the major radius. The cylinder flag is set when the sine is 0.
  cone(const VELposition& centre, const VELunit_vector& normal, const VELvector& major_axis,
       double radius_ratio, double sine, double cosine, double u_param_scale = 0.0);
  cone(const ellipse& base, double sine, double cosine, double u_param_scale = 0.0);

  int type() const override { return cone_type_number; }
  const char* type_name() const override { return "cone"; }
  surface* copy_surf() const override;

  const VELposition& base_centre() const { return centre_; }
  const VELunit_vector& base_normal() const { return normal_; }
  const VELvector& base_major_axis() const { return major_; }
  double base_radius_ratio() const { return ratio_; }
  ellipse base() const;
  double sine_angle() const { return sine_; }
  double cosine_angle() const { return cosine_; }
  double u_param_scale() const { return scale_; }
  // Non-zero for a cylinder (any non-zero value counts).
  int cylinder() const { return cylinder_; }
  void set_cylinder(int flag) { cylinder_ = flag; }
  int reverse_u() const { return reverseU_; }
  void set_reverse_u(int flag) { reverseU_ = flag ? 1 : 0; }
  bool circular() const { return ratio_ == 1.0; }
  // The apex; the base centre for a cylinder.
  VELposition get_apex() const;
  // The u of the apex (NaN for a cylinder).
  double apex_u() const;

  surface& negate() override;
  surface& operator*=(const VELtransf& t) override;
  void eval(const VELpar_pos& uv, VELposition& pos, VELvector* d1 = nullptr,
            VELvector* d2 = nullptr) const override;
  VELunit_vector eval_normal(const VELpar_pos& uv) const override;
  bool point_perp(const VELposition& p, VELposition& foot, VELunit_vector* normal,
                  const VELpar_pos* guess, VELpar_pos* actual, bool weak = false) const override;
  using surface::point_perp;
  bool singular_u(double u) const override;
  bool left_handed_uv() const override;
  curve* u_param_line(double v) const override;
  curve* v_param_line(double u) const override;
  bool operator==(const surface& other) const override;

protected:
  VELinterval natural_range_u() const override;
  VELinterval natural_range_v() const override;
  bool natural_periodic_v() const override { return true; }

private:
  // w of the formula for a parameter u, and its derivative dw/du.
  double w_of(double u) const;
  double dw_du() const;
  // Fills the frame below from the stored fields; every change of them ends with it.
  void fix_frame();

  VELposition centre_;
  VELunit_vector normal_;
  VELvector major_;
  double ratio_ = 1.0;
  double sine_ = 0.0;
  double cosine_ = 1.0;
  double scale_ = 1.0;
  int cylinder_ = 1;
  int reverseU_ = 0;
  // What the stored fields fix for evaluation: N, M made perpendicular to N, the minor axis
  // k (N x M), R = |M| and s / R.
  VELvector axis_;
  VELvector majorPerp_;
  VELvector minorAxis_;
  double radius_ = 1.0;
  double grow_ = 0.0;
};
