#pragma once
// A framework straight line made from its definition: P(t) = root + t * direction over a
// domain (unbounded unless one is given). For consumers that need a framework curve of their
// own (a path line, a test's curve) rather than a connector's wrapper. Each line has its own
// persistent identifier.
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/QIROBaseCurve3D.h"
#include "qirogeometry/QIROLineDef3D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT QIROLine3D : public QIROBaseCurve3D {
public:
  QIROLine3D(const QIROPoint3D& root, const QIROPoint3D& direction);
  QIROLine3D(const QIROLineDef3D& definition, const Gk_Domain& domain);
  QIROLine3D(const QIROLine3D&) = delete;
  QIROLine3D& operator=(const QIROLine3D&) = delete;
  ~QIROLine3D() override;

  const QIROLineDef3D& getDefinition() const { return definition_; }

  bool isDefined() const override;
  QIROBaseCurve3DHandle clone() const override;
  QIROCurveType::Enum GetQIROCurveType() const override;
  // The length of the direction.
  bool GetParamScale(double& scale) const override;
  QIROPoint3D eval(double t, QIROCurveDerivatives3D* derivs) const override;
  // The foot point on the whole line, also outside the domain; 0 for a zero direction.
  double invert(const QIROPoint3D& point, QIROCurveDerivatives3D* derivs) const override;
  // Infinite for a domain that is not finite.
  double length(const Gk_Domain& domain) const override;
  void apply(const QIROMorph3D& morph) override;
  // The box of the two ends; 0x100000b for a domain that is not finite.
  VELIResult GetBoundingBox(const Gk_Domain& domain, QIROBox3D& box) const override;
  // The exact degree-1 B-spline over a finite domain (deviation 0); the empty definition
  // otherwise.
  QIROBSplineDef3D bspline(const Gk_Domain& domain, double tolerance,
                           double* achieved) const override;
  Gk_Domain getDomain() const override { return domain_; }
  void traverse(QIROCurveCallback3D* callback) const override;
  std::uint32_t GetPersistentIdentifier() const override { return identifier_; }

private:
  QIROLineDef3D definition_;
  Gk_Domain domain_;
  std::uint32_t identifier_;
};
