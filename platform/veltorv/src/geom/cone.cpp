/*
 * Implements a cone or cylinder over a circular or elliptic base. The parameter u runs along the
 * generators and v is the angle round the axis; w_of turns u into the signed distance w that the
 * formulas use. fix_frame derives the vectors that eval works with, so a change to the normal,
 * major axis, ratio or sine must be followed by it. eval gives points and derivatives, point_perp
 * goes the other way from a point to its parameters, and the parameter lines are cut from the same
 * formulas.
 */
#include "veltorv/cone.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "veltorv/ellipse.h"
#include "veltorv/straight.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kInf = std::numeric_limits<double>::infinity();

bool finitePoint(const VELposition& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

double wrapAngle(double a) {
  if (a > kPi) a -= 2.0 * kPi;
  if (a < -kPi) a += 2.0 * kPi;
  return a;
}
}  // namespace

cone::cone() : normal_(0, 0, 1), major_(1, 0, 0) { fix_frame(); }

cone::cone(const VELposition& centre, const VELunit_vector& normal, const VELvector& major_axis,
           double radius_ratio, double sine, double cosine, double u_param_scale)
    : centre_(centre),
      normal_(normal.is_zero() ? VELunit_vector(0, 0, 1) : normal),
      major_(major_axis),
      ratio_(radius_ratio > 0.0 && std::isfinite(radius_ratio) ? radius_ratio : 1.0) {
  // Kept as given: callers read them back. Only an undefined angle becomes a cylinder.
  const double len = std::hypot(sine, cosine);
  if (len > 0.0 && std::isfinite(len)) {
    sine_ = sine;
    cosine_ = cosine;
  }
  cylinder_ = sine_ == 0.0 ? 1 : 0;
  // Only the part of the major axis across the normal counts as radius. It is also the default
  // scale, so one step of u is then one base radius.
  const double radius = (major_ - VELvector(normal_) * (VELvector(normal_) % major_)).len();
  scale_ = (u_param_scale > 0.0 && std::isfinite(u_param_scale)) ? u_param_scale
           : (radius > 0.0 ? radius : 1.0);
  fix_frame();
}

void cone::fix_frame() {
  axis_ = VELvector(normal_);
  majorPerp_ = major_ - axis_ * (axis_ % major_);
  radius_ = majorPerp_.len();
  minorAxis_ = (axis_ * majorPerp_) * ratio_;
  // Relative growth of the section per unit of w. With radius 2 and sine 0.6 it is 0.3, so the
  // section shrinks to nothing at w = -10/3, the apex.
  grow_ = sine_ / radius_;
}

cone::cone(const ellipse& base, double sine, double cosine, double u_param_scale)
    : cone(base.centre(), base.normal(), base.major_axis(), base.radius_ratio(), sine, cosine,
           u_param_scale) {}

surface* cone::copy_surf() const { return new cone(*this); }

ellipse cone::base() const { return ellipse(centre_, normal_, major_, ratio_); }

double cone::w_of(double u) const { return dw_du() * u; }

double cone::dw_du() const {
  // The sign of the cosine is taken out here, so that without reversal u climbs along the normal:
  // cosine -0.8, scale 2 and u = 1 give w = -2 and a height of 1.6.
  const double sign = cosine_ < 0.0 ? -1.0 : 1.0;
  return sign * (reverseU_ ? -1.0 : 1.0) * scale_;
}

VELposition cone::get_apex() const {
  if (sine_ == 0.0) return centre_;
  const VELvector n(normal_);
  const double radius = (major_ - n * (n % major_)).len();
  return centre_ - n * (radius * cosine_ / sine_);
}

double cone::apex_u() const {
  if (sine_ == 0.0) return std::numeric_limits<double>::quiet_NaN();
  const VELvector n(normal_);
  const double radius = (major_ - n * (n % major_)).len();
  return (-radius / sine_) / dw_du();
}

// With a non-zero cosine w changes sign too, so w s and w c are unchanged and each (u, v) keeps
// its point; only the surface normal turns over.
surface& cone::negate() {
  sine_ = -sine_;
  cosine_ = -cosine_;
  fix_frame();
  return *this;
}

