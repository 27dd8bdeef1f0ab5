/*
 * Links a ring of coedges to the face it belongs to and to the next loop in the list. Construction
 * claims the coedges of the ring, while the owning face is set from outside through set_face, as
 * the FACE constructor does. A copy is first filled with copy_ref values and becomes usable once
 * fix_pointers has resolved them against the array. Saving and restoring handle the same four
 * fields in the same order.
 */
#include "veltorv/LOOP.h"

#include <vector>

#include "topology_detail.h"
#include "topology_walk.h"
#include "topology_lose.h"
#include "veltorv/COEDGE.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(LOOP, "loop", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(LOOP, ENTITY, 1)
TORV_DEFINE_IS(LOOP, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(LOOP, "loop")

using veltorv::detail::copy_ref;
using veltorv::detail::fix_ref;
using veltorv::detail::restored_ref;

LOOP::LOOP() = default;

LOOP::LOOP(COEDGE* start, LOOP* next) : start_(start), next_(next) {
  std::vector<COEDGE*> coedges;
  // The ring is gathered in full before a coedge is changed, so set_loop cannot disturb the walk.
  veltorv::detail::ring_coedges(start, coedges);
  for (COEDGE* c : coedges) c->set_loop(this);
}

// The integer argument is ignored; the stored link is returned as it is.
LOOP* LOOP::next(int) const { return next_; }

ENTITY* LOOP::owner() const { return face_; }

void LOOP::set_start(COEDGE* start, bool) {
  backup();
  // Only the start pointer changes. Unlike the constructor, this does not call set_loop on the
  // coedges of the new ring.
  start_ = start;
}

void LOOP::set_next(LOOP* next, bool) {
  backup();
  next_ = next;
}

void LOOP::set_face(FACE* face, bool) {
  backup();
  face_ = face;
}

void LOOP::set_classification(loop_type kind) {
  backup();
  classification_ = kind;
}

ENTITY* LOOP::make_copy() const {
  LOOP* copy = new LOOP();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void LOOP::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  debug_new_pointer("start", start_, file);
  debug_new_pointer("next", next_, file);
  debug_new_pointer("face", face_, file);
}

void LOOP::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void LOOP::save_common(ENTITY_LIST& list) const {
  write_id_level("loop", 1);
  ENTITY::save_common(list);
  write_ptr(start_);
  write_ptr(next_);
  write_ptr(face_);
  write_int(classification_);
}

void LOOP::restore_common() {
  ENTITY::restore_common();
  start_ = restored_ref<COEDGE>();
  next_ = restored_ref<LOOP>();
  face_ = restored_ref<FACE>();
  const int kind = read_int();
  // kind is checked as an int before the cast to loop_type; both end values, loop_unknown and
  // loop_unknown_separation, are accepted.
  if (kind < loop_unknown || kind > loop_unknown_separation) {
    sys_error(veltorv::error_number(veltorv::SaveError::BadRecord));
  }
  classification_ = static_cast<loop_type>(kind);
}

void LOOP::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  ENTITY::copy_scan(list, reason, dpcpy_skip);
  // Adds the next loop and the starting coedge, but not the owning face.
  list.add(next_);
  list.add(start_);
}

ENTITY* LOOP::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  LOOP* copy = new LOOP();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void LOOP::copy_common(ENTITY_LIST& list, const LOOP* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  start_ = copy_ref<COEDGE>(list, from->start_);
  next_ = copy_ref<LOOP>(list, from->next_);
  face_ = copy_ref<FACE>(list, from->face_);
  classification_ = from->classification_;
}

void LOOP::fix_pointers(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_pointers(array, reason);
  start_ = fix_ref(array, start_, is_COEDGE);
  next_ = fix_ref(array, next_, is_LOOP);
  face_ = fix_ref(array, face_, is_FACE);
}

void LOOP::lose() { veltorv::detail::lose_topology(this); }
