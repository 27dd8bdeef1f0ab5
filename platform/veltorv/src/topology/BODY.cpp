/*
 * Holds the top of a model: the head of a chain of lumps, the head of a chain of wires, and a
 * transform. The constructors also point the chain members back at the body, while the setters
 * change only the body's own pointer. Saving writes the three pointers in a fixed order that
 * restoring must follow. After a restore or a deep copy the pointers are final only once
 * fix_pointers has resolved them against the entity array.
 */
#include "veltorv/BODY.h"

#include <unordered_set>

#include "topology_detail.h"
#include "topology_lose.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/LUMP.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/WIRE.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(BODY, "body", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(BODY, ENTITY, 1)
TORV_DEFINE_IS(BODY, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(BODY, "body")

using veltorv::detail::copy_ref;
using veltorv::detail::fix_ref;
using veltorv::detail::restored_ref;

BODY::BODY() = default;

// Claims every lump of the chain, not just the first. The seen set ends the walk at the first
// repeat, so a ring such as A, B, A stops after B instead of running forever.
BODY::BODY(LUMP* first) : lump_(first) {
  std::unordered_set<const void*> seen;
  for (LUMP* l = first; l != nullptr && seen.insert(l).second; l = l->next()) l->set_body(this);
}

BODY::BODY(WIRE* wire) : wire_(wire) {
  std::unordered_set<const void*> seen;
  for (WIRE* w = wire; w != nullptr && seen.insert(w).second; w = w->next()) w->set_body(this);
}

// backup() comes before the write so that the state it keeps is the old one. The lumps' own body
// pointers are not touched here; a caller that needs them changed calls set_body on the lumps.
void BODY::set_lump(LUMP* lump, bool) {
  backup();
  lump_ = lump;
}

void BODY::set_wire(WIRE* wire, bool) {
  backup();
  wire_ = wire;
}

void BODY::set_transform(TRANSFORM* transform, bool) {
  backup();
  transform_ = transform;
}

ENTITY* BODY::make_copy() const {
  BODY* copy = new BODY();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void BODY::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  debug_new_pointer("lump", lump_, file);
  debug_new_pointer("wire", wire_, file);
  debug_new_pointer("transform", transform_, file);
}

void BODY::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void BODY::save_common(ENTITY_LIST& list) const {
  write_id_level("body", 1);
  ENTITY::save_common(list);
  write_ptr(lump_);
  write_ptr(wire_);
  write_ptr(transform_);
}

void BODY::restore_common() {
  ENTITY::restore_common();
  lump_ = restored_ref<LUMP>();
  wire_ = restored_ref<WIRE>();
  transform_ = restored_ref<TRANSFORM>();
}

// Listing the children is what brings them into the operation along with the body; copy_common
// then refers to them through the same list.
void BODY::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  ENTITY::copy_scan(list, reason, dpcpy_skip);
  list.add(lump_);
  list.add(wire_);
  list.add(transform_);
}

ENTITY* BODY::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  BODY* copy = new BODY();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void BODY::copy_common(ENTITY_LIST& list, const BODY* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  lump_ = copy_ref<LUMP>(list, from->lump_);
  wire_ = copy_ref<WIRE>(list, from->wire_);
  transform_ = copy_ref<TRANSFORM>(list, from->transform_);
}

void BODY::fix_pointers(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_pointers(array, reason);
  lump_ = fix_ref(array, lump_, is_LUMP);
  wire_ = fix_ref(array, wire_, is_WIRE);
  transform_ = fix_ref(array, transform_, is_TRANSFORM);
}

void BODY::lose() { veltorv::detail::lose_topology(this); }
