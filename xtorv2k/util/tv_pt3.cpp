/*
 * Builds points from framework points and derives a unit direction from a point.
 */
#include "util/tv_pt3.h"

#include "qirobase/QIROWeightPoint3D.h"
#include "veltorv/VELunit_vector.h"

Tv_Pt3::Tv_Pt3(const QIROPoint3D& point) : QIROPoint3D(point) {}

Tv_Pt3::Tv_Pt3(const QIROWeightPoint3D& point) : QIROPoint3D(point.GetCoords()) {}

Tv_Pt3::operator VELunit_vector() const {
  // Normalize changes its object, so a copy is used and the point keeps its length.
  QIROPoint3D direction(*this);
  direction.Normalize();
  return VELunit_vector(direction[0], direction[1], direction[2]);
}
