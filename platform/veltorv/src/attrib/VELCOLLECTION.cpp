/*
 * Keeps an ordered list of member entities and mirrors a membership as an ATTRIB_VELCOLLECTION on
 * the member, so the link can be followed from either side. Joining goes through join_error, then
 * the list, then the attribute. Leaving normally starts at the attribute, whose loss leads back to
 * member_left to shorten the list. Restoring takes two steps: restore_common stores raw references
 * in restoredMembers_, and fix_common later turns them into entities in members_. Changes to a
 * live collection call backup() first.
 */
#include "veltorv/VELCOLLECTION.h"

#include <unordered_set>

#include "attrib_detail.h"
#include "veltorv/ATTRIB_VELCOLLECTION.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/entity_macros.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(VELCOLLECTION, "velcollection", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(VELCOLLECTION, ENTITY, 1)
TORV_DEFINE_IS(VELCOLLECTION, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(VELCOLLECTION, "velcollection")

using veltorv::ApiError;

namespace {

// Whether target is e itself or lies inside e through nested collections.
bool reaches(const ENTITY* e, const ENTITY* target) {
  // Collections already expanded; without this set a collection held by two others would be walked
  // twice, and a loop in the data would never end.
  std::unordered_set<const ENTITY*> seen;
  std::vector<const ENTITY*> pending{e};
  while (!pending.empty()) {
    const ENTITY* current = pending.back();
    pending.pop_back();
    if (current == target) return true;
    // Only collections have members to follow, and insert reports false in second when current was
    // expanded before.
    if (!is_VELCOLLECTION(current) || !seen.insert(current).second) continue;
    const ENTITY_LIST& members = static_cast<const VELCOLLECTION*>(current)->member_list();
    int cursor = 0;
    while (ENTITY* member = members.next_from(cursor)) pending.push_back(member);
  }
  return false;
}

// The list without e, order kept, so that the member list never holds gaps.
ENTITY_LIST without(const ENTITY_LIST& list, const ENTITY* e, ENTITY* replacement = nullptr) {
  // For a list A, B, C and e = B, the result is A, C, or A, D, C when the replacement is D.
  ENTITY_LIST kept;
  int cursor = 0;
  while (ENTITY* member = list.next_from(cursor)) {
    if (member != e) {
      kept.add(member);
    } else if (replacement != nullptr) {
      kept.add(replacement);
    }
  }
  return kept;
}

}  // namespace

VELCOLLECTION::VELCOLLECTION() = default;

// Assignment takes the member list along, unlike copy_data, which starts the new collection
// without members.
ENTITY* VELCOLLECTION::make_copy() const {
  VELCOLLECTION* copy = new VELCOLLECTION();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void VELCOLLECTION::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  torv_fprintf(file, "\tsave behaviour %d\n\tempty behaviour %d\n\tmembers %d\n", saveBehavior_,
               emptyBehavior_, member_count());
  int cursor = 0;
  while (ENTITY* member = members_.next_from(cursor)) debug_new_pointer("member", member, file);
}

void VELCOLLECTION::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void VELCOLLECTION::save_common(ENTITY_LIST& list) const {
  // The write order is a contract with restore_common: base data, save behaviour, empty behaviour,
  // count, then that many pointers.
  write_id_level("velcollection", 1);
  ENTITY::save_common(list);
  write_int(saveBehavior_);
  write_int(emptyBehavior_);
  write_int(member_count());
  int cursor = 0;
  while (ENTITY* member = members_.next_from(cursor)) write_ptr(member);
}

void VELCOLLECTION::restore_common() {
  ENTITY::restore_common();
  saveBehavior_ = read_int();
  emptyBehavior_ = read_int();
  const int count = read_int();
  // Checked before the first member reference is read, so a bad setting or a negative count stops
  // the restore with BadNumber.
  if ((emptyBehavior_ != KeepWhenEmpty && emptyBehavior_ != LoseWhenEmpty) || count < 0) {
    sys_error(veltorv::error_number(veltorv::SaveError::BadNumber));
  }
  // Grown one reference at a time: a count larger than the file ends with Truncated first.
  for (int i = 0; i < count; ++i) restoredMembers_.push_back(read_ptr());
}

ENTITY* VELCOLLECTION::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                                 SCAN_TYPE reason) const {
  VELCOLLECTION* copy = new VELCOLLECTION();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

// Carries over the two behaviour settings only; members_ of the new collection is not filled from
// the original.
void VELCOLLECTION::copy_common(ENTITY_LIST& list, const VELCOLLECTION* from, pointer_map* pm,
                                bool dpcpy_skip, SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  saveBehavior_ = from->saveBehavior_;
  emptyBehavior_ = from->emptyBehavior_;
}

void VELCOLLECTION::fix_pointers(ENTITY* array[], SCAN_TYPE reason) {
  fix_common(array, reason);
}

void VELCOLLECTION::fix_common(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_common(array, reason);
  std::vector<ENTITY*> saved;
  // The swap leaves restoredMembers_ empty, so a repeated call has no references to resolve a
  // second time.
  saved.swap(restoredMembers_);
  for (ENTITY* reference : saved) {
    // Until this lookup, reference is only a placeholder from the record and must not be
    // dereferenced.
    ENTITY* member = read_array(array, reference);
    // A member that was not savable comes back as null and is left out.
    if (member == nullptr) continue;
    // A collection holding itself or an attribute is refused here, as join_error refuses both for
    // a live add.
    if (member == this || is_ATTRIB(member))
      sys_error(veltorv::error_number(veltorv::SaveError::BadReference));
    members_.add(member);
  }
}

bool VELCOLLECTION::is_member(const ENTITY* e) const {
  // lookup gives a position, so a negative result means that e is not in the list.
  return e != nullptr && members_.lookup(e) >= 0;
}

// Returns 0 when e may join, otherwise the error number to raise. The null and liveness tests come
// first because the later ones look into the entity.
int VELCOLLECTION::join_error(const ENTITY* e) const {
  if (e == nullptr) return veltorv::error_number(ApiError::NullInput);
  if (live_entity(e) == nullptr || live_entity(this) == nullptr)
    return veltorv::error_number(ApiError::NotLive);
  if (is_ATTRIB(e)) return veltorv::error_number(ApiError::WrongType);
  // An existing member is acceptable, which lets add_member be repeated, and it spares the nesting
  // walk.
  if (is_member(e)) return 0;
  // Prevents loops: if A already holds B, adding A to B finds B inside A and gives BadArgument.
  // Adding a collection to itself ends here too, since reaches starts with e.
  if (reaches(e, this)) return veltorv::error_number(ApiError::BadArgument);
  return 0;
}

bool VELCOLLECTION::add_member(ENTITY* e) {
  if (join_error(e) != 0) return false;
  // Already listed, so neither a second list entry nor a second attribute is made.
  if (is_member(e)) return true;
  backup();
  members_.add(e);
  ATTRIB_VELCOLLECTION* membership = new ATTRIB_VELCOLLECTION(e, this);
  if (membership == nullptr) sys_error(veltorv::out_of_memory_error());
  return true;
}

// An entity can carry one such attribute for each collection it is in, so the right one is found
// by its collection pointer. The result is null when none points here.
ATTRIB_VELCOLLECTION* VELCOLLECTION::membership_of(const ENTITY* e) const {
  for (ATTRIB* a = find_attrib(e, ATTRIB_CT_TYPE, ATTRIB_VELCOLLECTION_TYPE); a != nullptr;
       a = find_next_attrib(a, ATTRIB_CT_TYPE, ATTRIB_VELCOLLECTION_TYPE)) {
    ATTRIB_VELCOLLECTION* membership = static_cast<ATTRIB_VELCOLLECTION*>(a);
    if (membership->collection() == this) return membership;
  }
  return nullptr;
}

// Returns false when e is not a member. Taking out the last member can lose the collection itself
// if its empty behaviour is LoseWhenEmpty.
bool VELCOLLECTION::remove_member(ENTITY* e) {
  if (!is_member(e)) return false;
  // Losing the attribute takes e out of the list (member_left).
  if (ATTRIB_VELCOLLECTION* membership = membership_of(e)) {
    membership->lose();
  } else {
    // With no attribute to lose, nothing else would take e out of the list, so it is done
    // directly.
    member_left(e);
  }
  return true;
}

// Puts replacement at the position of old. The result is false when old is not a member, when both
// are the same entity, or when replacement may not join.
bool VELCOLLECTION::replace_member(ENTITY* old, ENTITY* replacement) {
  if (!is_member(old) || replacement == old) return false;
  if (join_error(replacement) != 0) return false;
  // Swapping would list replacement twice, so only old leaves: A, B with A replaced by B becomes
  // just B.
  if (is_member(replacement)) return remove_member(old);
  backup();
  // The list changes before the attribute moves, so a member_left call for old would find it gone
  // and return without shortening the list.
  members_ = without(members_, old, replacement);
  if (ATTRIB_VELCOLLECTION* membership = membership_of(old)) {
    membership->move(replacement);
  } else {
    if (new ATTRIB_VELCOLLECTION(replacement, this) == nullptr)
      sys_error(veltorv::out_of_memory_error());
  }
  return true;
}

// The list side of a departure. An entity that is not listed is ignored, so a second call for the
// same e changes nothing.
void VELCOLLECTION::member_left(const ENTITY* e) {
  if (!is_member(e)) return;
  backup();
  members_ = without(members_, e);
  // Only a departure triggers this, so a new collection that never had members stays alive even
  // with LoseWhenEmpty.
  if (members_.iteration_count() == 0 && emptyBehavior_ == LoseWhenEmpty) lose();
}

void VELCOLLECTION::lose() {
  if (is_lost() || is_backup_copy()) return;
  // Each member drops its membership first; the collection's pointer in it is cleared so that its
  // loss does not come back here.
  const ENTITY_LIST members = members_;
  // The walk uses the local copy of the list, so it does not depend on what happens to members_
  // meanwhile.
  int cursor = 0;
  while (ENTITY* member = members.next_from(cursor)) {
    // A member that is already dead is skipped, because its attribute chain must not be read.
    if (live_entity(member) == nullptr) continue;
    if (ATTRIB_VELCOLLECTION* membership = membership_of(member)) {
      // The attribute is backed up before its pointer is cleared, so what is kept still names this
      // collection.
      membership->backup();
      membership->collection_ = nullptr;
      membership->lose();
    }
  }
  backup();
  // Emptied before the base class takes over, so the lost collection no longer refers to its
  // former members.
  members_.clear();
  ENTITY::lose();
}

void VELCOLLECTION::set_collection_save_behavior(int behavior) {
  backup();
  saveBehavior_ = behavior;
}

// A value other than LoseWhenEmpty is stored as KeepWhenEmpty, which keeps the field within what
// restore_common accepts. Setting LoseWhenEmpty on an already empty collection does not lose it.
void VELCOLLECTION::set_empty_behavior(int behavior) {
  backup();
  emptyBehavior_ = behavior == LoseWhenEmpty ? LoseWhenEmpty : KeepWhenEmpty;
}
