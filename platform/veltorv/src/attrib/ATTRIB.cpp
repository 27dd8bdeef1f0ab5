#include "veltorv/ATTRIB.h"

#include <cstdint>
#include <cstring>

#include "attrib_detail.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/METHOD_ARGS.h"
#include "veltorv/METHOD_ID.h"
#include "veltorv/METHOD_TABLE.h"
#include "veltorv/entity_macros.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(ATTRIB, "attrib", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(ATTRIB, ENTITY, 1)
TORV_DEFINE_IS(ATTRIB, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(ATTRIB, "attrib")

using veltorv::detail::as_position;

namespace {

METHOD_TABLE attribMethods;

bool matches(const ATTRIB* a, int type2, int type3, int type4, int type5) {
  return (type2 == -1 || a->identity(2) == type2) && (type3 == -1 || a->identity(3) == type3) &&
         (type4 == -1 || a->identity(4) == type4) && (type5 == -1 || a->identity(5) == type5);
}

// The next attribute after a that a save writes (non-savable ones are left out of the file).
ATTRIB* nextSavable(ATTRIB* a) {
  while (a != nullptr && !a->savable()) a = a->next();
  return a;
}

[[noreturn]] void badLink() {
  sys_error(veltorv::error_number(veltorv::SaveError::BadReference));
}

// A resolved chain link must be another attribute; anything else comes from a corrupt file or a
// broken copy.
ATTRIB* checkedLink(ENTITY* link, const ATTRIB* self) {
  if (link == nullptr) return nullptr;
  if (link == self || !is_ATTRIB(link)) badLink();
  return static_cast<ATTRIB*>(link);
}

}  // namespace

ATTRIB::ATTRIB(ENTITY* owner) {
  attach(owner);
}

ATTRIB::~ATTRIB() = default;

ENTITY* ATTRIB::make_copy() const {
  ATTRIB* copy = new ATTRIB();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void ATTRIB::fixup_copy(ENTITY* copy) const {
  ENTITY::fixup_copy(copy);
}

void ATTRIB::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  debug_new_pointer("owner", owner_, file);
  debug_new_pointer("next", next_, file);
  debug_new_pointer("previous", previous_, file);
}

void ATTRIB::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void ATTRIB::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib", 1);
  ENTITY::save_common(list);
  // The previous links are not saved: fix_common makes them from the next links, so that a file
  // cannot give a link without its partner.
  write_ptr(owner_);
  write_ptr(nextSavable(next_));
}

void ATTRIB::restore_common() {
  ENTITY::restore_common();
  owner_ = read_ptr();
  next_ = reinterpret_cast<ATTRIB*>(read_ptr());
}

void ATTRIB::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  ENTITY::copy_scan(list, reason, dpcpy_skip);
  if (owner_ != nullptr && list.lookup(owner_) >= 0) list.add(next_);
}

