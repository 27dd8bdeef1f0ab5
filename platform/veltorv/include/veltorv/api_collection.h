#pragma once
// Group and collection operations (VELCOLLECTION.h describes membership). Each runs in its own API
// block; a failure changes nothing. Errors: ApiError::NullInput for a null argument, NotLive for a
// dead one, WrongType for a group argument that is not a VELGROUP (a collection argument that is
// not a VELCOLLECTION) or an attribute as member, BadArgument for a membership that would put a
// collection inside itself or a removal of an entity that is not a member.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class ENTITY;
class ENTITY_LIST;
class VELCOLLECTION;
class VELGROUP;

// Adds entity to group (at the end); adding a member again changes nothing and succeeds.
VELTORV_EXPORT outcome api_ct_add_to_group(ENTITY* entity, VELGROUP* group);
// Takes entity out of group; the group's empty behaviour applies.
VELTORV_EXPORT outcome api_ct_remove_from_group(ENTITY* entity, VELGROUP* group);
// Adds to groups every group that holds entity, in the order entity joined them.
VELTORV_EXPORT outcome api_ct_return_groups(ENTITY* entity, ENTITY_LIST& groups);
// Adds to entities the members of group, in member order.
VELTORV_EXPORT outcome api_ct_return_ents(VELGROUP* group, ENTITY_LIST& entities);
// Loses group; its members stay and leave it.
VELTORV_EXPORT outcome api_ct_lose_group(VELGROUP* group);
// Removes cellular topology from the listed entities. This kernel never builds cellular topology,
// so there is none to remove: the call checks that each listed entity is live and succeeds.
VELTORV_EXPORT outcome api_ct_remove(ENTITY_LIST& entities);

// The same for collections of any kind (a group is a collection too).
VELTORV_EXPORT outcome api_add_to_collection(ENTITY* entity, VELCOLLECTION* collection);
VELTORV_EXPORT outcome api_remove_from_collection(ENTITY* entity, VELCOLLECTION* collection);
// Adds to collections every plain collection (not group) that holds entity, in joining order.
VELTORV_EXPORT outcome api_return_collections(ENTITY* entity, ENTITY_LIST& collections);
