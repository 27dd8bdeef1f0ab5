#pragma once
// A surface of revolution: S(u, v) = P + Rot(v) (profile(u) - P), with Rot(v) the right-handed
// rotation by v about the axis through P along the unit direction D. u runs along the profile
// (over its parameter range), v from 0 round to 2 pi by default; so the u parameter line at v = 0
// is the profile and the v parameter lines are circles about the axis.
// Its exact parameter lines: the u line at v is a copy of the profile turned by v about the axis;
// the v line at u is the circle (an ellipse of radius ratio 1, normal D, parameter offset 0) that
// profile(u) runs round, so that the circle at t is the surface at (u, t). A profile point on the
// axis (within VELresabs) has no circle: that v line is null, as for the analytic surfaces.
#include <memory>

#include "veltorv/VELinterval.h"
#include "veltorv/VELunit_vector.h"
#include "veltorv/curve.h"
#include "veltorv/spl_sur.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT rot_spl_sur : public spl_sur {
public:
  // The profile is copied; u_range defaults to its (finite) parameter range, v_range to [0, 2 pi].
  rot_spl_sur(const curve& profile, const VELposition& axis_root, const VELunit_vector& axis_dir,
              const VELinterval* u_range = nullptr, const VELinterval* v_range = nullptr);
  rot_spl_sur(const rot_spl_sur& other);

  static int id();
  int type() const override { return id(); }
  const char* type_name() const override { return "rot_spl_sur"; }
  spl_sur* copy() const override;

  const curve& profile() const { return *profile_; }
  const VELposition& axis_root() const { return root_; }
  const VELunit_vector& axis_dir() const { return dir_; }

  bool eval_exact(const VELpar_pos& uv, VELposition& pos, VELvector* d1 = nullptr) const override;
  VELpar_box natural_range() const override;
  bool periodic_v() const override;
  void transform(const VELtransf& t) override;
  bool has_param_lines() const override { return true; }
  curve* u_param_line(double v) const override;
  curve* v_param_line(double u) const override;

private:
  std::unique_ptr<curve> profile_;
  VELposition root_;
  VELunit_vector dir_;
  VELinterval uRange_;
  VELinterval vRange_;
};
