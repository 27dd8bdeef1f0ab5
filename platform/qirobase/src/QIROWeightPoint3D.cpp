/*
 * Stores a weighted 3D point in Cartesian form: weighted input (2, 4, 6) at weight 2 becomes (1,
 * 2, 3).
 */
#include "qirobase/QIROWeightPoint3D.h"

QIROWeightPoint3D::QIROWeightPoint3D(const QIROPoint3D& point, double weight, bool isCartesian)
    : coords_(point), weight_(weight) {
  // With zero weight the coordinates are kept undivided.
  if (!isCartesian && weight != 0.0) coords_ = point * (1.0 / weight);
}
