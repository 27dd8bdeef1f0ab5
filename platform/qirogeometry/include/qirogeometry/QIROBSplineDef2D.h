#pragma once
// The exact definition of a B-spline curve in a surface's parameter plane: knot partition,
// weighted (u, v) control points and the periodic flag (some producers pass their closed test
// here). The empty definition (default constructed) has no knots and no points. A plain value.
#include "qirogeometry/Gk_Partition.h"
#include "qirogeometry/QIROBSplineDef.h"
#include "qirogeometry/QIROPolygonWeight2D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT QIROBSplineDef2D : public QIROBSplineDef {
public:
  QIROBSplineDef2D() = default;
  // Rational when some weight of the polygon is not 1.
  QIROBSplineDef2D(const Gk_Partition& partition, const QIROPolygonWeight2D& polygon,
                   bool periodic);
  // From a source's arrays: n control points of two doubles (u, v) each, nKnots distinct knots
  // with their multiplicities, and n weights or null for a non-rational curve (rational
  // whenever weights are given). The start counts as clamped when the first knot's multiplicity
  // exceeds the degree. A negative count, or a null array for a count above 0, gives the empty
  // definition; knots that do not make a partition give an empty partition.
  QIROBSplineDef2D(int degree, int n, const double* controlPoints, int nKnots, const double* knots,
                   const int* multiplicities, const double* weights, bool periodic);
  QIROBSplineDef2D(const QIROBSplineDef2D&) = default;
  QIROBSplineDef2D& operator=(const QIROBSplineDef2D&) = default;
  ~QIROBSplineDef2D() override;

  const QIROPolygonWeight2D& getPolygon() const { return polygon_; }
  int numberOfControlPoints() const override { return polygon_.size(); }
  bool isRational() const { return rational_; }
  // The knots and points make a curve: at least two points, and as many knots (counted with
  // their multiplicities) as points + degree + 1.
  bool isDefined() const;

protected:
  void reverseControlPoints() override;

private:
  QIROPolygonWeight2D polygon_;
  bool rational_ = false;
};
