/*
 * Implements an unbounded straight line as root + t * direction, with a domain carried alongside.
 * The direction is not normalised, so its length is the speed in t and enters the results of
 * invert, length and GetParamScale. Each object draws its own persistent identifier when
 * constructed, but registration is left to the QIROCurve3D that wraps it. Methods that need two
 * end points refuse a domain that is not finite.
 */
#include "qirogeometry/QIROLine3D.h"

#include <cmath>
#include <limits>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROBox3D.h"
#include "qirobase/QIROMorph3D.h"
#include "qirogeometry/QIROBaseCurve3DHandle.h"
#include "qirogeometry/QIROCurveCallback3D.h"
#include "qirogeometry/QIROCurveDerivatives3D.h"
#include "qirogeometry/QIROGeometryRegistry.h"

QIROLine3D::QIROLine3D(const QIROPoint3D& root, const QIROPoint3D& direction)
    : QIROLine3D(QIROLineDef3D(root, direction), Gk_Domain()) {}

QIROLine3D::QIROLine3D(const QIROLineDef3D& definition, const Gk_Domain& domain)
    : definition_(definition),
      domain_(domain),
      identifier_(QIROGeometryRegistry::NewPersistentIdentifier()) {}

QIROLine3D::~QIROLine3D() = default;

bool QIROLine3D::isDefined() const {
  return definition_.isDefined();
}

QIROBaseCurve3DHandle QIROLine3D::clone() const {
  // The clone goes through the constructor and so gets a fresh identifier; definition and domain
  // are the same.
  return QIROBaseCurve3DHandle(new QIROLine3D(definition_, domain_));
}

QIROCurveType::Enum QIROLine3D::GetQIROCurveType() const {
  return QIROCurveType::Line;
}

bool QIROLine3D::GetParamScale(double& scale) const {
  scale = definition_.getDirection().Length();
  return true;
}

QIROPoint3D QIROLine3D::eval(double t, QIROCurveDerivatives3D* derivs) const {
  const QIROPoint3D point = definition_.getRoot() + definition_.getDirection() * t;
  if (derivs != nullptr) {
    // Fills as many entries as the caller asked for: the point, the constant first derivative,
    // then zeros.
    for (int k = 0; k < derivs->size(); ++k) {
      (*derivs)[k] = k == 0 ? point : k == 1 ? definition_.getDirection() : QIROPoint3D();
    }
  }
  return point;
}

double QIROLine3D::invert(const QIROPoint3D& point, QIROCurveDerivatives3D* derivs) const {
  const QIROPoint3D& direction = definition_.getDirection();
  const double speedSquared = direction.DotProduct(direction);
  // Projects onto the line without clamping to domain_. For root (1,0,0), direction (2,0,0) and
  // point (7,5,0), this is 12 / 4 = 3. A zero direction answers 0 instead of dividing by zero.
  const double t = speedSquared > 0.0
                       ? (point - definition_.getRoot()).DotProduct(direction) / speedSquared
                       : 0.0;
  if (derivs != nullptr) eval(t, derivs);
  return t;
}

double QIROLine3D::length(const Gk_Domain& domain) const {
  if (!domain.isFinite()) return std::numeric_limits<double>::infinity();
  // Length is speed times parameter range: direction (2,0,0) over 0 to 3 gives 6.
  return definition_.getDirection().Length() * std::abs(domain.length());
}

void QIROLine3D::apply(const QIROMorph3D& morph) {
  QIROPoint3D root = definition_.getRoot();
  QIROPoint3D direction = definition_.getDirection();
  root.Transform(morph, false);
  direction.Transform(morph, true);
  // Root and direction are replaced together; domain_ and identifier_ stay, so the line keeps its
  // identity after a move.
  definition_ = QIROLineDef3D(root, direction);
}

VELIResult QIROLine3D::GetBoundingBox(const Gk_Domain& domain, QIROBox3D& box) const {
  if (!domain.isFinite()) return QIROResult::InvalidArgument;
  // A segment is straight, so its two ends determine the box.
  return box.Set(eval(domain.low(), nullptr), eval(domain.high(), nullptr), 0.0);
}

QIROBSplineDef3D QIROLine3D::bspline(const Gk_Domain& domain, double, double* achieved) const {
  // An empty or reversed range, or an undefined line, gives an empty definition and leaves
  // achieved unwritten.
  if (!domain.isFinite() || !(domain.length() > 0.0) || !isDefined()) return QIROBSplineDef3D();
  const QIROPoint3D start = eval(domain.low(), nullptr);
  const QIROPoint3D end = eval(domain.high(), nullptr);
  const double points[6] = {start[0], start[1], start[2], end[0], end[1], end[2]};
  const double knots[2] = {domain.low(), domain.high()};
  // Degree 1 with two points needs 2 + 1 + 1 = 4 knots, hence each end counted twice. The curve is
  // exact, so the tolerance is ignored and the error reported is 0.
  const int multiplicities[2] = {2, 2};
  if (achieved != nullptr) *achieved = 0.0;
  return QIROBSplineDef3D(1, 2, points, 2, knots, multiplicities, nullptr, false);
}

void QIROLine3D::traverse(QIROCurveCallback3D* callback) const {
  // Passes the definition in the line's own parameter; a wrapping QIROCurve3D has already put its
  // map into the callback.
  if (callback != nullptr) callback->doCallback(definition_);
}
