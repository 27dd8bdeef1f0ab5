/*
 * Stores a 3D curve's point at index 0 and its k-th derivative at index k, with checked access.
 */
#include "qirogeometry/QIROCurveDerivatives3D.h"

#include "qirobase/Gk_ErrMgr.h"

namespace {
// One entry per thread: two bad indexes used in one expression refer to the same object, which the
// second call resets.
QIROPoint3D& scratch() {
  thread_local QIROPoint3D entry;
  entry = QIROPoint3D();
  return entry;
}
}  // namespace

QIROCurveDerivatives3D::QIROCurveDerivatives3D(int size)
    : entries_(static_cast<std::size_t>(size > 0 ? size : 0)) {}

QIROPoint3D& QIROCurveDerivatives3D::operator[](int i) {
  if (i >= 0 && i < size()) return entries_[static_cast<std::size_t>(i)];
  Gk_ErrMgr::doAssert("QIROCurveDerivatives3D", __LINE__);
  return scratch();
}

const QIROPoint3D& QIROCurveDerivatives3D::operator[](int i) const {
  if (i >= 0 && i < size()) return entries_[static_cast<std::size_t>(i)];
  Gk_ErrMgr::doAssert("QIROCurveDerivatives3D", __LINE__);
  return scratch();
}
