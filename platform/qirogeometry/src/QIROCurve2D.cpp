/*
 * Shows a base 2D curve under a new parameter s = a * t + b, where t is the base's own parameter.
 * Incoming parameters and domains go through the inverse map to the base, and resulting parameters
 * and ranges come back through the map, while points need no change. The constructor enters the
 * object in QIROGeometryRegistry under the base's identifier and the destructor takes it out
 * again.
 */
#include "qirogeometry/QIROCurve2D.h"

#include "detail/mapped_geometry.h"
#include "qirogeometry/QIROCurve2DHandle.h"
#include "qirogeometry/QIROCurveCallback2D.h"
#include "qirogeometry/QIROCurveDerivatives2D.h"
#include "qirogeometry/QIROGeometryRegistry.h"

using namespace qirogeometry::detail;

// Dereferences base at once, so callers must pass a valid handle; Create checks this first. The
// identifier is kept so that the destructor removes the entry under the number used to add it.
QIROCurve2D::QIROCurve2D(const QIROBaseCurve2DHandle& base, const Gk_LinMap& map)
    : base_(base), map_(map), identifier_(base->GetPersistentIdentifier()) {
  QIROGeometryRegistry::Add(this, identifier_);
}

QIROCurve2D::~QIROCurve2D() {
  QIROGeometryRegistry::Remove(this, identifier_);
}

QIROCurve2DHandle QIROCurve2D::Create(const QIROBaseCurve2DHandle& base, const Gk_LinMap* map) {
  const Gk_LinMap m = map != nullptr ? *map : Gk_LinMap();
  // A map that cannot be inverted would make every point and derivative meaningless.
  if (!base.IsValid() || !m.isRegular()) return QIROCurve2DHandle();
  return QIROCurve2DHandle(new QIROCurve2D(base, m));
}

QIROCurve2DHandle QIROCurve2D::Copy(const QIROCurve2DHandle& curve) {
  if (!curve.IsValid()) return QIROCurve2DHandle();
  // If the base cannot be cloned, the copy shares it, and a later apply on either curve then moves
  // both.
  return QIROCurve2DHandle(new QIROCurve2D(cloneOrShare(curve->base_), curve->map_));
}

Gk_Domain QIROCurve2D::toBase(const Gk_Domain& domain) const {
  return mapped(domain, map_.inverse());
}

bool QIROCurve2D::isDefined() const {
  return map_.isRegular() && base_->isDefined();
}

QIROBaseCurve2DHandle QIROCurve2D::clone() const {
  return QIROBaseCurve2DHandle(new QIROCurve2D(cloneOrShare(base_), map_));
}

QIROPoint2D QIROCurve2D::eval(double s, QIROCurveDerivatives2D* derivs) const {
  // With s = 2t + 1, s = 7 evaluates the base at t = 3. The base fills derivatives in t, so they
  // are rescaled afterwards: the first is halved, the second quartered.
  const QIROPoint2D point = base_->eval(map_.inverse().apply(s), derivs);
  rescaleDerivatives(derivs, map_.scale());
  return point;
}

double QIROCurve2D::invert(const QIROPoint2D& point, QIROCurveDerivatives2D* derivs) const {
  const double t = base_->invert(point, derivs);
  rescaleDerivatives(derivs, map_.scale());
  return map_.apply(t);
}

double QIROCurve2D::length(const Gk_Domain& domain) const {
  // Arc length does not depend on the parameter, so converting the domain is enough and no factor
  // follows.
  return base_->length(toBase(domain));
}

Gk_Domain QIROCurve2D::principalRange() const {
  return mapped(base_->principalRange(), map_);
}

void QIROCurve2D::apply(const QIROMorph2D& morph) {
  base_->apply(morph);
}

VELIResult QIROCurve2D::GetBoundingBox(const Gk_Domain& domain, QIROBox2D& box) const {
  return base_->GetBoundingBox(toBase(domain), box);
}

QIROBSplineDef2D QIROCurve2D::bspline(const Gk_Domain& domain, double tolerance,
                                      double* achieved) const {
  QIROBSplineDef2D definition = base_->bspline(toBase(domain), tolerance, achieved);
  // The definition is in the base parameter; this curve's parameter s goes back to it.
  definition.apply(map_.inverse());
  return definition;
}

Gk_Domain QIROCurve2D::getDomain() const {
  return mapped(base_->getDomain(), map_);
}

void QIROCurve2D::traverse(QIROCurveCallback2D* callback) const {
  // The callback's previous map is not put back afterwards.
  traverseThroughMap(map_, base_, callback);
}

void QIROCurve2D::dump(QIROStreamFormatter& formatter) const {
  base_->dump(formatter);
}

std::uint32_t QIROCurve2D::GetPersistentIdentifier() const {
  return identifier_;
}
