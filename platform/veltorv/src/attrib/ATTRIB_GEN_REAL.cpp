/*
 * Adds one double to the generic named attribute and takes it through debugging, saving, restoring
 * and copying. The ATTRIB_GEN_NAME part is handled first in each of these, with the value after
 * it. The reactions to changes of the owner come from the base class and its action codes.
 */
#include "veltorv/ATTRIB_GEN_REAL.h"

#include "attrib_detail.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_macros.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(ATTRIB_GEN_REAL, "attrib_gen_real", ATTRIB_GEN_NAME_subclasses)
TORV_DEFINE_IDENTITY(ATTRIB_GEN_REAL, ATTRIB_GEN_NAME, 3)
TORV_DEFINE_IS(ATTRIB_GEN_REAL, 3)
TORV_DEFINE_TYPE_NAME_AND_SIZE(ATTRIB_GEN_REAL, "attrib_gen_real")

ATTRIB_GEN_REAL::ATTRIB_GEN_REAL(ENTITY* owner, const char* name, double value, split_action split,
                                 merge_action merge, trans_action trans, copy_action copy)
    : ATTRIB_GEN_NAME(owner, name, split, merge, trans, copy), value_(value) {}

ENTITY* ATTRIB_GEN_REAL::make_copy() const {
  ATTRIB_GEN_REAL* copy = new ATTRIB_GEN_REAL();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void ATTRIB_GEN_REAL::debug_ent(FILE* file) const {
  ATTRIB_GEN_NAME::debug_ent(file);
  // Seventeen significant digits are enough to tell any two doubles apart, so the printed value
  // identifies the stored one exactly.
  torv_fprintf(file, "\tvalue %.17g\n", value_);
}

void ATTRIB_GEN_REAL::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void ATTRIB_GEN_REAL::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_gen_real", 3);
  ATTRIB_GEN_NAME::save_common(list);
  // The constructor and set_value store any double as given, so the value is written through the
  // finite-number helper rather than by write_real directly.
  veltorv::detail::write_finite_real(value_);
}

void ATTRIB_GEN_REAL::restore_common() {
  ATTRIB_GEN_NAME::restore_common();
  value_ = read_real();
}

ENTITY* ATTRIB_GEN_REAL::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                                   SCAN_TYPE reason) const {
  ATTRIB_GEN_REAL* copy = new ATTRIB_GEN_REAL();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void ATTRIB_GEN_REAL::copy_common(ENTITY_LIST& list, const ATTRIB_GEN_REAL* from, pointer_map* pm,
                                  bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_GEN_NAME::copy_common(list, from, pm, dpcpy_skip, reason);
  // The base call has copied the name and actions; the value is this level's own share.
  value_ = from->value_;
}

void ATTRIB_GEN_REAL::set_value(double value) {
  // Called before the assignment so that it meets the old value.
  backup();
  value_ = value;
}
