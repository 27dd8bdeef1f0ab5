/*
 * Adds one int to the generic named attribute and carries it through debugging, saving, restoring
 * and copying. Each step runs the ATTRIB_GEN_NAME part first and then handles the value, so the
 * name and the four actions precede the integer in the saved record. What happens when the owner
 * is split, merged, transformed or copied is left to ATTRIB_GEN_NAME.
 */
#include "veltorv/ATTRIB_GEN_INTEGER.h"

#include "attrib_detail.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_macros.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(ATTRIB_GEN_INTEGER, "attrib_gen_integer", ATTRIB_GEN_NAME_subclasses)
TORV_DEFINE_IDENTITY(ATTRIB_GEN_INTEGER, ATTRIB_GEN_NAME, 3)
TORV_DEFINE_IS(ATTRIB_GEN_INTEGER, 3)
TORV_DEFINE_TYPE_NAME_AND_SIZE(ATTRIB_GEN_INTEGER, "attrib_gen_integer")

ATTRIB_GEN_INTEGER::ATTRIB_GEN_INTEGER(ENTITY* owner, const char* name, int value,
                                       split_action split, merge_action merge, trans_action trans,
                                       copy_action copy)
    : ATTRIB_GEN_NAME(owner, name, split, merge, trans, copy), value_(value) {}

ENTITY* ATTRIB_GEN_INTEGER::make_copy() const {
  ATTRIB_GEN_INTEGER* copy = new ATTRIB_GEN_INTEGER();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void ATTRIB_GEN_INTEGER::debug_ent(FILE* file) const {
  ATTRIB_GEN_NAME::debug_ent(file);
  torv_fprintf(file, "\tvalue %d\n", value_);
}

void ATTRIB_GEN_INTEGER::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void ATTRIB_GEN_INTEGER::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_gen_integer", 3);
  ATTRIB_GEN_NAME::save_common(list);
  // The value follows all the base data, and restore_common has to read it at the same place;
  // moving one without the other would shift every later read.
  write_int(value_);
}

void ATTRIB_GEN_INTEGER::restore_common() {
  ATTRIB_GEN_NAME::restore_common();
  value_ = read_int();
}

ENTITY* ATTRIB_GEN_INTEGER::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                                      SCAN_TYPE reason) const {
  ATTRIB_GEN_INTEGER* copy = new ATTRIB_GEN_INTEGER();
  if (copy == nullptr) return nullptr;
  // The new object starts with default values; copy_common fills in the name, the actions and the
  // value from this one.
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void ATTRIB_GEN_INTEGER::copy_common(ENTITY_LIST& list, const ATTRIB_GEN_INTEGER* from,
                                     pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_GEN_NAME::copy_common(list, from, pm, dpcpy_skip, reason);
  value_ = from->value_;
}

void ATTRIB_GEN_INTEGER::set_value(int value) {
  // backup() runs while the old value is still in place, so it has to stay ahead of the
  // assignment.
  backup();
  value_ = value;
}
