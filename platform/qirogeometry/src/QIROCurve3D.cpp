/*
 * Presents a base 3D curve under a linear change of parameter, s = a * t + b. Geometry stays with
 * the base, which may be shared between several wrappers; this object adds the map and a registry
 * entry under the base's identifier. Queries convert s to t on the way in, and convert parameters,
 * ranges and derivatives to s on the way out. Create is the checked way in, since the other
 * methods rely on a valid base and an invertible map.
 */
#include "qirogeometry/QIROCurve3D.h"

#include <cmath>

#include "detail/mapped_geometry.h"
#include "qirogeometry/QIROCurve3DHandle.h"
#include "qirogeometry/QIROCurveCallback3D.h"
#include "qirogeometry/QIROCurveDerivatives3D.h"
#include "qirogeometry/QIROGeometryRegistry.h"

using namespace qirogeometry::detail;

// Reads the identifier through base, which must therefore be valid. Wrappers over one base carry
// the same number, so the registry may list several curves under it.
QIROCurve3D::QIROCurve3D(const QIROBaseCurve3DHandle& base, const Gk_LinMap& map)
    : base_(base), map_(map), identifier_(base->GetPersistentIdentifier()) {
  QIROGeometryRegistry::Add(this, identifier_);
}

QIROCurve3D::~QIROCurve3D() {
  QIROGeometryRegistry::Remove(this, identifier_);
}

QIROCurve3DHandle QIROCurve3D::Create(const QIROBaseCurve3DHandle& base, const Gk_LinMap* map) {
  const Gk_LinMap m = map != nullptr ? *map : Gk_LinMap();
  // A map that cannot be inverted would make every point and derivative meaningless.
  if (!base.IsValid() || !m.isRegular()) return QIROCurve3DHandle();
  return QIROCurve3DHandle(new QIROCurve3D(base, m));
}

QIROCurve3DHandle QIROCurve3D::Copy(const QIROCurve3DHandle& curve) {
  if (!curve.IsValid()) return QIROCurve3DHandle();
  return QIROCurve3DHandle(new QIROCurve3D(cloneOrShare(curve->base_), curve->map_));
}

Gk_Domain QIROCurve3D::toBase(const Gk_Domain& domain) const {
  return mapped(domain, map_.inverse());
}

bool QIROCurve3D::isDefined() const {
  return map_.isRegular() && base_->isDefined();
}

QIROBaseCurve3DHandle QIROCurve3D::clone() const {
  // The clone wraps a cloned base where possible. A cloned QIROLine3D draws a new identifier, so
  // the clone is then registered under a different number from this curve.
  return QIROBaseCurve3DHandle(new QIROCurve3D(cloneOrShare(base_), map_));
}

QIROCurveType::Enum QIROCurve3D::GetQIROCurveType() const {
  return base_->GetQIROCurveType();
}

bool QIROCurve3D::GetParamScale(double& scale) const {
  double baseScale = 0.0;
  if (!map_.isRegular() || !base_->GetParamScale(baseScale)) return false;
  // Speed in s is the base speed divided by |a|: a base scale of 6 under a = -2 gives 3. The
  // absolute value keeps a reversing map from making it negative.
  scale = baseScale / std::fabs(map_.scale());
  return true;
}

bool QIROCurve3D::GetParamShift(double& shift) const {
  return base_->GetParamShift(shift);
}

bool QIROCurve3D::GetParamMap(Gk_LinMap& map) const {
  map = map_;
  return true;
}

QIROPoint3D QIROCurve3D::eval(double s, QIROCurveDerivatives3D* derivs) const {
  // Entry 0 of derivs is the point itself and stays as the base wrote it; rescaleDerivatives
  // starts at entry 1 and accepts null.
  const QIROPoint3D point = base_->eval(map_.inverse().apply(s), derivs);
  rescaleDerivatives(derivs, map_.scale());
  return point;
}

double QIROCurve3D::invert(const QIROPoint3D& point, QIROCurveDerivatives3D* derivs) const {
  // The base answers in t, so the foot goes forward through the map, the opposite way to eval. For
  // s = 2t + 1, a foot at t = 3 is returned as 7.
  const double t = base_->invert(point, derivs);
  rescaleDerivatives(derivs, map_.scale());
  return map_.apply(t);
}

double QIROCurve3D::length(const Gk_Domain& domain) const {
  return base_->length(toBase(domain));
}

Gk_Domain QIROCurve3D::principalRange() const {
  return mapped(base_->principalRange(), map_);
}

void QIROCurve3D::apply(const QIROMorph3D& morph) {
  // Changes the base in place, so other curves that share it move too; the parameter map is
  // unaffected.
  base_->apply(morph);
}

VELIResult QIROCurve3D::GetBoundingBox(const Gk_Domain& domain, QIROBox3D& box) const {
  return base_->GetBoundingBox(toBase(domain), box);
}

QIROBSplineDef3D QIROCurve3D::bspline(double tolerance, double* achieved) const {
  // The domain passed on is already in s; the overload below converts it to t.
  return bspline(getDomain(), tolerance, achieved);
}

QIROBSplineDef3D QIROCurve3D::bspline(const Gk_Domain& domain, double tolerance,
                                      double* achieved) const {
  QIROBSplineDef3D definition = base_->bspline(toBase(domain), tolerance, achieved);
  // The definition is in the base parameter; this curve's parameter s goes back to it.
  definition.apply(map_.inverse());
  return definition;
}

Gk_Domain QIROCurve3D::getDomain() const {
  return mapped(base_->getDomain(), map_);
}

void QIROCurve3D::traverse(QIROCurveCallback3D* callback) const {
  traverseThroughMap(map_, base_, callback);
}

void QIROCurve3D::dump(QIROStreamFormatter& formatter) const {
  base_->dump(formatter);
}

std::uint32_t QIROCurve3D::GetPersistentIdentifier() const {
  return identifier_;
}
