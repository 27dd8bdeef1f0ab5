/*
 * Implements 3D point and vector arithmetic on one coordinate array. Transform applies a morph in
 * place, while the products return new values that Length, Normalize and Orthogonalize build on.
 */
#include "qirobase/QIROPoint3D.h"

#include <cmath>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROAffine3D.h"
#include "qirobase/QIROMorph3D.h"

int QIROPoint3D::GetDimension() const { return 3; }

double QIROPoint3D::GetCoordinate(int index) const {
  return index >= 0 && index < 3 ? c_[index] : 0.0;
}

double& QIROPoint3D::outOfRange() {
  Gk_ErrMgr::doAssert("QIROPoint3D", __LINE__);
  thread_local double scratch = 0.0;
  // Resetting the scratch value means a write through a bad index is discarded by the next bad
  // access.
  scratch = 0.0;
  return scratch;
}

double QIROPoint3D::outOfRangeRead() {
  Gk_ErrMgr::doAssert("QIROPoint3D", __LINE__);
  return 0.0;
}

void QIROPoint3D::Transform(const QIROMorph3D& morph, bool isVector) {
  const QIROAffine3D& a = morph.affine();
  const double s = morph.scaleFactor();
  // Each row reads all three old coordinates, so results are gathered here before any is
  // overwritten.
  double out[3];
  for (int i = 0; i < 3; ++i) {
    out[i] = s * (a(i, 0) * c_[0] + a(i, 1) * c_[1] + a(i, 2) * c_[2]);
    // Translation is added after scaling and is not scaled itself. With an identity matrix, scale
    // 2 and translation (1, 0, 0), the point (1, 2, 3) becomes (3, 4, 6), but as a vector (2, 4,
    // 6).
    if (!isVector) out[i] += morph.translation()[i];
  }
  for (int i = 0; i < 3; ++i) c_[i] = out[i];
}

QIROPoint3D QIROPoint3D::VectorProduct(const QIROPoint3D& o) const {
  // Order matters: swapping the operands flips the sign. X times Y gives Z.
  return QIROPoint3D(c_[1] * o.c_[2] - c_[2] * o.c_[1], c_[2] * o.c_[0] - c_[0] * o.c_[2],
                     c_[0] * o.c_[1] - c_[1] * o.c_[0]);
}

double QIROPoint3D::DotProduct(const QIROPoint3D& o) const {
  return c_[0] * o.c_[0] + c_[1] * o.c_[1] + c_[2] * o.c_[2];
}

double QIROPoint3D::Length() const { return std::sqrt(DotProduct(*this)); }

bool QIROPoint3D::Normalize() {
  const double length = Length();
  // The negated test also catches NaN. Squaring in Length can overflow or underflow, so
  // coordinates near 1e200 or 1e-200 are refused too and stay unchanged.
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  for (double& c : c_) c /= length;
  return true;
}

QIROPoint3D QIROPoint3D::Orthogonalize() const {
  int shortest = 0;
  for (int i = 1; i < 3; ++i) {
    // The axis of the smallest component is the one least parallel to this vector, which keeps the
    // product away from zero. For (0, 0, 5) the tie keeps axis 0 and the result is (0, 5, 0),
    // which is not unit length.
    if (std::fabs(c_[i]) < std::fabs(c_[shortest])) shortest = i;
  }
  QIROPoint3D axis;
  axis.c_[shortest] = 1.0;
  return VectorProduct(axis);
}
