#pragma once
// Copying and deleting entities.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class ENTITY;
class ENTITY_LIST;

// Copies entity with everything it refers to (copy_scan closure, copy_data, fix_pointers), inside
// an API block. copy is set only on success. A null or dead pointer fails with ApiError::NullInput
// or ApiError::NotLive.
VELTORV_EXPORT outcome api_copy_entity(ENTITY* entity, ENTITY*& copy);
// Loses entity (and, through its class, what it owns) inside an API block.
VELTORV_EXPORT outcome api_del_entity(ENTITY* entity);
VELTORV_EXPORT outcome api_delent(ENTITY* entity);
// Loses every live entity of list in one block; dead pointers in the list are skipped.
VELTORV_EXPORT outcome api_del_entity_list(ENTITY_LIST& list);
// The entity's identifier number (entity_id_number), inside an API block; id is set only on
// success. A null or dead pointer fails with ApiError::NullInput or ApiError::NotLive.
VELTORV_EXPORT outcome api_get_entity_id(ENTITY* entity, int& id);

namespace veltorv::detail {
// Called after every successful api_copy_entity with the original and its copy. The attribute
// code installs its copy notification here.
typedef void (*copy_notifier)(ENTITY* original, ENTITY* copy);
VELTORV_EXPORT void set_copy_notifier(copy_notifier fn);
}  // namespace veltorv::detail
