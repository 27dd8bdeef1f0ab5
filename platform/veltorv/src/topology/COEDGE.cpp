/*
 * Represents one use of an edge by a loop or a wire, with a direction of its own. Coedges are
 * linked along their owner by next and previous, and around their edge by a partner ring that the
 * constructor maintains. Start, end and parameter range are not stored but read from the edge and
 * turned round when the sense is reversed. The pcurve is counted by use, so each path that sets it
 * has to keep that count right.
 */
#include "veltorv/COEDGE.h"

#include "topology_detail.h"
#include "topology_lose.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/EDGE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(COEDGE, "coedge", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(COEDGE, ENTITY, 1)
TORV_DEFINE_IS(COEDGE, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(COEDGE, "coedge")

using veltorv::detail::copy_ref;
using veltorv::detail::fix_ref;
using veltorv::detail::restored_ref;

namespace {

// The owner of a coedge is a loop or a wire; a corrupt file may name anything else.
int isCoedgeOwner(const ENTITY* e) { return is_LOOP(e) || is_WIRE(e); }

}  // namespace

COEDGE::COEDGE() = default;

// Links the neighbours back to this coedge and enters it in the edge's ring, but sets neither
// owner nor pcurve; the caller does that afterwards. A coedge that is alone on its edge gets no
// partner from here, rather than pointing at itself.
COEDGE::COEDGE(EDGE* edge, REVBIT sense, COEDGE* previous, COEDGE* next)
    : next_(next), previous_(previous), edge_(edge), sense_(sense) {
  if (previous != nullptr) previous->set_next(this);
  if (next != nullptr) next->set_previous(this);
  if (edge == nullptr) return;
  COEDGE* first = edge->coedge();
  if (first == nullptr) {
    edge->set_coedge(this);
    return;
  }
  // Into the edge's partner ring, right after the edge's coedge.
  COEDGE* after = first->partner() != nullptr ? first->partner() : first;
  // With one coedge A on the edge, A and the new one end up pointing at each other. With a ring A,
  // B, a new C gives A, C, B and back to A. partner_ is taken before A is relinked, or the rest of
  // the ring would be lost.
  partner_ = after;
  first->set_partner(this);
}

// Loop and wire share the single owner_ field, so at most one of loop() and wire() is non-null,
// and set_loop or set_wire replaces whichever owner was there.
LOOP* COEDGE::loop() const { return is_LOOP(owner_) ? static_cast<LOOP*>(owner_) : nullptr; }

WIRE* COEDGE::wire() const { return is_WIRE(owner_) ? static_cast<WIRE*>(owner_) : nullptr; }

// On an edge from A to B a reversed coedge starts at B and ends at A. Null when there is no edge
// or the edge lacks that vertex.
VERTEX* COEDGE::start() const {
  if (edge_ == nullptr) return nullptr;
  return sense_ == FORWARD ? edge_->start() : edge_->end();
}

VERTEX* COEDGE::end() const {
  if (edge_ == nullptr) return nullptr;
  return sense_ == FORWARD ? edge_->end() : edge_->start();
}

VELposition COEDGE::start_pos() const { return start() != nullptr ? start()->position() : VELposition(); }

VELposition COEDGE::end_pos() const { return end() != nullptr ? end()->position() : VELposition(); }

// The edge's range already reflects the edge's own sense; this adds the coedge's. A reversed
// coedge on an edge with range 0 to 4 reports -4 to 0. Without an edge the range is empty, its
// start lying above its end.
VELinterval COEDGE::param_range() const {
  if (edge_ == nullptr) return VELinterval(1.0, 0.0);
  const VELinterval range = edge_->param_range();
  return sense_ == FORWARD ? range : -range;
}

void COEDGE::set_next(COEDGE* next, int, bool) {
  backup();
  next_ = next;
}

void COEDGE::set_previous(COEDGE* previous, int, bool) {
  backup();
  previous_ = previous;
}

void COEDGE::set_partner(COEDGE* partner, bool) {
  backup();
  partner_ = partner;
}

// Changes this pointer alone. Neither edge's first coedge nor any partner ring is updated, unlike
// in the constructor.
void COEDGE::set_edge(EDGE* edge, bool) {
  backup();
  edge_ = edge;
}

void COEDGE::set_sense(REVBIT sense, bool) {
  backup();
  sense_ = sense;
}

void COEDGE::set_owner(ENTITY* owner, bool) {
  backup();
  owner_ = owner;
}

void COEDGE::set_loop(LOOP* loop, bool reset) { set_owner(loop, reset); }

void COEDGE::set_wire(WIRE* wire, bool reset) { set_owner(wire, reset); }

// The new pcurve's use is taken before the old one's is dropped. Setting the same pcurve again
// returns early, leaving the count alone and making no backup.
void COEDGE::set_geometry(PCURVE* pcurve, bool) {
  if (pcurve == geometry_) return;
  backup();
  PCURVE* old = geometry_;
  geometry_ = pcurve;
  if (pcurve != nullptr) pcurve->add();
  if (old != nullptr) old->remove();
}

ENTITY* COEDGE::make_copy() const {
  COEDGE* copy = new COEDGE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void COEDGE::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  debug_new_pointer("next", next_, file);
  debug_new_pointer("previous", previous_, file);
  debug_new_pointer("partner", partner_, file);
  debug_new_pointer("edge", edge_, file);
  debug_new_pointer("owner", owner_, file);
  debug_new_pointer("geometry", geometry_, file);
  torv_fprintf(file, "\tsense %s\n", sense_ == FORWARD ? "forward" : "reversed");
}

void COEDGE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void COEDGE::save_common(ENTITY_LIST& list) const {
  write_id_level("coedge", 1);
  ENTITY::save_common(list);
  write_ptr(next_);
  write_ptr(previous_);
  write_ptr(partner_);
  write_ptr(edge_);
  write_int(sense_);
  write_ptr(owner_);
  write_ptr(geometry_);
}

void COEDGE::restore_common() {
  ENTITY::restore_common();
  next_ = restored_ref<COEDGE>();
  previous_ = restored_ref<COEDGE>();
  partner_ = restored_ref<COEDGE>();
  edge_ = restored_ref<EDGE>();
  const int sense = read_int();
  // The number comes straight from the file, so it is checked before the cast to REVBIT; anything
  // but the two known senses ends the restore with BadRecord.
  if (sense != FORWARD && sense != REVERSED) sys_error(veltorv::error_number(veltorv::SaveError::BadRecord));
  sense_ = static_cast<REVBIT>(sense);
  owner_ = restored_ref<ENTITY>();
  geometry_ = restored_ref<PCURVE>();
}

// The owner is not listed, so scanning a coedge does not by itself pull in its loop or wire,
// although copy_common still carries the owner reference over.
void COEDGE::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  ENTITY::copy_scan(list, reason, dpcpy_skip);
  list.add(next_);
  list.add(previous_);
  list.add(partner_);
  list.add(edge_);
  list.add(geometry_);
}

