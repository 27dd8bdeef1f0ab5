/*
 * Implements the kernel's entity protocol for a part: saving, restoring, copying, debugging and
 * transforming. Its two references pass through a copy in stages: copy_scan lists the entities,
 * copy_data makes a part whose pointers hold list positions, and fix_pointers turns those into
 * addresses. A restore reaches the same last stage after restore_common has read the references.
 * Until fix_common has run, neither pointer of such a part may be followed.
 */
#include "util/tv_part.h"

#include <cstdint>

#include "util/tv_attframe.h"
#include "veltorv/BODY.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/error_system.h"
#include "veltorv/savres.h"

// The name and level given to these macros are the ones save_common writes, so they have to change
// together.
TORV_DEFINE_TYPE(TV_PART, "tv_part", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(TV_PART, ENTITY, 1)
TORV_DEFINE_IS(TV_PART, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(TV_PART, "tv_part")

namespace {

METHOD_TABLE partMethods;

// Stores a list position in a pointer field until fix_common resolves it: position 4 becomes the
// pointer value 4, not an address. The signed widening keeps a negative position negative.
ENTITY* asPosition(int position) { return reinterpret_cast<ENTITY*>(static_cast<std::intptr_t>(position)); }

[[noreturn]] void badReference() { sys_error(veltorv::error_number(veltorv::SaveError::BadReference)); }

}  // namespace

TV_PART::TV_PART() = default;

TV_PART::TV_PART(BODY* body, const VELtransf& transform) : body_(body), transform_(new TRANSFORM(transform)) {}

TV_PART::~TV_PART() {
  // Dropped, not deleted: a part made by make_copy or assignment shares both entities.
  body_ = nullptr;
  transform_ = nullptr;
}

VELtransf TV_PART::getTransformation() const {
  return transform_ != nullptr ? transform_->transform() : VELtransf();
}

void TV_PART::setTransformation(const VELtransf& transform) {
  if (transform_ == nullptr) {
    // The part's own pointer is about to change, so its old state is recorded first. In the other
    // branch only the TRANSFORM changes, which every part sharing it will see.
    backup();
    transform_ = new TRANSFORM(transform);
  } else {
    transform_->set_transform(transform);
  }
}

ENTITY* TV_PART::make_copy() const {
  TV_PART* copy = new TV_PART();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void TV_PART::fixup_copy(ENTITY* copy) const { ENTITY::fixup_copy(copy); }

void TV_PART::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  debug_new_pointer("body", body_, file);
  debug_new_pointer("transform", transform_, file);
}

int TV_PART::lookup(int create) const {
  DEBUG_LIST* list = find_debug_list(TV_PART_TYPE, "tv_part", create);
  return list != nullptr ? list->lookup(this, create) : -1;
}

void TV_PART::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void TV_PART::save_common(ENTITY_LIST& list) const {
  write_id_level("tv_part", 1);
  ENTITY::save_common(list);
  write_ptr(body_);
  write_ptr(transform_);
}

void TV_PART::restore_common() {
  ENTITY::restore_common();
  // The order mirrors save_common, body before transform; swapping one side alone would exchange
  // the two references.
  body_ = reinterpret_cast<BODY*>(read_ptr());
  transform_ = reinterpret_cast<TRANSFORM*>(read_ptr());
}

void TV_PART::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  ENTITY::copy_scan(list, reason, dpcpy_skip);
  // copy_common looks both entities up in this list, so a reference left out here would have no
  // position in the copy.
  list.add(body_, true);
  list.add(transform_, true);
}

bool TV_PART::is_deepcopyable() const { return false; }

ENTITY* TV_PART::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  TV_PART* copy = new TV_PART();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void TV_PART::copy_common(ENTITY_LIST& list, const TV_PART* from, pointer_map* pm, bool dpcpy_skip,
                          SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  body_ = reinterpret_cast<BODY*>(asPosition(list.lookup(from->body_)));
  transform_ = reinterpret_cast<TRANSFORM*>(asPosition(list.lookup(from->transform_)));
}

void TV_PART::fix_pointers(ENTITY* array[], SCAN_TYPE reason) { fix_common(array, reason); }

void TV_PART::fix_common(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_common(array, reason);
  ENTITY* body = read_array(array, reinterpret_cast<ENTITY*>(body_));
  ENTITY* transform = read_array(array, reinterpret_cast<ENTITY*>(transform_));
  // Cleared before the check, so that when badReference leaves this method the part holds no
  // unresolved positions posing as pointers.
  body_ = nullptr;
  transform_ = nullptr;
  // Whatever walks the tree later deletes and casts these: a corrupt file must not reach it.
  if ((body != nullptr && !is_BODY(body)) || (transform != nullptr && !is_TRANSFORM(transform))) badReference();
  body_ = static_cast<BODY*>(body);
  transform_ = static_cast<TRANSFORM*>(transform);
}

int TV_PART::call_method(const METHOD_ID& id, const METHOD_ARGS& args) {
  // Mismatched arguments are answered with 0 before any lookup; otherwise a method registered for
  // parts takes precedence over the one ENTITY would find.
  if (!xtorv2k::detail::sameMethodArgType(id, args)) return 0;
  if (METHOD_FN fn = partMethods.find(id)) return fn(this, args);
  return ENTITY::call_method(id, args);
}

int TV_PART::add_method(const METHOD_ID& id, METHOD_FN fn) { return partMethods.add(id, fn); }

void TV_PART::lose() {}

bool TV_PART::apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern, bool negate) {
  if (done.lookup(this) >= 0) return true;
  ENTITY::apply_transform(transform, done, reset_pattern, negate);
  // Entered in the list so that a second visit with the same list returns early: a part shifted by
  // 2 and moved by 3 ends at 5, not 8.
  done.add(this, true);
  trans_attrib(this, transform, &done);
  if (transform_ == nullptr) {
    backup();
    transform_ = new TRANSFORM();
  }
  if (transform_ != nullptr) *transform_ *= transform;
  return true;
}
