/*
 * Represents a sphere equation as an entity whose storage and copying live in SURFACE. On restore,
 * SURFACE reads the equation and tests it with accepts(), so a record of another surface type is
 * reported as bad before def() can cast it to a sphere.
 */
#include "veltorv/SPHERE.h"

#include "veltorv/savres.h"

TORV_DEFINE_TYPE(SPHERE, "sphere", SURFACE_subclasses)
TORV_DEFINE_IDENTITY(SPHERE, SURFACE, 2)
TORV_DEFINE_IS(SPHERE, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(SPHERE, "sphere")

SPHERE::SPHERE() : SURFACE(new sphere()) {}

SPHERE::SPHERE(const sphere& equation) : SURFACE(equation.copy_surf()) {}

SPHERE::SPHERE(const VELposition& centre, double radius) : SURFACE(new sphere(centre, radius)) {}

const sphere& SPHERE::def() const { return static_cast<const sphere&>(equation()); }

bool SPHERE::accepts(const surface& equation) const { return equation.type() == sphere_type_number; }

ENTITY* SPHERE::make_copy() const {
  SPHERE* copy = new SPHERE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void SPHERE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void SPHERE::save_common(ENTITY_LIST& list) const {
  write_id_level("sphere", 2);
  SURFACE::save_common(list);
}

// save_common adds nothing but the id at this level, so there is no sphere field to read here.
void SPHERE::restore_common() { SURFACE::restore_common(); }

ENTITY* SPHERE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  SPHERE* copy = new SPHERE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}
