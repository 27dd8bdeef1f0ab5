/*
 * Makes an entity from a spline surface, given as a ready equation or as a bs3_surface and a fitol
 * value that go into a new spline. Saving, restoring and copying add only the type; the equation
 * is handled by SURFACE, whose own default is also a new spline.
 */
#include "veltorv/SPLINE.h"

#include "veltorv/savres.h"

TORV_DEFINE_TYPE(SPLINE, "spline", SURFACE_subclasses)
TORV_DEFINE_IDENTITY(SPLINE, SURFACE, 2)
TORV_DEFINE_IS(SPLINE, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(SPLINE, "spline")

SPLINE::SPLINE() : SURFACE(new spline()) {}

// copy_surf() is used so that the entity gets its own equation object.
SPLINE::SPLINE(const spline& equation) : SURFACE(equation.copy_surf()) {}

SPLINE::SPLINE(bs3_surface sur, double fitol) : SURFACE(new spline(sur, fitol)) {}

const spline& SPLINE::def() const { return static_cast<const spline&>(equation()); }

bool SPLINE::accepts(const surface& equation) const { return equation.type() == spline_type_number; }

ENTITY* SPLINE::make_copy() const {
  SPLINE* copy = new SPLINE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void SPLINE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void SPLINE::save_common(ENTITY_LIST& list) const {
  write_id_level("spline", 2);
  SURFACE::save_common(list);
}

void SPLINE::restore_common() { SURFACE::restore_common(); }

ENTITY* SPLINE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  SPLINE* copy = new SPLINE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}
