/*
 * Converts boxes corner by corner through Tv_Pt3; the tolerance is set on the way in and not
 * handed to the kernel on the way out.
 */
#include "util/tv_box3.h"

#include "qirobase/Gk_Def.h"
#include "util/tv_pt3.h"
#include "veltorv/VELbox.h"

Tv_Box3::Tv_Box3(const QIROBox3D& box) : QIROBox3D(box) {}

Tv_Box3::Tv_Box3(const VELbox& box) : QIROBox3D(Tv_Pt3(box.low()), Tv_Pt3(box.high()), Gk_Def::FuzzKnot) {}

Tv_Box3::~Tv_Box3() = default;

Tv_Box3::operator VELbox() const {
  return VELbox(static_cast<VELposition>(Tv_Pt3(low())), static_cast<VELposition>(Tv_Pt3(high())));
}