surface& cone::operator*=(const VELtransf& t) {
  const VELvector n(normal_);
  const VELvector m = major_ - n * (n % major_);
  const VELvector mImage = m * t;
  const VELvector minorImage = ((n * m) * ratio_) * t;
  const double det = t.affine().determinant();
  // The whole map mirrors when exactly one of the scaling and the determinant is negative.
  const double mirror = ((t.scaling() < 0.0) != (det < 0.0)) ? -1.0 : 1.0;
  // Turned over for a negative determinant so that normal times major still gives the image of the
  // minor axis, which keeps v on the same points.
  const VELunit_vector nImage(VELvector(normal_) * t.affine() * (det < 0.0 ? -1.0 : 1.0));
  centre_ *= t;
  // A map that flattens the normal or the major axis moves only the centre; the old directions
  // stay so that the frame remains usable.
  if (nImage.is_zero() || mImage.is_zero(0.0)) {
    fix_frame();
    return *this;
  }
  normal_ = nImage;
  major_ = mImage;
  const double ratio = minorImage.len() / mImage.len();
  // Tiny differences are ignored, so repeated rigid moves do not let the ratio drift through
  // rounding.
  if (std::fabs(ratio - ratio_) > 1e-12 * ratio_) ratio_ = ratio;
  // w is a length, so it must grow with the map for u to stay on the same point.
  scale_ *= std::fabs(t.scaling());
  if (mirror < 0.0) {
    // The image runs round the axis the other way; keeping u and v means u runs the other way
    // along the generators, which the sine and the u reversal take up.
    sine_ = -sine_;
    reverseU_ = reverseU_ ? 0 : 1;
  }
  fix_frame();
  return *this;
}

VELinterval cone::natural_range_u() const { return VELinterval(interval_infinite, -kInf, kInf); }
VELinterval cone::natural_range_v() const { return VELinterval(-kPi, kPi); }

// d1 takes two vectors (u, v) and d2 three (uu, uv, vv); either may be null. Non-finite parameters
// leave all outputs untouched.
void cone::eval(const VELpar_pos& uv, VELposition& pos, VELvector* d1, VELvector* d2) const {
  if (!std::isfinite(uv.u) || !std::isfinite(uv.v)) return;
  // Component by component on the fixed frame:
  //   e = M cos v + minor sin v, ev = de/dv, factor = 1 + w s / R,
  //   S = C + e factor + N w c, Su = (e s / R + N c) dw/du, Sv = ev factor.
  const double n[3] = {axis_.x(), axis_.y(), axis_.z()};
  const double m[3] = {majorPerp_.x(), majorPerp_.y(), majorPerp_.z()};
  const double minor[3] = {minorAxis_.x(), minorAxis_.y(), minorAxis_.z()};
  const double centre[3] = {centre_.x(), centre_.y(), centre_.z()};
  const double c = std::cos(uv.v);
  const double s = std::sin(uv.v);
  const double w = w_of(uv.u);
  const double dw = dw_du();
  const double factor = 1.0 + w * grow_;
  const double along = w * cosine_;
  // A cylinder (s = 0) has factor 1 and e s / R = 0: the terms are left out, which changes at
  // most the sign of a zero component.
  const bool cylinder = grow_ == 0.0;
  double e[3], ev[3], p[3];
  #pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    e[i] = m[i] * c + minor[i] * s;
    ev[i] = minor[i] * c - m[i] * s;
    p[i] = (centre[i] + (cylinder ? e[i] : e[i] * factor)) + n[i] * along;
  }
  pos = VELposition(p[0], p[1], p[2]);
  if (d1 != nullptr) {
    double du[3], dv[3];
    #pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
      du[i] = (cylinder ? n[i] * cosine_ : e[i] * grow_ + n[i] * cosine_) * dw;
      dv[i] = cylinder ? ev[i] : ev[i] * factor;
    }
    d1[0] = VELvector(du[0], du[1], du[2]);
    d1[1] = VELvector(dv[0], dv[1], dv[2]);
  }
  if (d2 != nullptr) {
    const double twist = grow_ * dw;
    double duv[3], dvv[3];
    #pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
      duv[i] = ev[i] * twist;
      dvv[i] = -e[i] * factor;
    }
    // The point is linear in u, so its second derivative in u is zero.
    d2[0] = VELvector();
    d2[1] = VELvector(duv[0], duv[1], duv[2]);
    d2[2] = VELvector(dvv[0], dvv[1], dvv[2]);
  }
}

