/*
 * Implements an assembly entity that refers to a part list, a formation list and a transformation,
 * and carries these references through saving, restoring, copying and transforming. While a copy
 * or restore is under way the three pointer fields hold unresolved references instead of
 * addresses: copy_common or restore_common fills them, and fix_common later turns them into
 * checked pointers. Until then they must not be dereferenced. The methods that fill in a missing
 * list or transformation call backup() first, so that roll-back can bring back the old field.
 */
#include "util/tv_assembly.h"

#include <cstdint>

#include "util/tv_attframe.h"
#include "util/tv_formation.h"
#include "util/tv_part.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/EE_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/error_system.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(TV_ASSEMBLY, "tv_assembly", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(TV_ASSEMBLY, ENTITY, 1)
TORV_DEFINE_IS(TV_ASSEMBLY, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(TV_ASSEMBLY, "tv_assembly")

namespace {

// Shared by all assemblies: add_method fills it and call_method searches it.
METHOD_TABLE assemblyMethods;

// Carries a list index in a pointer field: position 2 becomes the pointer value 2, which
// read_array later exchanges for the entity.
ENTITY* asPosition(int position) { return reinterpret_cast<ENTITY*>(static_cast<std::intptr_t>(position)); }

[[noreturn]] void badReference() { sys_error(veltorv::error_number(veltorv::SaveError::BadReference)); }

}  // namespace

TV_ASSEMBLY::TV_ASSEMBLY() = default;

TV_ASSEMBLY::TV_ASSEMBLY(EE_LIST* parts, EE_LIST* formations, const VELtransf& transform)
    : partList_(parts), formationList_(formations), transformation_(new TRANSFORM(transform)) {}

// Clears the references without deleting what they point to, since other entities may still use
// it.
TV_ASSEMBLY::~TV_ASSEMBLY() {
  partList_ = nullptr;
  formationList_ = nullptr;
  transformation_ = nullptr;
}

VELtransf TV_ASSEMBLY::getTransformation() const {
  return transformation_ != nullptr ? transformation_->transform() : VELtransf();
}

// Only the first branch changes a field of this entity and so needs backup(); the second changes
// the TRANSFORM, which every assembly sharing it will see.
void TV_ASSEMBLY::setTransformation(const VELtransf& transform) {
  if (transformation_ == nullptr) {
    backup();
    transformation_ = new TRANSFORM(transform);
  } else {
    transformation_->set_transform(transform);
  }
}

void TV_ASSEMBLY::appendPart(TV_PART* part) {
  if (partList_ == nullptr) {
    backup();
    partList_ = new EE_LIST(1);
  }
  if (partList_ != nullptr) partList_->add(part);
}

void TV_ASSEMBLY::appendFormation(TV_FORMATION* formation) {
  if (formationList_ == nullptr) {
    backup();
    formationList_ = new EE_LIST(1);
  }
  if (formationList_ != nullptr) formationList_->add(formation);
}

// A shallow copy: it refers to the same lists and TRANSFORM as the original, whereas copy_data
// goes on to get references to copied ones.
ENTITY* TV_ASSEMBLY::make_copy() const {
  TV_ASSEMBLY* copy = new TV_ASSEMBLY();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void TV_ASSEMBLY::fixup_copy(ENTITY* copy) const { ENTITY::fixup_copy(copy); }

void TV_ASSEMBLY::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  debug_new_pointer("part-list", partList_, file);
  debug_new_pointer("formation-list", formationList_, file);
  debug_new_pointer("transformation", transformation_, file);
}

int TV_ASSEMBLY::lookup(int create) const {
  DEBUG_LIST* list = find_debug_list(TV_ASSEMBLY_TYPE, "tv_assembly", create);
  return list != nullptr ? list->lookup(this, create) : -1;
}

void TV_ASSEMBLY::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

// The order of these writes is the file format; restore_common must read in the same order.
void TV_ASSEMBLY::save_common(ENTITY_LIST& list) const {
  write_id_level("tv_assembly", 1);
  ENTITY::save_common(list);
  write_ptr(partList_);
  write_ptr(formationList_);
  write_ptr(transformation_);
}

void TV_ASSEMBLY::restore_common() {
  ENTITY::restore_common();
  partList_ = reinterpret_cast<EE_LIST*>(read_ptr());
  formationList_ = reinterpret_cast<EE_LIST*>(read_ptr());
  transformation_ = reinterpret_cast<TRANSFORM*>(read_ptr());
}

// Entering the three entities here gives them the positions that copy_common looks up afterwards.
void TV_ASSEMBLY::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  ENTITY::copy_scan(list, reason, dpcpy_skip);
  list.add(partList_, true);
  list.add(formationList_, true);
  list.add(transformation_, true);
}

