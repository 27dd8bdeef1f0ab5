/*
 * Marks an entity by mere presence; the attribute has no data beyond that of ATTRIB, so saving
 * adds just its identifier and level. Nothing in the class stops a merge by itself: code that
 * needs to respect the mark has to ask has_no_merge_attrib. When the owner is split or merged, the
 * mark is passed to the shared region property helpers.
 */
#include "veltorv/NO_MERGE_ATTRIB.h"

#include "attrib_detail.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_macros.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(NO_MERGE_ATTRIB, "no_merge_attrib", ATTRIB_subclasses)
TORV_DEFINE_IDENTITY(NO_MERGE_ATTRIB, ATTRIB, 2)
TORV_DEFINE_IS(NO_MERGE_ATTRIB, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(NO_MERGE_ATTRIB, "no_merge_attrib")

NO_MERGE_ATTRIB::NO_MERGE_ATTRIB(ENTITY* owner) : ATTRIB(owner) {}

ENTITY* NO_MERGE_ATTRIB::make_copy() const {
  NO_MERGE_ATTRIB* copy = new NO_MERGE_ATTRIB();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void NO_MERGE_ATTRIB::debug_ent(FILE* file) const {
  ATTRIB::debug_ent(file);
}

void NO_MERGE_ATTRIB::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void NO_MERGE_ATTRIB::save_common(ENTITY_LIST& list) const {
  write_id_level("no_merge_attrib", 2);
  ATTRIB::save_common(list);
}

// Must read nothing of its own, because save_common writes no fields at this level.
void NO_MERGE_ATTRIB::restore_common() {
  ATTRIB::restore_common();
}

ENTITY* NO_MERGE_ATTRIB::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                                   SCAN_TYPE reason) const {
  NO_MERGE_ATTRIB* copy = new NO_MERGE_ATTRIB();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void NO_MERGE_ATTRIB::copy_common(ENTITY_LIST& list, const NO_MERGE_ATTRIB* from, pointer_map* pm,
                                  bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB::copy_common(list, from, pm, dpcpy_skip, reason);
}

void NO_MERGE_ATTRIB::split_owner(ENTITY* new_piece) {
  // The same helper serves ATTRIB_RENDER and ATTRIB_RGB, so the mark follows the rule used for
  // colours and materials.
  veltorv::detail::split_region_property(this, new_piece);
}

void NO_MERGE_ATTRIB::merge_owner(ENTITY* other, bool delete_owner) {
  veltorv::detail::merge_region_property(this, other, delete_owner);
}

// Walks the attribute chain and stops at the first mark, so several marks count the same as one.
// An entity without attributes gives false.
bool has_no_merge_attrib(const ENTITY* e) {
  for (const ATTRIB* a = find_attrib(e); a != nullptr; a = a->next()) {
    if (is_NO_MERGE_ATTRIB(a)) return true;
  }
  return false;
}
