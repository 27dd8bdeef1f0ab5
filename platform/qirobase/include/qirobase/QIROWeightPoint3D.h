#pragma once
// A weighted 3D control point of a rational curve or surface.
#include "qirobase/QIROPoint3D.h"
#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROWeightPoint3D {
public:
  QIROWeightPoint3D() = default;  // the origin with weight 1
  // `isCartesian` true: `point` is the control point itself; false: `point` is the homogeneous
  // form (weight x control point) and is divided by the weight, unless the weight is 0.
  QIROWeightPoint3D(const QIROPoint3D& point, double weight, bool isCartesian);

  // The control point in Cartesian coordinates.
  const QIROPoint3D& GetCoords() const { return coords_; }
  double GetWeight() const { return weight_; }

  // Difference of the Cartesian points.
  friend QIROPoint3D operator-(const QIROWeightPoint3D& a, const QIROWeightPoint3D& b) {
    return a.coords_ - b.coords_;
  }

private:
  QIROPoint3D coords_;
  double weight_ = 1.0;
};
