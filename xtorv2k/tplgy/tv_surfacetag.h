#pragma once
// Tv_SurfaceTag: the tag of a kernel SURFACE (the tag model of Tv_EntityTag): the shared surface
// geometry of faces, read in framework terms, and its use count.
#include "qirobase/QIROBox3D.h"
#include "qirobase/QIROMorph3D.h"
#include "qirobase/QIROPoint2D.h"
#include "qirobase/QIROPoint3D.h"
#include "qirobase/VELIResult.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/Gk_Flat3.h"
#include "qirogeometry/Gk_Span.h"
#include "qirobase/QIRODynamicArray.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/Gk_Cone3Def.h"
#include "qirogeometry/Gk_Ellipsoid3Def.h"
#include "qirogeometry/Gk_OffsetSurface3Def.h"
#include "qirogeometry/Gk_Plane3Def.h"
#include "qirogeometry/Gk_SpunSurface3Def.h"
#include "qirogeometry/Gk_SurfacePole.h"
#include "qirogeometry/Gk_SurfaceType3.h"
#include "qirogeometry/Gk_SweptSurface3Def.h"
#include "qirogeometry/Gk_Torus3Def.h"
#include "qirogeometry/QIROBSplineNetDef3D.h"
#include "xtorv2k/xtorv2k_export.h"

class SURFACE;
class bs3_surf_def;
class Gk_ApproxInfo;
class Gk_Surface3Handle;
class Gk_SurfApproxInfoHandle;
class QIROCurve3DHandle;
class QIROStreamFormatter;

class XTORV2K_EXPORT Tv_SurfaceTag {
public:
  Tv_SurfaceTag& operator=(const Tv_SurfaceTag&) { return *this; }

  // One use more / one use less (the kernel loses the surface at zero); a null tag does nothing.
  void raiseRef();
  void lowerRef();
  // A new surface entity over a copy of the equation, with no uses counted yet.
  Tv_SurfaceTag* copy() const;
  // The point at (u, v) = (uv[0], uv[1]); with flat, also the first and the mixed derivatives,
  // and the normal flag set when the kernel's (u, v) frame is left-handed.
  QIROPoint3D eval(const QIROPoint2D& uv, Gk_Flat3* flat) const;
  // The (u, v) of the surface point nearest p; with flat, the surface evaluated there.
  QIROPoint2D invert(const QIROPoint3D& p, Gk_Flat3* flat) const;
  // [0, period] in u or v of the whole surface, [0, 0] in a direction that is not periodic. A
  // limited surface is read through a copy, so the shared surface keeps its limits.
  Gk_Domain uPrincipalRange() const;
  Gk_Domain vPrincipalRange() const;
  // A box holding the surface over span. Failure with the box untouched when the span is not
  // finite and increasing or the kernel cannot bound it.
  VELIResult GetBoundingBox(const Gk_Span& span, QIROBox3D& box) const;
  // Moves the surface in place.
  void apply(const QIROMorph3D& m);

  // The framework's surface type number of this surface (0 for what the framework only gets as
  // an approximation).
  Gk_SurfaceType3::Enum typeId() const;
  // Plane, cylinder, cone, sphere or torus.
  bool isAnalytic() const;
  // Whether the framework receives this surface only as an approximation.
  bool isApproximated() const;
  // Whether (u, v, normal) is a right-handed frame.
  bool IsRightHandedUV() const;
  // The parameter map between the framework's definition (getPlane, getSphere, getCone...) and
  // the kernel surface: applied to the definition's (u, v) it gives the kernel's (u, v) of the
  // same point.
  Gk_BiLinMap getMap() const;
  // The degenerate boundary points (apex, collapsed B-spline edges).
  QIRODynamicArray<Gk_SurfacePole> getPoles() const;
  void dump(QIROStreamFormatter& formatter) const;

  // The exact framework definitions; the empty definition for a surface of another kind.
  Gk_Plane3Def getPlane() const;
  Gk_Ellipsoid3Def getSphere() const;
  Gk_Cone3Def getCone() const;
  Gk_Cone3Def getCylinder() const;
  Gk_Torus3Def getTorus() const;
  // The procedural kinds build on the caller's handle when it is valid; otherwise they make the
  // profile or progenitor geometry themselves and hand it out inside the definition.
  Gk_SpunSurface3Def getSpunSurface(const QIROCurve3DHandle& profile) const;
  Gk_SweptSurface3Def getSweptSurface(const QIROCurve3DHandle& profile) const;
  Gk_OffsetSurface3Def getOffsetSurface(const Gk_Surface3Handle& base, const Gk_Span& span) const;

  // B-spline forms: the kernel's bs3 surface over span (caller-owned, null when the kernel makes
  // none), the framework net over span with its approximation record, and the spline's own net.
  bs3_surf_def* bspline_bs3(const Gk_Span& span) const;
  QIROBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* info,
                              Gk_SurfApproxInfoHandle* approx) const;
  QIROBSplineNetDef3D getSplineSurface() const;

protected:
  Tv_SurfaceTag() {}
  Tv_SurfaceTag(const Tv_SurfaceTag&) {}
  ~Tv_SurfaceTag() {}
  SURFACE* getDef() const;
};
