#pragma once
// The framework's 3D curve object: a base curve seen through a linear parameter map. Its
// parameter is s = map(t), t the base curve's parameter, so a reversing map (scale -1) presents
// the base curve running the other way. This is the object that geometry identifiers name; it
// is in the geometry registry under the base's persistent identifier while it lives. Made only
// through Create and Copy and held through QIROCurve3DHandle.
#include "qirogeometry/Gk_LinMap.h"
#include "qirogeometry/QIROBaseCurve3D.h"
#include "qirogeometry/QIROBaseCurve3DHandle.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROCurve3DHandle;

class QIROGEOMETRY_EXPORT QIROCurve3D : public QIROBaseCurve3D {
public:
  // A framework curve over `base` with `map` (null: the identity); an empty handle for an empty
  // base or a map that is not regular (a zero or non-finite scale).
  static QIROCurve3DHandle Create(const QIROBaseCurve3DHandle& base, const Gk_LinMap* map);
  // A copy with the same map over a clone of the base; over the same base when the base cannot
  // be cloned. An empty handle gives an empty handle.
  static QIROCurve3DHandle Copy(const QIROCurve3DHandle& curve);

  QIROCurve3D(const QIROCurve3D&) = delete;
  QIROCurve3D& operator=(const QIROCurve3D&) = delete;
  ~QIROCurve3D() override;

  const QIROBaseCurve3DHandle& getBase() const { return base_; }
  const Gk_LinMap& getMap() const { return map_; }

  bool isDefined() const override;
  QIROBaseCurve3DHandle clone() const override;
  QIROCurveType::Enum GetQIROCurveType() const override;
  bool GetParamScale(double& scale) const override;
  bool GetParamShift(double& shift) const override;
  // True with the map.
  bool GetParamMap(Gk_LinMap& map) const override;
  QIROPoint3D eval(double s, QIROCurveDerivatives3D* derivs) const override;
  double invert(const QIROPoint3D& point, QIROCurveDerivatives3D* derivs) const override;
  double length(const Gk_Domain& domain) const override;
  Gk_Domain principalRange() const override;
  void apply(const QIROMorph3D& morph) override;
  VELIResult GetBoundingBox(const Gk_Domain& domain, QIROBox3D& box) const override;
  QIROBSplineDef3D bspline(double tolerance, double* achieved) const override;
  QIROBSplineDef3D bspline(const Gk_Domain& domain, double tolerance,
                           double* achieved) const override;
  Gk_Domain getDomain() const override;
  // Composes the map into the callback's (the map first, then the callback's) and traverses
  // the base.
  void traverse(QIROCurveCallback3D* callback) const override;
  void dump(QIROStreamFormatter& formatter) const override;
  std::uint32_t GetPersistentIdentifier() const override;

private:
  QIROCurve3D(const QIROBaseCurve3DHandle& base, const Gk_LinMap& map);

  // A domain in this curve's parameter taken back to the base's.
  Gk_Domain toBase(const Gk_Domain& domain) const;

  QIROBaseCurve3DHandle base_;
  Gk_LinMap map_;
  std::uint32_t identifier_;
};
