#pragma once
// Tangent continuity of a B-spline control net across its knot lines and at its seams: the net
// counterpart of QIROBSplineDiscUtil3D, row by row (each row and column of the net is the control
// polygon of an iso-parameter curve of a non-rational net). Works on the net it is given.
#include "qirogeometry/qirogeometry_export.h"

class QIROBSplineNetDef3D;

class QIROGEOMETRY_EXPORT Gk_BSplNetDiscUtil {
public:
  explicit Gk_BSplNetDiscUtil(QIROBSplineNetDef3D& net);

  // Makes every row (along v) and every column (along u) of the net G1 at its interior knots of
  // full multiplicity where it turns by more than tol (radians), as QIROBSplineDiscUtil3D::makeG1
  // does for one curve. Answers whether the net changed.
  bool makeG1(double tol);
  // Whether the net closes in u (its first and last rows coincide within tol as a distance) with
  // every column leaving the seam in one direction within tol as an angle; likewise in v with the
  // first and last columns.
  bool isG1AtUSeam(double tol) const;
  bool isG1AtVSeam(double tol) const;

private:
  QIROBSplineNetDef3D& net_;
};
