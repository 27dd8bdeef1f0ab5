#pragma once
// The receiver of a 3D curve's definition: a curve's traverse calls the doCallback that matches
// its kind, or doDefaultCallback with the curve itself when it has no exact definition. The
// callback carries what a receiver needs to build its own curve from the definition: the
// parameter domain wanted, a tolerance, a transform for points and vectors, and the parameter
// map from the definition's parameter to the traversed curve's parameter (framework curves
// compose their own map into it before they hand the definition over). Every operation of the
// base ignores what it receives.
#include "qirobase/QIROMorph3D.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/Gk_LinMap.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROBaseCurve3D;
class QIROBSCurveDef3D;
class QIROEllipseDef3D;
class QIROIntersectionCurveDef3D;
class QIROLineDef3D;
class QIROSPCurveDef3D;

class QIROGEOMETRY_EXPORT QIROCurveCallback3D {
public:
  // The default domain, the tolerance QIROResabs, the identity transform.
  QIROCurveCallback3D();
  QIROCurveCallback3D(const Gk_Domain& domain, double tolerance, const QIROMorph3D& morph);
  virtual ~QIROCurveCallback3D();

  virtual void doCallback(const QIROSPCurveDef3D& definition);
  virtual void doCallback(const QIROIntersectionCurveDef3D& definition);
  virtual void doCallback(const QIROBSCurveDef3D& definition);
  virtual void doCallback(const QIROEllipseDef3D& definition);
  virtual void doCallback(const QIROLineDef3D& definition);
  virtual void doDefaultCallback(const QIROBaseCurve3D* curve);

  const Gk_Domain& getDomain() const { return domain_; }
  void setDomain(const Gk_Domain& domain) { domain_ = domain; }
  double getTolerance() const { return tolerance_; }
  const QIROMorph3D& getMorph() const { return morph_; }
  Gk_LinMap& getMap() { return map_; }
  const Gk_LinMap& getMap() const { return map_; }
  void setMap(const Gk_LinMap& map) { map_ = map; }

protected:
  QIROCurveCallback3D(const QIROCurveCallback3D&) = default;
  QIROCurveCallback3D& operator=(const QIROCurveCallback3D&) = default;

private:
  Gk_Domain domain_;
  double tolerance_;
  QIROMorph3D morph_;
  Gk_LinMap map_;
};
