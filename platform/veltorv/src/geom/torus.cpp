#include "veltorv/torus.h"

#include <algorithm>
#include <cmath>

#include "veltorv/ellipse.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

bool finitePoint(const VELposition& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}
}  // namespace

torus::torus() : normal_(0, 0, 1), oridir_(1, 0, 0) { fix_frame(); }

torus::torus(const VELposition& centre, const VELunit_vector& normal, double major_radius,
             double minor_radius)
    : centre_(centre), normal_(0, 0, 1), oridir_(1, 0, 0) {
  set_normal(normal);
  set_major_radius(major_radius);
  set_minor_radius(minor_radius);
}

void torus::fix_frame() {
  axisN_ = VELvector(normal_);
  axisA_ = VELvector(origin_axis());
  axisB_ = axisN_ * axisA_;
}

surface* torus::copy_surf() const { return new torus(*this); }

void torus::set_normal(const VELunit_vector& normal) {
  if (!normal.is_zero()) normal_ = normal;
  fix_frame();
}

void torus::set_major_radius(double radius) {
  if (std::isfinite(radius)) major_ = radius;
}

void torus::set_minor_radius(double radius) {
  if (std::isfinite(radius) && radius != 0.0) minor_ = radius;
}

void torus::set_uv_oridir(const VELunit_vector& dir) {
  if (!dir.is_zero()) oridir_ = dir;
  fix_frame();
}

VELunit_vector torus::origin_axis() const {
  // Kept as set, in any order; a direction along the axis gives a fixed perpendicular.
  const VELvector n(normal_);
  VELvector a = VELvector(oridir_) - n * (n % VELvector(oridir_));
  if (a.len() <= VELresnor) {
    const VELvector axis = std::fabs(normal_.x()) < 0.9 ? VELvector(1, 0, 0) : VELvector(0, 1, 0);
    a = axis - n * (n % axis);
  }
  return VELunit_vector(a);
}

bool torus::doughnut() const { return major_ > std::fabs(minor_); }

double torus::apex_distance() const {
  const double r = std::fabs(minor_);
  if (std::fabs(major_) >= r) return 0.0;
  return std::sqrt(r * r - major_ * major_);
}

surface& torus::negate() {
  minor_ = -minor_;
  return *this;
}

surface& torus::operator*=(const VELtransf& t) {
  const double sign = t.scaling() < 0.0 ? -1.0 : 1.0;
  const VELunit_vector n(VELvector(normal_) * t.affine() * sign);
  const VELunit_vector a(VELvector(origin_axis()) * t.affine() * sign);
  centre_ *= t;
  major_ *= std::fabs(t.scaling());
  minor_ *= std::fabs(t.scaling());
  if (n.is_zero() || a.is_zero()) return *this;
  // A mirror leaves u and the true normal, and runs v the other way round the axis.
  normal_ = n;
  oridir_ = a;
  fix_frame();
  return *this;
}

VELinterval torus::natural_range_u() const {
  if (major_ < 0.0) {
    const double u0 = std::acos(std::min(1.0, -major_ / std::fabs(minor_)));
    return VELinterval(-u0, u0);
  }
  return VELinterval(-kPi, kPi);
}

VELinterval torus::natural_range_v() const { return VELinterval(-kPi, kPi); }

bool torus::natural_periodic_u() const { return major_ >= 0.0; }

void torus::eval(const VELpar_pos& uv, VELposition& pos, VELvector* d1, VELvector* d2) const {
  if (!std::isfinite(uv.u) || !std::isfinite(uv.v)) return;
  // Component by component on the fixed axes: d = A cos v + B sin v, dv = dd/dv,
  // S = C + d (R + |r| cos u) - N |r| sin u.
  const double n[3] = {axisN_.x(), axisN_.y(), axisN_.z()};
  const double a[3] = {axisA_.x(), axisA_.y(), axisA_.z()};
  const double b[3] = {axisB_.x(), axisB_.y(), axisB_.z()};
  const double centre[3] = {centre_.x(), centre_.y(), centre_.z()};
  const double r = std::fabs(minor_);
  const double cu = std::cos(uv.u), su = std::sin(uv.u);
  const double cv = std::cos(uv.v), sv = std::sin(uv.v);
  const double reach = major_ + r * cu;
  const double drop = r * su;
  double d[3], dv[3], out[3];
  #pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    d[i] = a[i] * cv + b[i] * sv;
    dv[i] = b[i] * cv - a[i] * sv;
    out[i] = (centre[i] + d[i] * reach) - n[i] * drop;
  }
  pos = VELposition(out[0], out[1], out[2]);
  if (d1 != nullptr) {
    double du[3], dvv[3];
    #pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
      du[i] = -(d[i] * su + n[i] * cu) * r;
      dvv[i] = dv[i] * reach;
    }
    d1[0] = VELvector(du[0], du[1], du[2]);
    d1[1] = VELvector(dvv[0], dvv[1], dvv[2]);
  }
  if (d2 != nullptr) {
    const double twist = -r * su;
    double duu[3], duv[3], dvv[3];
    #pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
      duu[i] = (n[i] * su - d[i] * cu) * r;
      duv[i] = dv[i] * twist;
      dvv[i] = -d[i] * reach;
    }
    d2[0] = VELvector(duu[0], duu[1], duu[2]);
    d2[1] = VELvector(duv[0], duv[1], duv[2]);
    d2[2] = VELvector(dvv[0], dvv[1], dvv[2]);
  }
}

