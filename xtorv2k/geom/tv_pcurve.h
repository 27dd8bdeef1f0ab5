#pragma once
// Tv_BasePCurve: a kernel parameter curve seen through the framework's parameter-curve base.
// The wrapper holds the parameter-curve tag and the domain it exposes, hands the questions to
// the tag, and traverses as the B-spline of the curve over its domain. It keeps one use of the
// parameter-curve entity for as long as it lives.
#include <cstdint>

#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/QIROBaseCurve2D.h"
#include "qirogeometry/QIROBaseCurve2DHandle.h"
#include "xtorv2k/xtorv2k_export.h"

class Tv_PCurveTag;

class XTORV2K_EXPORT Tv_BasePCurve : public QIROBaseCurve2D {
public:
  // Stores the tag (null allowed) and a copy of the domain, then adds one use of the curve.
  Tv_BasePCurve(Tv_PCurveTag* tag, const Gk_Domain& domain);
  // Shares the tag and the domain and adds one use.
  Tv_BasePCurve(const Tv_BasePCurve& other);
  Tv_BasePCurve& operator=(const Tv_BasePCurve&) = delete;
  ~Tv_BasePCurve() override;

  QIROBaseCurve2DHandle clone() const override;
  QIROPoint2D eval(double t, QIROCurveDerivatives2D* derivs) const override;
  // Not answered by parameter curves: reported as an assertion, 0.0.
  double invert(const QIROPoint2D& point, QIROCurveDerivatives2D* derivs) const override;
  double length(const Gk_Domain& domain) const override;
  Gk_Domain principalRange() const override;
  // Reported as a broken assertion; the curve stays as it is.
  void apply(const QIROMorph2D& morph) override;
  VELIResult GetBoundingBox(const Gk_Domain& domain, QIROBox2D& box) const override;
  QIROBSplineDef2D bspline(const Gk_Domain& domain, double tolerance,
                           double* achieved) const override;
  void traverse(QIROCurveCallback2D* callback) const override;
  const QIROCurveSnapper2D* getSnapper() const override;
  void dump(QIROStreamFormatter& formatter) const override;
  std::uint32_t GetPersistentIdentifier() const override;

  Tv_PCurveTag* getTag() const { return tag_; }
  // The domain the wrapper was made with (getDomain stays the framework's).
  const Gk_Domain& wrappedDomain() const { return domain_; }

private:
  Tv_PCurveTag* tag_;
  Gk_Domain domain_;
  std::uint32_t identifier_;
};