VELunit_vector cone::eval_normal(const VELpar_pos& uv) const {
  VELposition pos;
  VELvector d[2];
  eval(uv, pos, d);
  const VELvector cross = d[0] * d[1];
  // The cross product points inwards for a left-handed parametrisation on the base side of the
  // apex, so it is turned round there.
  if (cross.len() > 1e-14 * (d[0].len() + 1.0)) return VELunit_vector(left_handed_uv() ? -cross : cross);
  // At the apex the parameter line collapses: take the generator's normal there.
  const VELvector n(normal_);
  const VELvector m = major_ - n * (n % major_);
  const VELvector e = m * std::cos(uv.v) + ((n * m) * ratio_) * std::sin(uv.v);
  return VELunit_vector(VELvector(VELunit_vector(e)) * cosine_ - n * sine_);
}

// Fails only for a point that is not finite. The circular case is solved directly and the elliptic
// one by iteration; a finite guess then gets the chance to replace the answer.
bool cone::point_perp(const VELposition& p, VELposition& foot, VELunit_vector* normal,
                      const VELpar_pos* guess, VELpar_pos* actual, bool) const {
  if (!finitePoint(p)) return false;
  const VELvector n(normal_);
  const VELvector m = major_ - n * (n % major_);
  const double radius = m.len();
  VELpar_pos uv;
  if (circular()) {
    // In the half-plane through the axis and p the cone is the line (R + w s, w c) in (radial,
    // axial) terms; the other nappe is the same line in the opposite half-plane.
    const VELvector q = p - centre_;
    const double a = q % n;
    const VELvector h = q - n * a;
    const double rho = h.len();
    const VELvector mhat = m / radius;
    const VELvector bhat = n * mhat;
    // On the axis every angle is equally near, so the guess decides, or 0 without one.
    double v = rho > 0.0 ? std::atan2(h % bhat, h % mhat)
                         : (guess != nullptr && std::isfinite(guess->v) ? guess->v : 0.0);
    // Sine and cosine are stored as given and need not have unit length, so the projection divides
    // by this.
    const double norm = sine_ * sine_ + cosine_ * cosine_;
    const double w1 = ((rho - radius) * sine_ + a * cosine_) / norm;
    const double d1 = std::hypot(rho - radius - w1 * sine_, a - w1 * cosine_);
    // The other nappe, with the radial distance negated. For radius 2, sine 0.6, cosine 0.8 and a
    // point at rho 1, height -5, the near side gives w1 = -4.6 at distance 2.2 and this side w2 =
    // -5.8 at distance 0.6, so the foot lies half a turn away.
    const double w2 = ((-rho - radius) * sine_ + a * cosine_) / norm;
    const double d2 = std::hypot(-rho - radius - w2 * sine_, a - w2 * cosine_);
    double w = w1;
    // The margin keeps rounding from switching nappes when both are equally near.
    if (d2 < d1 - VELresabs * 1e-3) {
      w = w2;
      v = wrapAngle(v + kPi);
    }
    uv = VELpar_pos(w / dw_du(), v);
  } else {
    // An elliptic base: Newton from the nearest two of a ring of samples at the height of p.
    const double a = (p - centre_) % n;
    // With a nearly flat cone the height says nothing about w, so the search starts in the base
    // plane.
    const double w0 = std::fabs(cosine_) > 1e-12 ? a / cosine_ : 0.0;
    const double u0 = w0 / dw_du();
    constexpr int kRing = 32;
    double dist[kRing];
    for (int i = 0; i < kRing; ++i)
      dist[i] = (eval_position(VELpar_pos(u0, -kPi + (2.0 * kPi * i) / kRing)) - p).len();
    int first = -1, second = -1;
    for (int i = 0; i < kRing; ++i) {
      // Keeps samples no farther away than both neighbours. The two best are tried because an
      // ellipse can have two local minima, and the nearer sample need not lead to the nearer foot.
      if (dist[i] > dist[(i + kRing - 1) % kRing] || dist[i] > dist[(i + 1) % kRing]) continue;
      if (first < 0 || dist[i] < dist[first]) {
        second = first;
        first = i;
      } else if (second < 0 || dist[i] < dist[second]) {
        second = i;
      }
    }
    double best = HUGE_VAL;
    for (int start : {first, second}) {
      if (start < 0) continue;
      double d = HUGE_VAL;
      const VELpar_pos found = newton_foot(p, VELpar_pos(u0, -kPi + (2.0 * kPi * start) / kRing), &d);
      if (d < best) {
        best = d;
        uv = found;
      }
    }
    uv.v = wrapAngle(std::remainder(uv.v, 2.0 * kPi));
  }
  if (guess != nullptr && std::isfinite(guess->u) && std::isfinite(guess->v)) {
    // Near the axis both nappes and every angle can be equally good: prefer the guess's answer.
    double d = HUGE_VAL;
    VELpar_pos local = newton_foot(p, *guess, &d);
    // The guess's foot wins unless it is farther than the best one by more than VELresabs.
    if (d <= (eval_position(uv) - p).len() + VELresabs) uv = local;
  }
  unwrap_near(uv, guess);
  if (guess == nullptr) uv.v = wrapAngle(uv.v);
  foot = eval_position(uv);
  if (normal != nullptr) *normal = eval_normal(uv);
  if (actual != nullptr) *actual = uv;
  return true;
}

