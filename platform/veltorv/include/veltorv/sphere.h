#pragma once
// A sphere of centre C and signed radius r:
//   S(u, v) = C + |r| (cos u (A cos v' + B sin v') + P sin u),   B = P x A,   v' = -v if reverse_v
// with A the unit origin direction (uv_oridir) and P the unit pole direction made perpendicular
// to A. u is the latitude in [-pi/2, pi/2] (singular at both ends, the poles C -+ |r| P) and v the
// longitude, periodic in [-pi, pi], anticlockwise about P.
// The true normal points outwards for r > 0 and inwards for r < 0; negation negates r.
// left_handed_uv() == (reverse_v == (r < 0)): the plain sphere (r > 0, reverse_v clear) is
// left-handed. The connector's map sends kernel (u, v) to framework (v or -v, u): -v exactly when
// left-handed and r < 0 agree.
#include "veltorv/surface.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT sphere : public surface {
public:
  // The unit sphere at the origin.
  sphere();
  // Origin direction x, pole z.
  sphere(const VELposition& centre, double radius);

  int type() const override { return sphere_type_number; }
  const char* type_name() const override { return "sphere"; }
  surface* copy_surf() const override;

  const VELposition& centre() const { return centre_; }
  double radius() const { return radius_; }
  const VELunit_vector& uv_oridir() const { return oridir_; }
  const VELunit_vector& pole_dir() const { return pole_; }
  int reverse_v() const { return reverseV_; }
  void set_centre(const VELposition& centre) { centre_ = centre; }
  void set_radius(double radius);
  // Kept as set (a zero direction is ignored), in any order; a pole along the origin direction
  // evaluates as a fixed perpendicular to it.
  void set_uv_oridir(const VELunit_vector& dir);
  void set_pole_dir(const VELunit_vector& dir);
  void set_reverse_v(int flag) { reverseV_ = flag ? 1 : 0; }
  // The evaluated axes: A, P made perpendicular to A, and B = P x A.
  VELunit_vector origin_axis() const;
  VELunit_vector pole_axis() const;
  VELunit_vector third_axis() const;

  surface& negate() override;
  surface& operator*=(const VELtransf& t) override;
  void eval(const VELpar_pos& uv, VELposition& pos, VELvector* d1 = nullptr,
            VELvector* d2 = nullptr) const override;
  VELunit_vector eval_normal(const VELpar_pos& uv) const override;
  bool point_perp(const VELposition& p, VELposition& foot, VELunit_vector* normal,
                  const VELpar_pos* guess, VELpar_pos* actual, bool weak = false) const override;
  using surface::point_perp;
  bool closed_u() const override { return false; }
  bool singular_u(double u) const override;
  bool left_handed_uv() const override;
  VELbox bound(const VELpar_box& range, const VELtransf* t = nullptr) const override;
  curve* u_param_line(double v) const override;
  curve* v_param_line(double u) const override;
  bool operator==(const surface& other) const override;

protected:
  VELinterval natural_range_u() const override;
  VELinterval natural_range_v() const override;
  bool natural_periodic_v() const override { return true; }

private:
  // Fills the evaluated axes below from the stored directions; every change of them ends with it.
  void fix_frame();

  VELposition centre_;
  double radius_ = 1.0;
  VELunit_vector oridir_;
  VELunit_vector pole_;
  int reverseV_ = 0;
  // origin_axis(), pole_axis() and third_axis(), which the stored directions fix.
  VELvector axisA_;
  VELvector axisP_;
  VELvector axisB_;
};
