/*
 * Implements an entity that holds a list of other entities, optionally refusing duplicates. The
 * entries live in list_, but restoring and copying first collect encoded positions in references_,
 * and fix_common later resolves these into list_. The two phases are needed because the entities
 * referred to may not exist yet when the list itself is read or copied.
 */
#include "veltorv/EE_LIST.h"

#include "attrib_detail.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/entity_macros.h"
#include "veltorv/error_system.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(EE_LIST, "ee_list", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(EE_LIST, ENTITY, 1)
TORV_DEFINE_IS(EE_LIST, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(EE_LIST, "ee_list")

EE_LIST::EE_LIST(int check_duplicates) : checkDuplicates_(check_duplicates != 0) {}

ENTITY* EE_LIST::make_copy() const {
  EE_LIST* copy = new EE_LIST();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void EE_LIST::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  torv_fprintf(file, "\tentries %d%s\n", count(), checkDuplicates_ ? "" : " (duplicates kept)");
  for (int i = 0; i < count(); ++i) debug_new_pointer("entry", list_[i], file);
}

void EE_LIST::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void EE_LIST::save_common(ENTITY_LIST& list) const {
  write_id_level("ee_list", 1);
  ENTITY::save_common(list);
  write_int(checkDuplicates_ ? 1 : 0);
  write_int(count());
  for (int i = 0; i < count(); ++i) write_ptr(list_[i]);
}

void EE_LIST::restore_common() {
  ENTITY::restore_common();
  const int check = read_int();
  const int entries = read_int();
  // Checked before the loop, since a negative count would otherwise pass as an empty list.
  if ((check != 0 && check != 1) || entries < 0)
    sys_error(veltorv::error_number(veltorv::SaveError::BadNumber));
  checkDuplicates_ = check == 1;
  // Grown one reference at a time: a count larger than the file ends with Truncated first.
  for (int i = 0; i < entries; ++i) references_.push_back(read_ptr());
}

void EE_LIST::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  ENTITY::copy_scan(list, reason, dpcpy_skip);
  // Puts the entries into the scan list, so that copy_common can find their positions there.
  for (int i = 0; i < count(); ++i) list.add(list_[i]);
}

ENTITY* EE_LIST::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                           SCAN_TYPE reason) const {
  EE_LIST* copy = new EE_LIST();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void EE_LIST::copy_common(ENTITY_LIST& list, const EE_LIST* from, pointer_map* pm, bool dpcpy_skip,
                          SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  checkDuplicates_ = from->checkDuplicates_;
  for (int i = 0; i < from->count(); ++i) {
    // Records where each entry sits in the list rather than its address: entries at positions 4
    // and 7 are stored as 4 and 7. An entry that is absent gives a negative position and is
    // dropped in fix_common.
    references_.push_back(veltorv::detail::as_position(list.lookup(from->list_[i])));
  }
}

void EE_LIST::fix_pointers(ENTITY* array[], SCAN_TYPE reason) {
  fix_common(array, reason);
}

void EE_LIST::fix_common(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_common(array, reason);
  std::vector<ENTITY*> references;
  // The swap leaves references_ empty, so a repeated call would not add the same entries twice.
  references.swap(references_);
  for (ENTITY* reference : references) {
    // An entry that was not savable (or not copied) comes back as null and is left out.
    if (ENTITY* e = read_array(array, reference)) list_.add(e, checkDuplicates_);
  }
}

void EE_LIST::add(ENTITY* e) {
  // Null is ignored before backup(), so a call that changes nothing leaves no trace.
  if (e == nullptr) return;
  backup();
  list_.add(e, checkDuplicates_);
}
