/*
 * Wraps an ellipse equation as a model entity, with CURVE doing the storing, saving and copying.
 * The code here supplies the concrete type: it builds the equation, writes the type id ahead of
 * the CURVE data, and creates an ELLIPSE whenever a copy is made.
 */
#include "veltorv/ELLIPSE.h"

#include "veltorv/savres.h"

TORV_DEFINE_TYPE(ELLIPSE, "ellipse", CURVE_subclasses)
TORV_DEFINE_IDENTITY(ELLIPSE, CURVE, 2)
TORV_DEFINE_IS(ELLIPSE, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(ELLIPSE, "ellipse")

ELLIPSE::ELLIPSE() : CURVE(new ellipse()) {}

ELLIPSE::ELLIPSE(const ellipse& equation) : CURVE(equation.copy_curve()) {}

ELLIPSE::ELLIPSE(const VELposition& centre, const VELunit_vector& normal, const VELvector& major_axis,
                 double radius_ratio, double param_offset)
    : CURVE(new ellipse(centre, normal, major_axis, radius_ratio, param_offset)) {}

// The cast is unchecked and relies on CURVE holding an ellipse, the one type that accepts()
// admits.
const ellipse& ELLIPSE::def() const { return static_cast<const ellipse&>(equation()); }

bool ELLIPSE::accepts(const curve& equation) const { return equation.type() == ellipse_type_number; }

ENTITY* ELLIPSE::make_copy() const {
  ELLIPSE* copy = new ELLIPSE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void ELLIPSE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void ELLIPSE::save_common(ENTITY_LIST& list) const {
  write_id_level("ellipse", 2);
  CURVE::save_common(list);
}

void ELLIPSE::restore_common() { CURVE::restore_common(); }

ENTITY* ELLIPSE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  ELLIPSE* copy = new ELLIPSE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}
