/*
 * Implements a sphere with latitude u from -pi/2 to pi/2 and longitude v from -pi to pi. The
 * stored directions may be oblique; origin_axis, pole_axis and third_axis derive a perpendicular
 * frame from them, and fix_frame caches it for eval, so it must run after either direction
 * changes. The sign of radius_ only chooses whether normals point outwards or inwards, while
 * reverseV_ reverses the sense of v.
 */
#include "veltorv/sphere.h"

#include <algorithm>
#include <cmath>

#include "veltorv/ellipse.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

bool finitePoint(const VELposition& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}
}  // namespace

sphere::sphere() : oridir_(1, 0, 0), pole_(0, 0, 1) { fix_frame(); }

sphere::sphere(const VELposition& centre, double radius)
    : centre_(centre), oridir_(1, 0, 0), pole_(0, 0, 1) {
  set_radius(radius);
  fix_frame();
}

void sphere::fix_frame() {
  axisA_ = VELvector(origin_axis());
  axisP_ = VELvector(pole_axis());
  axisB_ = VELvector(third_axis());
}

surface* sphere::copy_surf() const { return new sphere(*this); }

void sphere::set_radius(double radius) {
  // Zero and non-finite radii are ignored and the earlier value stays. Negative ones are accepted,
  // as they mean an inward normal.
  if (std::isfinite(radius) && radius != 0.0) radius_ = radius;
}

void sphere::set_uv_oridir(const VELunit_vector& dir) {
  if (!dir.is_zero()) oridir_ = dir;
  fix_frame();
}

void sphere::set_pole_dir(const VELunit_vector& dir) {
  if (!dir.is_zero()) pole_ = dir;
  fix_frame();
}

VELunit_vector sphere::origin_axis() const { return oridir_; }

VELunit_vector sphere::pole_axis() const {
  // The directions are kept as set, in any order: the origin direction leads and the pole is
  // made perpendicular to it; a pole along it gives a fixed perpendicular.
  const VELvector a(oridir_);
  VELvector p = VELvector(pole_) - a * (a % VELvector(pole_));
  if (p.len() <= VELresnor) {
    // Reached when the pole is along the origin direction. The z axis serves unless the origin
    // direction is near it: origin (1, 0, 0) gives pole (0, 0, 1), and origin (0, 0, 1) gives pole
    // (0, 1, 0).
    const VELvector axis = std::fabs(oridir_.z()) < 0.9 ? VELvector(0, 0, 1) : VELvector(0, 1, 0);
    p = axis - a * (a % axis);
  }
  return VELunit_vector(p);
}

VELunit_vector sphere::third_axis() const {
  // Pole x origin, so that z and x give y and longitude runs from the origin axis towards this
  // one.
  return VELunit_vector(VELvector(pole_axis()) * VELvector(origin_axis()));
}

surface& sphere::negate() {
  // Points and derivatives use |radius_|, so the sign change reaches eval_normal without moving
  // the parameterisation.
  radius_ = -radius_;
  return *this;
}

surface& sphere::operator*=(const VELtransf& t) {
  // A negative scaling reverses directions too; the sign carries that into the axes, while the
  // radius takes the absolute factor.
  const double sign = t.scaling() < 0.0 ? -1.0 : 1.0;
  const double det = t.affine().determinant();
  // The perpendicular axes are transformed, not the stored directions, and both are read before
  // either member is overwritten. The third axis is rebuilt as a cross product, which does not
  // follow a mirror: for y to -y, origin x and pole z stay, so the rebuilt axis is y where the
  // image is -y. Toggling reverseV_ makes up for this.
  const VELunit_vector a(VELvector(origin_axis()) * t.affine() * sign);
  const VELunit_vector p(VELvector(pole_axis()) * t.affine() * sign);
  centre_ *= t;
  radius_ *= std::fabs(t.scaling());
  if (a.is_zero() || p.is_zero()) return *this;
  pole_ = p;
  oridir_ = a;
  fix_frame();
  // A mirror turns the longitude round; v runs the other way to keep the parameterisation.
  if ((t.scaling() < 0.0) != (det < 0.0)) reverseV_ = reverseV_ ? 0 : 1;
  return *this;
}

