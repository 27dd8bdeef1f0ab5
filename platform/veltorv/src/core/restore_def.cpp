/*
 * Keeps the tree of registered restore types and answers lookups in it by name or number.
 * Constructing a restore_def checks its name, numbers it and links it into its parent's list;
 * destroying it unlinks it again. Lookups go depth first from ENTITY_subclasses. Registration,
 * removal and the find calls hold one mutex, while parent() and level() read the links without it.
 */
#include "veltorv/restore_def.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "core_state.h"
#include "veltorv/ENTITY.h"

namespace {

// Constant-initialised, so registrations may run during any library's static initialisation.
std::atomic<int> nextTypeNumber{2};
std::mutex treeMutex;

bool isValidName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  int length = 0;
  for (const char* c = name; *c != '\0'; ++c, ++length) {
    const bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_';
    // The length so far excludes this character, so the 64th one fails and 63 is the longest name.
    if (!ok || length >= 63) return false;
  }
  // Saved records use "entity" for an empty class chain, so no type may register under it.
  return std::strcmp(name, "entity") != 0;
}

const restore_def* findIn(const restore_def_list& list, const char* name) {
  for (const restore_def* d = list.first(); d != nullptr; d = d->next_sibling()) {
    if (std::strcmp(d->name(), name) == 0) return d;
    if (const restore_def* below = findIn(d->subclasses(), name)) return below;
  }
  return nullptr;
}

const restore_def* findTypeIn(const restore_def_list& list, int type) {
  for (const restore_def* d = list.first(); d != nullptr; d = d->next_sibling()) {
    if (d->type_number() == type) return d;
    if (const restore_def* below = findTypeIn(d->subclasses(), type)) return below;
  }
  return nullptr;
}

}  // namespace

restore_def::restore_def(restore_def_list& parent, const char* name, int* type_number, restore_fn_type fn,
                         restore_def_list& own)
    : name_(name), fn_(fn), parentList_(&parent), own_(&own) {
  std::lock_guard<std::mutex> lock(treeMutex);
  // A list has one owner at most, and a def that owned the list it sits in would send the
  // recursive walks round forever. A refused def keeps number 0 and is never linked, so its
  // destructor has nothing to undo.
  if (!isValidName(name) || fn == nullptr || own.owner_ != nullptr || &own == &parent ||
      findIn(ENTITY_subclasses, name) != nullptr) {
    if (type_number != nullptr) *type_number = 0;
    return;
  }
  typeNumber_ = nextTypeNumber.fetch_add(1);
  if (type_number != nullptr) *type_number = typeNumber_;
  // Appended, so that lists keep registration order.
  restore_def** tail = &parent.head_;
  while (*tail != nullptr) tail = &(*tail)->next_;
  *tail = this;
  // Defs already waiting in this list gain their parent here, so a subclass may register before
  // its base.
  own.owner_ = this;
  registered_ = true;
}

restore_def::~restore_def() {
  if (!registered_) return;
  std::lock_guard<std::mutex> lock(treeMutex);
  for (restore_def** link = &parentList_->head_; *link != nullptr; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
  if (own_->owner_ == this) own_->owner_ = nullptr;
  registered_ = false;
}

const restore_def* restore_def::parent() const { return parentList_->owner_; }

// A def in ENTITY_subclasses has level 1 and its child level 2; a missing owner anywhere above
// gives -1 all the way down.
int restore_def::level() const {
  if (parentList_ == &ENTITY_subclasses) return 1;
  const restore_def* p = parent();
  if (p == nullptr) return -1;
  const int above = p->level();
  return above < 0 ? -1 : above + 1;
}

const restore_def* restore_def::find(const char* name) {
  if (name == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(treeMutex);
  return findIn(ENTITY_subclasses, name);
}

const restore_def* restore_def::find_type(int type_number) {
  if (type_number < 2) return nullptr;
  std::lock_guard<std::mutex> lock(treeMutex);
  return findTypeIn(ENTITY_subclasses, type_number);
}

namespace veltorv::detail {

const char* level1_name(const ENTITY* e) {
  if (e == nullptr) return nullptr;
  const restore_def* d = restore_def::find_type(e->identity(1));
  if (d == nullptr || d->level() != 1) return nullptr;
  return d->name();
}

}  // namespace veltorv::detail
