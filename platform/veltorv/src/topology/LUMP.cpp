/*
 * Groups a list of shells under a body and chains to the next lump. The constructor takes in an
 * existing shell list by pointing each shell back at the lump; later changes through the setters
 * touch one pointer at a time after a backup(). Copying goes from copy_scan to copy_data and
 * copy_common, and ends with fix_pointers replacing the interim references by entities from the
 * array.
 */
#include "veltorv/LUMP.h"

#include <unordered_set>

#include "topology_detail.h"
#include "topology_lose.h"
#include "veltorv/BODY.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/SHELL.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(LUMP, "lump", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(LUMP, ENTITY, 1)
TORV_DEFINE_IS(LUMP, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(LUMP, "lump")

using veltorv::detail::copy_ref;
using veltorv::detail::fix_ref;
using veltorv::detail::restored_ref;

LUMP::LUMP() = default;

LUMP::LUMP(SHELL* first, LUMP* next) : next_(next), shell_(first) {
  std::unordered_set<const void*> seen;
  // A null first gives a lump with no shells. In a list that loops back, insert() fails on the
  // first shell met twice and ends the walk, so each shell is claimed once.
  for (SHELL* s = first; s != nullptr && seen.insert(s).second; s = s->next()) s->set_lump(this);
}

ENTITY* LUMP::owner() const { return body_; }

void LUMP::set_next(LUMP* next, bool) {
  backup();
  next_ = next;
}

void LUMP::set_shell(SHELL* shell, bool) {
  backup();
  // The shell's own lump pointer is not set here, so a caller attaching a shell has to call
  // SHELL::set_lump as well.
  shell_ = shell;
}

void LUMP::set_body(BODY* body, bool) {
  backup();
  body_ = body;
}

ENTITY* LUMP::make_copy() const {
  LUMP* copy = new LUMP();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void LUMP::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  debug_new_pointer("next", next_, file);
  debug_new_pointer("shell", shell_, file);
  debug_new_pointer("body", body_, file);
}

void LUMP::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void LUMP::save_common(ENTITY_LIST& list) const {
  write_id_level("lump", 1);
  ENTITY::save_common(list);
  write_ptr(next_);
  write_ptr(shell_);
  write_ptr(body_);
}

void LUMP::restore_common() {
  ENTITY::restore_common();
  // The order must match save_common: next, shell, body. write_ptr is given no field name, so a
  // swap here would link the wrong entities.
  next_ = restored_ref<LUMP>();
  shell_ = restored_ref<SHELL>();
  body_ = restored_ref<BODY>();
}

void LUMP::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  ENTITY::copy_scan(list, reason, dpcpy_skip);
  list.add(next_);
  list.add(shell_);
}

ENTITY* LUMP::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  LUMP* copy = new LUMP();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void LUMP::copy_common(ENTITY_LIST& list, const LUMP* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  next_ = copy_ref<LUMP>(list, from->next_);
  shell_ = copy_ref<SHELL>(list, from->shell_);
  body_ = copy_ref<BODY>(list, from->body_);
}

void LUMP::fix_pointers(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_pointers(array, reason);
  next_ = fix_ref(array, next_, is_LUMP);
  shell_ = fix_ref(array, shell_, is_SHELL);
  body_ = fix_ref(array, body_, is_BODY);
}

void LUMP::lose() { veltorv::detail::lose_topology(this); }
