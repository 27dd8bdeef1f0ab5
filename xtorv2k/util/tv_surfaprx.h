#pragma once
// Tv_SurfaceApproximator: replaces the surface of one kernel face by a B-spline approximation
// (optionally a non-rational one) and reports what it made through the framework's surface
// approximation record: the parameter spans, the fit tolerance and the form of the result.
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "xtorv2k/xtorv2k_export.h"

class FACE;
class Gk_ApproxInfo;
class Gk_Span;

class XTORV2K_EXPORT Tv_SurfaceApproximator {
public:
  // The request (tolerance, and form 1 for a non-rational result) is the caller's; it may be
  // null.
  Tv_SurfaceApproximator(FACE* face, const Gk_ApproxInfo* request);
  Tv_SurfaceApproximator(const Tv_SurfaceApproximator&) = default;
  Tv_SurfaceApproximator& operator=(const Tv_SurfaceApproximator&) = default;

  // The non-rational path when the request asks for form 1, the generic path otherwise.
  FACE* bspline(const Gk_Span& span, Gk_SurfApproxInfoHandle* info);
  // The face on a spline of its surface (the accurate approximation of a spline face, converted
  // otherwise); null without a face or surface. info receives the record when the accurate
  // approximation was made.
  FACE* bsplineGeneric(const Gk_Span& span, Gk_SurfApproxInfoHandle* info);
  // The face on a non-rational spline within the request's tolerance; null without a face, a
  // surface or a request.
  FACE* bsplineNonrational(const Gk_Span& span, Gk_SurfApproxInfoHandle* info);

private:
  // Limits the face's surface to the face; the box it was limited to.
  bool limitToFace();
  // Wraps the face's limited surface in a law-evaluated spline.
  void toLawSurface();

  FACE* face_ = nullptr;
  const Gk_ApproxInfo* request_ = nullptr;
};
