/*
 * Wraps a cone equation as a surface entity, leaving storage, saving and restoring of the equation
 * to SURFACE. A cylinder is also kept here, as a cone equation.
 */
#include "veltorv/CONE.h"

#include "veltorv/savres.h"

TORV_DEFINE_TYPE(CONE, "cone", SURFACE_subclasses)
TORV_DEFINE_IDENTITY(CONE, SURFACE, 2)
TORV_DEFINE_IS(CONE, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(CONE, "cone")

CONE::CONE() : SURFACE(new cone()) {}

CONE::CONE(const cone& equation) : SURFACE(equation.copy_surf()) {}

// The cast relies on the equation being a cone: both constructors supply one, and accepts() admits
// no other type.
const cone& CONE::def() const { return static_cast<const cone&>(equation()); }

bool CONE::accepts(const surface& equation) const { return equation.type() == cone_type_number; }

ENTITY* CONE::make_copy() const {
  CONE* copy = new CONE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void CONE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void CONE::save_common(ENTITY_LIST& list) const {
  // The level matches the one in TORV_DEFINE_IDENTITY; SURFACE writes its own part after it.
  write_id_level("cone", 2);
  SURFACE::save_common(list);
}

void CONE::restore_common() { SURFACE::restore_common(); }

ENTITY* CONE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  CONE* copy = new CONE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}
