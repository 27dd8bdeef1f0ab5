/*
 * Implements the common part of entities: copying, saving, use counts, the attribute chain and
 * loss. Changes to the count or chain through the public setters call backup first, so that an
 * enclosing block can return to the old state. Copying has two phases: copy_common stores list
 * positions in the pointer field, and fix_common later replaces them with addresses. The journal
 * itself is kept by EntityInternals.
 */
#include "veltorv/ENTITY.h"

#include <cstdint>
#include <cstring>

#include "EntityInternals.h"
#include "core_state.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/METHOD_ARGS.h"
#include "veltorv/METHOD_ID.h"
#include "veltorv/METHOD_TABLE.h"
#include "veltorv/error_system.h"
#include "veltorv/restore_def.h"
#include "veltorv/savres.h"

int ENTITY_TYPE = 1;
restore_def_list ENTITY_subclasses;

namespace {

// One table serves all entities that reach ENTITY::call_method. Adding an id that is already there
// replaces its function.
METHOD_TABLE entityMethods;

// A restore function for bare ENTITY records.
ENTITY* restoreEntity() {
  ENTITY* made = new ENTITY();
  if (made != nullptr) made->restore_common();
  return made;
}

}  // namespace

namespace veltorv::detail {
restore_fn_type entity_restore_fn() { return restoreEntity; }
}  // namespace veltorv::detail

ENTITY::ENTITY() { EntityInternals::onCreate(this); }

// Only the attribute head and use count are taken over. Flags, history and bulletin are the new
// object's own and are set up by onCreate.
ENTITY::ENTITY(const ENTITY& other) : attrib_(other.attrib_), useCount_(other.useCount_) {
  EntityInternals::onCreate(this);
}

ENTITY& ENTITY::operator=(const ENTITY& other) {
  if (this != &other) {
    // Flags, history and bulletin stay as they are, since they describe this object and not its
    // value. Roll-back depends on that: it assigns a saved copy onto a live entity that is still
    // registered.
    attrib_ = other.attrib_;
    useCount_ = other.useCount_;
  }
  return *this;
}

ENTITY::~ENTITY() { EntityInternals::onDestroy(this); }

