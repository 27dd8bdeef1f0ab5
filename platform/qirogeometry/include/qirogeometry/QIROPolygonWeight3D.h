#pragma once
// The weighted control points of a 3D B-spline, in order.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROWeightPoint3D.h"

class QIROPolygonWeight3D : public QIRODynamicArray<QIROWeightPoint3D> {
public:
  // True when some weight is not 1.
  bool hasWeights() const {
    for (const QIROWeightPoint3D& p : *this) {
      if (p.GetWeight() != 1.0) return true;
    }
    return false;
  }
};
