#pragma once
// Repairs of B-spline definitions that consumers need before they can build a kernel spline from
// them. Each works on the definition it is given and answers whether it changed anything.
#include "qirogeometry/qirogeometry_export.h"

class QIROBSplineDef2D;
class QIROBSplineDef3D;
class QIROBSplineNetDef3D;

class QIROGEOMETRY_EXPORT Gk_SplineUtil {
public:
  // Separates control points that lie closer than tol to their predecessor: each run of such
  // points is spread along the control polygon so that its first point moves tol back towards
  // the point before the run and its last tol on towards the point after it, the points between
  // evenly in between. The curve's end points never move: a run at an end keeps the end point and
  // moves the other end of the run by 2 tol. Weights are kept. A non-positive tol changes nothing.
  static bool correctCrvCoincidentVertices(QIROBSplineDef3D& definition, double tol);
  static bool correctCrvCoincidentVertices(QIROBSplineDef2D& definition, double tol);

  // The same for every row and every column of a control net: points closer than tol to their
  // neighbour in a row (along v) or a column (along u) are spread apart, except inside a row or
  // column that collapses to one point as a whole (a pole), which is left as it is.
  static bool correctSrfCoincidentVertices(QIROBSplineNetDef3D& net, double tol);
  // Makes a nearly closed net exactly closed: in each direction of at least three rows whose
  // first and last rows lie apart (at their farthest points) by more than 1e-12 but by at most a
  // hundredth of the step from each of them to its neighbouring row, both rows are replaced by
  // their average.
  static bool correctSrfClosure(QIROBSplineNetDef3D& net);
};
