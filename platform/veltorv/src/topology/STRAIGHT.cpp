/*
 * Carries a straight equation in the model through CURVE, which keeps the equation and does the
 * common saving and copying. Here the concrete type is fixed: which equation is built, which id is
 * saved and which class a copy gets.
 */
#include "veltorv/STRAIGHT.h"

#include "veltorv/savres.h"

TORV_DEFINE_TYPE(STRAIGHT, "straight", CURVE_subclasses)
TORV_DEFINE_IDENTITY(STRAIGHT, CURVE, 2)
TORV_DEFINE_IS(STRAIGHT, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(STRAIGHT, "straight")

STRAIGHT::STRAIGHT() : CURVE(new straight()) {}

STRAIGHT::STRAIGHT(const straight& equation) : CURVE(equation.copy_curve()) {}

// The third argument of straight is fixed at 1.0; a line that needs another value has to be passed
// in as a ready straight.
STRAIGHT::STRAIGHT(const VELposition& root, const VELunit_vector& direction)
    : CURVE(new straight(root, direction, 1.0)) {}

const straight& STRAIGHT::def() const { return static_cast<const straight&>(equation()); }

bool STRAIGHT::accepts(const curve& equation) const { return equation.type() == straight_type_number; }

ENTITY* STRAIGHT::make_copy() const {
  STRAIGHT* copy = new STRAIGHT();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void STRAIGHT::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void STRAIGHT::save_common(ENTITY_LIST& list) const {
  write_id_level("straight", 2);
  CURVE::save_common(list);
}

void STRAIGHT::restore_common() { CURVE::restore_common(); }

ENTITY* STRAIGHT::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  STRAIGHT* copy = new STRAIGHT();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}