bool cone::singular_u(double u) const {
  if (sine_ == 0.0 || !std::isfinite(u)) return false;
  const VELvector n(normal_);
  const double radius = (major_ - n * (n % major_)).len();
  // The section radius is R + w s, so this holds within VELresabs of the apex radius of zero.
  return std::fabs(radius + w_of(u) * sine_) <= VELresabs;
}

bool cone::left_handed_uv() const { return (cosine_ > 0.0) != (reverseU_ != 0); }

// Answers a new line. The point is linear in u, so the direction and speed at u = 0 hold along the
// whole generator.
curve* cone::u_param_line(double v) const {
  if (!std::isfinite(v)) return nullptr;
  VELposition root;
  VELvector d[2];
  eval(VELpar_pos(0.0, v), root, d);
  const double speed = d[0].len();
  if (!(speed > 0.0)) return nullptr;
  return new straight(root, VELunit_vector(d[0]), speed);
}

curve* cone::v_param_line(double u) const {
  if (!std::isfinite(u)) return nullptr;
  const VELvector n(normal_);
  const VELvector m = major_ - n * (n % major_);
  const double w = w_of(u);
  const double factor = 1.0 + w * sine_ / m.len();
  // At the apex the section is a point and no ellipse exists, so the answer is null.
  if (std::fabs(factor) * m.len() <= VELresabs) return nullptr;
  // Past the apex the factor is negative and turns the major axis round, which keeps v matching
  // the surface on the other nappe.
  return new ellipse(centre_ + n * (w * cosine_), normal_, m * factor, ratio_);
}

// Compares the parametrisation as well as the shape: the same cone with its major axis turned or u
// reversed is unequal.
bool cone::operator==(const surface& other) const {
  const cone* o = dynamic_cast<const cone*>(&other);
  if (o == nullptr) return false;
  return same_point(centre_, o->centre_, VELresabs) &&
         same_vector(VELvector(normal_), VELvector(o->normal_), VELresnor) &&
         same_vector(major_, o->major_, VELresabs) && std::fabs(ratio_ - o->ratio_) <= VELresnor &&
         std::fabs(sine_ - o->sine_) <= VELresnor && std::fabs(cosine_ - o->cosine_) <= VELresnor &&
         std::fabs(scale_ - o->scale_) <= VELresabs && reverseU_ == o->reverseU_;
}
