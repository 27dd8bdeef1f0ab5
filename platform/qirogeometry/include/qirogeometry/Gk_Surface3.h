#pragma once
// The framework's surface object: a base surface seen through a bilinear parameter map, with a
// sense. Its parameters are (u, v) = map(base u, base v); a crossed map swaps the roles of the
// base parameters. The sense says whether the surface's normal follows the base's (forward) or
// is opposite to it; evaluations with a Gk_Flat3 mark a reversed sense on the flat. It is in
// the geometry registry under the base's persistent identifier while it lives. Made only
// through Create and Copy and held through Gk_Surface3Handle.
#include "qirogeometry/Gk_BaseSurface3.h"
#include "qirogeometry/Gk_BaseSurface3Handle.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/qirogeometry_export.h"

class Gk_Surface3Handle;

class QIROGEOMETRY_EXPORT Gk_Surface3 : public Gk_BaseSurface3 {
public:
  // A framework surface over `base`; an empty handle for an empty base or a map with a part
  // that is not regular (a zero or non-finite scale).
  static Gk_Surface3Handle Create(const Gk_BaseSurface3Handle& base, bool forward,
                                  const Gk_BiLinMap& map);
  // A copy with the same sense and map over a clone of the base, or over the same base when the
  // base cannot be cloned.
  static Gk_Surface3Handle Copy(const Gk_Surface3Handle& surface);

  Gk_Surface3(const Gk_Surface3&) = delete;
  Gk_Surface3& operator=(const Gk_Surface3&) = delete;
  ~Gk_Surface3() override;

  const Gk_BaseSurface3Handle& getBase() const { return base_; }
  bool isForward() const { return forward_; }
  const Gk_BiLinMap& getMap() const { return map_; }

  Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override;
  // The base's handedness, turned over when the map changes the orientation of the frame.
  bool IsRightHandedUV() const override;
  bool isDefined() const override;
  bool isAnalytic() const override;
  QIROPoint3D eval(const QIROPoint2D& uv, Gk_Flat3* flat) const override;
  QIROPoint2D invert(const QIROPoint3D& point, Gk_Flat3* flat) const override;
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;
  QIROBSplineNetDef3D bspline(const Gk_ApproxInfo* request,
                              Gk_SurfApproxInfoHandle* approximation) const override;
  QIROBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* request,
                              Gk_SurfApproxInfoHandle* approximation) const override;
  VELIResult GetBoundingBox(const Gk_Span& span, QIROBox3D& box) const override;
  void apply(const QIROMorph3D& morph) override;
  // Composes the map into the callback's (the map first, then the callback's) and traverses
  // the base.
  void traverse(Gk_SurfaceCallback3* callback) const override;
  QIRODynamicArray<Gk_SurfacePole> getPoles() const override;
  void dump(QIROStreamFormatter& formatter) const override;
  std::uint32_t GetPersistentIdentifier() const override;
  Gk_Span GetSpan() const override;
  Gk_Span getSpanForAllFaces() const override;

private:
  Gk_Surface3(const Gk_BaseSurface3Handle& base, bool forward, const Gk_BiLinMap& map);

  // A span in this surface's parameters taken back to the base's.
  Gk_Span toBase(const Gk_Span& span) const;
  // A span of the base's parameters in this surface's; the empty span stays empty.
  Gk_Span fromBase(const Gk_Span& span) const;

  Gk_BaseSurface3Handle base_;
  bool forward_;
  Gk_BiLinMap map_;
  std::uint32_t identifier_;
};
