#include "util/tv_formation.h"

#include <cstdint>

#include "util/tv_assembly.h"
#include "util/tv_attframe.h"
#include "util/tv_morph.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/error_system.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(TV_FORMATION, "tv_formation", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(TV_FORMATION, ENTITY, 1)
TORV_DEFINE_IS(TV_FORMATION, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(TV_FORMATION, "tv_formation")

namespace {

// Shared by all formations: add_method fills it and call_method searches it before turning to
// ENTITY.
METHOD_TABLE formationMethods;

// Carries a list position inside a pointer field: position 3 becomes the pointer value 3. Such a
// pointer may only be handed to read_array, never dereferenced.
ENTITY* asPosition(int position) { return reinterpret_cast<ENTITY*>(static_cast<std::intptr_t>(position)); }

[[noreturn]] void badReference() { sys_error(veltorv::error_number(veltorv::SaveError::BadReference)); }

}  // namespace

TV_FORMATION::TV_FORMATION() = default;

TV_FORMATION::TV_FORMATION(TV_ASSEMBLY* assembly, const VELtransf& transform)
    : assembly_(assembly), transformation_(new TRANSFORM(transform)) {}

// Only the references are cleared; neither the sub-assembly nor the TRANSFORM is deleted here.
TV_FORMATION::~TV_FORMATION() {
  assembly_ = nullptr;
  transformation_ = nullptr;
}

VELtransf TV_FORMATION::getTransformation() const {
  return transformation_ != nullptr ? transformation_->transform() : VELtransf();
}

void TV_FORMATION::setTransformation(const VELtransf& transform) {
  if (transformation_ == nullptr) {
    // The backup comes before the assignment so that the recorded state still has the null
    // pointer. The other branch leaves this field alone and changes the TRANSFORM entity itself,
    // so whoever else refers to that entity sees the new placement.
    backup();
    transformation_ = new TRANSFORM(transform);
  } else {
    transformation_->set_transform(transform);
  }
}

ENTITY* TV_FORMATION::make_copy() const {
  TV_FORMATION* copy = new TV_FORMATION();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  // Has to follow the assignment, which would overwrite whatever the base class adjusts in the
  // copy. The copy refers to the same sub-assembly and TRANSFORM as this formation.
  fixup_copy(copy);
  return copy;
}

void TV_FORMATION::fixup_copy(ENTITY* copy) const { ENTITY::fixup_copy(copy); }

void TV_FORMATION::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  debug_new_pointer("assembly", assembly_, file);
  debug_new_pointer("transformation", transformation_, file);
}

int TV_FORMATION::lookup(int create) const {
  DEBUG_LIST* list = find_debug_list(TV_FORMATION_TYPE, "tv_formation", create);
  return list != nullptr ? list->lookup(this, create) : -1;
}

void TV_FORMATION::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void TV_FORMATION::save_common(ENTITY_LIST& list) const {
  write_id_level("tv_formation", 1);
  ENTITY::save_common(list);
  // restore_common reads the two pointers back in this order. If only one side were swapped, a
  // non-null reference would arrive in the wrong field and fail the type test in fix_common.
  write_ptr(assembly_);
  write_ptr(transformation_);
}

void TV_FORMATION::restore_common() {
  ENTITY::restore_common();
  assembly_ = reinterpret_cast<TV_ASSEMBLY*>(read_ptr());
  transformation_ = reinterpret_cast<TRANSFORM*>(read_ptr());
}

void TV_FORMATION::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  ENTITY::copy_scan(list, reason, dpcpy_skip);
  // Both referenced entities must be in the list, or copy_common finds no position for them and
  // the copy cannot be linked to their copies.
  list.add(assembly_, true);
  list.add(transformation_, true);
}

bool TV_FORMATION::is_deepcopyable() const { return false; }

ENTITY* TV_FORMATION::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  TV_FORMATION* copy = new TV_FORMATION();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void TV_FORMATION::copy_common(ENTITY_LIST& list, const TV_FORMATION* from, pointer_map* pm, bool dpcpy_skip,
                               SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  // With the sub-assembly at position 4 and the TRANSFORM at 5, the fields hold 4 and 5 until
  // fix_common exchanges them for the entries of its array.
  assembly_ = reinterpret_cast<TV_ASSEMBLY*>(asPosition(list.lookup(from->assembly_)));
  transformation_ = reinterpret_cast<TRANSFORM*>(asPosition(list.lookup(from->transformation_)));
}

void TV_FORMATION::fix_pointers(ENTITY* array[], SCAN_TYPE reason) { fix_common(array, reason); }

void TV_FORMATION::fix_common(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_common(array, reason);
  ENTITY* assembly = read_array(array, reinterpret_cast<ENTITY*>(assembly_));
  ENTITY* transformation = read_array(array, reinterpret_cast<ENTITY*>(transformation_));
  // Cleared before the test because badReference does not return: a formation that fails here is
  // left with null references instead of position numbers. A null reference passes the test.
  assembly_ = nullptr;
  transformation_ = nullptr;
  if ((assembly != nullptr && !is_TV_ASSEMBLY(assembly)) ||
      (transformation != nullptr && !is_TRANSFORM(transformation))) {
    badReference();
  }
  assembly_ = static_cast<TV_ASSEMBLY*>(assembly);
  transformation_ = static_cast<TRANSFORM*>(transformation);
}

int TV_FORMATION::call_method(const METHOD_ID& id, const METHOD_ARGS& args) {
  // A mismatch between the id and the argument type answers 0 at once, without asking the base
  // class.
  if (!xtorv2k::detail::sameMethodArgType(id, args)) return 0;
  if (METHOD_FN fn = formationMethods.find(id)) return fn(this, args);
  return ENTITY::call_method(id, args);
}

int TV_FORMATION::add_method(const METHOD_ID& id, METHOD_FN fn) { return formationMethods.add(id, fn); }

void TV_FORMATION::lose() {}

bool TV_FORMATION::apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern,
                                   bool negate) {
  if (done.lookup(this) >= 0) return true;
  ENTITY::apply_transform(transform, done, reset_pattern, negate);
  // Entered before the attributes are transformed, so a walk that comes back to this formation
  // with the same list stops at the lookup above and does not compose the transform twice.
  done.add(this, true);
  trans_attrib(this, transform, &done);
  // A formation without a TRANSFORM counts as placed by the identity, so after the composition
  // below its placement is transform itself.
  if (transformation_ == nullptr) {
    backup();
    transformation_ = new TRANSFORM();
  }
  if (transformation_ != nullptr) *transformation_ *= transform;
  return true;
}

// ---- Tv_FormationTag ------------------------------------------------------------------------

TV_FORMATION* Tv_FormationTag::getDef() const {
  // The tag has no data of its own, so this is valid only for a tag pointer that came from a
  // TV_FORMATION; a Tv_FormationTag object constructed by itself must not be asked.
  return reinterpret_cast<TV_FORMATION*>(const_cast<Tv_FormationTag*>(this));
}

Tv_AssemblyTag* Tv_FormationTag::getDefinition() const {
  return reinterpret_cast<Tv_AssemblyTag*>(getDef()->getAssembly());
}

// Built from a transformation returned by value: later changes to the formation do not reach the
// morph, nor the other way round.
QIROMorph3D Tv_FormationTag::getMorph() { return Tv_Morph(getDef()->getTransformation()); }
