#pragma once
// A torus of centre C, unit axis N, signed major radius R and signed minor radius r:
//   D(v)   = A cos v + (N x A) sin v
//   S(u,v) = C + (R + |r| cos u) D(v) - |r| sin u N
// with A the unit origin direction (uv_oridir made perpendicular to N). v runs round the axis,
// anticlockwise about N, u round the tube (from the outer equator towards -N); both are periodic
// in [-pi, pi]. A negative R (a lemon, |R| < |r|) keeps the part where R + |r| cos u >= 0: u is
// then bounded by the two apexes on the axis and not periodic. For 0 < R <= |r| (apple, horn)
// the parameter lines at R + |r| cos u = 0 collapse onto the axis.
// The true normal is sgn(r) sgn(R + |r| cos u) (cos u D(v) - sin u N), on the side of
// S_u x S_v: outwards for r > 0, except on the part of an apple that reaches across the axis
// (R + |r| cos u < 0), where it points into the tube. Negation negates r.
// left_handed_uv() == (r < 0). A mirror keeps the true normal by running v the other way: the
// image at (u, -v) is the old point at (u, v).
#include "veltorv/surface.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT torus : public surface {
public:
  // Centre at the origin, axis z, R = 2, r = 1, origin direction x.
  torus();
  torus(const VELposition& centre, const VELunit_vector& normal, double major_radius,
        double minor_radius);

  int type() const override { return torus_type_number; }
  const char* type_name() const override { return "torus"; }
  surface* copy_surf() const override;

  const VELposition& centre() const { return centre_; }
  const VELunit_vector& normal() const { return normal_; }
  double major_radius() const { return major_; }
  double minor_radius() const { return minor_; }
  const VELunit_vector& uv_oridir() const { return oridir_; }
  void set_centre(const VELposition& centre) { centre_ = centre; }
  // Directions are kept as set (zero ones are ignored); an origin direction along the axis
  // evaluates as a fixed perpendicular to it.
  void set_normal(const VELunit_vector& normal);
  void set_major_radius(double radius);
  void set_minor_radius(double radius);
  void set_uv_oridir(const VELunit_vector& dir);
  VELunit_vector origin_axis() const;
  // R > |r|: no apexes.
  bool doughnut() const;
  // Distance of the apexes from the centre along the axis (0 for a doughnut).
  double apex_distance() const;

  surface& negate() override;
  surface& operator*=(const VELtransf& t) override;
  void eval(const VELpar_pos& uv, VELposition& pos, VELvector* d1 = nullptr,
            VELvector* d2 = nullptr) const override;
  VELunit_vector eval_normal(const VELpar_pos& uv) const override;
  bool point_perp(const VELposition& p, VELposition& foot, VELunit_vector* normal,
                  const VELpar_pos* guess, VELpar_pos* actual, bool weak = false) const override;
  using surface::point_perp;
  bool singular_u(double u) const override;
  bool left_handed_uv() const override { return minor_ < 0.0; }
  VELbox bound(const VELpar_box& range, const VELtransf* t = nullptr) const override;
  curve* u_param_line(double v) const override;
  curve* v_param_line(double u) const override;
  bool operator==(const surface& other) const override;

protected:
  VELinterval natural_range_u() const override;
  VELinterval natural_range_v() const override;
  bool natural_periodic_u() const override;
  bool natural_periodic_v() const override { return true; }

private:
  // Fills the evaluated axes below from the stored directions; every change of them ends with it.
  void fix_frame();

  VELposition centre_;
  VELunit_vector normal_;
  double major_ = 2.0;
  double minor_ = 1.0;
  VELunit_vector oridir_;
  // N, A = origin_axis() and N x A, which the stored directions fix.
  VELvector axisN_;
  VELvector axisA_;
  VELvector axisB_;
};
