/*
 * Links an entity to a VELCOLLECTION and keeps the membership in step with what happens to the
 * entity. Splitting or copying the owner adds the new entity, a merge that deletes the owner adds
 * the survivor, and losing the attribute reports that the owner has left. During restore and copy
 * the pointer field temporarily holds an encoded position, which fix_common turns into a real
 * pointer. Until then the field must not be dereferenced.
 */
#include "veltorv/ATTRIB_VELCOLLECTION.h"

#include "attrib_detail.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/entity_macros.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(ATTRIB_VELCOLLECTION, "attrib_velcollection", ATTRIB_CT_subclasses)
TORV_DEFINE_IDENTITY(ATTRIB_VELCOLLECTION, ATTRIB_CT, 3)
TORV_DEFINE_IS(ATTRIB_VELCOLLECTION, 3)
TORV_DEFINE_TYPE_NAME_AND_SIZE(ATTRIB_VELCOLLECTION, "attrib_velcollection")

ATTRIB_VELCOLLECTION::ATTRIB_VELCOLLECTION() = default;

ATTRIB_VELCOLLECTION::ATTRIB_VELCOLLECTION(ENTITY* owner, VELCOLLECTION* collection)
    : ATTRIB_CT(owner), collection_(collection) {}

ENTITY* ATTRIB_VELCOLLECTION::make_copy() const {
  ATTRIB_VELCOLLECTION* copy = new ATTRIB_VELCOLLECTION();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void ATTRIB_VELCOLLECTION::debug_ent(FILE* file) const {
  ATTRIB_CT::debug_ent(file);
  debug_new_pointer("collection", collection_, file);
}

void ATTRIB_VELCOLLECTION::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void ATTRIB_VELCOLLECTION::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_velcollection", 3);
  ATTRIB_CT::save_common(list);
  write_ptr(collection_);
}

void ATTRIB_VELCOLLECTION::restore_common() {
  ATTRIB_CT::restore_common();
  // The result is a reference for fix_common to resolve, not yet a usable address, despite the
  // cast.
  collection_ = reinterpret_cast<VELCOLLECTION*>(read_ptr());
}

// The copy holds no collection: it never outlives the copy operation (see the header).
ENTITY* ATTRIB_VELCOLLECTION::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                                        SCAN_TYPE reason) const {
  ATTRIB_VELCOLLECTION* copy = new ATTRIB_VELCOLLECTION();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void ATTRIB_VELCOLLECTION::copy_common(ENTITY_LIST& list, const ATTRIB_VELCOLLECTION* from,
                                       pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_CT::copy_common(list, from, pm, dpcpy_skip, reason);
  // Position -1 stands for no entry. The field then passes through fix_common like a restored one
  // and comes out null.
  collection_ = reinterpret_cast<VELCOLLECTION*>(veltorv::detail::as_position(-1));
}

void ATTRIB_VELCOLLECTION::fix_pointers(ENTITY* array[], SCAN_TYPE reason) {
  fix_common(array, reason);
}

void ATTRIB_VELCOLLECTION::fix_common(ENTITY* array[], SCAN_TYPE reason) {
  ATTRIB_CT::fix_common(array, reason);
  ENTITY* collection = read_array(array, reinterpret_cast<ENTITY*>(collection_));
  // Cleared before the type check, so the encoded reference is gone from the field by the time an
  // error is raised.
  collection_ = nullptr;
  // A null reference is accepted; an entity of another type is reported, since the static_cast
  // below does no checking itself.
  if (collection != nullptr && !is_VELCOLLECTION(collection)) {
    sys_error(veltorv::error_number(veltorv::SaveError::BadReference));
  }
  collection_ = static_cast<VELCOLLECTION*>(collection);
}

// Returns the collection only if it is set and live_entity still recognises it, and null
// otherwise. The callbacks below go through here, so they quietly do nothing when the collection
// is gone.
VELCOLLECTION* ATTRIB_VELCOLLECTION::liveCollection() const {
  return collection_ != nullptr && live_entity(collection_) != nullptr ? collection_ : nullptr;
}

void ATTRIB_VELCOLLECTION::lose() {
  // Without this guard a second call, or a call on a backup copy, would tell the collection again
  // that the owner left.
  if (is_lost() || is_backup_copy()) return;
  // Comes before the base call, while the attribute still has its owner to report.
  if (VELCOLLECTION* collection = liveCollection()) collection->member_left(owner());
  ATTRIB_CT::lose();
}

void ATTRIB_VELCOLLECTION::split_owner(ENTITY* new_piece) {
  if (VELCOLLECTION* collection = liveCollection()) collection->add_member(new_piece);
}

void ATTRIB_VELCOLLECTION::merge_owner(ENTITY* other, bool delete_owner) {
  // If the owner survives the merge, its membership stands and nothing needs to change.
  if (!delete_owner) return;
  if (VELCOLLECTION* collection = liveCollection()) collection->add_member(other);
}

void ATTRIB_VELCOLLECTION::copy_owner(ENTITY* copy) {
  if (VELCOLLECTION* collection = liveCollection()) collection->add_member(copy);
}

void ATTRIB_VELCOLLECTION::replace_owner(ENTITY* replacement) {
  if (VELCOLLECTION* collection = liveCollection())
    collection->replace_member(owner(), replacement);
}
