#include "veltorv/rot_spl_sur.h"

#include <cmath>
#include <memory>

#include "veltorv/VELtolerance.h"
#include "veltorv/ellipse.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// Rodrigues: x turned by angle about the unit axis k.
VELvector turn(const VELvector& x, const VELvector& k, double c, double s) {
  return x * c + (k * x) * s + k * ((k % x) * (1.0 - c));
}
}  // namespace

rot_spl_sur::rot_spl_sur(const curve& profile, const VELposition& axis_root,
                         const VELunit_vector& axis_dir, const VELinterval* u_range,
                         const VELinterval* v_range)
    : profile_(profile.copy_curve()),
      root_(axis_root),
      dir_(axis_dir.is_zero() ? VELunit_vector(0, 0, 1) : axis_dir),
      uRange_(u_range && u_range->finite() ? *u_range : profile.param_range()),
      vRange_(v_range && v_range->finite() ? *v_range : VELinterval(0.0, 2.0 * kPi)) {}

rot_spl_sur::rot_spl_sur(const rot_spl_sur& other)
    : spl_sur(other),
      profile_(other.profile_->copy_curve()),
      root_(other.root_),
      dir_(other.dir_),
      uRange_(other.uRange_),
      vRange_(other.vRange_) {}

int rot_spl_sur::id() { return 2; }

spl_sur* rot_spl_sur::copy() const { return new rot_spl_sur(*this); }

bool rot_spl_sur::eval_exact(const VELpar_pos& uv, VELposition& pos, VELvector* d1) const {
  if (!std::isfinite(uv.u) || !std::isfinite(uv.v)) return false;
  VELposition c;
  VELvector dc;
  profile_->eval(uv.u, c, &dc);
  const VELvector k(dir_);
  const double co = std::cos(uv.v);
  const double si = std::sin(uv.v);
  const VELvector x = c - root_;
  pos = root_ + turn(x, k, co, si);
  if (d1 != nullptr) {
    d1[0] = turn(dc, k, co, si);
    d1[1] = k * turn(x, k, co, si);
  }
  return true;
}

VELpar_box rot_spl_sur::natural_range() const { return VELpar_box(uRange_, vRange_); }

bool rot_spl_sur::periodic_v() const {
  return std::fabs(vRange_.length() - 2.0 * kPi) <= 1e-12;
}

void rot_spl_sur::transform(const VELtransf& t) {
  *profile_ *= t;
  root_ *= t;
  dir_ = dir_ * t;
  // A mirror turns rotations round: the profile then sweeps the other way about the same axis
  // line, which a reversed axis direction gives back.
  if ((t.scaling() < 0.0) != (t.affine().determinant() < 0.0)) dir_ = -dir_;
}

curve* rot_spl_sur::u_param_line(double v) const {
  if (!std::isfinite(v)) return nullptr;
  // Points of the copy are moved by the same turn that eval_exact applies, about the axis line.
  const VELvector shift(root_.x(), root_.y(), root_.z());
  const VELtransf about =
      translate_transf(-shift) * rotate_transf(v, VELvector(dir_)) * translate_transf(shift);
  std::unique_ptr<curve> line(profile_->copy_curve());
  *line *= about;
  line->limit(uRange_);
  return line.release();
}

curve* rot_spl_sur::v_param_line(double u) const {
  if (!std::isfinite(u)) return nullptr;
  // A profile that does not evaluate leaves the point as it was: not finite.
  const double nan = std::nan("");
  VELposition p(nan, nan, nan);
  profile_->evaluate(u, p);
  if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z())) return nullptr;
  const VELvector k(dir_);
  const VELvector x = p - root_;
  const VELposition centre = root_ + k * (k % x);
  // The radius at v = 0; Rodrigues' turn of x by t is centre + radial cos t + (k x radial) sin t.
  const VELvector radial = x - k * (k % x);
  if (radial.len() <= VELresabs) return nullptr;
  ellipse* circle = new ellipse(centre, dir_, radial, 1.0, 0.0);
  circle->limit(vRange_);
  return circle;
}