ENTITY* ENTITY::make_copy() const {
  // During a backup the first entity constructed here receives the backup mark. An override must
  // therefore return the first entity it constructs, or EntityInternals::backup raises an error.
  ENTITY* copy = new ENTITY();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void ENTITY::roll_notify(BULLETIN_TYPE, ENTITY*) {}

void ENTITY::roll_back(const ENTITY& saved) { ENTITY::operator=(saved); }

int ENTITY::identity(int level) const { return level == 0 ? ENTITY_TYPE : -1; }

const char* ENTITY::type_name() const { return "entity"; }

int ENTITY::size() const { return static_cast<int>(sizeof(ENTITY)); }

int ENTITY::full_size() const { return size(); }

void ENTITY::debug_ent(FILE* file) const {
  torv_fprintf(file, "%s %d\n", type_name(), lookup(1));
  debug_new_pointer("attrib", attrib_, file);
  if (is_use_counted()) torv_fprintf(file, "\tuse count %d\n", use_count());
}

int ENTITY::lookup(int create) const {
  // With create 0 neither a list nor an entry is made, so an entity that has not been numbered yet
  // gives -1.
  DEBUG_LIST* list = find_debug_list(identity(0), type_name(), create);
  if (list == nullptr) return -1;
  return list->lookup(this, create);
}

void ENTITY::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

// Adds only the head of the chain. api_copy_entity then scans the head in turn, and a null head is
// ignored by the list.
void ENTITY::copy_scan(ENTITY_LIST& list, SCAN_TYPE, bool) const { list.add(attrib_); }

bool ENTITY::is_deepcopyable() const { return true; }

ENTITY* ENTITY::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  ENTITY* copy = new ENTITY();
  if (copy == nullptr) return nullptr;
  // The copy is not usable yet: its attribute pointer holds a position in the list until
  // fix_pointers has run.
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void ENTITY::fix_pointers(ENTITY* array[], SCAN_TYPE reason) { fix_common(array, reason); }

int ENTITY::call_method(const METHOD_ID& id, const METHOD_ARGS& args) {
  const char* wanted = id.arg_type();
  const char* given = args.id();
  // The argument type is compared by text before the table is searched, so a function never runs
  // with arguments of another kind. The 0 for a mismatch is the same as for an unknown method.
  if (wanted == nullptr || given == nullptr || std::strcmp(wanted, given) != 0) return 0;
  METHOD_FN fn = entityMethods.find(id);
  return fn != nullptr ? fn(this, args) : 0;
}

int ENTITY::add_method(const METHOD_ID& id, METHOD_FN fn) { return entityMethods.add(id, fn); }

void ENTITY::lose() {
  // Losing an entity twice does nothing, and backup copies belong to their bulletin, so they
  // cannot be lost.
  if ((flags_ & (EntityInternals::kLost | EntityInternals::kBackupCopy)) != 0) return;
  // The attributes go with their owner; each one unhooks itself from the chain when lost.
  for (;;) {
    ENTITY* head = attrib_;
    if (head == nullptr) break;
    head->lose();
    // A head that did not unhook itself would be lost again without end, so the loop gives up when
    // the chain has not moved.
    if (attrib_ == head) break;
  }
  // Outside a block there is no board to record the loss, so the object goes at once and no member
  // may be touched after the delete. Inside a block it is only marked: commit of the outermost
  // board deletes it, and roll-back revives it.
  if (veltorv::detail::block_depth(veltorv::detail::thread_state()) == 0) {
    delete this;
    return;
  }
  EntityInternals::markLost(this);
}

bool ENTITY::apply_transform(const VELtransf&, ENTITY_LIST&, bool, bool) { return true; }

ENTITY* ENTITY::owner() const { return nullptr; }
bool ENTITY::deletable() const { return true; }
bool ENTITY::copyable() const { return true; }
bool ENTITY::savable() const { return true; }
bool ENTITY::moveable() const { return true; }
bool ENTITY::duplicatable() const { return true; }
bool ENTITY::patternable() const { return false; }

bool ENTITY::is_use_counted() const { return false; }

void ENTITY::add() {
  // Comes before the increment, so that the saved copy holds the old count.
  backup();
  ++useCount_;
}

void ENTITY::remove(int lose_if_zero) {
  backup();
  // The count stops at 0. Going from 1 to 0 with lose_if_zero set loses the entity, but only if
  // its class says it is use counted, which a plain ENTITY does not.
  if (useCount_ > 0) --useCount_;
  if (useCount_ == 0 && lose_if_zero != 0 && is_use_counted()) lose();
}

int ENTITY::use_count() const { return useCount_; }

void ENTITY::set_use_count(int count) {
  backup();
  useCount_ = count < 0 ? 0 : count;
}

void ENTITY::backup() { EntityInternals::backup(this); }

// The cast keeps the address as it is, so it relies on the ENTITY part lying at the start of an
// ATTRIB.
ATTRIB* ENTITY::attrib() const { return reinterpret_cast<ATTRIB*>(attrib_); }

void ENTITY::set_attrib(ATTRIB* head) {
  backup();
  attrib_ = reinterpret_cast<ENTITY*>(head);
}

bool ENTITY::is_lost() const { return (flags_ & EntityInternals::kLost) != 0; }

bool ENTITY::is_backup_copy() const { return (flags_ & EntityInternals::kBackupCopy) != 0; }

void ENTITY::restore_common() { attrib_ = read_ptr(); }

void ENTITY::copy_common(ENTITY_LIST& list, const ENTITY* from, pointer_map*, bool, SCAN_TYPE) {
  // Stores a number in the pointer field: a head at position 3 of the list becomes the value 3,
  // and a null head becomes -1. It must not be followed before fix_common has run.
  attrib_ = reinterpret_cast<ENTITY*>(static_cast<std::intptr_t>(list.lookup(from->attrib_)));
}

void ENTITY::fix_common(ENTITY* array[], SCAN_TYPE) {
  ENTITY* head = read_array(array, attrib_);
  if (head != nullptr) {
    // A corrupt file or a broken copy must not put a non-attribute at the head of the chain.
    const char* kind = veltorv::detail::level1_name(head);
    // An entity that headed its own chain would be reached again from itself by every walk along
    // the attributes.
    if (head == this || kind == nullptr || std::strcmp(kind, "attrib") != 0) {
      // Cleared before the error is raised, so that the stored position is not left behind looking
      // like an address.
      attrib_ = nullptr;
      sys_error(veltorv::error_number(veltorv::SaveError::BadReference));
    }
  }
  attrib_ = head;
}

void ENTITY::fixup_copy(ENTITY*) const {}

void ENTITY::save_begin(int kind) const { veltorv::detail::save_record_begin(this, kind); }

void ENTITY::save_common(ENTITY_LIST&) const {
  veltorv::detail::save_chain_end();
  write_ptr(attrib_);
}

void ENTITY::save_end(ENTITY_LIST&) const { veltorv::detail::save_record_end(this); }