VELinterval sphere::natural_range_u() const { return VELinterval(-0.5 * kPi, 0.5 * kPi); }
VELinterval sphere::natural_range_v() const { return VELinterval(-kPi, kPi); }

void sphere::eval(const VELpar_pos& uv, VELposition& pos, VELvector* d1, VELvector* d2) const {
  if (!std::isfinite(uv.u) || !std::isfinite(uv.v)) return;
  // Component by component on the fixed axes: h = A cos v' + B sin v', hv = dh/dv,
  // S = C + (h cos u + P sin u) |r|.
  const double a[3] = {axisA_.x(), axisA_.y(), axisA_.z()};
  const double b[3] = {axisB_.x(), axisB_.y(), axisB_.z()};
  const double p[3] = {axisP_.x(), axisP_.y(), axisP_.z()};
  const double centre[3] = {centre_.x(), centre_.y(), centre_.z()};
  const double rho = std::fabs(radius_);
  const double sv = reverseV_ ? -1.0 : 1.0;
  const double vv = sv * uv.v;
  const double cu = std::cos(uv.u), su = std::sin(uv.u);
  const double cv = std::cos(vv), snv = std::sin(vv);
  double h[3], hv[3], out[3];
  #pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    h[i] = a[i] * cv + b[i] * snv;
    // The factor sv comes from the chain rule, as v' = sv * v. In the second v derivative it
    // appears squared and drops out.
    hv[i] = (b[i] * cv - a[i] * snv) * sv;
    out[i] = centre[i] + (h[i] * cu + p[i] * su) * rho;
  }
  pos = VELposition(out[0], out[1], out[2]);
  if (d1 != nullptr) {
    // The v derivative shrinks with cos u and vanishes at the poles.
    const double speed = cu * rho;
    double du[3], dv[3];
    #pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
      du[i] = (p[i] * cu - h[i] * su) * rho;
      dv[i] = hv[i] * speed;
    }
    d1[0] = VELvector(du[0], du[1], du[2]);
    d1[1] = VELvector(dv[0], dv[1], dv[2]);
  }
  if (d2 != nullptr) {
    const double speed = cu * rho;
    const double twist = -su * rho;
    double duu[3], duv[3], dvv[3];
    #pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
      duu[i] = -(h[i] * cu + p[i] * su) * rho;
      duv[i] = hv[i] * twist;
      dvv[i] = -h[i] * speed;
    }
    d2[0] = VELvector(duu[0], duu[1], duu[2]);
    d2[1] = VELvector(duv[0], duv[1], duv[2]);
    d2[2] = VELvector(dvv[0], dvv[1], dvv[2]);
  }
}

VELunit_vector sphere::eval_normal(const VELpar_pos& uv) const {
  VELposition pos;
  eval(uv, pos);
  // Taken from the centre rather than from the derivatives, so it also works at the poles, where
  // the v derivative is zero.
  const VELunit_vector out(pos - centre_);
  return radius_ < 0.0 ? -out : out;
}

