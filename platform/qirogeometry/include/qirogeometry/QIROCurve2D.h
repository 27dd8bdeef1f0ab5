#pragma once
// The framework's parameter-curve object: a base parameter curve seen through a linear
// parameter map (s = map(t)). It is in the geometry registry under the base's persistent
// identifier while it lives. Made only through Create and Copy and held through
// QIROCurve2DHandle.
#include "qirogeometry/Gk_LinMap.h"
#include "qirogeometry/QIROBaseCurve2D.h"
#include "qirogeometry/QIROBaseCurve2DHandle.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROCurve2DHandle;

class QIROGEOMETRY_EXPORT QIROCurve2D : public QIROBaseCurve2D {
public:
  // A framework parameter curve over `base` with `map` (null: the identity); an empty handle for
  // an empty base or a map that is not regular (a zero or non-finite scale).
  static QIROCurve2DHandle Create(const QIROBaseCurve2DHandle& base, const Gk_LinMap* map);
  // A copy with the same map over a clone of the base, or over the same base when the base
  // cannot be cloned.
  static QIROCurve2DHandle Copy(const QIROCurve2DHandle& curve);

  QIROCurve2D(const QIROCurve2D&) = delete;
  QIROCurve2D& operator=(const QIROCurve2D&) = delete;
  ~QIROCurve2D() override;

  const QIROBaseCurve2DHandle& getBase() const { return base_; }
  const Gk_LinMap& getMap() const { return map_; }

  bool isDefined() const override;
  QIROBaseCurve2DHandle clone() const override;
  QIROPoint2D eval(double s, QIROCurveDerivatives2D* derivs) const override;
  double invert(const QIROPoint2D& point, QIROCurveDerivatives2D* derivs) const override;
  double length(const Gk_Domain& domain) const override;
  Gk_Domain principalRange() const override;
  void apply(const QIROMorph2D& morph) override;
  VELIResult GetBoundingBox(const Gk_Domain& domain, QIROBox2D& box) const override;
  QIROBSplineDef2D bspline(const Gk_Domain& domain, double tolerance,
                           double* achieved) const override;
  Gk_Domain getDomain() const override;
  // Composes the map into the callback's (the map first, then the callback's) and traverses
  // the base.
  void traverse(QIROCurveCallback2D* callback) const override;
  void dump(QIROStreamFormatter& formatter) const override;
  std::uint32_t GetPersistentIdentifier() const override;

private:
  QIROCurve2D(const QIROBaseCurve2DHandle& base, const Gk_LinMap& map);

  Gk_Domain toBase(const Gk_Domain& domain) const;

  QIROBaseCurve2DHandle base_;
  Gk_LinMap map_;
  std::uint32_t identifier_;
};
