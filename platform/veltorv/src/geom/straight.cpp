/*
 * Implements a straight line with points root + t * scale * direction, where the direction is unit
 * and the scale is the speed. The setters keep the scale positive and finite and replace a zero
 * direction by the x axis, which lets the other methods divide by the scale. The line itself is
 * infinite; limits come from the base class's subset.
 */
#include "veltorv/straight.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();

bool finitePoint(const VELposition& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}
}  // namespace

straight::straight() : direction_(1.0, 0.0, 0.0) {}

straight::straight(const VELposition& root, const VELunit_vector& direction, double param_scale)
    : root_(root) {
  set_direction(direction);
  set_param_scale(param_scale);
}

curve* straight::copy_curve() const { return new straight(*this); }

void straight::set_direction(const VELunit_vector& direction) {
  direction_ = direction.is_zero() ? VELunit_vector(1.0, 0.0, 0.0) : direction;
}

void straight::set_param_scale(double scale) {
  // NaN fails the comparison too, so it ends up as 1 like zero and negative values.
  scale_ = (scale > 0.0 && std::isfinite(scale)) ? scale : 1.0;
}

curve& straight::negate() {
  direction_ = -direction_;
  // The point that was at t is now at -t, so the subset has to turn with the direction.
  negate_subset();
  return *this;
}

curve& straight::operator*=(const VELtransf& t) {
  // The image of C(t) is root*T + t * scale * (direction * A * s); keep that parameterisation.
  const VELvector step = VELvector(direction_) * scale_ * t;
  root_ *= t;
  const double len = step.len();
  // A transform that collapses the line moves only the root. Otherwise the new length is the
  // speed: scale 2 enlarged three times becomes 6.
  if (len > 0.0 && std::isfinite(len)) {
    direction_ = VELunit_vector(step);
    scale_ = len;
  }
  return *this;
}

VELinterval straight::natural_range() const {
  return VELinterval(interval_infinite, -kInf, kInf);
}

VELinterval straight::param_range(const VELbox* box) const {
  VELinterval range = curve::param_range();
  if (box == nullptr) return range;
  // The interval from 1 down to 0 stands for an empty result throughout this method.
  if (box->empty()) return VELinterval(1.0, 0.0);
  // Slab clipping: the parameters where the line is inside every pair of box faces.
  double lo = -kInf;
  double hi = kInf;
  for (int i = 0; i < 3; ++i) {
    const double speed = direction_.coordinate(i) * scale_;
    const double r = root_.coordinate(i);
    const double a = box->low().coordinate(i);
    const double b = box->high().coordinate(i);
    // The line is parallel to these faces: outside them it misses the box, and inside they set no
    // limit. This also avoids dividing by zero.
    if (speed == 0.0) {
      if (r < a || r > b) return VELinterval(1.0, 0.0);
      continue;
    }
    // With r = 0, speed 2 and faces at 4 and 10 the parameters are 2 and 5. A negative speed gives
    // them in falling order, hence the swap.
    double t0 = (a - r) / speed;
    double t1 = (b - r) / speed;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
  }
  // The box's interval is cut down further to the line's own subset.
  if (range.bounded_below()) lo = std::max(lo, range.start_pt());
  if (range.bounded_above()) hi = std::min(hi, range.end_pt());
  if (!(lo <= hi)) return VELinterval(1.0, 0.0);
  return VELinterval(lo, hi);
}

int straight::evaluate(double t, VELposition& pos, VELvector* derivs, int nd,
                       evaluate_curve_side) const {
  if (!std::isfinite(t)) return 0;
  const VELvector speed = VELvector(direction_) * scale_;
  pos = root_ + speed * t;
  if (derivs == nullptr) return 0;
  for (int i = 0; i < nd; ++i) derivs[i] = i == 0 ? speed : VELvector();
  // Returns the number of derivatives written; 0 also follows from a non-finite t or a request for
  // the point alone.
  return std::max(0, nd);
}

bool straight::point_perp(const VELposition& p, VELposition& foot, VELunit_vector* tangent,
                          VELvector* curvature, const double*, double* actual, bool) const {
  if (!finitePoint(p)) return false;
  // The dot product is a distance along the line; dividing by the scale makes it a parameter, so 6
  // at scale 2 gives 3. The foot is not held to the subset.
  const double t = ((p - root_) % VELvector(direction_)) / scale_;
  foot = root_ + VELvector(direction_) * (scale_ * t);
  if (tangent != nullptr) *tangent = direction_;
  if (curvature != nullptr) *curvature = VELvector();
  if (actual != nullptr) *actual = t;
  return true;
}

double straight::length(double t0, double t1, bool) const {
  if (!std::isfinite(t0) || !std::isfinite(t1)) return 0.0;
  // Signed: at scale 2, from 5 to 1 gives -8.
  return (t1 - t0) * scale_;
}

VELbox straight::bound(const VELinterval& range, const VELtransf* t) const {
  VELbox box;
  if (!range.finite() || range.empty()) return box;
  // A transformed segment is still a segment, so its two end points are enough for the box.
  VELposition a = eval_position(range.start_pt());
  VELposition b = eval_position(range.end_pt());
  if (t != nullptr) {
    a *= *t;
    b *= *t;
  }
  return VELbox(a, b);
}
