#pragma once
// A plane:
//   S(u, v) = root + u U + v V,   U = u_deriv - N (N . u_deriv),   V = s (N x U)
// with N the unit normal (the true normal), s = -1 when reverse_v is set and +1 otherwise. U is
// u_deriv made perpendicular to N (its length is the parameter speed; |V| = |U|). Both ranges are
// infinite. (Su, Sv, N) is right-handed unless reverse_v: left_handed_uv() == reverse_v.
// Negation turns N round and toggles reverse_v, which keeps S(u, v).
#include "veltorv/surface.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT plane : public surface {
public:
  // The xy plane, u along x.
  plane();
  // u_deriv: the unit x axis made perpendicular to N (the y axis when N is close to x).
  plane(const VELposition& root, const VELunit_vector& normal);
  // A zero normal becomes the z axis; a u_deriv without a part across N gets the default one.
  plane(const VELposition& root, const VELunit_vector& normal, const VELvector& u_deriv,
        int reverse_v = 0);

  int type() const override { return plane_type_number; }
  const char* type_name() const override { return "plane"; }
  surface* copy_surf() const override;

  const VELposition& root_point() const { return root_; }
  const VELunit_vector& normal() const { return normal_; }
  const VELvector& u_deriv() const { return uDeriv_; }
  int reverse_v() const { return reverseV_; }
  void set_root_point(const VELposition& root) { root_ = root; }
  void set_u_deriv(const VELvector& u_deriv);
  void set_reverse_v(int reverse_v) { reverseV_ = reverse_v ? 1 : 0; }
  // The evaluated U and V.
  VELvector u_axis() const;
  VELvector v_axis() const;

  surface& negate() override;
  surface& operator*=(const VELtransf& t) override;
  void eval(const VELpar_pos& uv, VELposition& pos, VELvector* d1 = nullptr,
            VELvector* d2 = nullptr) const override;
  VELunit_vector eval_normal(const VELpar_pos& uv) const override;
  bool point_perp(const VELposition& p, VELposition& foot, VELunit_vector* normal,
                  const VELpar_pos* guess, VELpar_pos* actual, bool weak = false) const override;
  using surface::point_perp;
  bool left_handed_uv() const override { return reverseV_ != 0; }
  VELbox bound(const VELpar_box& range, const VELtransf* t = nullptr) const override;
  curve* u_param_line(double v) const override;
  curve* v_param_line(double u) const override;
  bool operator==(const surface& other) const override;

protected:
  VELinterval natural_range_u() const override;
  VELinterval natural_range_v() const override;

private:
  // Fills the evaluated axes below from the stored fields; every change of them ends with it.
  void fix_frame();

  VELposition root_;
  VELunit_vector normal_;
  VELvector uDeriv_;
  int reverseV_ = 0;
  // U and N x U (V before the reversal sign), which the normal and u_deriv fix.
  VELvector axisU_;
  VELvector axisV_;
};
