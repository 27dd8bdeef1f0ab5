/*
 * Supplies an attribute level that adds no data of its own. Saving writes its identifier and level
 * ahead of the ATTRIB part, while restoring and copying pass straight through to ATTRIB.
 * ATTRIB_VELCOLLECTION builds on it and chains through these same methods, so a field added here
 * would have to be handled in save_common, restore_common and copy_common together.
 */
#include "veltorv/ATTRIB_CT.h"

#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_macros.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(ATTRIB_CT, "attrib_ct", ATTRIB_subclasses)
TORV_DEFINE_IDENTITY(ATTRIB_CT, ATTRIB, 2)
TORV_DEFINE_IS(ATTRIB_CT, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(ATTRIB_CT, "attrib_ct")

ATTRIB_CT::ATTRIB_CT(ENTITY* owner) : ATTRIB(owner) {}

ENTITY* ATTRIB_CT::make_copy() const {
  ATTRIB_CT* copy = new ATTRIB_CT();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  // Has to follow the assignment, which overwrites the whole copy and would undo anything set
  // earlier.
  fixup_copy(copy);
  return copy;
}

void ATTRIB_CT::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void ATTRIB_CT::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_ct", 2);
  ATTRIB::save_common(list);
}

void ATTRIB_CT::restore_common() {
  ATTRIB::restore_common();
}

ENTITY* ATTRIB_CT::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                             SCAN_TYPE reason) const {
  ATTRIB_CT* copy = new ATTRIB_CT();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void ATTRIB_CT::copy_common(ENTITY_LIST& list, const ATTRIB_CT* from, pointer_map* pm,
                            bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB::copy_common(list, from, pm, dpcpy_skip, reason);
}
