/*
 * Gives an intcurve equation its entity form. Each operation does the part that depends on the
 * concrete type, such as writing the id or creating the new object, and hands the equation itself
 * to CURVE.
 */
#include "veltorv/INTCURVE.h"

#include "veltorv/savres.h"

TORV_DEFINE_TYPE(INTCURVE, "intcurve", CURVE_subclasses)
TORV_DEFINE_IDENTITY(INTCURVE, CURVE, 2)
TORV_DEFINE_IS(INTCURVE, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(INTCURVE, "intcurve")

INTCURVE::INTCURVE() : CURVE(new intcurve()) {}

// CURVE receives the result of copy_curve(), not the address of the caller's equation.
INTCURVE::INTCURVE(const intcurve& equation) : CURVE(equation.copy_curve()) {}

const intcurve& INTCURVE::def() const { return static_cast<const intcurve&>(equation()); }

// Other curve types are refused, which matches what the static_cast in def() needs.
bool INTCURVE::accepts(const curve& equation) const { return equation.type() == intcurve_type_number; }

ENTITY* INTCURVE::make_copy() const {
  INTCURVE* copy = new INTCURVE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void INTCURVE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void INTCURVE::save_common(ENTITY_LIST& list) const {
  write_id_level("intcurve", 2);
  CURVE::save_common(list);
}

void INTCURVE::restore_common() { CURVE::restore_common(); }

ENTITY* INTCURVE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  INTCURVE* copy = new INTCURVE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}
