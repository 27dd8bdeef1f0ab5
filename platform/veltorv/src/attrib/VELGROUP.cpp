/*
 * Gives collections a derived type with its own type name and identity level 2, and adds no data
 * of its own. Saving and restoring pass straight on to VELCOLLECTION, and copying uses the
 * inherited copy_common.
 */
#include "veltorv/VELGROUP.h"

#include "veltorv/entity_macros.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(VELGROUP, "velgroup", VELCOLLECTION_subclasses)
TORV_DEFINE_IDENTITY(VELGROUP, VELCOLLECTION, 2)
TORV_DEFINE_IS(VELGROUP, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(VELGROUP, "velgroup")

VELGROUP::VELGROUP() = default;

ENTITY* VELGROUP::make_copy() const {
  // Must create a VELGROUP and not the base class, or the copy would lose its derived type.
  VELGROUP* copy = new VELGROUP();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void VELGROUP::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void VELGROUP::save_common(ENTITY_LIST& list) const {
  // The derived level is written before the base class writes its own.
  write_id_level("velgroup", 2);
  VELCOLLECTION::save_common(list);
}

void VELGROUP::restore_common() {
  VELCOLLECTION::restore_common();
}

ENTITY* VELGROUP::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                            SCAN_TYPE reason) const {
  VELGROUP* copy = new VELGROUP();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}
