#pragma once
// The definition of a curve where two surfaces meet: both surfaces and a B-spline that
// approximates the curve, in the curve's parameter. The empty definition has no surfaces and an
// empty approximation. A plain value; copies share the surfaces.
#include "qirogeometry/Gk_Surface3Handle.h"
#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT QIROIntersectionCurveDef3D {
public:
  QIROIntersectionCurveDef3D() = default;
  QIROIntersectionCurveDef3D(const Gk_Surface3Handle& first, const Gk_Surface3Handle& second,
                             const QIROBSplineDef3D& approximation);

  const Gk_Surface3Handle& getFirstSurface() const { return first_; }
  const Gk_Surface3Handle& getSecondSurface() const { return second_; }
  const QIROBSplineDef3D& getApproximation() const { return approximation_; }

private:
  Gk_Surface3Handle first_;
  Gk_Surface3Handle second_;
  QIROBSplineDef3D approximation_;
};
