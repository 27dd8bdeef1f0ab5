/*
 * Adds a wide string to the generic named attribute. The text is stored in the object itself, with
 * null input turned into an empty string both at construction and in set_value, so later code need
 * not tell the two apart. Saving and restoring use a matching pair of wide text helpers after the
 * ATTRIB_GEN_NAME part, and copying follows the same order.
 */
#include "veltorv/ATTRIB_GEN_WSTRING.h"

#include "attrib_detail.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_macros.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(ATTRIB_GEN_WSTRING, "attrib_gen_wstring", ATTRIB_GEN_NAME_subclasses)
TORV_DEFINE_IDENTITY(ATTRIB_GEN_WSTRING, ATTRIB_GEN_NAME, 3)
TORV_DEFINE_IS(ATTRIB_GEN_WSTRING, 3)
TORV_DEFINE_TYPE_NAME_AND_SIZE(ATTRIB_GEN_WSTRING, "attrib_gen_wstring")

ATTRIB_GEN_WSTRING::ATTRIB_GEN_WSTRING(ENTITY* owner, const char* name, const wchar_t* value,
                                       split_action split, merge_action merge, trans_action trans,
                                       copy_action copy)
    : ATTRIB_GEN_NAME(owner, name, split, merge, trans, copy),
      value_(value != nullptr ? value : L"") {}

ENTITY* ATTRIB_GEN_WSTRING::make_copy() const {
  ATTRIB_GEN_WSTRING* copy = new ATTRIB_GEN_WSTRING();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void ATTRIB_GEN_WSTRING::debug_ent(FILE* file) const {
  ATTRIB_GEN_NAME::debug_ent(file);
  // %ls takes a wide string, where %s would expect narrow characters.
  torv_fprintf(file, "\tvalue %ls\n", value_.c_str());
}

void ATTRIB_GEN_WSTRING::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void ATTRIB_GEN_WSTRING::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_gen_wstring", 3);
  ATTRIB_GEN_NAME::save_common(list);
  // Written last, after the name and actions; read_wide_text in restore_common has to stay the
  // counterpart of this call.
  veltorv::detail::write_wide_text(value_);
}

void ATTRIB_GEN_WSTRING::restore_common() {
  ATTRIB_GEN_NAME::restore_common();
  value_ = veltorv::detail::read_wide_text();
}

ENTITY* ATTRIB_GEN_WSTRING::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                                      SCAN_TYPE reason) const {
  ATTRIB_GEN_WSTRING* copy = new ATTRIB_GEN_WSTRING();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void ATTRIB_GEN_WSTRING::copy_common(ENTITY_LIST& list, const ATTRIB_GEN_WSTRING* from,
                                     pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_GEN_NAME::copy_common(list, from, pm, dpcpy_skip, reason);
  value_ = from->value_;
}

void ATTRIB_GEN_WSTRING::set_value(const wchar_t* value) {
  // Runs even when the new text equals the old, as no comparison is made.
  backup();
  // Null clears the text; assigning a null pointer to the string directly would be undefined.
  value_ = value != nullptr ? value : L"";
}