VELunit_vector torus::eval_normal(const VELpar_pos& uv) const {
  const VELvector n(normal_);
  const VELvector a(origin_axis());
  const VELvector d = a * std::cos(uv.v) + (n * a) * std::sin(uv.v);
  const VELunit_vector out(d * std::cos(uv.u) - n * std::sin(uv.u));
  // Where the tube reaches across the axis (R + |r| cos u < 0, on a torus with apexes) the
  // parameter lines turn round, and the normal with them: it stays on the side of the
  // derivatives' cross product that the handedness says.
  const bool across = major_ + std::fabs(minor_) * std::cos(uv.u) < 0.0;
  return (minor_ < 0.0) != across ? -out : out;
}

bool torus::point_perp(const VELposition& p, VELposition& foot, VELunit_vector* normal,
                       const VELpar_pos* guess, VELpar_pos* actual, bool) const {
  if (!finitePoint(p)) return false;
  const VELvector n(normal_);
  const VELvector a(origin_axis());
  const VELvector b = n * a;
  const VELvector q = p - centre_;
  const double axial = q % n;
  const VELvector h = q - n * axial;
  const double radial = h.len();
  const bool haveGuess = guess != nullptr && std::isfinite(guess->u) && std::isfinite(guess->v);
  VELpar_pos uv;
  // On the axis every angle is as good: keep the guess's.
  uv.v = radial > 0.0 ? std::atan2(h % b, h % a) : (haveGuess ? guess->v : 0.0);
  // In the half-plane at v the tube is the circle of radius |r| about (R, 0), drawn as
  // (R + |r| cos u, -|r| sin u).
  const double x = radial - major_;
  uv.u = (x == 0.0 && axial == 0.0) ? (haveGuess ? guess->u : 0.0) : std::atan2(-axial, x);
  const VELinterval ru = natural_range_u();
  if (!natural_periodic_u()) uv.u = std::clamp(uv.u, ru.start_pt(), ru.end_pt());
  foot = eval_position(uv);
  if (major_ > 0.0 && !doughnut() && (radial + major_ != 0.0 || axial != 0.0)) {
    // An apple's tube circle crosses the axis: where R + |r| cos u < 0 it draws the inner
    // (lemon) sheet in the opposite half-plane, so the sheet nearest the point may be the circle
    // about (-R, 0) of this half-plane, which is the half-plane at v + pi drawn from the far side.
    VELpar_pos other(std::atan2(-axial, -(radial + major_)), uv.v + kPi);
    if (other.v > kPi) other.v -= 2.0 * kPi;
    const VELposition otherFoot = eval_position(other);
    if ((otherFoot - p).len() < (foot - p).len()) {
      uv = other;
      foot = otherFoot;
    }
  }
  unwrap_near(uv, guess);
  if (normal != nullptr) *normal = eval_normal(uv);
  if (actual != nullptr) *actual = uv;
  return true;
}

bool torus::singular_u(double u) const {
  return std::isfinite(u) && std::fabs(major_ + std::fabs(minor_) * std::cos(u)) <= VELresabs;
}

VELbox torus::bound(const VELpar_box& range, const VELtransf* t) const {
  if (!range.finite() || range.empty()) return VELbox();
  if (t != nullptr) return surface::bound(range, t);
  const double r = std::fabs(minor_);
  const double reach = std::fabs(major_) + r;
  VELvector half;
  for (int i = 0; i < 3; ++i) {
    const double ni = normal_.coordinate(i);
    half.set_coordinate(i, reach * std::sqrt(std::max(0.0, 1.0 - ni * ni)) + r * std::fabs(ni));
  }
  return VELbox(centre_ - half, centre_ + half);
}

curve* torus::u_param_line(double v) const {
  if (!std::isfinite(v)) return nullptr;
  const VELvector n(normal_);
  const VELvector a(origin_axis());
  const VELvector d = a * std::cos(v) + (n * a) * std::sin(v);
  ellipse* tube = new ellipse(centre_ + d * major_, VELunit_vector(n * d), d * std::fabs(minor_));
  if (!natural_periodic_u()) tube->limit(natural_range_u());
  return tube;
}

curve* torus::v_param_line(double u) const {
  if (!std::isfinite(u) || singular_u(u)) return nullptr;
  const double r = std::fabs(minor_);
  return new ellipse(centre_ - VELvector(normal_) * (r * std::sin(u)), normal_,
                     VELvector(origin_axis()) * (major_ + r * std::cos(u)));
}

bool torus::operator==(const surface& other) const {
  const torus* o = dynamic_cast<const torus*>(&other);
  if (o == nullptr) return false;
  return same_point(centre_, o->centre_, VELresabs) &&
         same_vector(VELvector(normal_), VELvector(o->normal_), VELresnor) &&
         std::fabs(major_ - o->major_) <= VELresabs && std::fabs(minor_ - o->minor_) <= VELresabs &&
         same_vector(VELvector(origin_axis()), VELvector(o->origin_axis()), VELresnor);
}
