/*
 * Copies the two components of a kernel parameter vector into the framework base.
 */
#include "util/tv_vec2.h"

#include "veltorv/VELpar_vec.h"

Tv_Vec2::Tv_Vec2(const QIROPoint2D& vector) : QIROPoint2D(vector) {}

Tv_Vec2::Tv_Vec2(const VELpar_vec& vector) : QIROPoint2D(vector.du, vector.dv) {}

Tv_Vec2::~Tv_Vec2() = default;
