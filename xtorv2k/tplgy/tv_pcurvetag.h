#pragma once
// Tv_PCurveTag: the tag of a kernel PCURVE (the tag model of Tv_EntityTag): the parameter-space
// curve of a coedge, read in framework terms, and its use count.
#include "qirobase/QIROBox2D.h"
#include "qirobase/QIROPoint2D.h"
#include "qirobase/VELIResult.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/QIROBSplineDef2D.h"
#include "qirogeometry/QIROCurveDerivatives2D.h"
#include "qirogeometry/QIROCurveType.h"
#include "xtorv2k/xtorv2k_export.h"

class PCURVE;

class XTORV2K_EXPORT Tv_PCurveTag {
public:
  Tv_PCurveTag& operator=(const Tv_PCurveTag&) { return *this; }

  // Every parameter curve answers the unbounded domain with both ends 0.0 and the fuzz
  // Gk_Def::FuzzKnot; callers take the parameter range from the coedge instead.
  Gk_Domain getDomain() const;

  // One use more / one use less (the kernel loses the curve at zero); a null tag does nothing.
  void raiseRef();
  void lowerRef();
  // A new parameter-curve entity over a copy of the definition; null for a null tag.
  Tv_PCurveTag* copy() const;
  // Every parameter curve is a B-spline.
  QIROCurveType::Enum typeId() const { return QIROCurveType::BSpline; }
  // The point at t; with derivs, entry 0 the point, entry 1 the first derivative and any further
  // entry zero.
  QIROPoint2D eval(double t, QIROCurveDerivatives2D* derivs);
  // (0, period) for a periodic curve, else (0, 0), whatever the curve's own range.
  Gk_Domain principalRange();
  // A box holding the curve over d; Failure with the box untouched for a null tag or a range
  // that is not finite and increasing.
  VELIResult GetBoundingBox(const Gk_Domain& d, QIROBox2D& box);
  // The B-spline of the curve over d in the curve's direction, offset included; the whole curve
  // when d is not inside its range. The tolerance is not used; achieved, when given, is 0.0.
  QIROBSplineDef2D bspline(const Gk_Domain& d, double tolerance, double* achieved) const;
  // Reverses the curve in place.
  void negate();
  // Foot points and arc length are not answered for parameter curves: each reports a broken
  // assertion and answers 0.0.
  double invert(const QIROPoint2D& p, QIROCurveDerivatives2D* derivs) const;
  double length(const Gk_Domain& d) const;

protected:
  Tv_PCurveTag() {}
  Tv_PCurveTag(const Tv_PCurveTag&) {}
  ~Tv_PCurveTag() {}
  PCURVE* getDef() const;
};
