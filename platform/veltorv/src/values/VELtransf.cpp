/*
 * Builds, combines and applies transforms that take a point p to s * (p A) + T, with matrix A,
 * scale s and translation T held apart. Points take all three parts, vectors leave out T, and unit
 * vectors use only A and the sign of s. The rotate, reflect and shear flags are carried along
 * beside the numbers, not worked out from them, so each factory and product has to set them
 * correctly. Factories answer a default transform for input they can't use.
 */
#include "veltorv/VELtransf.h"

#include <cmath>

namespace {
bool isFinite(const VELvector& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool isFinite(const VELmatrix& m) {
  return isFinite(m.row(0)) && isFinite(m.row(1)) && isFinite(m.row(2));
}
}  // namespace

VELtransf::VELtransf(const VELmatrix& affine, const VELvector& translation, double scaling,
                     bool rotate, bool reflect, bool shear)
    : affine_(affine),
      translation_(translation),
      scaling_(scaling),
      rotate_(rotate),
      reflect_(reflect),
      shear_(shear) {}

bool VELtransf::identity() const {
  // The flags count too: a rotation by angle 0 has the identity matrix but is not reported as
  // identity.
  return !rotate_ && !reflect_ && !shear_ && scaling_ == 1.0 && affine_.is_identity() &&
         translation_.x() == 0.0 && translation_.y() == 0.0 && translation_.z() == 0.0;
}

VELtransf VELtransf::inverse() const {
  const VELmatrix inv = affine_.inverse();
  // A determinant of 0 here means that the affine part could not be inverted.
  if (scaling_ == 0.0 || inv.determinant() == 0.0) return VELtransf();
  // p = ((p' - T) * inv) / s.
  const VELvector shift = -(translation_ * inv) / scaling_;
  return VELtransf(inv, shift, 1.0 / scaling_, rotate_, reflect_, shear_);
}

VELtransf& VELtransf::operator*=(const VELtransf& other) {
  *this = *this * other;
  return *this;
}

VELtransf operator*(const VELtransf& a, const VELtransf& b) {
  // p * a * b = s_b (s_a p A_a + T_a) A_b + T_b.
  const VELvector shift = a.translation() * b + b.translation();
  return VELtransf(a.affine() * b.affine(), shift, a.scaling() * b.scaling(),
                   a.rotate() || b.rotate(), a.reflect() != b.reflect(), a.shear() || b.shear());
}

VELposition operator*(const VELposition& p, const VELtransf& t) {
  const VELvector v = VELvector(p.x(), p.y(), p.z()) * t.affine() * t.scaling() + t.translation();
  return VELposition(v);
}

VELvector operator*(const VELvector& v, const VELtransf& t) {
  return v * t.affine() * t.scaling();
}

VELunit_vector operator*(const VELunit_vector& u, const VELtransf& t) {
  // A negative scale turns directions round as well.
  const double sign = t.scaling() < 0.0 ? -1.0 : 1.0;
  // The constructor normalises again, which is needed because a shearing matrix changes lengths.
  return VELunit_vector(VELvector(u) * t.affine() * sign);
}

VELposition& operator*=(VELposition& p, const VELtransf& t) {
  p = p * t;
  return p;
}

VELvector& operator*=(VELvector& v, const VELtransf& t) {
  v = v * t;
  return v;
}

VELtransf restore_transf(const VELmatrix& affine, const VELvector& translation, double scaling,
                         bool rotate, bool reflect, bool shear) {
  // One NaN or infinity would spread to every point transformed, and a zero scale could not be
  // undone.
  if (!isFinite(affine) || !isFinite(translation) || !std::isfinite(scaling) || scaling == 0.0)
    return VELtransf();
  return VELtransf(affine, translation, scaling, rotate, reflect, shear);
}

VELtransf scale_transf(double factor) {
  if (!std::isfinite(factor) || factor == 0.0) return VELtransf();
  return VELtransf(VELmatrix(), VELvector(), factor, false, false, false);
}

VELtransf scale_transf(double xFactor, double yFactor, double zFactor) {
  // Equal factors are kept in the scale instead of the matrix, and the result is not marked as
  // shear. Equal zeros or infinities are rejected there; NaN never equals itself and so reaches
  // the check below.
  if (xFactor == yFactor && yFactor == zFactor) return scale_transf(xFactor);
  if (!std::isfinite(xFactor) || !std::isfinite(yFactor) || !std::isfinite(zFactor) ||
      xFactor == 0.0 || yFactor == 0.0 || zFactor == 0.0)
    return VELtransf();
  const VELmatrix m(VELvector(xFactor, 0, 0), VELvector(0, yFactor, 0), VELvector(0, 0, zFactor));
  // Unequal factors change angles, hence the shear flag. An odd number of negative factors
  // mirrors: 2, 3, -1 has determinant -6 and sets reflect.
  return VELtransf(m, VELvector(), 1.0, false, m.determinant() < 0.0, true);
}

VELtransf translate_transf(const VELvector& shift) {
  if (!isFinite(shift)) return VELtransf();
  return VELtransf(VELmatrix(), shift, 1.0, false, false, false);
}

VELtransf rotate_transf(double angle, const VELvector& axis) {
  // The axis may have any usable length, as it is normalised here; the angle is in radians.
  const VELunit_vector a(axis);
  if (a.is_zero() || !std::isfinite(angle)) return VELtransf();
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double x = a.x(), y = a.y(), z = a.z();
  // Rows are the images of the axes (row-vector convention: the transpose of the usual matrix).
  const VELmatrix m(VELvector(c + x * x * (1 - c), x * y * (1 - c) + z * s, x * z * (1 - c) - y * s),
                    VELvector(x * y * (1 - c) - z * s, c + y * y * (1 - c), y * z * (1 - c) + x * s),
                    VELvector(x * z * (1 - c) + y * s, y * z * (1 - c) - x * s, c + z * z * (1 - c)));
  return VELtransf(m, VELvector(), 1.0, true, false, false);
}

VELtransf reflect_transf(const VELvector& normal) {
  const VELunit_vector n(normal);
  if (n.is_zero()) return VELtransf();
  const double x = n.x(), y = n.y(), z = n.z();
  // Subtracts twice the part along n, mirroring in the plane through the origin. For n = (0, 0, 1)
  // the diagonal is 1, 1, -1; n and -n give the same matrix.
  const VELmatrix m(VELvector(1 - 2 * x * x, -2 * x * y, -2 * x * z),
                    VELvector(-2 * x * y, 1 - 2 * y * y, -2 * y * z),
                    VELvector(-2 * x * z, -2 * y * z, 1 - 2 * z * z));
  return VELtransf(m, VELvector(), 1.0, false, true, false);
}
