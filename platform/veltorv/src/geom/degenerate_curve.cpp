/*
 * Models a curve that stays at the single point root_ for every finite parameter, so its
 * derivatives and its length are zero. The range only gives the parameter a domain.
 */
#include "veltorv/degenerate_curve.h"

#include <algorithm>
#include <cmath>

degenerate_curve::degenerate_curve() : range_(0.0, 1.0) {}

degenerate_curve::degenerate_curve(const VELposition& root, const VELinterval& range)
    : root_(root), range_(range.finite() && !range.empty() ? range : VELinterval(0.0, 1.0)) {}

curve* degenerate_curve::copy_curve() const { return new degenerate_curve(*this); }

curve& degenerate_curve::negate() {
  // The own range and the limit must be reversed together, or the limit would no longer lie within
  // the range.
  range_.negate();
  negate_subset();
  return *this;
}

curve& degenerate_curve::operator*=(const VELtransf& t) {
  root_ *= t;
  return *this;
}

int degenerate_curve::evaluate(double t, VELposition& pos, VELvector* derivs, int nd,
                               evaluate_curve_side) const {
  if (!std::isfinite(t)) return 0;
  pos = root_;
  if (derivs == nullptr) return 0;
  for (int i = 0; i < nd; ++i) derivs[i] = VELvector();
  // The count tells callers such as curve::eval that the derivatives were written.
  return std::max(0, nd);
}

bool degenerate_curve::point_perp(const VELposition& p, VELposition& foot, VELunit_vector* tangent,
                                  VELvector* curvature, const double* guess, double* actual,
                                  bool) const {
  if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z())) return false;
  foot = root_;
  if (tangent != nullptr) *tangent = VELunit_vector();
  if (curvature != nullptr) *curvature = VELvector();
  if (actual != nullptr) {
    // Every parameter is equally near, so a guess inside the range is kept as it is.
    const VELinterval r = param_range();
    *actual = (guess != nullptr && (r >> *guess)) ? *guess : r.start_pt();
  }
  return true;
}

double degenerate_curve::length(double, double, bool) const { return 0.0; }
