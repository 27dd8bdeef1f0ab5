#pragma once
// Tv_BaseCurve: a kernel curve seen through the framework's 3D curve base. The wrapper holds the
// curve tag and the parameter domain it exposes and hands nearly every question to the tag;
// traverse gives the framework the curve's exact definition (line, ellipse or B-spline).
// The wrapper keeps one use of the curve entity for as long as it lives.
#include <cstdint>

#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/QIROBaseCurve3D.h"
#include "qirogeometry/QIROBaseCurve3DHandle.h"
#include "xtorv2k/xtorv2k_export.h"

class Tv_CurveTag;

class XTORV2K_EXPORT Tv_BaseCurve : public QIROBaseCurve3D {
public:
  // Stores the tag (null allowed) and a copy of the domain, then adds one use of the curve.
  Tv_BaseCurve(Tv_CurveTag* tag, const Gk_Domain& domain);
  // Shares the tag and the domain and adds one use, so each copy's destruction removes one.
  Tv_BaseCurve(const Tv_BaseCurve& other);
  Tv_BaseCurve& operator=(const Tv_BaseCurve&) = delete;
  // Removes the wrapper's use of the curve.
  ~Tv_BaseCurve() override;

  // A new wrapper over a copy of the curve entity, with the same domain.
  QIROBaseCurve3DHandle clone() const override;
  // Line, Ellipse, Circle or BSpline as the tag says; Unknown otherwise.
  QIROCurveType::Enum GetQIROCurveType() const override;
  bool GetParamScale(double& scale) const override;
  QIROPoint3D eval(double t, QIROCurveDerivatives3D* derivs) const override;
  double invert(const QIROPoint3D& point, QIROCurveDerivatives3D* derivs) const override;
  double length(const Gk_Domain& domain) const override;
  Gk_Domain principalRange() const override;
  // Kernel curves are shared by edges and are not moved through a wrapper: the call is
  // reported as a broken assertion and the curve stays as it is.
  void apply(const QIROMorph3D& morph) override;
  VELIResult GetBoundingBox(const Gk_Domain& domain, QIROBox3D& box) const override;
  // Over the wrapper's own domain.
  QIROBSplineDef3D bspline(double tolerance, double* achieved) const override;
  QIROBSplineDef3D bspline(const Gk_Domain& domain, double tolerance,
                           double* achieved) const override;
  Gk_Domain getDomain() const override;
  void traverse(QIROCurveCallback3D* callback) const override;
  const QIROCurveSnapper3D* getSnapper() const override;
  // Writes nothing.
  void dump(QIROStreamFormatter& formatter) const override;
  // A number of this wrapper's own, given when it is made and shared with no other live
  // framework geometry object; 0 without a tag.
  std::uint32_t GetPersistentIdentifier() const override;

  Tv_CurveTag* getTag() const { return tag_; }

private:
  Tv_CurveTag* tag_;
  Gk_Domain domain_;
  std::uint32_t identifier_;
};