bool TV_ASSEMBLY::is_deepcopyable() const { return false; }

ENTITY* TV_ASSEMBLY::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  TV_ASSEMBLY* copy = new TV_ASSEMBLY();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void TV_ASSEMBLY::copy_common(ENTITY_LIST& list, const TV_ASSEMBLY* from, pointer_map* pm, bool dpcpy_skip,
                              SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  partList_ = reinterpret_cast<EE_LIST*>(asPosition(list.lookup(from->partList_)));
  formationList_ = reinterpret_cast<EE_LIST*>(asPosition(list.lookup(from->formationList_)));
  transformation_ = reinterpret_cast<TRANSFORM*>(asPosition(list.lookup(from->transformation_)));
}

void TV_ASSEMBLY::fix_pointers(ENTITY* array[], SCAN_TYPE reason) { fix_common(array, reason); }

void TV_ASSEMBLY::fix_common(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_common(array, reason);
  ENTITY* parts = read_array(array, reinterpret_cast<ENTITY*>(partList_));
  ENTITY* formations = read_array(array, reinterpret_cast<ENTITY*>(formationList_));
  ENTITY* transformation = read_array(array, reinterpret_cast<ENTITY*>(transformation_));
  // The unresolved values are cleared before the check, so an assembly that fails it is left with
  // null references rather than indices that look like addresses.
  partList_ = nullptr;
  formationList_ = nullptr;
  transformation_ = nullptr;
  // The entries of the lists are not fixed yet here (records are fixed in any order); walkers
  // test them. One list serving as both would make a walk lose it twice.
  if ((parts != nullptr && !is_EE_LIST(parts)) || (formations != nullptr && !is_EE_LIST(formations)) ||
      (parts != nullptr && parts == formations) || (transformation != nullptr && !is_TRANSFORM(transformation))) {
    badReference();
  }
  partList_ = static_cast<EE_LIST*>(parts);
  formationList_ = static_cast<EE_LIST*>(formations);
  transformation_ = static_cast<TRANSFORM*>(transformation);
}

// Methods registered for this type come before those of ENTITY; arguments of the wrong type give 0
// without any call.
int TV_ASSEMBLY::call_method(const METHOD_ID& id, const METHOD_ARGS& args) {
  if (!xtorv2k::detail::sameMethodArgType(id, args)) return 0;
  if (METHOD_FN fn = assemblyMethods.find(id)) return fn(this, args);
  return ENTITY::call_method(id, args);
}

int TV_ASSEMBLY::add_method(const METHOD_ID& id, METHOD_FN fn) { return assemblyMethods.add(id, fn); }

void TV_ASSEMBLY::lose() {}

bool TV_ASSEMBLY::apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern,
                                  bool negate) {
  // An assembly reached twice with one done list is moved once: a shift of 2 applied to a
  // placement of 1 gives 3, not 5.
  if (done.lookup(this) >= 0) return true;
  ENTITY::apply_transform(transform, done, reset_pattern, negate);
  done.add(this, true);
  trans_attrib(this, transform, &done);
  // Without a placement, a default TRANSFORM is created first so that the product below has
  // something to act on.
  if (transformation_ == nullptr) {
    backup();
    transformation_ = new TRANSFORM();
  }
  if (transformation_ != nullptr) *transformation_ *= transform;
  return true;
}
