/*
 * Builds a surface by sliding curve a along curve b: the point at (u, v) is a(u) + b(v) - b(start
 * of b), so a lies unmoved where b starts. Both curves are copied on construction, and transform
 * moves the two together, which keeps this sum valid.
 */
#include "veltorv/sum_spl_sur.h"

#include <cmath>

sum_spl_sur::sum_spl_sur(const curve& a, const curve& b, int path_type)
    : a_(a.copy_curve()), b_(b.copy_curve()), pathType_(path_type) {}

sum_spl_sur::sum_spl_sur(const sum_spl_sur& other)
    : spl_sur(other), a_(other.a_->copy_curve()), b_(other.b_->copy_curve()),
      pathType_(other.pathType_) {}

int sum_spl_sur::id() { return 5; }

spl_sur* sum_spl_sur::copy() const { return new sum_spl_sur(*this); }

curve* sum_spl_sur::get_profile(double v) const {
  const VELinterval range = b_->param_range();
  // The start of b is the anchor for the shift, so a range without a lower bound gives no profile.
  if (!std::isfinite(v) || !range.bounded_below()) return nullptr;
  curve* moved = a_->copy_curve();
  *moved *= translate_transf(b_->eval_position(v) - b_->eval_position(range.start_pt()));
  return moved;
}

bool sum_spl_sur::eval_exact(const VELpar_pos& uv, VELposition& pos, VELvector* d1) const {
  const VELinterval range = b_->param_range();
  if (!range.bounded_below() || !std::isfinite(uv.u) || !std::isfinite(uv.v)) return false;
  VELposition pa, pb;
  VELvector da, db;
  a_->eval(uv.u, pa, &da);
  b_->eval(uv.v, pb, &db);
  // With b starting at (1,0,0) and b(v) = (1,0,5), a(u) is shifted by (0,0,5).
  pos = pa + (pb - b_->eval_position(range.start_pt()));
  if (d1 != nullptr) {
    d1[0] = da;
    d1[1] = db;
  }
  return true;
}

VELpar_box sum_spl_sur::natural_range() const {
  return VELpar_box(a_->param_range(), b_->param_range());
}

void sum_spl_sur::transform(const VELtransf& t) {
  *a_ *= t;
  *b_ *= t;
}
