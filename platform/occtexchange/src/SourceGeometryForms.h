#pragma once
// How the OCCT source describes OCCT geometry in the framework's terms: the framework kind of a
// curve or surface, the parameter map from the face's (u, v) (OCCT's) to the parameters of the
// framework data, and B-spline forms in the same parameter as OCCT's geometry (exact where OCCT
// converts exactly, else OCCT's approximation within a tenth of the position fuzz).
#include <array>

#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>

namespace occtexchange::detail {

// A QIRO3DCurveType: 1 line, 2 circle, 3 ellipse, 4 everything else (as a B-spline).
int curveKind(const Handle(Geom_Curve)& curve);
// A QIROSurfaceType: 1 to 5 for the analytic kinds, 7 revolved, 8 extruded, 9 offset, 6 for
// everything else (as a B-spline).
int surfaceKind(const Handle(Geom_Surface)& surface);

// The six numbers of the bilinear map (Gk_BiLinMap) from the face's (u, v) to the data's
// parameters, and whether the data's normal (P_a x P_b) must be turned round to be OCCT's
// (D_u x D_v). Elementary surfaces on a left-handed frame run their data's second parameter
// backwards; revolved surfaces swap the two (the framework's profile runs in u).
struct SurfaceMap {
  std::array<double, 6> d{1.0, 1.0, 0.0, 1.0, 1.0, 0.0};
  bool forward = true;
};
SurfaceMap surfaceMap(const Handle(Geom_Surface)& surface);
// Whether an elementary surface's frame is right-handed (always true for other kinds).
bool isRightHanded(const Handle(Geom_Surface)& surface);

// B-spline forms over [low, high] of the curve's parameter; null when OCCT cannot make one.
Handle(Geom_BSplineCurve) bsplineOf(const Handle(Geom_Curve)& curve, double low, double high);
Handle(Geom2d_BSplineCurve) bsplineOf(const Handle(Geom2d_Curve)& curve, double low, double high);
// The B-spline form of a surface over the span (u low, u high, v low, v high) in the parameters
// of the framework data: for a revolved surface u and v are swapped. Null when OCCT cannot make
// one or the surface is analytic.
Handle(Geom_BSplineSurface) bsplineOf(const Handle(Geom_Surface)& surface, bool hasSpan,
                                      const std::array<double, 4>& span);

// A QIROParamClosureType for a curve or a surface direction.
int closureOf(bool periodic, bool closed);

}  // namespace occtexchange::detail
