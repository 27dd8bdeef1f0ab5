/*
 * Implements an infinite plane with points root + u * U + v * V, where U is the given u derivative
 * made perpendicular to the normal and V is the normal crossed with U, negated when reverseV_ is
 * set. U and the unflipped V are cached for eval, so a change to normal_ or uDeriv_ has to end in
 * fix_frame. Between two vectors, * is the cross product and % the dot product.
 */
#include "veltorv/plane.h"

#include <cmath>
#include <limits>

#include "veltorv/straight.h"

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();

VELvector defaultUDeriv(const VELunit_vector& n) {
  // The x axis serves unless the normal lies close to it, so the projection below cannot vanish:
  // normal (0, 0, 1) gives (1, 0, 0), while normal (1, 0, 0) switches to y and gives (0, 1, 0).
  const VELvector axis = std::fabs(n.x()) < 0.9 ? VELvector(1, 0, 0) : VELvector(0, 1, 0);
  return VELvector(VELunit_vector(axis - VELvector(n) * (VELvector(n) % axis)));
}

bool finitePoint(const VELposition& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}
}  // namespace

plane::plane() : normal_(0, 0, 1), uDeriv_(1, 0, 0) { fix_frame(); }

plane::plane(const VELposition& root, const VELunit_vector& normal)
    : root_(root), normal_(normal.is_zero() ? VELunit_vector(0, 0, 1) : normal) {
  uDeriv_ = defaultUDeriv(normal_);
  fix_frame();
}

plane::plane(const VELposition& root, const VELunit_vector& normal, const VELvector& u_deriv,
             int reverse_v)
    : root_(root), normal_(normal.is_zero() ? VELunit_vector(0, 0, 1) : normal),
      reverseV_(reverse_v ? 1 : 0) {
  set_u_deriv(u_deriv);
}

surface* plane::copy_surf() const { return new plane(*this); }

void plane::set_u_deriv(const VELvector& u_deriv) {
  const VELvector n(normal_);
  const VELvector perp = u_deriv - n * (n % u_deriv);
  const double len = perp.len();
  // A vector almost along the normal, or a NaN or infinite one, would leave no usable U, so the
  // default replaces it. The tolerance grows with the length of vectors longer than one. The
  // vector is stored as given; fix_frame does the projection.
  uDeriv_ = (len > VELresnor * std::max(1.0, u_deriv.len()) && std::isfinite(len))
                ? u_deriv
                : defaultUDeriv(normal_);
  fix_frame();
}

void plane::fix_frame() {
  const VELvector n(normal_);
  axisU_ = uDeriv_ - n * (n % uDeriv_);
  axisV_ = n * axisU_;
}

VELvector plane::u_axis() const {
  const VELvector n(normal_);
  return uDeriv_ - n * (n % uDeriv_);
}

VELvector plane::v_axis() const {
  const VELvector v = VELvector(normal_) * u_axis();
  return reverseV_ ? -v : v;
}

// Flipping the normal alone would also flip V. With normal z and U = x, V is y; after the flip the
// cross product gives -y, and the toggled flag turns it back to y, so each (u, v) keeps its point.
surface& plane::negate() {
  normal_ = -normal_;
  reverseV_ = reverseV_ ? 0 : 1;
  fix_frame();
  return *this;
}

surface& plane::operator*=(const VELtransf& t) {
  // Both axes must be read before normal_ changes, because u_axis and v_axis compute from it.
  const VELvector u = u_axis() * t;
  const VELvector v = v_axis() * t;
  // Normals go with the inverse transpose, which keeps them on the same side of the image.
  const VELmatrix m = t.affine() * t.scaling();
  const VELunit_vector n(VELvector(normal_) * m.inverse().transpose());
  root_ *= t;
  // When the normal or U collapses, only the root has moved and the old frame stays.
  if (n.is_zero() || u.is_zero(0.0)) return *this;
  normal_ = n;
  uDeriv_ = u;
  // The image of v only decides the flag: it is set when normal x U points against that image, as
  // after a mirror.
  reverseV_ = ((VELvector(normal_) * u) % v) < 0.0 ? 1 : 0;
  fix_frame();
  return *this;
}

