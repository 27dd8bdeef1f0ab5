#pragma once
// Tangent continuity of a 3D B-spline definition where its knots allow a break: at an interior
// knot of multiplicity equal to the degree the curve passes through one control point and is only
// positionally continuous, tangent-continuous (G1) exactly when that point's two neighbours lie on
// one line through it on either side. The utility works on the definition it is given (makeG1
// changes it); the tolerance is an angle in radians (values below 1e-12 count as 1e-12).
#include "qirogeometry/qirogeometry_export.h"

class QIROBSplineDef3D;

class QIROGEOMETRY_EXPORT QIROBSplineDiscUtil3D {
public:
  QIROBSplineDiscUtil3D(QIROBSplineDef3D& definition, double tolerance);

  // Whether the curve turns by at most the tolerance at every interior knot of multiplicity equal
  // to the degree (true when it has none). Knots of higher multiplicity (a gap) are not judged.
  bool isG1AtAllKnotDegreeMultiplicities() const;
  // Makes the curve G1 at each such knot where it is not: the two neighbouring control points are
  // turned about the knot's control point onto the bisector of the two legs, keeping their
  // distances (and their weights). Answers the number of knots changed.
  int makeG1();
  // For a definition with clamped ends: whether its ends meet within the tolerance (as a
  // distance) and leave in one direction within the tolerance (as an angle). False otherwise.
  bool isG1AtSeam() const;

private:
  QIROBSplineDef3D& definition_;
  double tolerance_;
};
