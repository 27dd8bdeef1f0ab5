/*
 * Offers group and collection membership as API calls that report through an outcome. The handles
 * are first checked for null, liveness and kind, and the work is then passed to VELCOLLECTION.
 * Queries go the other way, from an entity through its membership attributes to the collections.
 * Errors are raised with sys_error inside the API block, so the checks can sit in small helpers
 * that return nothing special.
 */
#include "veltorv/api_collection.h"

#include "veltorv/ATTRIB_VELCOLLECTION.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_block.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

using veltorv::ApiError;
using veltorv::error_number;

namespace {

// Null and dead entities are told apart, as NullInput and NotLive.
void requireLive(const ENTITY* e) {
  if (e == nullptr) sys_error(error_number(ApiError::NullInput));
  if (live_entity(e) == nullptr) sys_error(error_number(ApiError::NotLive));
}

// The live entity at p when it is of the kind. p is looked up before it is used as a pointer of
// its declared type, so a wrong or dead pointer never is.
template <typename Kind>
Kind* requireKind(const void* p, int (*isKind)(const ENTITY*)) {
  if (p == nullptr) sys_error(error_number(ApiError::NullInput));
  ENTITY* e = live_entity(p);
  if (e == nullptr) sys_error(error_number(ApiError::NotLive));
  // Safe to ask only after the lookup, since the kind test reads the entity; it also justifies the
  // static_cast below.
  if (!isKind(e)) sys_error(error_number(ApiError::WrongType));
  return static_cast<Kind*>(e);
}

VELGROUP* requireGroup(const VELGROUP* group) {
  return requireKind<VELGROUP>(group, is_VELGROUP);
}

VELCOLLECTION* requireCollection(const VELCOLLECTION* collection) {
  return requireKind<VELCOLLECTION>(collection, is_VELCOLLECTION);
}

// Asks join_error first because add_member returns only a bool, and the caller should get the
// exact error number. Adding an existing member succeeds without a change.
void join(ENTITY* entity, VELCOLLECTION* collection) {
  requireLive(entity);
  if (const int err = collection->join_error(entity)) sys_error(err);
  collection->add_member(entity);
}

void leave(ENTITY* entity, VELCOLLECTION* collection) {
  requireLive(entity);
  // Removing an entity that is not a member is an error here, not a silent success.
  if (!collection->remove_member(entity)) sys_error(error_number(ApiError::BadArgument));
}

// The collections holding entity, in the order of its membership attributes; groups or plain
// collections only.
void collectionsOf(const ENTITY* entity, bool groups, ENTITY_LIST& out) {
  for (ATTRIB* a = find_attrib(entity, ATTRIB_CT_TYPE, ATTRIB_VELCOLLECTION_TYPE); a != nullptr;
       a = find_next_attrib(a, ATTRIB_CT_TYPE, ATTRIB_VELCOLLECTION_TYPE)) {
    // The pointer can be null, since VELCOLLECTION::lose clears it before it loses the attribute.
    VELCOLLECTION* collection = static_cast<ATTRIB_VELCOLLECTION*>(a)->collection();
    if (collection != nullptr && live_entity(collection) != nullptr &&
        (is_VELGROUP(collection) != 0) == groups) {
      out.add(collection);
    }
  }
}

}  // namespace

outcome api_ct_add_to_group(ENTITY* entity, VELGROUP* group) {
  API_BEGIN
  join(entity, requireGroup(group));
  API_END
  return result;
}

outcome api_ct_remove_from_group(ENTITY* entity, VELGROUP* group) {
  API_BEGIN
  leave(entity, requireGroup(group));
  API_END
  return result;
}

// Found groups are added to the caller's list, which is not cleared here. An entity in no group is
// no error.
outcome api_ct_return_groups(ENTITY* entity, ENTITY_LIST& groups) {
  API_BEGIN
  requireLive(entity);
  collectionsOf(entity, true, groups);
  API_END
  return result;
}

// Gives the direct members only; a nested collection appears as itself and is not opened up.
outcome api_ct_return_ents(VELGROUP* group, ENTITY_LIST& entities) {
  API_BEGIN
  entities.add(requireGroup(group)->member_list());
  API_END
  return result;
}

// The members stay alive and lose only their membership in this group.
outcome api_ct_lose_group(VELGROUP* group) {
  API_BEGIN
  requireGroup(group)->lose();
  API_END
  return result;
}

outcome api_ct_remove(ENTITY_LIST& entities) {
  API_BEGIN
  int cursor = 0;
  while (ENTITY* e = entities.next_from(cursor)) requireLive(e);
  API_END
  return result;
}

outcome api_add_to_collection(ENTITY* entity, VELCOLLECTION* collection) {
  API_BEGIN
  join(entity, requireCollection(collection));
  API_END
  return result;
}

outcome api_remove_from_collection(ENTITY* entity, VELCOLLECTION* collection) {
  API_BEGIN
  leave(entity, requireCollection(collection));
  API_END
  return result;
}

outcome api_return_collections(ENTITY* entity, ENTITY_LIST& collections) {
  API_BEGIN
  requireLive(entity);
  // Passing false leaves groups out: an entity in one group and one plain collection yields just
  // the latter.
  collectionsOf(entity, false, collections);
  API_END
  return result;
}