VELinterval plane::natural_range_u() const { return VELinterval(interval_infinite, -kInf, kInf); }
VELinterval plane::natural_range_v() const { return VELinterval(interval_infinite, -kInf, kInf); }

void plane::eval(const VELpar_pos& uv, VELposition& pos, VELvector* d1, VELvector* d2) const {
  // Non-finite parameters leave the outputs untouched. Otherwise d1 needs room for two vectors and
  // d2 for three.
  if (!std::isfinite(uv.u) || !std::isfinite(uv.v)) return;
  const VELvector& u = axisU_;
  const VELvector v = reverseV_ ? -axisV_ : axisV_;
  pos = VELposition(root_.x() + u.x() * uv.u + v.x() * uv.v, root_.y() + u.y() * uv.u + v.y() * uv.v,
                    root_.z() + u.z() * uv.u + v.z() * uv.v);
  if (d1 != nullptr) {
    d1[0] = u;
    d1[1] = v;
  }
  if (d2 != nullptr) d2[0] = d2[1] = d2[2] = VELvector();
}

VELunit_vector plane::eval_normal(const VELpar_pos&) const { return normal_; }

bool plane::point_perp(const VELposition& p, VELposition& foot, VELunit_vector* normal,
                       const VELpar_pos*, VELpar_pos* actual, bool) const {
  if (!finitePoint(p)) return false;
  const VELvector u = u_axis();
  const VELvector v = v_axis();
  const VELvector q = p - root_;
  // U and V are perpendicular, so each parameter is found on its own. Dividing by the squared
  // length allows for axes that are not unit: with U = (2, 0, 0) and q = (6, 0, 0), u is 12 / 4 =
  // 3.
  const VELpar_pos uv((q % u) / u.len_sq(), (q % v) / v.len_sq());
  foot = root_ + u * uv.u + v * uv.v;
  if (normal != nullptr) *normal = normal_;
  if (actual != nullptr) *actual = uv;
  return true;
}

VELbox plane::bound(const VELpar_box& range, const VELtransf* t) const {
  VELbox box;
  if (!range.finite() || range.empty()) return box;
  // The patch is a parallelogram, so its four corners bound it. Bit 0 of corner picks high u and
  // bit 1 high v; corners are transformed before they enter the box, which keeps it tight.
  for (int corner = 0; corner < 4; ++corner) {
    const VELpar_pos uv(corner & 1 ? range.high().u : range.low().u,
                        corner & 2 ? range.high().v : range.low().v);
    VELposition p = eval_position(uv);
    if (t != nullptr) p *= *t;
    box |= p;
  }
  return box;
}

curve* plane::u_param_line(double v) const {
  if (!std::isfinite(v)) return nullptr;
  const VELvector u = u_axis();
  // The length of U becomes the line's parameter scale, so the line's parameter equals the plane's
  // u. The caller owns the result.
  return new straight(eval_position(VELpar_pos(0.0, v)), VELunit_vector(u), u.len());
}

curve* plane::v_param_line(double u) const {
  if (!std::isfinite(u)) return nullptr;
  const VELvector v = v_axis();
  return new straight(eval_position(VELpar_pos(u, 0.0)), VELunit_vector(v), v.len());
}

// Compares the parameterisation, not just the point set: the same plane with another root or U is
// unequal.
bool plane::operator==(const surface& other) const {
  const plane* o = dynamic_cast<const plane*>(&other);
  if (o == nullptr) return false;
  return same_point(root_, o->root_, VELresabs) &&
         same_vector(VELvector(normal_), VELvector(o->normal_), VELresnor) &&
         same_vector(u_axis(), o->u_axis(), VELresabs) &&
         same_vector(v_axis(), o->v_axis(), VELresabs);
}
