#include "veltorv/attrib_notify.h"

#include <vector>

#include "veltorv/ATTRIB.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"

namespace {

std::vector<ATTRIB*> chainOf(const ENTITY* e) {
  std::vector<ATTRIB*> chain;
  if (e == nullptr || live_entity(e) == nullptr) return chain;
  for (ATTRIB* a = e->attrib(); a != nullptr; a = a->next()) chain.push_back(a);
  return chain;
}

// Whether a is still worth notifying for e: alive and still on e's chain.
bool stillOn(const ATTRIB* a, const ENTITY* e) {
  return live_entity(a) != nullptr && a->owner() == e;
}

template <typename Call>
void walk(ENTITY* e, Call call) {
  for (ATTRIB* a : chainOf(e)) {
    if (stillOn(a, e)) call(a);
  }
}

bool bothLive(const ENTITY* a, const ENTITY* b) {
  return a != nullptr && b != nullptr && live_entity(a) != nullptr && live_entity(b) != nullptr;
}

// Called by api_copy_entity for every original and copy it made, attributes included. The copy of
// an attribute that is not copyable came along only because the copy machinery copies whole
// chains: it goes again, and the original's copy_owner decides what the owner's copy gets. A copy
// without owner (an attribute copied by itself) is what the caller asked for and stays.
void finishCopiedAttribute(ENTITY* original, ENTITY* copy) {
  if (!is_ATTRIB(original) || !is_ATTRIB(copy)) return;
  ATTRIB* originalAttrib = static_cast<ATTRIB*>(original);
  ATTRIB* copiedAttrib = static_cast<ATTRIB*>(copy);
  if (originalAttrib->copyable()) return;
  ENTITY* ownerCopy = copiedAttrib->owner();
  if (ownerCopy == nullptr) return;
  copiedAttrib->lose();
  originalAttrib->copy_owner(ownerCopy);
}

[[maybe_unused]] const bool copyNotifierInstalled = [] {
  veltorv::detail::set_copy_notifier(finishCopiedAttribute);
  return true;
}();

}  // namespace

void notify_split(ENTITY* original, ENTITY* new_piece) {
  if (!bothLive(original, new_piece)) return;
  walk(original, [&](ATTRIB* a) { a->split_owner(new_piece); });
}

void notify_merge(ENTITY* keep, ENTITY* old, bool old_deleted) {
  if (!bothLive(keep, old) || keep == old) return;
  const std::vector<ATTRIB*> keepChain = chainOf(keep);
  const std::vector<ATTRIB*> oldChain = chainOf(old);
  for (ATTRIB* a : keepChain) {
    if (stillOn(a, keep)) a->merge_owner(old, false);
  }
  for (ATTRIB* a : oldChain) {
    if (stillOn(a, old)) a->merge_owner(keep, old_deleted);
  }
}

void trans_attrib(ENTITY* e, const VELtransf& transform, ENTITY_LIST* done) {
  walk(e, [&](ATTRIB* a) {
    if (done != nullptr) {
      if (done->lookup(a) >= 0) return;
      done->add(a);
    }
    a->trans_owner(transform);
  });
}

void notify_reverse(ENTITY* e) {
  walk(e, [](ATTRIB* a) { a->reverse_owner(); });
}

void notify_copy(ENTITY* original, ENTITY* copy) {
  if (!bothLive(original, copy) || original == copy) return;
  walk(original, [&](ATTRIB* a) {
    if (a->copyable()) {
      a->copy_onto(copy);
    } else {
      a->copy_owner(copy);
    }
  });
}

void notify_replace(ENTITY* old, ENTITY* replacement) {
  if (!bothLive(old, replacement) || old == replacement) return;
  walk(old, [&](ATTRIB* a) { a->replace_owner(replacement); });
}

void notify_to_tolerant(ENTITY* plain, ENTITY* tolerant) {
  if (!bothLive(plain, tolerant) || plain == tolerant) return;
  walk(plain, [&](ATTRIB* a) { a->to_tolerant_owner(tolerant); });
}

void notify_from_tolerant(ENTITY* tolerant, ENTITY* plain) {
  if (!bothLive(tolerant, plain) || tolerant == plain) return;
  walk(tolerant, [&](ATTRIB* a) { a->from_tolerant_owner(plain); });
}
