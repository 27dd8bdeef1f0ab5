/*
 * Collapses one row or column of a weighted control net to a single position, as at a pole. The
 * position is the plain mean of the coordinates, and each point keeps its own weight.
 */
#include "qirogeometry/QIROPolynetUtil.h"

#include "qirogeometry/QIROPolygonNetWeight3D.h"

void QIROPolynetUtil::collapseUPlgn(QIROPolygonNetWeight3D& net, int row) {
  if (row < 0 || row >= net.size() || net[row].size() == 0) return;
  QIROPoint3D sum;
  for (const QIROWeightPoint3D& p : net[row]) sum = sum + p.GetCoords();
  // (0,0,0), (2,0,0) and (4,3,0) collapse to (2,1,0).
  const QIROPoint3D centre = sum * (1.0 / net[row].size());
  for (QIROWeightPoint3D& p : net[row]) p = QIROWeightPoint3D(centre, p.GetWeight(), true);
}

void QIROPolynetUtil::collapseVPlgn(QIROPolygonNetWeight3D& net, int column) {
  if (net.size() == 0 || column < 0) return;
  QIROPoint3D sum;
  int count = 0;
  for (const QIROPolygonWeight3D& row : net) {
    // The column is checked in every row before anything is written, so a net with a short row
    // stays unchanged.
    if (column >= row.size()) return;
    sum = sum + row[column].GetCoords();
    ++count;
  }
  const QIROPoint3D centre = sum * (1.0 / count);
  for (QIROPolygonWeight3D& row : net) {
    row[column] = QIROWeightPoint3D(centre, row[column].GetWeight(), true);
  }
}