bool sphere::point_perp(const VELposition& p, VELposition& foot, VELunit_vector* normal,
                        const VELpar_pos* guess, VELpar_pos* actual, bool) const {
  if (!finitePoint(p)) return false;
  const VELvector q = p - centre_;
  const VELvector a(origin_axis());
  const VELvector b(third_axis());
  const VELvector pole(pole_axis());
  const double z = q % pole;
  const double x = q % a;
  const double y = q % b;
  const double horizontal = std::hypot(x, y);
  const bool haveGuess = guess != nullptr && std::isfinite(guess->u) && std::isfinite(guess->v);
  VELpar_pos uv;
  if (horizontal == 0.0 && z == 0.0) {
    uv = haveGuess ? *guess : VELpar_pos();  // the centre: every point is equally far
  } else {
    // horizontal is not negative, so the latitude stays within -pi/2 to pi/2. For the default axes
    // and q = (0, 3, 3), horizontal is 3, u is pi/4 and the longitude is pi/2.
    uv.u = std::atan2(z, horizontal);
    // On the pole axis the longitude is free: keep the guess's.
    const double vv = horizontal > 0.0 ? std::atan2(y, x) : (haveGuess ? guess->v : 0.0);
    uv.v = reverseV_ ? -vv : vv;
  }
  // Matters for a point at the centre, where u may come straight from the guess and lie outside
  // the latitude range.
  uv.u = std::clamp(uv.u, -0.5 * kPi, 0.5 * kPi);
  unwrap_near(uv, guess);
  // The foot is evaluated from the final parameters, so foot, normal and actual agree.
  foot = eval_position(uv);
  if (normal != nullptr) *normal = eval_normal(uv);
  if (actual != nullptr) *actual = uv;
  return true;
}

bool sphere::singular_u(double u) const {
  // Tests the radius of the latitude circle at u, which makes the result depend on the size of the
  // sphere as well as on the angle.
  return std::isfinite(u) && std::fabs(std::cos(u)) * std::fabs(radius_) <= VELresabs;
}

// At u = v = 0 the u derivative runs along the pole and the v derivative along the third axis, and
// their cross product points inwards. A plain sphere with positive radius is therefore
// left-handed; a reversed v or a negative radius each changes that once, and both together cancel.
bool sphere::left_handed_uv() const { return (reverseV_ != 0) == (radius_ < 0.0); }

VELbox sphere::bound(const VELpar_box& range, const VELtransf* t) const {
  if (!range.finite() || range.empty()) return VELbox();
  if (t != nullptr) return surface::bound(range, t);
  const double rho = std::fabs(radius_);
  const VELvector r(rho, rho, rho);
  // Without a transform the whole sphere is boxed whatever the range, which is larger than needed
  // for a small patch but does contain it.
  return VELbox(centre_ - r, centre_ + r);
}

curve* sphere::u_param_line(double v) const {
  if (!std::isfinite(v)) return nullptr;
  // The meridian: centre + |r| (cos u H + sin u P), an ellipse with normal H x P.
  const double vv = reverseV_ ? -v : v;
  const VELvector h = VELvector(origin_axis()) * std::cos(vv) + VELvector(third_axis()) * std::sin(vv);
  ellipse* meridian = new ellipse(centre_, VELunit_vector(h * VELvector(pole_axis())), h * std::fabs(radius_));
  // Only half of the ellipse belongs to this longitude; the other half is the meridian opposite.
  meridian->limit(natural_range_u());
  return meridian;
}

curve* sphere::v_param_line(double u) const {
  if (!std::isfinite(u) || singular_u(u)) return nullptr;
  const double rho = std::fabs(radius_);
  const VELunit_vector pole = pole_axis();
  // Turning the axis over makes the circle run with v when v is reversed. With radius 2 and u =
  // pi/6 the centre is raised by 1 and the circle's radius is about 1.732.
  const VELunit_vector axis = reverseV_ ? -pole : pole;
  return new ellipse(centre_ + VELvector(pole) * (rho * std::sin(u)), axis,
                     VELvector(origin_axis()) * (rho * std::cos(u)));
}

bool sphere::operator==(const surface& other) const {
  const sphere* o = dynamic_cast<const sphere*>(&other);
  if (o == nullptr) return false;
  // Radii are compared with their signs, so a sphere differs from its negated copy.
  return same_point(centre_, o->centre_, VELresabs) && std::fabs(radius_ - o->radius_) <= VELresabs &&
         same_vector(VELvector(origin_axis()), VELvector(o->origin_axis()), VELresnor) &&
         same_vector(VELvector(pole_axis()), VELvector(o->pole_axis()), VELresnor) &&
         reverseV_ == o->reverseV_;
}
