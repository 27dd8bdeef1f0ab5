#pragma once
// Base of the framework's 3D curves, through which every consumer reads a curve: points and
// derivatives, foot points, length, ranges, B-spline approximations and, through traverse, the
// curve's exact definition. Connectors derive their wrappers over native curves from it.
// Reference counted; curves are held through QIROBaseCurve3DHandle. The operations of the base
// answer "not supported": results 0x1000005, empty definitions and neutral values, and the
// value-returning queries that cannot say so also report an assertion (Gk_ErrMgr::doAssert).
// Reading a curve from several threads is safe when the derived class allows it.
#include <cstdint>

#include "qirobase/QIROPoint3D.h"
#include "qirobase/QIROReferenceCount.h"
#include "qirobase/VELIResult.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirogeometry/QIROCurveType.h"
#include "qirogeometry/qirogeometry_export.h"

class Gk_LinMap;
class QIROBaseCurve3DHandle;
class QIROBox3D;
class QIROCurveCallback3D;
class QIROCurveDerivatives3D;
class QIROCurveSnapper3D;
class QIROMorph3D;
class QIROStreamFormatter;

class QIROGEOMETRY_EXPORT QIROBaseCurve3D : public QIROReferenceCount {
public:
  ~QIROBaseCurve3D() override;

  // False for a curve that cannot be evaluated; the base answers true.
  virtual bool isDefined() const;
  // A new, independent copy; the base gives an empty handle.
  virtual QIROBaseCurve3DHandle clone() const;
  virtual QIROCurveType::Enum GetQIROCurveType() const;
  // Parameter speed of a straight line (true, `scale` set); the base: false, `scale` untouched.
  virtual bool GetParamScale(double& scale) const;
  virtual bool GetParamShift(double& shift) const;
  virtual bool GetParamMap(Gk_LinMap& map) const;
  // The point at t; with `derivs`, entry 0 the point and entry k the k-th derivative.
  virtual QIROPoint3D eval(double t, QIROCurveDerivatives3D* derivs) const;
  // The parameter of the curve's point nearest to `point`; with `derivs`, the curve there.
  virtual double invert(const QIROPoint3D& point, QIROCurveDerivatives3D* derivs) const;
  // The foot point found by Newton steps from `guess` on eval with second derivatives, kept
  // inside a finite domain; `guess` itself when the steps do not converge. With `derivs`, the
  // curve at the answer.
  virtual double invertNewton(const QIROPoint3D& point, double guess,
                              QIROCurveDerivatives3D* derivs) const;
  // True, with `t` the foot-point parameter, when `point` lies within `tolerance` of the curve.
  virtual bool snapToPoint(const QIROPoint3D& point, double tolerance, double& t) const;
  virtual double length(const Gk_Domain& domain) const;
  // One period of a periodic curve; the default domain for a curve without period.
  virtual Gk_Domain principalRange() const;
  // Transforms the curve in place.
  virtual void apply(const QIROMorph3D& morph);
  virtual VELIResult GetBoundingBox(const Gk_Domain& domain, QIROBox3D& box) const;
  // A B-spline within `tolerance` of the curve over its own domain; `achieved`, when given,
  // receives the deviation reached. The base asks the three-argument form over getDomain().
  virtual QIROBSplineDef3D bspline(double tolerance, double* achieved) const;
  virtual QIROBSplineDef3D bspline(const Gk_Domain& domain, double tolerance,
                                   double* achieved) const;
  // The parameter domain the curve exposes.
  virtual Gk_Domain getDomain() const;
  // Hands the callback the curve's definition (doCallback for its kind); the base calls
  // doDefaultCallback with this curve. A null callback does nothing.
  virtual void traverse(QIROCurveCallback3D* callback) const;
  virtual const QIROCurveSnapper3D* getSnapper() const;
  virtual void dump(QIROStreamFormatter& formatter) const;
  // A number that names the curve's geometry for identifiers; 0 when it has none.
  virtual std::uint32_t GetPersistentIdentifier() const;

protected:
  QIROBaseCurve3D();
  QIROBaseCurve3D(const QIROBaseCurve3D& other);
  QIROBaseCurve3D& operator=(const QIROBaseCurve3D&) = delete;
};
