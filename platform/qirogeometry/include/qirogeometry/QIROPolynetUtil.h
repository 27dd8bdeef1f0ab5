#pragma once
// Edits of a control net's boundary rows.
#include "qirogeometry/qirogeometry_export.h"

class QIROPolygonNetWeight3D;

class QIROGEOMETRY_EXPORT QIROPolynetUtil {
public:
  // Collapses the row at u index `row` (collapseUPlgn) or the column at v index `column`
  // (collapseVPlgn) to one point: every point of it moves to the row's (column's) centroid, its
  // weights kept. An index out of range does nothing.
  static void collapseUPlgn(QIROPolygonNetWeight3D& net, int row);
  static void collapseVPlgn(QIROPolygonNetWeight3D& net, int column);
};
