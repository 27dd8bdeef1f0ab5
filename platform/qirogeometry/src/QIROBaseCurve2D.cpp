/*
 * Provides the fallback behaviour of 2D curves. Evaluation, inversion, length and morphing assert,
 * while the other queries give neutral answers such as an empty definition or a null pointer.
 * invertNewton and snapToPoint work through the curve's own operations, so they become usable once
 * a concrete curve supplies these.
 */
#include "qirogeometry/QIROBaseCurve2D.h"

#include "detail/curve_foot.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROBox2D.h"
#include "qirogeometry/QIROBaseCurve2DHandle.h"
#include "qirogeometry/QIROCurveCallback2D.h"
#include "qirogeometry/QIROCurveDerivatives2D.h"

QIROBaseCurve2D::QIROBaseCurve2D() = default;

// Names the base explicitly; otherwise it would be default-constructed instead of receiving other.
QIROBaseCurve2D::QIROBaseCurve2D(const QIROBaseCurve2D& other) : QIROReferenceCount(other) {}

QIROBaseCurve2D::~QIROBaseCurve2D() = default;

bool QIROBaseCurve2D::isDefined() const {
  return true;
}

// An invalid handle means no copy could be made, so callers must test it.
QIROBaseCurve2DHandle QIROBaseCurve2D::clone() const {
  return QIROBaseCurve2DHandle();
}

QIROPoint2D QIROBaseCurve2D::eval(double, QIROCurveDerivatives2D*) const {
  Gk_ErrMgr::doAssert("QIROBaseCurve2D", __LINE__);
  // Reached only if doAssert returns.
  return QIROPoint2D();
}

double QIROBaseCurve2D::invert(const QIROPoint2D&, QIROCurveDerivatives2D*) const {
  Gk_ErrMgr::doAssert("QIROBaseCurve2D", __LINE__);
  return 0.0;
}

double QIROBaseCurve2D::invertNewton(const QIROPoint2D& point, double guess,
                                     QIROCurveDerivatives2D* derivs) const {
  return qirogeometry::detail::footByNewton(*this, point, guess, derivs);
}

bool QIROBaseCurve2D::snapToPoint(const QIROPoint2D& point, double tolerance, double& t) const {
  const double foot = invert(point, nullptr);
  // Written as a negated <= so that a NaN distance fails too. A distance equal to the tolerance is
  // accepted, and t stays untouched on failure.
  if (!((eval(foot, nullptr) - point).Length() <= tolerance)) return false;
  t = foot;
  return true;
}

double QIROBaseCurve2D::length(const Gk_Domain&) const {
  Gk_ErrMgr::doAssert("QIROBaseCurve2D", __LINE__);
  return 0.0;
}

Gk_Domain QIROBaseCurve2D::principalRange() const {
  return Gk_Domain();
}

void QIROBaseCurve2D::apply(const QIROMorph2D&) {
  Gk_ErrMgr::doAssert("QIROBaseCurve2D", __LINE__);
}

// The box is not written, so callers must check the result first.
VELIResult QIROBaseCurve2D::GetBoundingBox(const Gk_Domain&, QIROBox2D&) const {
  return QIROResult::NotImplemented;
}

// The double pointer is not written either.
QIROBSplineDef2D QIROBaseCurve2D::bspline(const Gk_Domain&, double, double*) const {
  return QIROBSplineDef2D();
}

Gk_Domain QIROBaseCurve2D::getDomain() const {
  return Gk_Domain();
}

// Reports the curve as a whole through the default handler; a null callback is ignored.
void QIROBaseCurve2D::traverse(QIROCurveCallback2D* callback) const {
  if (callback != nullptr) callback->doDefaultCallback(this);
}

const QIROCurveSnapper2D* QIROBaseCurve2D::getSnapper() const {
  return nullptr;
}

void QIROBaseCurve2D::dump(QIROStreamFormatter&) const {}

std::uint32_t QIROBaseCurve2D::GetPersistentIdentifier() const {
  return 0;
}
