#pragma once
// The functions of trimmed-face construction that work on the kernel geometry of one trimming-
// curve piece and of the face's surface: checking and fixing an imported trimming curve and the
// face's surface, snapping a parameter curve's ends onto a singular boundary of its surface, and
// rebuilding a missing 3D trimming curve from the parameter curve (the exact parameter line where
// the parameter curve is iso-parametric, else an interpolation span by span) wrapped into a
// parameter-space intersection curve. They make no kernel entities and absorb kernel failures,
// leaving their input as it was.
#include "qirobase/QIROPoint3D.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VELposition.h"
#include "veltorv/bs3_curve.h"
#include "xtorv2k/xtorv2k_export.h"

class Gk_Partition;
class curve;
class par_int_cur;
class pcurve;
class surface;

// The working record of a rebuild: the parameter curve (not owned), the 3D B-spline being built
// (owned until makeParIntCur hands it on) and the span between the surface's parameter
// discontinuities that holds the parameter curve's start (0 in a direction without any).
struct XTORV2K_EXPORT Tv_PCurveRebuild {
  Tv_PCurveRebuild() = default;
  Tv_PCurveRebuild(const Tv_PCurveRebuild&) = delete;
  Tv_PCurveRebuild& operator=(const Tv_PCurveRebuild&) = delete;
  ~Tv_PCurveRebuild();

  ::pcurve* pcurve = nullptr;
  bs3_curve curve = nullptr;
  double uLow = 0.0;
  double vLow = 0.0;
  double uHigh = 0.0;
  double vHigh = 0.0;
};

// Checks an imported trimming curve for coincident control points and a false closure and mends
// them (within 10 VELresabs); a curve shorter than 100 VELresabs is left alone.
XTORV2K_EXPORT void checkAndFixTrimCurve(curve& c);
// Moves the first and last control point of the parameter curve exactly onto a parameter bound
// of its surface that they lie within VELresabs of, when the surface is singular there.
XTORV2K_EXPORT void snapPCurveEndsToSingularBoundary(pcurve& pc);
// Checks the surface's closure, reported as the task "SplineSurfaceCheck"; the findings are not
// used.
XTORV2K_EXPORT void splineSurfaceCheck(surface& sf);
// Builds r.curve from the parameter curve on its surface: the parameter line for an
// iso-parametric one, else per knot span an interpolation through max(degree, minPoints) + 1
// samples with the one-sided end tangents, spans shorter than VELresabs folded into their
// neighbours, the spans joined. r.curve stays null when nothing could be built.
XTORV2K_EXPORT Tv_PCurveRebuild& rebuildCurveFromPCurve(Tv_PCurveRebuild& r, pcurve* pc, int minPoints);
// A new parameter-space intersection curve (the caller's) of r.curve and the parameter curve; it
// takes r.curve over. Null when there is no r.curve or no surface.
XTORV2K_EXPORT par_int_cur* makeParIntCur(Tv_PCurveRebuild& r);
// The rebuild's exact shortcut: r.curve from the surface's parameter line.
XTORV2K_EXPORT bool makeIsoParamCurve(Tv_PCurveRebuild& r);
// Whether the parameter curve is a line of constant u (isU) or v at value inside the surface's
// bounded range of that direction; increasing says whether it runs up the other parameter.
XTORV2K_EXPORT bool isIsoParametricPCurve(Tv_PCurveRebuild& r, bool& isU, double& value, bool& increasing);
XTORV2K_EXPORT void findDiscontinuitySpans(Tv_PCurveRebuild& r);
// The span of the sorted discontinuities d (n of them, within range) that holds value: low and
// high are left alone when n is 0.
XTORV2K_EXPORT void findDiscontinuitySpan(int n, const double* d, double value, VELinterval range, double& low,
                                          double& high);
// The surface point of the parameter curve at t (its B-spline, without the offset), evaluated
// from the side asked (1 from above, -1 from below, 0 either) in the curve's own direction, in the
// quadrant of the surface's discontinuity span; tangent, when given, receives the derivative.
XTORV2K_EXPORT QIROPoint3D& evalPCurveOnSurface(const Tv_PCurveRebuild& r, QIROPoint3D& point, double t,
                                                QIROPoint3D* tangent, int side);
XTORV2K_EXPORT bool isSamePoint(VELposition p, VELposition q);

namespace xtorv2k::detail {

// The partition of a 2D B-spline's knots (its degree, its knots, whether it is clamped at the
// start within Gk_Def::FuzzKnot), as the rebuild and the discontinuity search read them.
XTORV2K_EXPORT Gk_Partition knotPartition(bs2_curve cur);

}  // namespace xtorv2k::detail
