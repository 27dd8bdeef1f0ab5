#pragma once
// Tv_CurveTag: the tag of a kernel CURVE (the tag model of Tv_EntityTag): the shared curve
// geometry of edges, read in framework terms, and its use count.
#include "qirobase/QIROBox3D.h"
#include "qirobase/QIROMorph3D.h"
#include "qirobase/QIROPoint3D.h"
#include "qirobase/VELIResult.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/QIROCurveDerivatives3D.h"
#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirogeometry/QIROCurveType.h"
#include "qirogeometry/QIROEllipseDef3D.h"
#include "qirogeometry/QIROLineDef3D.h"
#include "xtorv2k/xtorv2k_export.h"

class CURVE;

class XTORV2K_EXPORT Tv_CurveTag {
public:
  Tv_CurveTag& operator=(const Tv_CurveTag&) { return *this; }

  // One use more / one use less; the kernel loses the curve when its last use goes. A null tag
  // does nothing.
  void raiseRef();
  void lowerRef();
  // A new curve entity over a copy of the geometry, with no uses counted yet; null for a null tag.
  Tv_CurveTag* copy() const;

  // Line, Ellipse, Circle (radius ratio exactly 1.0), BSpline for intersection curves, Unknown
  // for anything else.
  QIROCurveType::Enum typeId() const;

  // The point at t; with derivs, entry 0 receives the point and entries 1 .. size()-1 the
  // derivatives. A failed evaluation without derivatives answers the origin and sets no entry.
  // With more than two derivatives a kernel error is passed on to the caller.
  QIROPoint3D eval(double t, QIROCurveDerivatives3D* derivs);
  // The parameter of the foot point of p (0.0 when the kernel finds none); derivs as for eval.
  double invert(const QIROPoint3D& p, QIROCurveDerivatives3D* derivs) const;
  // The signed arc length over d; 0.0 for a null tag.
  double length(const Gk_Domain& d) const;
  // The unbounded (0, 0) domain for a curve that is not periodic, else its parameter range.
  Gk_Domain principalRange();
  // Moves the curve in place.
  void apply(const QIROMorph3D& m);
  // A box holding the curve over d. Ok when the kernel gave a box; Failure, with the box left as
  // it was, for a null tag or a range the kernel cannot bound.
  VELIResult GetBoundingBox(const Gk_Domain& d, QIROBox3D& box);

  // A straight line as (root, unit direction x parameter scale), so that both parameterisations
  // agree; the empty definition for any other curve.
  QIROLineDef3D getLine();
  // A straight line's parameter scale (true); false with s untouched otherwise.
  bool GetParamScale(double& s);
  // An ellipse as (centre, major, minor) with the longer axis as the major one and the sense of
  // the curve kept; the empty definition for any other curve.
  QIROEllipseDef3D getEllipse();
  // An intersection curve's B-spline in the curve's own direction: the stored approximation, or
  // a refit to the document's spline-approximation tolerance when that is finer than the fit
  // tolerance. The empty definition for any other curve or when the kernel gives none.
  QIROBSplineDef3D getBSpline();
  // Reverses the curve in place.
  void negate();
  // A B-spline of the curve over d, parameterised on (d.low, d.high); the empty definition when
  // the kernel fits none. The tolerance and achieved are not used.
  QIROBSplineDef3D bspline(const Gk_Domain& d, double tolerance, double* achieved) const;

protected:
  Tv_CurveTag() {}
  Tv_CurveTag(const Tv_CurveTag&) {}
  ~Tv_CurveTag() {}
  CURVE* getDef() const;
};