ENTITY* ATTRIB::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                          SCAN_TYPE reason) const {
  ATTRIB* copy = new ATTRIB();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void ATTRIB::copy_common(ENTITY_LIST& list, const ATTRIB* from, pointer_map* pm, bool dpcpy_skip,
                         SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  // Links to entities outside the copied set become null: a copy of an attribute alone has no
  // owner, and the copy of a chain keeps only the links inside it.
  owner_ = as_position(list.lookup(from->owner_));
  next_ = reinterpret_cast<ATTRIB*>(as_position(list.lookup(from->next_)));
  previous_ = nullptr;  // set by the previous attribute's fix_common
}

void ATTRIB::fix_pointers(ENTITY* array[], SCAN_TYPE reason) {
  fix_common(array, reason);
}

void ATTRIB::fix_common(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_common(array, reason);
  ENTITY* owner = read_array(array, owner_);
  ENTITY* next = read_array(array, reinterpret_cast<ENTITY*>(next_));
  owner_ = nullptr;
  next_ = nullptr;
  if (owner == this) badLink();
  ATTRIB* nextAttrib = checkedLink(next, this);
  // Attributes are fixed in any order. Each link is checked by the later of its two ends: one
  // predecessor per attribute, both ends on the same owner, and no chain that closes on itself.
  if (nextAttrib != nullptr) {
    if (nextAttrib->previous_ != nullptr) badLink();
    if (nextAttrib->linksFixed_ && nextAttrib->owner_ != owner) badLink();
    nextAttrib->previous_ = this;
  }
  if (previous_ != nullptr && previous_->linksFixed_ && previous_->owner_ != owner) badLink();
  owner_ = owner;
  next_ = nextAttrib;
  linksFixed_ = true;
  for (const ATTRIB* a = next_; a != nullptr && a->linksFixed_; a = a->next_) {
    if (a == this) badLink();
  }
}

int ATTRIB::call_method(const METHOD_ID& id, const METHOD_ARGS& args) {
  const char* wanted = id.arg_type();
  const char* given = args.id();
  if (wanted == nullptr || given == nullptr || std::strcmp(wanted, given) != 0) return 0;
  if (METHOD_FN fn = attribMethods.find(id)) return fn(this, args);
  return ENTITY::call_method(id, args);
}

int ATTRIB::add_method(const METHOD_ID& id, METHOD_FN fn) {
  return attribMethods.add(id, fn);
}

void ATTRIB::lose() {
  if (is_lost() || is_backup_copy()) return;
  unhook();
  ENTITY::lose();
}

void ATTRIB::attach(ENTITY* owner) {
  if (owner == nullptr || owner == this || live_entity(owner) == nullptr) return;
  ATTRIB* last = owner->attrib();
  while (last != nullptr && last->next_ != nullptr) last = last->next_;
  backup();
  owner_ = owner;
  previous_ = last;
  next_ = nullptr;
  if (last != nullptr) {
    last->backup();
    last->next_ = this;
  } else {
    owner->set_attrib(this);
  }
}

void ATTRIB::unhook() {
  if (owner_ == nullptr && next_ == nullptr && previous_ == nullptr) return;
  backup();
  ATTRIB* previous = previous_;
  ATTRIB* next = next_;
  if (previous != nullptr) {
    previous->backup();
    previous->next_ = next;
  } else if (owner_ != nullptr && live_entity(owner_) != nullptr && owner_->attrib() == this) {
    owner_->set_attrib(next);
  }
  if (next != nullptr) {
    next->backup();
    next->previous_ = previous;
  }
  owner_ = nullptr;
  next_ = nullptr;
  previous_ = nullptr;
}

void ATTRIB::move(ENTITY* new_owner) {
  if (new_owner == owner_) return;
  unhook();
  attach(new_owner);
}

ATTRIB* ATTRIB::copy_onto(ENTITY* new_owner) const {
  if (new_owner == nullptr || live_entity(new_owner) == nullptr) return nullptr;
  // A copy set of this attribute alone: every link outside it (owner, chain) comes back null.
  ENTITY_LIST list;
  list.add(const_cast<ATTRIB*>(this));
  ENTITY* made = copy_data(list, nullptr, false, SCAN_COPY);
  if (made == nullptr) return nullptr;
  ENTITY* array[1] = {made};
  made->fix_pointers(array, SCAN_COPY);
  if (!is_ATTRIB(made)) {
    made->lose();
    return nullptr;
  }
  ATTRIB* copy = static_cast<ATTRIB*>(made);
  copy->attach(new_owner);
  return copy;
}

void ATTRIB::split_owner(ENTITY*) {}

void ATTRIB::merge_owner(ENTITY*, bool) {}

void ATTRIB::trans_owner(const VELtransf&) {}

void ATTRIB::reverse_owner() {}

void ATTRIB::copy_owner(ENTITY*) {}

void ATTRIB::replace_owner(ENTITY* replacement) {
  if (replacement != nullptr && moveable()) move(replacement);
}

void ATTRIB::to_tolerant_owner(ENTITY* tolerant) {
  replace_owner(tolerant);
}

void ATTRIB::from_tolerant_owner(ENTITY* plain) {
  replace_owner(plain);
}

ATTRIB* find_attrib(const ENTITY* e, int type2, int type3, int type4, int type5) {
  if (e == nullptr || live_entity(e) == nullptr) return nullptr;
  for (ATTRIB* a = e->attrib(); a != nullptr; a = a->next()) {
    if (matches(a, type2, type3, type4, type5)) return a;
  }
  return nullptr;
}

ATTRIB* find_next_attrib(const ATTRIB* a, int type2, int type3, int type4, int type5) {
  if (a == nullptr || live_entity(a) == nullptr) return nullptr;
  for (ATTRIB* b = a->next(); b != nullptr; b = b->next()) {
    if (matches(b, type2, type3, type4, type5)) return b;
  }
  return nullptr;
}
