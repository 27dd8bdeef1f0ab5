/*
 * Owns the B-spline, the two optional surfaces and the two parameter curves behind an intersection
 * curve. The constructor takes over the B-splines it is given but copies the surfaces, and the
 * destructor frees all five. Derived classes override true_point where they can compute a point
 * more exactly than the B-spline.
 */
#include "veltorv/int_cur.h"

#include "veltorv/surface.h"

int_cur::int_cur(bs3_curve cur, double fitol, const surface* s1, const surface* s2, bs2_curve p1,
                 bs2_curve p2)
    : cur_(cur),
      fitol_(fitol >= 0.0 ? fitol : 0.0),
      surf1_(s1 ? s1->copy_surf() : nullptr),
      surf2_(s2 ? s2->copy_surf() : nullptr),
      pcur1_(p1),
      pcur2_(p2) {}

int_cur::int_cur(const int_cur& other)
    : cur_(bs3_curve_copy(other.cur_)),
      fitol_(other.fitol_),
      surf1_(other.surf1_ ? other.surf1_->copy_surf() : nullptr),
      surf2_(other.surf2_ ? other.surf2_->copy_surf() : nullptr),
      pcur1_(bs2_curve_copy(other.pcur1_)),
      pcur2_(bs2_curve_copy(other.pcur2_)) {}

int_cur::~int_cur() {
  bs3_curve_delete(cur_);
  bs2_curve_delete(pcur1_);
  bs2_curve_delete(pcur2_);
  delete surf1_;
  delete surf2_;
}

void int_cur::set_cur(bs3_curve cur, double fitol) {
  if (cur == cur_) return;
  bs3_curve_delete(cur_);
  cur_ = cur;
  if (fitol >= 0.0) fitol_ = fitol;
}

bool int_cur::true_point(double, VELposition&) const { return false; }

bool int_cur::subset_to(const VELinterval& range) {
  // The B-spline is cut first, so a failure returns with nothing changed. A parameter curve that
  // can't be cut becomes null instead of keeping a range that no longer matches.
  bs3_curve piece = bs3_curve_subset(cur_, range);
  if (piece == nullptr) return false;
  bs2_curve p1 = pcur1_ ? bs2_curve_subset(pcur1_, range) : nullptr;
  bs2_curve p2 = pcur2_ ? bs2_curve_subset(pcur2_, range) : nullptr;
  set_cur(piece, fitol_);
  if (pcur1_) {
    bs2_curve_delete(pcur1_);
    pcur1_ = p1;
  }
  if (pcur2_) {
    bs2_curve_delete(pcur2_);
    pcur2_ = p2;
  }
  return true;
}

void int_cur::transform(const VELtransf& t) {
  bs3_curve_trans(cur_, t);
  if (surf1_) *surf1_ *= t;
  if (surf2_) *surf2_ *= t;
}
