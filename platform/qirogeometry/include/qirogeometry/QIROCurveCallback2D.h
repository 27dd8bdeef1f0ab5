#pragma once
// The receiver of a parameter curve's definition: a parameter curve's traverse calls doCallback
// with its B-spline definition, or doDefaultCallback with the curve itself. Carries the domain
// wanted, a tolerance and the parameter map from the definition's parameter to the traversed
// curve's parameter. Every operation of the base ignores what it receives.
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/Gk_LinMap.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROBaseCurve2D;
class QIROBSCurveDef2D;

class QIROGEOMETRY_EXPORT QIROCurveCallback2D {
public:
  // The default domain and the tolerance QIROResabs.
  QIROCurveCallback2D();
  QIROCurveCallback2D(const Gk_Domain& domain, double tolerance);
  virtual ~QIROCurveCallback2D();

  virtual void doCallback(const QIROBSCurveDef2D& definition);
  virtual void doDefaultCallback(const QIROBaseCurve2D* curve);

  const Gk_Domain& getDomain() const { return domain_; }
  void setDomain(const Gk_Domain& domain) { domain_ = domain; }
  double getTolerance() const { return tolerance_; }
  Gk_LinMap& getMap() { return map_; }
  const Gk_LinMap& getMap() const { return map_; }
  void setMap(const Gk_LinMap& map) { map_ = map; }

protected:
  QIROCurveCallback2D(const QIROCurveCallback2D&) = default;
  QIROCurveCallback2D& operator=(const QIROCurveCallback2D&) = default;

private:
  Gk_Domain domain_;
  double tolerance_;
  Gk_LinMap map_;
};
