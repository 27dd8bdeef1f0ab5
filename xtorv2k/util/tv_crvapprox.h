#pragma once
// Tv_CrvApproxUtil: the kernel's curve check asked for one problem, and the re-approximation of a
// B-spline curve through points sampled along it, with the loops between its self-intersections
// cut out. No state; the members that are not static are members by form only.
#include "veltorv/bs3_curve.h"
#include "veltorv/check_status.h"
#include "xtorv2k/xtorv2k_export.h"

class curve;

class XTORV2K_EXPORT Tv_CrvApproxUtil {
public:
  Tv_CrvApproxUtil() = default;
  Tv_CrvApproxUtil& operator=(const Tv_CrvApproxUtil&) = default;

  // Whether the kernel's curve check, asked for status (inside a logging API block), reports it
  // first; a check asked for self-intersection that reports the curve irregular first counts too.
  // False for a null curve or a failed block.
  static bool CheckCurve(curve* cu, check_status status);
  // Whether the curve check with every test reports the curve irregular first.
  static bool isCurveIrregular(curve* cu);

  // Re-interpolates bs3 through n + 1 points on each stretch of its range between its
  // self-intersections (n + 1 points over the whole range when it has none), with its start
  // tangent at both ends, reparameterised onto its old range. When the new exact intcurve passes
  // the irregularity and self-intersection checks, bs3 becomes the new B-spline and the answer is
  // true: with a curve given, that curve is deleted (an intcurve takes its B-spline with it) and
  // crv becomes the new intcurve; without one, bs3 is a B-spline of the caller's own and the old
  // one stays the caller's. Otherwise nothing changes and the answer is false.
  bool makeUsingGrid(bs3_curve& bs3, curve*& crv, int n);
  bool replaceCurve(bs3_curve& bs3, curve*& crv, int n);
};
