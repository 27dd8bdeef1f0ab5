/*
 * Stores a weighted 2D point in Cartesian form, dividing weighted input by its weight: (2, 4) at
 * weight 2 becomes (1, 2).
 */
#include "qirobase/QIROWeightPoint2D.h"

QIROWeightPoint2D::QIROWeightPoint2D(const QIROPoint2D& point, double weight, bool isCartesian)
    : coords_(point), weight_(weight) {
  // A zero weight cannot be divided out, so the coordinates stay as given.
  if (!isCartesian && weight != 0.0) coords_ = point * (1.0 / weight);
}
