/*
 * Implements a flat surface whose point is the origin plus u and v times two axes. The axes need
 * be neither unit length nor perpendicular, so inversion solves a small linear system and does not
 * simply project on each axis. definition_ carries the geometry, while span_ only supplies the
 * extent when a conversion is asked for without one. Evaluation is the base of the rest: the
 * B-spline form and the bounding box are both built from evaluated corners.
 */
#include "qirogeometry/Gk_Plane3.h"

#include "qirobase/QIROBox3D.h"
#include "qirobase/QIROMorph3D.h"
#include "qirogeometry/Gk_BaseSurface3Handle.h"
#include "qirogeometry/Gk_Flat3.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qirogeometry/Gk_SurfaceCallback3.h"
#include "qirogeometry/QIROGeometryRegistry.h"

namespace {
// Corners exist only when both domains are bounded at both ends.
bool isFiniteSpan(const Gk_Span& span) {
  return span.getUDomain().isFinite() && span.getVDomain().isFinite();
}
}  // namespace

Gk_Plane3::Gk_Plane3(const Gk_Plane3Def& definition, const Gk_Span& span)
    : definition_(definition),
      span_(span),
      identifier_(QIROGeometryRegistry::NewPersistentIdentifier()) {}

Gk_Plane3::~Gk_Plane3() = default;

Gk_BaseSurface3Handle Gk_Plane3::clone() const {
  // Built through the constructor, so the copy requests an identifier of its own and does not take
  // over this one.
  return Gk_BaseSurface3Handle(new Gk_Plane3(definition_, span_));
}

Gk_SurfaceType3::Enum Gk_Plane3::GetGkSurfaceType3() const {
  return Gk_SurfaceType3::Plane;
}

// The normal is uAxis x vAxis by definition.
bool Gk_Plane3::IsRightHandedUV() const {
  return true;
}

bool Gk_Plane3::isDefined() const {
  return definition_.isDefined();
}

bool Gk_Plane3::isAnalytic() const {
  return true;
}

QIROPoint3D Gk_Plane3::eval(const QIROPoint2D& uv, Gk_Flat3* flat) const {
  const QIROPoint3D point =
      definition_.getOrigin() + definition_.getUAxis() * uv[0] + definition_.getVAxis() * uv[1];
  if (flat != nullptr) {
    // Fills the whole grid at whatever size the caller chose. Besides the point and the two first
    // derivatives, entries get the default point, as a plane has no higher derivatives.
    for (int i = 0; i < flat->uSize(); ++i) {
      for (int j = 0; j < flat->vSize(); ++j) {
        QIROPoint3D element;
        if (i == 0 && j == 0) element = point;
        if (i == 1 && j == 0) element = definition_.getUAxis();
        if (i == 0 && j == 1) element = definition_.getVAxis();
        (*flat)(i, j) = element;
      }
    }
  }
  return point;
}

// The point may lie off the plane; the result is then the parameter of its perpendicular foot.
QIROPoint2D Gk_Plane3::invert(const QIROPoint3D& point, Gk_Flat3* flat) const {
  const QIROPoint3D& u = definition_.getUAxis();
  const QIROPoint3D& v = definition_.getVAxis();
  const QIROPoint3D d = point - definition_.getOrigin();
  // Least squares on the axes: the 2 x 2 normal equations of [u v] x = d.
  const double uu = u.DotProduct(u);
  const double uv = u.DotProduct(v);
  const double vv = v.DotProduct(v);
  const double det = uu * vv - uv * uv;
  QIROPoint2D foot;
  // Parallel or zero axes have no unique solution, and the default parameter point is returned.
  if (det != 0.0) {
    const double du = u.DotProduct(d);
    const double dv = v.DotProduct(d);
    // Cramer's rule. With u = (2, 0, 0), v = (0, 1, 0) and d = (4, 3, 5), det is 4, du is 8 and dv
    // is 3, giving (2, 3); the height 5 drops out.
    foot = QIROPoint2D((vv * du - uv * dv) / det, (uu * dv - uv * du) / det);
  }
  if (flat != nullptr) eval(foot, flat);
  return foot;
}

