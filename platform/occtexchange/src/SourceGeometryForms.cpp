/*
 * Sorts OCCT curves and surfaces into the framework's kinds and makes B-spline forms of them. The
 * kind of a surface steers the rest: it selects the parameter map, rules out a B-spline form for
 * analytic surfaces, and decides whether a result has its u and v swapped to agree with that map.
 * The B-spline makers try the exact routes first and approximate over a bounded range only when
 * none applies. An OCCT exception ends in a null handle, so callers must test the result.
 */
#include "SourceGeometryForms.h"

#include <cmath>

#include <Geom2dConvert.hxx>
#include <Geom2dConvert_ApproxCurve.hxx>
#include <Geom2d_BezierCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomConvert_ApproxSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include "qirobase/Gk_Def.h"
#include "xkern2k/QIRO3DCurveType.h"
#include "xkern2k/QIROParamClosureType.h"
#include "xkern2k/QIROSurfaceType.h"

namespace occtexchange::detail {

namespace {

double approximationTolerance() {
  return 0.1 * Gk_Def::FuzzPos;
}

// Approximation and line segments need two real ends. OCCT marks an unbounded end with a huge
// finite number, which isfinite lets through, hence the comparison with Precision::Infinite(). An
// empty or backward range is refused too.
bool usable(double low, double high) {
  return std::isfinite(low) && std::isfinite(high) && low < high &&
         std::abs(low) < Precision::Infinite() && std::abs(high) < Precision::Infinite();
}

// A straight curve over [low, high] as a degree-1 B-spline in the same parameter.
template <class Spline, class Poles, class Curve>
Handle(Spline) segment(const Handle(Curve)& curve, double low, double high) {
  Poles poles(1, 2);
  poles(1) = curve->Value(low);
  poles(2) = curve->Value(high);
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = low;
  knots(2) = high;
  TColStd_Array1OfInteger multiplicities(1, 2);
  // Degree 1 with both knots doubled gives 4 - 1 - 1 = 2 poles, one at each end. Over [2, 6] the
  // parameter 3 lies a quarter of the way between them, just where the line has its own point at
  // 3.
  multiplicities.Init(2);
  return new Spline(poles, knots, multiplicities, 1);
}

}  // namespace

// Goes by the class of the object itself, so a line or circle still wrapped in a trimmed curve
// counts as a B-spline; callers should pass the basis curve.
int curveKind(const Handle(Geom_Curve)& curve) {
  if (curve->IsKind(STANDARD_TYPE(Geom_Line))) return QIRO3DCurveTypeLine;
  if (curve->IsKind(STANDARD_TYPE(Geom_Circle))) return QIRO3DCurveTypeCircle;
  if (curve->IsKind(STANDARD_TYPE(Geom_Ellipse))) return QIRO3DCurveTypeEllipse;
  return QIRO3DCurveTypeBSpline;
}

int surfaceKind(const Handle(Geom_Surface)& surface) {
  if (surface->IsKind(STANDARD_TYPE(Geom_Plane))) return QIROSurfaceTypePlane;
  if (surface->IsKind(STANDARD_TYPE(Geom_CylindricalSurface))) return QIROSurfaceTypeCylinder;
  if (surface->IsKind(STANDARD_TYPE(Geom_ConicalSurface))) return QIROSurfaceTypeCone;
  if (surface->IsKind(STANDARD_TYPE(Geom_SphericalSurface))) return QIROSurfaceTypeSphere;
  if (surface->IsKind(STANDARD_TYPE(Geom_ToroidalSurface))) return QIROSurfaceTypeTorus;
  if (surface->IsKind(STANDARD_TYPE(Geom_SurfaceOfRevolution))) return QIROSurfaceTypeRevolved;
  if (surface->IsKind(STANDARD_TYPE(Geom_SurfaceOfLinearExtrusion))) {
    return QIROSurfaceTypeExtruded;
  }
  if (surface->IsKind(STANDARD_TYPE(Geom_OffsetSurface))) return QIROSurfaceTypeOffset;
  return QIROSurfaceTypeBSpline;
}

bool isRightHanded(const Handle(Geom_Surface)& surface) {
  const Handle(Geom_ElementarySurface) elementary =
      Handle(Geom_ElementarySurface)::DownCast(surface);
  // A kind without an elementary frame gives a null handle here, and the null test has to come
  // first to keep Position() from being called on it.
  return elementary.IsNull() || elementary->Position().Direct();
}

SurfaceMap surfaceMap(const Handle(Geom_Surface)& surface) {
  SurfaceMap map;
  const int kind = surfaceKind(surface);
  // A face point at angle u = 1.5 and profile parameter v = 4 becomes (4, 1.5) in the data. The
  // B-spline form of a revolved surface is transposed to match, so the two must change together.
  if (kind == QIROSurfaceTypeRevolved) {
    // Crossed: the data's first parameter (along the profile) is the face's v, the second (the
    // angle) its u; P_a x P_b is then -(D_u x D_v).
    map.d = {0.0, 1.0, 0.0, 1.0, 1.0, 0.0};
    map.forward = false;
  } else if (kind != QIROSurfaceTypePlane && !isRightHanded(surface)) {
    // The data's axis is the frame's X x Y, against OCCT's axis: b = -v.
    map.d = {1.0, 1.0, 0.0, 1.0, -1.0, 0.0};
    // On a left-handed cylinder v = 3 becomes b = -3, and reversing one parameter turns the normal
    // round. A plane is left out of this branch and keeps the identity map, since its normal
    // follows from X and Y directly.
    map.forward = false;
  }
  return map;
}

int closureOf(bool periodic, bool closed) {
  // Periodic is tested first because a periodic curve, such as a full circle, is closed as well
  // and would otherwise lose the stronger answer.
  if (periodic) return QIROParamClosureTypePeriodic;
  return closed ? QIROParamClosureTypeClosed : QIROParamClosureTypeOpen;
}

Handle(Geom_BSplineCurve) bsplineOf(const Handle(Geom_Curve)& curve, double low, double high) {
  if (curve.IsNull()) return nullptr;
  try {
    OCC_CATCH_SIGNALS
    if (curve->IsKind(STANDARD_TYPE(Geom_BSplineCurve))) {
      // A copy, so that changing the result leaves the source's curve alone. Here and for Bezier
      // curves low and high are ignored: the whole curve comes back, even when the range is
      // unusable.
      return Handle(Geom_BSplineCurve)::DownCast(curve->Copy());
    }
    if (curve->IsKind(STANDARD_TYPE(Geom_BezierCurve))) {
      return GeomConvert::CurveToBSplineCurve(curve);
    }
    // Checked only now, because the two exact routes above do not need a range, while a line has
    // no end points without one.
    if (!usable(low, high)) return nullptr;
    if (curve->IsKind(STANDARD_TYPE(Geom_Line))) {
      return segment<Geom_BSplineCurve, TColgp_Array1OfPnt>(curve, low, high);
    }
    // Conics and everything else: an approximation in the curve's own parameter, so that edge
    // ranges keep their meaning.
    GeomConvert_ApproxCurve approximation(new Geom_TrimmedCurve(curve, low, high),
                                          approximationTolerance(), GeomAbs_C2, 200, 9);
    if (approximation.HasResult()) return approximation.Curve();
  } catch (const Standard_Failure&) {
  }
  return nullptr;
}

Handle(Geom2d_BSplineCurve) bsplineOf(const Handle(Geom2d_Curve)& curve, double low,
                                      double high) {
  if (curve.IsNull()) return nullptr;
  try {
    OCC_CATCH_SIGNALS
    if (curve->IsKind(STANDARD_TYPE(Geom2d_BSplineCurve))) {
      return Handle(Geom2d_BSplineCurve)::DownCast(curve->Copy());
    }
    if (curve->IsKind(STANDARD_TYPE(Geom2d_BezierCurve))) {
      return Geom2dConvert::CurveToBSplineCurve(curve);
    }
    if (!usable(low, high)) return nullptr;
    if (curve->IsKind(STANDARD_TYPE(Geom2d_Line))) {
      return segment<Geom2d_BSplineCurve, TColgp_Array1OfPnt2d>(curve, low, high);
    }
    // The curve's values are (u, v) parameters and not lengths, so the tolerance is OCCT's
    // parametric one instead of the position tolerance used for 3D curves.
    Geom2dConvert_ApproxCurve approximation(new Geom2d_TrimmedCurve(curve, low, high),
                                            Precision::PConfusion(), GeomAbs_C2, 200, 9);
    if (approximation.HasResult()) return approximation.Curve();
  } catch (const Standard_Failure&) {
  }
  return nullptr;
}

namespace {

// The same surface with u and v swapped.
Handle(Geom_BSplineSurface) transposed(const Handle(Geom_BSplineSurface)& s) {
  const int nu = s->NbUPoles();
  const int nv = s->NbVPoles();
  // The poles of u become the columns: a net of 4 by 3 poles turns into one of 3 by 4, and the
  // result at (a, b) is the old surface at (b, a).
  TColgp_Array2OfPnt poles(1, nv, 1, nu);
  TColStd_Array2OfReal weights(1, nv, 1, nu);
  for (int i = 1; i <= nu; ++i) {
    for (int j = 1; j <= nv; ++j) {
      poles(j, i) = s->Pole(i, j);
      weights(j, i) = s->Weight(i, j);
    }
  }
  TColStd_Array1OfReal uKnots(1, s->NbUKnots());
  TColStd_Array1OfInteger uMults(1, s->NbUKnots());
  TColStd_Array1OfReal vKnots(1, s->NbVKnots());
  TColStd_Array1OfInteger vMults(1, s->NbVKnots());
  s->UKnots(uKnots);
  s->UMultiplicities(uMults);
  s->VKnots(vKnots);
  s->VMultiplicities(vMults);
  // Knots, multiplicities, degrees and periodic flags all have to change places along with the
  // poles; leaving one pair as it was would no longer fit the pole counts or would change the
  // shape.
  return new Geom_BSplineSurface(poles, weights, vKnots, uKnots, vMults, uMults, s->VDegree(),
                                 s->UDegree(), s->IsVPeriodic(), s->IsUPeriodic());
}

}  // namespace

Handle(Geom_BSplineSurface) bsplineOf(const Handle(Geom_Surface)& surface, bool hasSpan,
                                      const std::array<double, 4>& span) {
  if (surface.IsNull()) return nullptr;
  const int kind = surfaceKind(surface);
  // A range test on the enumerators: it holds only while plane to torus are numbered in one run
  // with no other kind between them.
  if (kind >= QIROSurfaceTypePlane && kind <= QIROSurfaceTypeTorus) return nullptr;
  try {
    OCC_CATCH_SIGNALS
    if (surface->IsKind(STANDARD_TYPE(Geom_BSplineSurface))) {
      return Handle(Geom_BSplineSurface)::DownCast(surface->Copy());
    }
    if (surface->IsKind(STANDARD_TYPE(Geom_BezierSurface))) {
      return GeomConvert::SurfaceToBSplineSurface(surface);
    }
    // Swept and offset surfaces get here, and they may be unbounded, so without a finite span in
    // both directions there is nothing to approximate. The span is in OCCT's own u and v, before
    // any swap.
    if (!hasSpan || !usable(span[0], span[1]) || !usable(span[2], span[3])) return nullptr;
    GeomConvert_ApproxSurface approximation(
        new Geom_RectangularTrimmedSurface(surface, span[0], span[1], span[2], span[3]),
        approximationTolerance(), GeomAbs_C1, GeomAbs_C1, 9, 9, 200, 0);
    if (!approximation.HasResult()) return nullptr;
    const Handle(Geom_BSplineSurface) result = approximation.Surface();
    // The approximation has the angle in u and the profile in v, as OCCT does; swapping them puts
    // the result in the parameters that surfaceMap leads to. The other kinds reaching this line
    // keep their order.
    return kind == QIROSurfaceTypeRevolved ? transposed(result) : result;
  } catch (const Standard_Failure&) {
  }
  return nullptr;
}

}  // namespace occtexchange::detail
