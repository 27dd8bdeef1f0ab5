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
#include "xtorv2k/xtorv2k_export.h"

class SURFACE;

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

protected:
  Tv_SurfaceTag() {}
  Tv_SurfaceTag(const Tv_SurfaceTag&) {}
  ~Tv_SurfaceTag() {}
  SURFACE* getDef() const;
};
