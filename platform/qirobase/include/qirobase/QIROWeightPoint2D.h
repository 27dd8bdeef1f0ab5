#pragma once
// A weighted 2D control point of a rational parameter curve.
#include "qirobase/QIROPoint2D.h"
#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROWeightPoint2D {
public:
  QIROWeightPoint2D() = default;  // the origin with weight 1
  // `isCartesian` true: `point` is the control point itself; false: `point` is the homogeneous
  // form (weight x control point) and is divided by the weight, unless the weight is 0.
  QIROWeightPoint2D(const QIROPoint2D& point, double weight, bool isCartesian);

  // The control point in Cartesian coordinates.
  const QIROPoint2D& GetCoords() const { return coords_; }
  double GetWeight() const { return weight_; }

  // Difference of the Cartesian points.
  friend QIROPoint2D operator-(const QIROWeightPoint2D& a, const QIROWeightPoint2D& b) {
    return a.coords_ - b.coords_;
  }

private:
  QIROPoint2D coords_;
  double weight_ = 1.0;
};
