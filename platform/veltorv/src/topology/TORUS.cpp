/*
 * Presents a torus equation as a SURFACE entity. The SURFACE base holds the equation, so the
 * constructors hand it a new torus, and saving, restoring and copying lean on the base's own code.
 * accepts() admits just the type that def() casts to.
 */
#include "veltorv/TORUS.h"

#include "veltorv/savres.h"

TORV_DEFINE_TYPE(TORUS, "torus", SURFACE_subclasses)
TORV_DEFINE_IDENTITY(TORUS, SURFACE, 2)
TORV_DEFINE_IS(TORUS, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(TORUS, "torus")

TORUS::TORUS() : SURFACE(new torus()) {}

// Works on a copy from copy_surf(), so the caller's equation is not taken over.
TORUS::TORUS(const torus& equation) : SURFACE(equation.copy_surf()) {}

TORUS::TORUS(const VELposition& centre, const VELunit_vector& normal, double major_radius, double minor_radius)
    : SURFACE(new torus(centre, normal, major_radius, minor_radius)) {}

// The cast is unchecked and is valid only while the held equation is a torus.
const torus& TORUS::def() const { return static_cast<const torus&>(equation()); }

bool TORUS::accepts(const surface& equation) const { return equation.type() == torus_type_number; }

ENTITY* TORUS::make_copy() const {
  TORUS* copy = new TORUS();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void TORUS::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void TORUS::save_common(ENTITY_LIST& list) const {
  write_id_level("torus", 2);
  SURFACE::save_common(list);
}

void TORUS::restore_common() { SURFACE::restore_common(); }

ENTITY* TORUS::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  TORUS* copy = new TORUS();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}
