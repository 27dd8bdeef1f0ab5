/*
 * Implements a named attribute that carries four action codes, which decide what becomes of it
 * when its owner is split, merged, transformed or copied. The owner callbacks compare the stored
 * code and then lose, duplicate, move or transform the attribute, or leave it alone. The integer,
 * real, vector and wide string attributes derive from it and run its save, restore and copy steps
 * before their own. A subclass takes part in transforms by overriding transform_value.
 */
#include "veltorv/ATTRIB_GEN_NAME.h"

#include <cstring>

#include "attrib_detail.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_macros.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(ATTRIB_GEN_NAME, "attrib_gen_name", ATTRIB_subclasses)
TORV_DEFINE_IDENTITY(ATTRIB_GEN_NAME, ATTRIB, 2)
TORV_DEFINE_IS(ATTRIB_GEN_NAME, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(ATTRIB_GEN_NAME, "attrib_gen_name")

namespace {

// Accepts codes 0 to 2 and turns anything else into 1, so 2 stays 2 while -1 and 7 both become 1.
// The constructor passes all four actions through it, because an enum argument can hold a value
// outside its named ones.
template <typename Action>
Action checkedAction(Action action) {
  const int value = static_cast<int>(action);
  return value >= 0 && value <= 2 ? action : static_cast<Action>(1);
}

// Whether e carries a generic named attribute of this name.
bool carriesName(const ENTITY* e, const char* name) {
  // Compares names alone, not values, and stops at the first match.
  for (ATTRIB* a = find_attrib(e, ATTRIB_GEN_NAME_TYPE); a != nullptr;
       a = find_next_attrib(a, ATTRIB_GEN_NAME_TYPE)) {
    if (static_cast<ATTRIB_GEN_NAME*>(a)->has_name(name)) return true;
  }
  return false;
}

}  // namespace

// A null name is stored as an empty string, since building a string from a null pointer is
// undefined.
ATTRIB_GEN_NAME::ATTRIB_GEN_NAME(ENTITY* owner, const char* name, split_action split,
                                 merge_action merge, trans_action trans, copy_action copy)
    : ATTRIB(owner),
      name_(name != nullptr ? name : ""),
      split_(checkedAction(split)),
      merge_(checkedAction(merge)),
      trans_(checkedAction(trans)),
      copy_(checkedAction(copy)) {}

ENTITY* ATTRIB_GEN_NAME::make_copy() const {
  ATTRIB_GEN_NAME* copy = new ATTRIB_GEN_NAME();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void ATTRIB_GEN_NAME::debug_ent(FILE* file) const {
  ATTRIB::debug_ent(file);
  torv_fprintf(file, "\tname %s\n\tactions %d %d %d %d\n", name_.c_str(), static_cast<int>(split_),
               static_cast<int>(merge_), static_cast<int>(trans_), static_cast<int>(copy_));
}

void ATTRIB_GEN_NAME::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void ATTRIB_GEN_NAME::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_gen_name", 2);
  ATTRIB::save_common(list);
  // The length is passed explicitly. The name and then split, merge, trans and copy form the order
  // that restore_common relies on.
  write_literal(name_.c_str(), static_cast<int>(name_.size()));
  write_int(split_);
  write_int(merge_);
  write_int(trans_);
  write_int(copy_);
}

void ATTRIB_GEN_NAME::restore_common() {
  ATTRIB::restore_common();
  name_ = read_string();
  // Codes from a file go through read_action instead of checkedAction, which serves the
  // constructor.
  split_ = static_cast<split_action>(veltorv::detail::read_action());
  merge_ = static_cast<merge_action>(veltorv::detail::read_action());
  trans_ = static_cast<trans_action>(veltorv::detail::read_action());
  copy_ = static_cast<copy_action>(veltorv::detail::read_action());
}

ENTITY* ATTRIB_GEN_NAME::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                                   SCAN_TYPE reason) const {
  ATTRIB_GEN_NAME* copy = new ATTRIB_GEN_NAME();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void ATTRIB_GEN_NAME::copy_common(ENTITY_LIST& list, const ATTRIB_GEN_NAME* from, pointer_map* pm,
                                  bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB::copy_common(list, from, pm, dpcpy_skip, reason);
  name_ = from->name_;
  split_ = from->split_;
  merge_ = from->merge_;
  trans_ = from->trans_;
  copy_ = from->copy_;
}

// The match is exact and case-sensitive. Null never matches, but an empty text matches an
// attribute built without a name.
bool ATTRIB_GEN_NAME::has_name(const char* text) const {
  return text != nullptr && name_ == text;
}

bool ATTRIB_GEN_NAME::copyable() const {
  return copy_ == CopyCopy;
}

// With any other split action the attribute stays on the original owner and the new piece gets
// nothing.
void ATTRIB_GEN_NAME::split_owner(ENTITY* new_piece) {
  if (split_ == SplitLose) {
    lose();
  } else if (split_ == SplitCopy) {
    copy_onto(new_piece);
  }
}

void ATTRIB_GEN_NAME::merge_owner(ENTITY* other, bool delete_owner) {
  if (merge_ == MergeLose) {
    // Moves the attribute only when its owner is about to go, there is another entity to receive
    // it, and that entity has no attribute of this name yet. If the other already has one, that
    // one is kept and this one is not moved.
    lose();
  } else if (merge_ == MergeKeepOne && delete_owner && other != nullptr &&
             !carriesName(other, name_.c_str())) {
    move(other);
  }
}

void ATTRIB_GEN_NAME::trans_owner(const VELtransf& transform) {
  if (trans_ == TransLose) {
    lose();
  } else if (trans_ == TransApply) {
    transform_value(transform);
  }
}

// Copy action 2 never reaches here: the copy already carries the attribute.
void ATTRIB_GEN_NAME::copy_owner(ENTITY*) {
  if (copy_ == CopyLose) lose();
}

// There is no value at this level, so TransApply changes nothing unless a subclass overrides this,
// as ATTRIB_GEN_VECTOR does.
void ATTRIB_GEN_NAME::transform_value(const VELtransf&) {}
