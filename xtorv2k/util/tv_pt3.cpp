#include "util/tv_pt3.h"

#include "qirobase/QIROWeightPoint3D.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELunit_vector.h"
#include "veltorv/VELvector.h"

Tv_Pt3::Tv_Pt3(const QIROPoint3D& point) : QIROPoint3D(point) {}

Tv_Pt3::Tv_Pt3(const QIROWeightPoint3D& point) : QIROPoint3D(point.GetCoords()) {}

Tv_Pt3::Tv_Pt3(const VELposition& position)
    : QIROPoint3D(position.x(), position.y(), position.z()) {}

Tv_Pt3::Tv_Pt3(const VELvector& vector) : QIROPoint3D(vector.x(), vector.y(), vector.z()) {}

Tv_Pt3::~Tv_Pt3() = default;

Tv_Pt3::operator VELposition() const { return VELposition((*this)[0], (*this)[1], (*this)[2]); }

Tv_Pt3::operator VELvector() const { return VELvector((*this)[0], (*this)[1], (*this)[2]); }

Tv_Pt3::operator VELunit_vector() const {
  QIROPoint3D direction(*this);
  direction.Normalize();
  return VELunit_vector(direction[0], direction[1], direction[2]);
}
