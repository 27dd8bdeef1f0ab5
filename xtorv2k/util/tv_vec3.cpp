/*
 * Copies three components from framework or kernel vectors, and hands them to the kernel when a
 * direction is wanted.
 */
#include "util/tv_vec3.h"

#include "veltorv/VELunit_vector.h"
#include "veltorv/VELvector.h"

Tv_Vec3::Tv_Vec3(const QIROPoint3D& vector) : QIROPoint3D(vector) {}

Tv_Vec3::Tv_Vec3(const VELvector& vector) : QIROPoint3D(vector.x(), vector.y(), vector.z()) {}

Tv_Vec3::~Tv_Vec3() = default;

Tv_Vec3::operator VELunit_vector() const {
  return VELunit_vector((*this)[0], (*this)[1], (*this)[2]);
}
