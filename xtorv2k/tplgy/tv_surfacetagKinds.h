#pragma once
// Helpers shared by the surface tag's sources (not part of the library's interface): the kernel
// equation of a surface entity by kind, and the kind of a spline's procedural data.
#include "veltorv/CONE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TORUS.h"
#include "veltorv/cone.h"
#include "veltorv/exact_spl_sur.h"
#include "veltorv/off_spl_sur.h"
#include "veltorv/plane.h"
#include "veltorv/rot_spl_sur.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/sum_spl_sur.h"
#include "veltorv/sweep_spl_sur.h"
#include "veltorv/torus.h"

namespace xtorv2k::detail {

// The equation of s when s is of the kind (by its most derived entity type), else null.
template <class Equation>
const Equation* equationOf(const SURFACE* s, int entityType) {
  if (s == nullptr || s->identity(0) != entityType) return nullptr;
  return dynamic_cast<const Equation*>(&s->equation());
}

inline const plane* planeOf(const SURFACE* s) { return equationOf<plane>(s, PLANE_TYPE); }
inline const cone* coneOf(const SURFACE* s) { return equationOf<cone>(s, CONE_TYPE); }
inline const sphere* sphereOf(const SURFACE* s) { return equationOf<sphere>(s, SPHERE_TYPE); }
inline const torus* torusOf(const SURFACE* s) { return equationOf<torus>(s, TORUS_TYPE); }
inline const spline* splineOf(const SURFACE* s) { return equationOf<spline>(s, SPLINE_TYPE); }

// The procedural data of the spline as Data when it is of that kind, else null.
template <class Data>
const Data* dataOf(const spline* sp) {
  if (sp == nullptr || sp->get_spl_sur().type() != Data::id()) return nullptr;
  return dynamic_cast<const Data*>(&sp->get_spl_sur());
}

// Whether a spline equation's data is an exact B-spline or a revolution: the progenitors that an
// offset can be handed out on.
inline bool exactOrRevolution(const surface* s) {
  const spline* sp = s != nullptr && s->type() == spline_type_number ? dynamic_cast<const spline*>(s) : nullptr;
  return dataOf<exact_spl_sur>(sp) != nullptr || dataOf<rot_spl_sur>(sp) != nullptr;
}

}  // namespace xtorv2k::detail
