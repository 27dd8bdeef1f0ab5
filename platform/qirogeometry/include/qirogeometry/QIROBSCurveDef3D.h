#pragma once
// The definition a 3D B-spline curve hands to a curve callback: its B-spline data.
#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT QIROBSCurveDef3D {
public:
  QIROBSCurveDef3D() = default;
  explicit QIROBSCurveDef3D(const QIROBSplineDef3D& bspline);

  const QIROBSplineDef3D& getBSplineDef() const { return bspline_; }

private:
  QIROBSplineDef3D bspline_;
};
