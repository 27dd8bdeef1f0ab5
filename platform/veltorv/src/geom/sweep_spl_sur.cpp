#include "veltorv/sweep_spl_sur.h"

#include <cmath>

sweep_spl_sur::sweep_spl_sur(const curve& profile, const curve& path, int path_type)
    : profile_(profile.copy_curve()), path_(path.copy_curve()), pathType_(path_type) {}

sweep_spl_sur::sweep_spl_sur(const sweep_spl_sur& other)
    : spl_sur(other),
      profile_(other.profile_->copy_curve()),
      path_(other.path_->copy_curve()),
      pathType_(other.pathType_) {}

int sweep_spl_sur::id() { return 4; }

spl_sur* sweep_spl_sur::copy() const { return new sweep_spl_sur(*this); }

curve* sweep_spl_sur::get_profile(double v) const {
  if (!std::isfinite(v)) return nullptr;
  const VELinterval range = path_->param_range();
  if (!range.bounded_below()) return nullptr;
  curve* moved = profile_->copy_curve();
  *moved *= translate_transf(path_->eval_position(v) - path_->eval_position(range.start_pt()));
  return moved;
}

bool sweep_spl_sur::eval_exact(const VELpar_pos& uv, VELposition& pos, VELvector* d1) const {
  const VELinterval range = path_->param_range();
  if (!range.bounded_below() || !std::isfinite(uv.u) || !std::isfinite(uv.v)) return false;
  VELposition a, b;
  VELvector da, db;
  profile_->eval(uv.u, a, &da);
  path_->eval(uv.v, b, &db);
  pos = a + (b - path_->eval_position(range.start_pt()));
  if (d1 != nullptr) {
    d1[0] = da;
    d1[1] = db;
  }
  return true;
}

VELpar_box sweep_spl_sur::natural_range() const {
  return VELpar_box(profile_->param_range(), path_->param_range());
}

void sweep_spl_sur::transform(const VELtransf& t) {
  *profile_ *= t;
  *path_ *= t;
}
