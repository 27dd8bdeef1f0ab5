#pragma once
// The definition a parameter-space B-spline curve hands to a curve callback: its B-spline data.
#include "qirogeometry/QIROBSplineDef2D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT QIROBSCurveDef2D {
public:
  QIROBSCurveDef2D() = default;
  explicit QIROBSCurveDef2D(const QIROBSplineDef2D& bspline);

  const QIROBSplineDef2D& getBSplineDef() const { return bspline_; }

private:
  QIROBSplineDef2D bspline_;
};
