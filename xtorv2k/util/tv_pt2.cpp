/*
 * Converts parameter points by copying coordinates in order, u at index 0 and v at index 1,
 * without rescaling.
 */
#include "util/tv_pt2.h"

#include "veltorv/VELpar_pos.h"
#include "veltorv/VELposition.h"

Tv_Pt2::Tv_Pt2(const QIROPoint2D& point) : QIROPoint2D(point) {}

Tv_Pt2::Tv_Pt2(const VELpar_pos& point) : QIROPoint2D(point.u, point.v) {}

Tv_Pt2::~Tv_Pt2() = default;

Tv_Pt2::operator VELposition() const { return VELposition((*this)[0], (*this)[1], 0.0); }

Tv_Pt2::operator VELpar_pos() const { return VELpar_pos((*this)[0], (*this)[1]); }
