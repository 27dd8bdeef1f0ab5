#pragma once
// Cutting a rational 2D B-spline definition down to a part of its parameter range by exact knot
// insertion (in homogeneous coordinates): the piece has clamped ends, the same points over the
// domain and the same parameterisation. The utility works on the definition it is given.
#include "qirogeometry/qirogeometry_export.h"

class Gk_Domain;
class QIROBSplineDef2D;

class QIROGEOMETRY_EXPORT QIROBSplineSplitUtilWeight2D {
public:
  explicit QIROBSplineSplitUtilWeight2D(QIROBSplineDef2D& definition);

  // Replaces the definition by its piece over the domain, which must lie inside the range the
  // knots support (within the partition's fuzz). False, changing nothing, for an undefined
  // definition or a domain outside or of no length.
  bool subset(const Gk_Domain& domain);

private:
  QIROBSplineDef2D& definition_;
};
