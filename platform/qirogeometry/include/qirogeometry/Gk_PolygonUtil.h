#pragma once
// Questions about the weights of a control net.
#include "qirogeometry/qirogeometry_export.h"

class QIROPolygonNetWeight3D;

class QIROGEOMETRY_EXPORT Gk_PolygonUtil {
public:
  // Whether the weights are not all equal: a net whose weights are one constant is polynomial.
  static bool checkRationality(const QIROPolygonNetWeight3D& net);
  // Whether the weights do not factor into a weight per row times a weight per column: only then
  // does the net need the weights of both directions (with equal weights it is false too).
  static bool checkCrossRationality(const QIROPolygonNetWeight3D& net);
};
