#pragma once
// The weighted control points of a parameter-space B-spline, in order.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROWeightPoint2D.h"

class QIROPolygonWeight2D : public QIRODynamicArray<QIROWeightPoint2D> {
public:
  // True when some weight is not 1.
  bool hasWeights() const {
    for (const QIROWeightPoint2D& p : *this) {
      if (p.GetWeight() != 1.0) return true;
    }
    return false;
  }
};
