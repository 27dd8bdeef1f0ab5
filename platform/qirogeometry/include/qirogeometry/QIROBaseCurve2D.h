#pragma once
// Base of the framework's parameter curves (curves in the (u, v) plane of a surface), through
// which every consumer reads one: points and derivatives, foot points, ranges, B-spline
// approximations and, through traverse, the exact definition. Reference counted; held through
// QIROBaseCurve2DHandle. The operations of the base answer "not supported" as QIROBaseCurve3D's
// do.
#include <cstdint>

#include "qirobase/QIROPoint2D.h"
#include "qirobase/QIROReferenceCount.h"
#include "qirobase/VELIResult.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/QIROBSplineDef2D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROBaseCurve2DHandle;
class QIROBox2D;
class QIROCurveCallback2D;
class QIROCurveDerivatives2D;
class QIROCurveSnapper2D;
class QIROMorph2D;
class QIROStreamFormatter;

class QIROGEOMETRY_EXPORT QIROBaseCurve2D : public QIROReferenceCount {
public:
  ~QIROBaseCurve2D() override;

  virtual bool isDefined() const;
  virtual QIROBaseCurve2DHandle clone() const;
  virtual QIROPoint2D eval(double t, QIROCurveDerivatives2D* derivs) const;
  virtual double invert(const QIROPoint2D& point, QIROCurveDerivatives2D* derivs) const;
  // As QIROBaseCurve3D::invertNewton, in the parameter plane.
  virtual double invertNewton(const QIROPoint2D& point, double guess,
                              QIROCurveDerivatives2D* derivs) const;
  virtual bool snapToPoint(const QIROPoint2D& point, double tolerance, double& t) const;
  virtual double length(const Gk_Domain& domain) const;
  virtual Gk_Domain principalRange() const;
  virtual void apply(const QIROMorph2D& morph);
  virtual VELIResult GetBoundingBox(const Gk_Domain& domain, QIROBox2D& box) const;
  virtual QIROBSplineDef2D bspline(const Gk_Domain& domain, double tolerance,
                                   double* achieved) const;
  virtual Gk_Domain getDomain() const;
  // Hands the callback the definition; the base calls doDefaultCallback with this curve.
  virtual void traverse(QIROCurveCallback2D* callback) const;
  virtual const QIROCurveSnapper2D* getSnapper() const;
  virtual void dump(QIROStreamFormatter& formatter) const;
  virtual std::uint32_t GetPersistentIdentifier() const;

protected:
  QIROBaseCurve2D();
  QIROBaseCurve2D(const QIROBaseCurve2D& other);
  QIROBaseCurve2D& operator=(const QIROBaseCurve2D&) = delete;
};
