#pragma once
// A framework plane made from its definition: P(u, v) = origin + u * uAxis + v * vAxis, with the
// span it exposes (the empty span: the unbounded plane). For consumers that need a framework
// surface of their own rather than a connector's wrapper. Each plane has its own persistent
// identifier.
#include "qirogeometry/Gk_BaseSurface3.h"
#include "qirogeometry/Gk_Plane3Def.h"
#include "qirogeometry/Gk_Span.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_Plane3 : public Gk_BaseSurface3 {
public:
  Gk_Plane3(const Gk_Plane3Def& definition, const Gk_Span& span);
  Gk_Plane3(const Gk_Plane3&) = delete;
  Gk_Plane3& operator=(const Gk_Plane3&) = delete;
  ~Gk_Plane3() override;

  const Gk_Plane3Def& getDefinition() const { return definition_; }

  Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override;
  bool IsRightHandedUV() const override;
  bool isDefined() const override;
  bool isAnalytic() const override;
  QIROPoint3D eval(const QIROPoint2D& uv, Gk_Flat3* flat) const override;
  // The foot point on the whole plane; (0, 0) for parallel or zero axes.
  QIROPoint2D invert(const QIROPoint3D& point, Gk_Flat3* flat) const override;
  // The exact degree-1 net over a finite span (the plane's own span when `span` is empty), with
  // a record of tolerance 0; the empty net and an empty record otherwise.
  QIROBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* request,
                              Gk_SurfApproxInfoHandle* approximation) const override;
  // The box of the four corners of a finite span; 0x100000b otherwise.
  VELIResult GetBoundingBox(const Gk_Span& span, QIROBox3D& box) const override;
  void apply(const QIROMorph3D& morph) override;
  void traverse(Gk_SurfaceCallback3* callback) const override;
  std::uint32_t GetPersistentIdentifier() const override { return identifier_; }
  Gk_Span GetSpan() const override { return span_; }

private:
  Gk_Plane3Def definition_;
  Gk_Span span_;
  std::uint32_t identifier_;
};
