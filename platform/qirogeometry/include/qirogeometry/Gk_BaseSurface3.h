#pragma once
// Base of the framework's surfaces, through which every consumer reads a surface: points and
// partial derivatives, foot points, principal ranges, B-spline approximations, poles and,
// through traverse, the surface's exact definition. Connectors derive their wrappers over
// native surfaces from it. Reference counted; held through Gk_BaseSurface3Handle. The
// operations of the base answer "not supported" as QIROBaseCurve3D's do.
#include <cstdint>

#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROPoint2D.h"
#include "qirobase/QIROPoint3D.h"
#include "qirobase/QIROReferenceCount.h"
#include "qirobase/VELIResult.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/Gk_Span.h"
#include "qirogeometry/Gk_SurfacePole.h"
#include "qirogeometry/Gk_SurfaceType3.h"
#include "qirogeometry/QIROBSplineNetDef3D.h"
#include "qirogeometry/qirogeometry_export.h"

class Gk_ApproxInfo;
class Gk_BaseSurface3Handle;
class Gk_Flat3;
class Gk_SurfApproxInfoHandle;
class Gk_SurfaceCallback3;
class Gk_SurfaceSnapper3;
class QIROBox3D;
class QIROMorph3D;
class QIROStreamFormatter;

class QIROGEOMETRY_EXPORT Gk_BaseSurface3 : public QIROReferenceCount {
public:
  ~Gk_BaseSurface3() override;

  virtual Gk_BaseSurface3Handle clone() const;
  virtual Gk_SurfaceType3::Enum GetGkSurfaceType3() const;
  // True when the surface's normal is du x dv; the base answers true.
  virtual bool IsRightHandedUV() const;
  virtual bool isDefined() const;
  virtual bool isAnalytic() const;
  // The point at uv (component 0 is u, 1 is v); with `flat`, its partial derivatives up to the
  // flat's size.
  virtual QIROPoint3D eval(const QIROPoint2D& uv, Gk_Flat3* flat) const;
  // The (u, v) of the surface point nearest to `point`; with `flat`, the surface there.
  virtual QIROPoint2D invert(const QIROPoint3D& point, Gk_Flat3* flat) const;
  // The foot point found by Newton steps from `guess` on eval with second derivatives; `guess`
  // itself when the steps do not converge. With `flat`, the surface at the answer.
  virtual QIROPoint2D invertNewton(const QIROPoint3D& point, const QIROPoint2D& guess,
                                   Gk_Flat3* flat) const;
  virtual Gk_Domain uPrincipalRange() const;
  virtual Gk_Domain vPrincipalRange() const;
  // A B-spline net over `span`; the base asks the three-argument form without a request.
  virtual QIROBSplineNetDef3D bspline(const Gk_Span& span) const;
  // A B-spline net over the surface's span (GetSpan), as the three-argument form.
  virtual QIROBSplineNetDef3D bspline(const Gk_ApproxInfo* request,
                                      Gk_SurfApproxInfoHandle* approximation) const;
  // A B-spline net over `span` made as `request` asks; `approximation`, when given, receives
  // the record of what was made. The base gives the empty net and an empty record.
  virtual QIROBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* request,
                                      Gk_SurfApproxInfoHandle* approximation) const;
  virtual VELIResult GetBoundingBox(const Gk_Span& span, QIROBox3D& box) const;
  virtual void apply(const QIROMorph3D& morph);
  // Hands the callback the surface's definition; the base calls doDefaultCallback with this
  // surface. A null callback does nothing.
  virtual void traverse(Gk_SurfaceCallback3* callback) const;
  virtual const Gk_SurfaceSnapper3* getSnapper() const;
  // True, with `uv` the foot point, when `point` lies within `tolerance` of the surface.
  virtual bool snapToPoint(const QIROPoint3D& point, double tolerance, QIROPoint2D& uv) const;
  virtual QIRODynamicArray<Gk_SurfacePole> getPoles() const;
  virtual void dump(QIROStreamFormatter& formatter) const;
  virtual std::uint32_t GetPersistentIdentifier() const;
  // The parameter span the surface exposes; the empty span stands for the surface's own range.
  virtual Gk_Span GetSpan() const;
  // The span that covers every face on the surface; the base answers GetSpan().
  virtual Gk_Span getSpanForAllFaces() const;

protected:
  Gk_BaseSurface3();
  Gk_BaseSurface3(const Gk_BaseSurface3& other);
  Gk_BaseSurface3& operator=(const Gk_BaseSurface3&) = delete;
};
