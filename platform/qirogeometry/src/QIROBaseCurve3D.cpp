/*
 * Gives a 3D curve type its fallback behaviour, so that a concrete curve such as QIROLine3D
 * overrides what it can really answer. Optional queries answer with false, an empty object or
 * NotImplemented, while eval, invert, length and apply raise an assertion before returning a
 * placeholder. snapToPoint, invertNewton and the bspline overload without a domain are built on
 * the other operations, so they become usable once a subclass supplies those.
 */
#include "qirogeometry/QIROBaseCurve3D.h"

#include "detail/curve_foot.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROBox3D.h"
#include "qirogeometry/QIROBaseCurve3DHandle.h"
#include "qirogeometry/QIROCurveCallback3D.h"
#include "qirogeometry/QIROCurveDerivatives3D.h"

QIROBaseCurve3D::QIROBaseCurve3D() = default;

QIROBaseCurve3D::QIROBaseCurve3D(const QIROBaseCurve3D& other) : QIROReferenceCount(other) {}

QIROBaseCurve3D::~QIROBaseCurve3D() = default;

bool QIROBaseCurve3D::isDefined() const {
  return true;
}

QIROBaseCurve3DHandle QIROBaseCurve3D::clone() const {
  // An invalid handle means that the curve cannot be cloned; cloneOrShare then shares the base
  // itself.
  return QIROBaseCurve3DHandle();
}

QIROCurveType::Enum QIROBaseCurve3D::GetQIROCurveType() const {
  return QIROCurveType::Unknown;
}

bool QIROBaseCurve3D::GetParamScale(double&) const {
  return false;
}

bool QIROBaseCurve3D::GetParamShift(double&) const {
  return false;
}

bool QIROBaseCurve3D::GetParamMap(Gk_LinMap&) const {
  return false;
}

QIROPoint3D QIROBaseCurve3D::eval(double, QIROCurveDerivatives3D*) const {
  Gk_ErrMgr::doAssert("QIROBaseCurve3D", __LINE__);
  return QIROPoint3D();
}

double QIROBaseCurve3D::invert(const QIROPoint3D&, QIROCurveDerivatives3D*) const {
  Gk_ErrMgr::doAssert("QIROBaseCurve3D", __LINE__);
  return 0.0;
}

double QIROBaseCurve3D::invertNewton(const QIROPoint3D& point, double guess,
                                     QIROCurveDerivatives3D* derivs) const {
  // The search runs through this object's own eval and getDomain, so eval must fill derivatives up
  // to the second.
  return qirogeometry::detail::footByNewton(*this, point, guess, derivs);
}

bool QIROBaseCurve3D::snapToPoint(const QIROPoint3D& point, double tolerance, double& t) const {
  const double foot = invert(point, nullptr);
  // Negating the test also refuses a NaN distance. A distance equal to the tolerance still snaps,
  // and on refusal t keeps its old value.
  if (!((eval(foot, nullptr) - point).Length() <= tolerance)) return false;
  t = foot;
  return true;
}

double QIROBaseCurve3D::length(const Gk_Domain&) const {
  Gk_ErrMgr::doAssert("QIROBaseCurve3D", __LINE__);
  return 0.0;
}

Gk_Domain QIROBaseCurve3D::principalRange() const {
  return Gk_Domain();
}

void QIROBaseCurve3D::apply(const QIROMorph3D&) {
  Gk_ErrMgr::doAssert("QIROBaseCurve3D", __LINE__);
}

VELIResult QIROBaseCurve3D::GetBoundingBox(const Gk_Domain&, QIROBox3D&) const {
  return QIROResult::NotImplemented;
}

QIROBSplineDef3D QIROBaseCurve3D::bspline(double tolerance, double* achieved) const {
  return bspline(getDomain(), tolerance, achieved);
}

QIROBSplineDef3D QIROBaseCurve3D::bspline(const Gk_Domain&, double, double*) const {
  return QIROBSplineDef3D();
}

Gk_Domain QIROBaseCurve3D::getDomain() const {
  return Gk_Domain();
}

void QIROBaseCurve3D::traverse(QIROCurveCallback3D* callback) const {
  if (callback != nullptr) callback->doDefaultCallback(this);
}

const QIROCurveSnapper3D* QIROBaseCurve3D::getSnapper() const {
  return nullptr;
}

void QIROBaseCurve3D::dump(QIROStreamFormatter&) const {}

std::uint32_t QIROBaseCurve3D::GetPersistentIdentifier() const {
  // 0 stands for no number: the registry's addTo skips it, so a wrapper over such a curve cannot
  // be found by identifier.
  return 0;
}
