#pragma once
// Tv_BaseSurface: a kernel surface seen through the framework's surface base. The wrapper holds
// the surface tag and the (u, v) span it exposes and hands nearly every question to the tag;
// traverse gives the framework the exact definition with the tag's parameter map composed into
// the callback's. The progenitor geometry of revolved, swept and offset surfaces is made once,
// on the first traversal, and kept for later traversals and clones. The wrapper keeps one use
// of the surface entity for as long as it lives.
#include <cstdint>
#include <mutex>

#include "qirobase/QIROHandle.h"
#include "qirogeometry/Gk_BaseSurface3.h"
#include "qirogeometry/Gk_BaseSurface3Handle.h"
#include "qirogeometry/Gk_Span.h"
#include "qirogeometry/Gk_Surface3Handle.h"
#include "qirogeometry/QIROCurve3DHandle.h"
#include "xtorv2k/xtorv2k_export.h"

class Tv_SurfaceTag;

class XTORV2K_EXPORT Tv_BaseSurface : public Gk_BaseSurface3 {
public:
  // Stores the tag (null allowed) and a copy of the span, then adds one use of the surface.
  // The caches start empty.
  Tv_BaseSurface(Tv_SurfaceTag* tag, const Gk_Span& span);
  // Shares the tag, the span and the cached progenitors and adds one use.
  Tv_BaseSurface(const Tv_BaseSurface& other);
  Tv_BaseSurface& operator=(const Tv_BaseSurface&) = delete;
  // Removes the wrapper's use of the surface; the caches are released.
  ~Tv_BaseSurface() override;

  // A new wrapper over a copy of the surface entity with the same span; its caches hold
  // framework copies of this wrapper's (an empty cache stays empty).
  Gk_BaseSurface3Handle clone() const override;
  // The tag's type for the kinds the framework knows; Unknown otherwise.
  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override;
  bool IsRightHandedUV() const override;
  bool isAnalytic() const override;
  QIROPoint3D eval(const QIROPoint2D& uv, Gk_Flat3* flat) const override;
  QIROPoint2D invert(const QIROPoint3D& point, Gk_Flat3* flat) const override;
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;
  using Gk_BaseSurface3::bspline;
  // The spline's whole net when the internal option "/XTorv/UseSurfaceLimits" is true and the
  // surface is a B-spline (approximation untouched); else the approximation over the wrapper's
  // span.
  QIROBSplineNetDef3D bspline(const Gk_ApproxInfo* request,
                              Gk_SurfApproxInfoHandle* approximation) const override;
  QIROBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* request,
                              Gk_SurfApproxInfoHandle* approximation) const override;
  VELIResult GetBoundingBox(const Gk_Span& span, QIROBox3D& box) const override;
  // Reported as a broken assertion; the surface stays as it is.
  void apply(const QIROMorph3D& morph) override;
  void traverse(Gk_SurfaceCallback3* callback) const override;
  const Gk_SurfaceSnapper3* getSnapper() const override;
  QIRODynamicArray<Gk_SurfacePole> getPoles() const override;
  std::uint32_t GetPersistentIdentifier() const override;

  Tv_SurfaceTag* getTag() const { return tag_; }
  // The span the wrapper was made with.
  const Gk_Span& wrappedSpan() const { return span_; }
  // The cached progenitors (empty until a traversal or a clone fills them).
  Gk_Surface3Handle cachedSurface() const { return surfaceCache(); }
  QIROCurve3DHandle cachedCurve() const { return curveCache(); }

private:
  // Copies of the caches, read under the lock.
  Gk_Surface3Handle surfaceCache() const;
  QIROCurve3DHandle curveCache() const;

  Tv_SurfaceTag* tag_;
  // Filled during traversal, which is a const operation of the framework interface and may run
  // on several threads at once: the lock guards every read and write of the two handles.
  mutable std::mutex cacheLock_;
  mutable Gk_Surface3Handle surface_;
  mutable QIROCurve3DHandle curve_;
  Gk_Span span_;
  std::uint32_t identifier_;
};

// A handle on a Tv_BaseSurface.
class XTORV2K_EXPORT Tv_BaseSurfaceHandle : public QIROHandle<Tv_BaseSurface> {
public:
  Tv_BaseSurfaceHandle() = default;
  explicit Tv_BaseSurfaceHandle(Tv_BaseSurface* surface);
  Tv_BaseSurfaceHandle(const Tv_BaseSurfaceHandle& other);
  Tv_BaseSurfaceHandle& operator=(const Tv_BaseSurfaceHandle& other) = default;
  ~Tv_BaseSurfaceHandle();
};
