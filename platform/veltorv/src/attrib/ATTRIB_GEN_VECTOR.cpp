/*
 * Adds a VELvector to the generic named attribute and is the one that gives the transform action
 * an effect. When the base class finds TransApply in trans_owner, it calls transform_value here,
 * which replaces the vector by its transformed form. Saving, restoring and copying run the
 * ATTRIB_GEN_NAME part first and then handle the three components in the order x, y, z.
 */
#include "veltorv/ATTRIB_GEN_VECTOR.h"

#include "attrib_detail.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELtransf.h"
#include "veltorv/entity_macros.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(ATTRIB_GEN_VECTOR, "attrib_gen_vector", ATTRIB_GEN_NAME_subclasses)
TORV_DEFINE_IDENTITY(ATTRIB_GEN_VECTOR, ATTRIB_GEN_NAME, 3)
TORV_DEFINE_IS(ATTRIB_GEN_VECTOR, 3)
TORV_DEFINE_TYPE_NAME_AND_SIZE(ATTRIB_GEN_VECTOR, "attrib_gen_vector")

ATTRIB_GEN_VECTOR::ATTRIB_GEN_VECTOR(ENTITY* owner, const char* name, const VELvector& value,
                                     split_action split, merge_action merge, trans_action trans,
                                     copy_action copy)
    : ATTRIB_GEN_NAME(owner, name, split, merge, trans, copy), value_(value) {}

ENTITY* ATTRIB_GEN_VECTOR::make_copy() const {
  ATTRIB_GEN_VECTOR* copy = new ATTRIB_GEN_VECTOR();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void ATTRIB_GEN_VECTOR::debug_ent(FILE* file) const {
  ATTRIB_GEN_NAME::debug_ent(file);
  torv_fprintf(file, "\tvalue %.17g %.17g %.17g\n", value_.x(), value_.y(), value_.z());
}

void ATTRIB_GEN_VECTOR::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void ATTRIB_GEN_VECTOR::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_gen_vector", 3);
  ATTRIB_GEN_NAME::save_common(list);
  veltorv::detail::write_finite_real(value_.x());
  veltorv::detail::write_finite_real(value_.y());
  veltorv::detail::write_finite_real(value_.z());
}

void ATTRIB_GEN_VECTOR::restore_common() {
  ATTRIB_GEN_NAME::restore_common();
  const double x = read_real();
  const double y = read_real();
  // x and y are read into locals first because C++ does not fix the order in which arguments are
  // evaluated; three reads inside the call could swap components. The z read can stay inline,
  // being the only one left.
  value_ = VELvector(x, y, read_real());
}

ENTITY* ATTRIB_GEN_VECTOR::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                                     SCAN_TYPE reason) const {
  ATTRIB_GEN_VECTOR* copy = new ATTRIB_GEN_VECTOR();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void ATTRIB_GEN_VECTOR::copy_common(ENTITY_LIST& list, const ATTRIB_GEN_VECTOR* from,
                                    pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_GEN_NAME::copy_common(list, from, pm, dpcpy_skip, reason);
  value_ = from->value_;
}

void ATTRIB_GEN_VECTOR::set_value(const VELvector& value) {
  backup();
  value_ = value;
}

// Reached from trans_owner when the trans action is TransApply. The change is made in place, so
// backup() has to come first, as in set_value.
void ATTRIB_GEN_VECTOR::transform_value(const VELtransf& transform) {
  backup();
  value_ = value_ * transform;
}