ENTITY* COEDGE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  COEDGE* copy = new COEDGE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void COEDGE::copy_common(ENTITY_LIST& list, const COEDGE* from, pointer_map* pm, bool dpcpy_skip,
                         SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  next_ = copy_ref<COEDGE>(list, from->next_);
  previous_ = copy_ref<COEDGE>(list, from->previous_);
  partner_ = copy_ref<COEDGE>(list, from->partner_);
  edge_ = copy_ref<EDGE>(list, from->edge_);
  sense_ = from->sense_;
  owner_ = copy_ref<ENTITY>(list, from->owner_);
  geometry_ = copy_ref<PCURVE>(list, from->geometry_);
}

// Each reference is resolved with a test for the type its field needs; the owner alone may be one
// of two types.
void COEDGE::fix_pointers(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_pointers(array, reason);
  next_ = fix_ref(array, next_, is_COEDGE);
  previous_ = fix_ref(array, previous_, is_COEDGE);
  partner_ = fix_ref(array, partner_, is_COEDGE);
  edge_ = fix_ref(array, edge_, is_EDGE);
  owner_ = fix_ref(array, owner_, isCoedgeOwner);
  geometry_ = fix_ref(array, geometry_, is_PCURVE);
  // The use can be counted only now, when geometry_ is a resolved pointer. takes_uses decides for
  // which reasons the entity has to add a use of its own.
  if (geometry_ != nullptr && veltorv::detail::takes_uses(reason)) geometry_->add();
}

void COEDGE::lose() { veltorv::detail::lose_topology(this); }
