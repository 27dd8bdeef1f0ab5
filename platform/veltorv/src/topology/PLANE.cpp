/*
 * Turns a plane equation into an entity on top of SURFACE. The type-specific part is here:
 * constructors build or copy the plane, save_common puts the plane id before the SURFACE data, and
 * accepts() lets SURFACE::restore_common refuse a record that holds another kind of surface.
 */
#include "veltorv/PLANE.h"

#include "veltorv/savres.h"

TORV_DEFINE_TYPE(PLANE, "plane", SURFACE_subclasses)
TORV_DEFINE_IDENTITY(PLANE, SURFACE, 2)
TORV_DEFINE_IS(PLANE, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(PLANE, "plane")

PLANE::PLANE() : SURFACE(new plane()) {}

PLANE::PLANE(const plane& equation) : SURFACE(equation.copy_surf()) {}

PLANE::PLANE(const VELposition& root, const VELunit_vector& normal) : SURFACE(new plane(root, normal)) {}

// No run-time check is made; the equation held by SURFACE has to be a plane.
const plane& PLANE::def() const { return static_cast<const plane&>(equation()); }

bool PLANE::accepts(const surface& equation) const { return equation.type() == plane_type_number; }

ENTITY* PLANE::make_copy() const {
  PLANE* copy = new PLANE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void PLANE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void PLANE::save_common(ENTITY_LIST& list) const {
  write_id_level("plane", 2);
  SURFACE::save_common(list);
}

void PLANE::restore_common() { SURFACE::restore_common(); }

ENTITY* PLANE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  PLANE* copy = new PLANE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}
