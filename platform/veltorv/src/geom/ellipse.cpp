#include "veltorv/ellipse.h"

#include <algorithm>
#include <cmath>

#include "geom/numerics.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

bool finitePoint(const VELposition& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

// Extremes of c + a cos s + b sin s over [s0, s1] into lo and hi.
void coordinateExtremes(double c, double a, double b, double s0, double s1, double& lo,
                        double& hi) {
  auto value = [&](double s) { return c + a * std::cos(s) + b * std::sin(s); };
  lo = std::min(value(s0), value(s1));
  hi = std::max(value(s0), value(s1));
  if (s1 - s0 >= 2.0 * kPi) {
    const double r = std::hypot(a, b);
    lo = c - r;
    hi = c + r;
    return;
  }
  const double crit = std::atan2(b, a);
  // Less than a full turn holds at most three critical points. Counted, not stepped: far out on
  // the curve one step of pi no longer changes the parameter.
  const double first = std::floor((s0 - crit) / kPi);
  for (int j = 0; j < 4; ++j) {
    const double s = crit + (first + j) * kPi;
    if (!(s <= s1)) break;
    if (s < s0) continue;
    lo = std::min(lo, value(s));
    hi = std::max(hi, value(s));
  }
}
}  // namespace

ellipse::ellipse() : normal_(0.0, 0.0, 1.0), major_(1.0, 0.0, 0.0) {}

ellipse::ellipse(const VELposition& centre, const VELunit_vector& normal, const VELvector& major_axis,
                 double radius_ratio, double param_offset)
    : centre_(centre),
      normal_(normal.is_zero() ? VELunit_vector(0.0, 0.0, 1.0) : normal),
      major_(major_axis),
      ratio_(radius_ratio > 0.0 && std::isfinite(radius_ratio) ? radius_ratio : 1.0),
      offset_(std::isfinite(param_offset) ? param_offset : 0.0) {}

curve* ellipse::copy_curve() const { return new ellipse(*this); }

VELvector ellipse::major_axis_perp() const {
  const VELvector n(normal_);
  return major_ - n * (n % major_);
}

VELvector ellipse::minor_axis() const { return (VELvector(normal_) * major_axis_perp()) * ratio_; }

curve& ellipse::negate() {
  normal_ = -normal_;
  offset_ = -offset_;
  negate_subset();
  return *this;
}

curve& ellipse::operator*=(const VELtransf& t) {
  // The image is c' + U cos s + V sin s with U, V the transformed axes. When U and V are not
  // perpendicular (a shear) the axes are found again and the offset takes up the turn.
  const VELvector u = major_axis_perp() * t;
  const VELvector v = minor_axis() * t;
  centre_ *= t;
  const double uu = u % u;
  const double vv = v % v;
  const double uv = u % v;
  double turn = 0.0;
  if (std::fabs(uv) > 1e-14 * (uu + vv)) turn = 0.5 * std::atan2(2.0 * uv, uu - vv);
  const VELvector m = u * std::cos(turn) + v * std::sin(turn);
  const VELvector w = v * std::cos(turn) - u * std::sin(turn);
  const double mlen = m.len();
  if (!(mlen > 0.0) || !std::isfinite(mlen)) return *this;
  const VELunit_vector n(m * w);
  if (!n.is_zero()) normal_ = n;
  major_ = m;
  const double ratio = w.len() / mlen;
  // A similarity keeps the ratio; rounding must not turn a circle into an ellipse.
  if (std::fabs(ratio - ratio_) > 1e-12 * ratio_) ratio_ = ratio;
  offset_ += turn;
  return *this;
}

VELinterval ellipse::natural_range() const { return VELinterval(-kPi, kPi); }

int ellipse::evaluate(double t, VELposition& pos, VELvector* derivs, int nd,
                      evaluate_curve_side) const {
  if (!std::isfinite(t)) return 0;
  const VELvector m = major_axis_perp();
  const VELvector v = minor_axis();
  const double s = t - offset_;
  const double c = std::cos(s);
  const double n = std::sin(s);
  pos = centre_ + m * c + v * n;
  if (derivs == nullptr) return 0;
  // The k-th derivative turns (cos, sin) on by k quarter turns.
  const double cs[4] = {c, -n, -c, n};
  const double sn[4] = {n, c, -n, -c};
  for (int k = 1; k <= nd; ++k) derivs[k - 1] = m * cs[k % 4] + v * sn[k % 4];
  return std::max(0, nd);
}

bool ellipse::point_perp(const VELposition& p, VELposition& foot, VELunit_vector* tangent,
                         VELvector* curvature, const double* guess, double* actual,
                         bool weak) const {
  if (!finitePoint(p)) return false;
  if (!is_circle()) return curve::point_perp(p, foot, tangent, curvature, guess, actual, weak);
  const VELvector m = major_axis_perp();
  const VELvector v = minor_axis();
  const VELvector q = p - centre_;
  const double x = q % m;
  const double y = q % v;
  // A point on the axis is equally far from every point; take the start of the major axis.
  double t = (x == 0.0 && y == 0.0) ? offset_ : std::atan2(y, x) + offset_;
  if (t > kPi) t -= 2.0 * kPi;
  if (t < -kPi) t += 2.0 * kPi;
  if (guess != nullptr && std::isfinite(*guess)) t += 2.0 * kPi * std::round((*guess - t) / (2.0 * kPi));
  VELvector d[2];
  evaluate(t, foot, d, 2);
  if (tangent != nullptr) *tangent = VELunit_vector(d[0]);
  if (curvature != nullptr) *curvature = (foot - centre_) * (-1.0 / (m % m));
  if (actual != nullptr) *actual = t;
  return true;
}

double ellipse::length(double t0, double t1, bool approx) const {
  if (!std::isfinite(t0) || !std::isfinite(t1)) return 0.0;
  if (is_circle()) return (t1 - t0) * major_axis_perp().len();
  return curve::length(t0, t1, approx);
}

VELbox ellipse::bound(const VELinterval& range, const VELtransf* t) const {
  VELbox box;
  if (!range.finite() || range.empty()) return box;
  VELposition c = centre_;
  VELvector m = major_axis_perp();
  VELvector v = minor_axis();
  if (t != nullptr) {
    c *= *t;
    m = m * *t;
    v = v * *t;
  }
  const double s0 = range.start_pt() - offset_;
  const double s1 = range.end_pt() - offset_;
  VELposition lo, hi;
  for (int i = 0; i < 3; ++i) {
    double a, b;
    coordinateExtremes(c.coordinate(i), m.coordinate(i), v.coordinate(i), s0, s1, a, b);
    lo.set_coordinate(i, a);
    hi.set_coordinate(i, b);
  }
  return VELbox(lo, hi);
}
