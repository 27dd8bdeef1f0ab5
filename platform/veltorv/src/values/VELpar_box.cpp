/*
 * Handles a rectangle in parameter space as two independent intervals, u and v. Each operation is
 * passed on to both, so unbounded, unknown and empty ranges follow the interval rules on each axis
 * separately.
 */
#include "veltorv/VELpar_box.h"

VELpar_box::VELpar_box(const VELinterval& u, const VELinterval& v) : u_(u), v_(v) {}

VELpar_box::VELpar_box(const VELpar_pos& p, const VELpar_pos& q) {
  *this |= p;
  *this |= q;
}

VELpar_pos VELpar_box::low() const { return VELpar_pos(u_.start_pt(), v_.start_pt()); }

VELpar_pos VELpar_box::high() const { return VELpar_pos(u_.end_pt(), v_.end_pt()); }

// An axis with a single bound contributes that bound, and one without bounds contributes 0.
VELpar_pos VELpar_box::mid() const { return VELpar_pos(u_.mid_pt(), v_.mid_pt()); }

VELpar_box& VELpar_box::operator|=(const VELpar_pos& p) {
  u_ |= p.u;
  v_ |= p.v;
  return *this;
}

VELpar_box& VELpar_box::operator|=(const VELpar_box& other) {
  u_ |= other.u_;
  v_ |= other.v_;
  return *this;
}

// Both axes must accept, so an unknown range on either one makes the answer false.
bool VELpar_box::operator>>(const VELpar_pos& p) const { return (u_ >> p.u) && (v_ >> p.v); }

bool VELpar_box::operator>>(const VELpar_box& other) const {
  return (u_ >> other.u_) && (v_ >> other.v_);
}

bool operator==(const VELpar_box& a, const VELpar_box& b) {
  return a.u_range() == b.u_range() && a.v_range() == b.v_range();
}
