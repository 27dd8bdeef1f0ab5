/*
 * Links a run of coedges to the body or shell that holds it, and to the next wire. The constructor
 * also points the coedges back at the wire, while the setters change one link each after backup().
 * Saving writes the four links in a fixed order that restoring repeats. Copying translates the
 * links through copy_ref and then fix_ref.
 */
#include "veltorv/WIRE.h"

#include <vector>

#include "topology_detail.h"
#include "topology_walk.h"
#include "topology_lose.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/SHELL.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(WIRE, "wire", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(WIRE, ENTITY, 1)
TORV_DEFINE_IS(WIRE, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(WIRE, "wire")

using veltorv::detail::copy_ref;
using veltorv::detail::fix_ref;
using veltorv::detail::restored_ref;

WIRE::WIRE() = default;

// The walk starts from this wire, so its links are set before the body runs. The coedges are
// collected first and changed afterwards, so set_wire() cannot disturb the walk.
WIRE::WIRE(COEDGE* first, WIRE* next) : next_(next), coedge_(first) {
  std::vector<COEDGE*> coedges;
  veltorv::detail::wire_coedges(this, coedges);
  for (COEDGE* c : coedges) c->set_wire(this);
}

ENTITY* WIRE::owner() const {
  // The body wins when both links are set; with neither, the result is null.
  if (body_ != nullptr) return body_;
  return shell_;
}

void WIRE::set_next(WIRE* next, bool) {
  backup();
  next_ = next;
}

// Changes this link alone: unlike the constructor, it does not call set_wire() on the coedges.
void WIRE::set_coedge(COEDGE* coedge, bool) {
  backup();
  coedge_ = coedge;
}

void WIRE::set_body(BODY* body, bool) {
  backup();
  body_ = body;
}

void WIRE::set_shell(SHELL* shell, bool) {
  backup();
  shell_ = shell;
}

ENTITY* WIRE::make_copy() const {
  WIRE* copy = new WIRE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void WIRE::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  debug_new_pointer("next", next_, file);
  debug_new_pointer("coedge", coedge_, file);
  debug_new_pointer("body", body_, file);
  debug_new_pointer("shell", shell_, file);
}

void WIRE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void WIRE::save_common(ENTITY_LIST& list) const {
  write_id_level("wire", 1);
  ENTITY::save_common(list);
  write_ptr(next_);
  write_ptr(coedge_);
  write_ptr(body_);
  write_ptr(shell_);
}

void WIRE::restore_common() {
  ENTITY::restore_common();
  // Must read the links in the order save_common writes them: next, coedge, body, shell.
  next_ = restored_ref<WIRE>();
  coedge_ = restored_ref<COEDGE>();
  body_ = restored_ref<BODY>();
  shell_ = restored_ref<SHELL>();
}

void WIRE::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  ENTITY::copy_scan(list, reason, dpcpy_skip);
  // Body and shell are not added, so scanning a wire does not by itself draw its owner into the
  // copy.
  list.add(next_);
  list.add(coedge_);
}

ENTITY* WIRE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  WIRE* copy = new WIRE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void WIRE::copy_common(ENTITY_LIST& list, const WIRE* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  next_ = copy_ref<WIRE>(list, from->next_);
  coedge_ = copy_ref<COEDGE>(list, from->coedge_);
  // The owners are still translated, so that a copy made together with its body or shell can be
  // linked to it.
  body_ = copy_ref<BODY>(list, from->body_);
  shell_ = copy_ref<SHELL>(list, from->shell_);
}

void WIRE::fix_pointers(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_pointers(array, reason);
  next_ = fix_ref(array, next_, is_WIRE);
  coedge_ = fix_ref(array, coedge_, is_COEDGE);
  body_ = fix_ref(array, body_, is_BODY);
  shell_ = fix_ref(array, shell_, is_SHELL);
}

void WIRE::lose() { veltorv::detail::lose_topology(this); }
