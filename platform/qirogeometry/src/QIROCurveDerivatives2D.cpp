/*
 * Stores a 2D point and its derivatives by order, with checked access.
 */
#include "qirogeometry/QIROCurveDerivatives2D.h"

#include "qirobase/Gk_ErrMgr.h"

namespace {
// The entry is reset on each call, so writes through a bad index are not read back later.
QIROPoint2D& scratch() {
  thread_local QIROPoint2D entry;
  entry = QIROPoint2D();
  return entry;
}
}  // namespace

// A negative size gives an empty array instead of converting to a huge unsigned count.
QIROCurveDerivatives2D::QIROCurveDerivatives2D(int size)
    : entries_(static_cast<std::size_t>(size > 0 ? size : 0)) {}

QIROPoint2D& QIROCurveDerivatives2D::operator[](int i) {
  if (i >= 0 && i < size()) return entries_[static_cast<std::size_t>(i)];
  Gk_ErrMgr::doAssert("QIROCurveDerivatives2D", __LINE__);
  return scratch();
}

const QIROPoint2D& QIROCurveDerivatives2D::operator[](int i) const {
  if (i >= 0 && i < size()) return entries_[static_cast<std::size_t>(i)];
  Gk_ErrMgr::doAssert("QIROCurveDerivatives2D", __LINE__);
  return scratch();
}
