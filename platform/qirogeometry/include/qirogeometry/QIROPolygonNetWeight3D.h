#pragma once
// The weighted control net of a B-spline surface: one row per u index, each row the control
// points along v.
#include "qirobase/QIRODynamicArray.h"
#include "qirogeometry/QIROPolygonWeight3D.h"

class QIROPolygonNetWeight3D : public QIRODynamicArray<QIROPolygonWeight3D> {
public:
  int uSize() const { return size(); }
  // The length of the first row; 0 for an empty net.
  int vSize() const { return size() > 0 ? (*this)[0].size() : 0; }
  // Every row has vSize() points.
  bool isRectangular() const {
    for (const QIROPolygonWeight3D& row : *this) {
      if (row.size() != vSize()) return false;
    }
    return true;
  }
  bool hasWeights() const {
    for (const QIROPolygonWeight3D& row : *this) {
      if (row.hasWeights()) return true;
    }
    return false;
  }
};
