/*
 * Wraps a degenerate_curve equation as a CURVE entity. Storage, reading, writing and copying of
 * the equation are CURVE's; what is added here is the type check and the typed access through
 * def().
 */
#include "veltorv/DEGENERATE.h"

#include "veltorv/savres.h"

TORV_DEFINE_TYPE(DEGENERATE, "degenerate", CURVE_subclasses)
TORV_DEFINE_IDENTITY(DEGENERATE, CURVE, 2)
TORV_DEFINE_IS(DEGENERATE, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(DEGENERATE, "degenerate")

DEGENERATE::DEGENERATE() : CURVE(new degenerate_curve()) {}

DEGENERATE::DEGENERATE(const degenerate_curve& equation) : CURVE(equation.copy_curve()) {}

// The cast holds because both constructors pass a degenerate_curve to CURVE, and
// CURVE::restore_common replaces it only with an equation that accepts() lets through.
const degenerate_curve& DEGENERATE::def() const { return static_cast<const degenerate_curve&>(equation()); }

bool DEGENERATE::accepts(const curve& equation) const { return equation.type() == degenerate_curve_type_number; }

ENTITY* DEGENERATE::make_copy() const {
  DEGENERATE* copy = new DEGENERATE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void DEGENERATE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

// Levels run from the most derived type to the base: level 2 here, then level 1 in CURVE, then
// ENTITY, with the equation last.
void DEGENERATE::save_common(ENTITY_LIST& list) const {
  write_id_level("degenerate", 2);
  CURVE::save_common(list);
}

void DEGENERATE::restore_common() { CURVE::restore_common(); }

ENTITY* DEGENERATE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  DEGENERATE* copy = new DEGENERATE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}