QIROBSplineNetDef3D Gk_Plane3::bspline(const Gk_Span& span, const Gk_ApproxInfo*,
                                       Gk_SurfApproxInfoHandle* approximation) const {
  // Cleared first, so the early returns below leave no old record behind.
  if (approximation != nullptr) *approximation = Gk_SurfApproxInfoHandle();
  // An empty span stands for the plane's own extent.
  const Gk_Span s = span.isEmpty() ? span_ : span;
  if (!isFiniteSpan(s) || !isDefined()) return QIROBSplineNetDef3D();
  const double u[2] = {s.getUDomain().low(), s.getUDomain().high()};
  const double v[2] = {s.getVDomain().low(), s.getVDomain().high()};
  // A span without width would put all knots of a direction at one value.
  if (!(u[1] > u[0]) || !(v[1] > v[0])) return QIROBSplineNetDef3D();
  double points[12];
  for (int iu = 0; iu < 2; ++iu) {
    for (int iv = 0; iv < 2; ++iv) {
      const QIROPoint3D p = eval(QIROPoint2D(u[iu], v[iv]), nullptr);
      // Three coordinates per point with v running fastest: the point at iu = 1, iv = 0 starts at
      // index 6.
      for (int c = 0; c < 3; ++c) points[(iu * 2 + iv) * 3 + c] = p[c];
    }
  }
  // Double knots at both ends of a degree 1 spline make it pass through its end points, so four
  // corners reproduce the patch exactly and the reported tolerance is 0.
  const int multiplicities[2] = {2, 2};
  if (approximation != nullptr) {
    *approximation = Gk_SurfApproxInfoHandle(
        new Gk_SurfApproxInfo(s, s, Gk_SurfApproxInfo::PCurvesNeeded, 0.0, Gk_ApproxInfo::AnyForm));
  }
  return QIROBSplineNetDef3D(1, 1, 2, 2, points, nullptr, 2, u, multiplicities, 2, v,
                             multiplicities, false, false, false);
}

VELIResult Gk_Plane3::GetBoundingBox(const Gk_Span& span, QIROBox3D& box) const {
  // Unlike in bspline, an empty span is not replaced by the plane's own.
  if (!isFiniteSpan(span)) return QIROResult::InvalidArgument;
  const Gk_Domain& u = span.getUDomain();
  const Gk_Domain& v = span.getVDomain();
  QIROBox3D corners;
  VELIResult result = corners.Set(eval(QIROPoint2D(u.low(), v.low()), nullptr),
                                  eval(QIROPoint2D(u.high(), v.high()), nullptr), 0.0);
  // One diagonal is not enough: with axes (1, 1, 0) and (1, -1, 0) over the unit square it runs
  // from (0, 0, 0) to (2, 0, 0) and misses y = 1 and y = -1. The four corners do suffice, because
  // the patch is their convex hull.
  result &= corners.ExtendTo(eval(QIROPoint2D(u.low(), v.high()), nullptr));
  result &= corners.ExtendTo(eval(QIROPoint2D(u.high(), v.low()), nullptr));
  if (result.isFailure()) return result;
  // Written only on success, so a failure leaves the caller's box as it was.
  box = corners;
  return QIROResult::Ok;
}

void Gk_Plane3::apply(const QIROMorph3D& morph) {
  QIROPoint3D origin = definition_.getOrigin();
  QIROPoint3D uAxis = definition_.getUAxis();
  QIROPoint3D vAxis = definition_.getVAxis();
  origin.Transform(morph, false);
  // The axes are transformed as directions, the origin as a position. Any scaling ends up in the
  // axis lengths, so span_ needs no change.
  uAxis.Transform(morph, true);
  vAxis.Transform(morph, true);
  definition_ = Gk_Plane3Def(origin, uAxis, vAxis);
}

void Gk_Plane3::traverse(Gk_SurfaceCallback3* callback) const {
  // Passes the definition, where the base class would pass the surface itself.
  if (callback != nullptr) callback->doCallback(definition_, IsRightHandedUV());
}
