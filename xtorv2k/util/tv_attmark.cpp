/*
 * Tags kernel entities by attribute: the caller names an entity and a marker, and findMark
 * searches the entity's attribute chain for the first mark with that marker. Setting, testing,
 * deleting and both pointer operations go through that search, and its result decides whether a
 * mark is made, read or lost. When an owner is split or merged, split_owner and merge_owner carry
 * the mark along. The base class defined beside the marks adds no state and hands its work to
 * ATTRIB.
 */
#include "util/tv_attmark.h"

#include <cinttypes>

#include "veltorv/DEBUG_LIST.h"
#include "veltorv/entity_registry.h"
#include "veltorv/savres.h"

// The family base is defined here, with the marks, so that the classes register in the library's
// order: the base, the marks, the analytic-surface attribute (tv_attsrf.cpp) and last AttDW_Vardo
// (tv_attvardo.cpp). The marks' registration goes into AttDW_Vardo_subclasses before AttDW_Vardo
// itself registers, which the kernel's lists allow.
TV_ATTRIB_DEFINE_FRAME(ATTRIB_VARDO_GEOMETRIC, ATTRIB, "Attrib_Vardo_Geometric", 2,
                       ATTRIB_subclasses)
TV_ATTRIB_DEFINE_FRAME(AttDW_Mark, AttDW_Vardo, "AttDW_Mark", 4, AttDW_Vardo_subclasses)

// ---- ATTRIB_VARDO_GEOMETRIC -----------------------------------------------------------------

ATTRIB_VARDO_GEOMETRIC::ATTRIB_VARDO_GEOMETRIC(ENTITY* owner) : ATTRIB(owner) {}

void ATTRIB_VARDO_GEOMETRIC::save_common(ENTITY_LIST& list) const {
  write_id_level("Attrib_Vardo_Geometric", 2);
  ATTRIB::save_common(list);
}

void ATTRIB_VARDO_GEOMETRIC::restore_common() { ATTRIB::restore_common(); }

void ATTRIB_VARDO_GEOMETRIC::copy_common(ENTITY_LIST& list, const ATTRIB_VARDO_GEOMETRIC* from,
                                         pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB::copy_common(list, from, pm, dpcpy_skip, reason);
}

void ATTRIB_VARDO_GEOMETRIC::fixup_copy(ENTITY* copy) const { ATTRIB::fixup_copy(copy); }
void ATTRIB_VARDO_GEOMETRIC::debug_ent(FILE* file) const { ATTRIB::debug_ent(file); }
bool ATTRIB_VARDO_GEOMETRIC::is_deepcopyable() const { return ATTRIB::is_deepcopyable(); }
void ATTRIB_VARDO_GEOMETRIC::lose() { ATTRIB::lose(); }

// ---- AttDW_Mark -----------------------------------------------------------------------------

namespace {

bool canOwn(const ENTITY* e) {
  return e != nullptr && live_entity(e) != nullptr;
}

}  // namespace

AttDW_Mark::AttDW_Mark(ENTITY* owner) : AttDW_Vardo(owner) {}

AttDW_Mark::AttDW_Mark(ENTITY* owner, const Gk_Marker& marker) : AttDW_Vardo(owner), marker_(marker) {}

// The pointer is left out: the constructor used here takes the marker alone, so the new mark
// starts with a null ptr_.
AttDW_Mark* AttDW_Mark::clone(ENTITY* owner) { return new AttDW_Mark(owner, marker_); }

AttDW_Mark* AttDW_Mark::findMark(ENTITY* e, const Gk_Marker& marker) {
  if (e == nullptr) return nullptr;
  const int t2 = ATTRIB_VARDO_GEOMETRIC_TYPE;
  const int t3 = AttDW_Vardo_TYPE;
  const int t4 = AttDW_Mark_TYPE;
  // The search names the types of levels 2, 3 and 4, which is what the cast to AttDW_Mark below
  // rests on. Marks with other markers are stepped over.
  for (ATTRIB* a = find_attrib(e, t2, t3, t4, -1); a != nullptr; a = find_next_attrib(a, t2, t3, t4, -1)) {
    AttDW_Mark* mark = static_cast<AttDW_Mark*>(a);
    if (marker == mark->marker_) return mark;
  }
  return nullptr;
}

void AttDW_Mark::setMark(ENTITY* e, const Gk_Marker& marker) {
  if (!canOwn(e) || findMark(e, marker) != nullptr) return;
  new AttDW_Mark(e, marker);
}

int AttDW_Mark::testMark(ENTITY* e, const Gk_Marker& marker) { return findMark(e, marker) != nullptr; }

void AttDW_Mark::deleteMark(ENTITY* e, const Gk_Marker& marker) {
  if (AttDW_Mark* mark = findMark(e, marker)) mark->lose();
}

void* AttDW_Mark::getPtr(ENTITY* e, const Gk_Marker& marker) {
  const AttDW_Mark* mark = findMark(e, marker);
  // Null has two meanings here, no such mark or a mark without a pointer; testMark tells them
  // apart.
  return mark != nullptr ? mark->ptr_ : nullptr;
}

void AttDW_Mark::setPtr(ENTITY* e, const Gk_Marker& marker, void* pointer) {
  AttDW_Mark* mark = findMark(e, marker);
  // An existing mark that holds P keeps P when the call passes Q. A caller that wants Q has to
  // pass null first, which loses the mark, and then pass Q.
  if (mark != nullptr) {
    if (pointer == nullptr) mark->lose();
    return;
  }
  if (pointer == nullptr || !canOwn(e)) return;
  mark = new AttDW_Mark(e, marker);
  if (mark != nullptr) mark->ptr_ = pointer;  // just made: nothing to back up
}

void AttDW_Mark::split_owner(ENTITY* new_piece) {
  // The new piece gets the marker but not the pointer: getPtr on it gives null, and setPtr with a
  // pointer leaves it so because the mark exists.
  if (canOwn(new_piece)) new AttDW_Mark(new_piece, marker_);
}

void AttDW_Mark::merge_owner(ENTITY* other, bool delete_owner) {
  // Nothing moves while this owner survives. The mark itself moves, so its pointer goes along,
  // whereas a survivor that has the mark already keeps its own pointer.
  if (!delete_owner || !canOwn(other) || findMark(other, marker_) != nullptr) return;
  move(other);
}

// Markers and pointers live in memory only: nothing of the mark's own is saved.
void AttDW_Mark::save_common(ENTITY_LIST& list) const {
  write_id_level("AttDW_Mark", 4);
  AttDW_Vardo::save_common(list);
}

void AttDW_Mark::restore_common() { AttDW_Vardo::restore_common(); }

// A structural copy is a mark with the zero marker and no pointer.
void AttDW_Mark::copy_common(ENTITY_LIST& list, const AttDW_Mark* from, pointer_map* pm, bool dpcpy_skip,
                             SCAN_TYPE reason) {
  AttDW_Vardo::copy_common(list, from, pm, dpcpy_skip, reason);
}

void AttDW_Mark::debug_ent(FILE* file) const {
  AttDW_Vardo::debug_ent(file);
  torv_fprintf(file, "\tMarker Desc\t: %" PRIu64 "\n", marker_.value());
}

void AttDW_Mark::fixup_copy(ENTITY* copy) const { AttDW_Vardo::fixup_copy(copy); }
bool AttDW_Mark::is_deepcopyable() const { return false; }
void AttDW_Mark::lose() { AttDW_Vardo::lose(); }
