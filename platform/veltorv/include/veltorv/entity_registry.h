#pragma once
// The live-entity registry: which pointers name entities that are alive (made, not lost, not
// deleted). Thread safe. Lookups never follow the pointer.
#include "veltorv/veltorv_export.h"

class ENTITY;

// The entity at p when it is live, else null (deleted, lost, bogus or null pointers).
VELTORV_EXPORT ENTITY* live_entity(const void* p);
VELTORV_EXPORT bool is_live_entity(const void* p);
// Live entities whose type_name() is type_name (all live entities for null). Counting calls
// type_name on each, so run it while no other thread is making entities.
VELTORV_EXPORT int live_entity_count(const char* type_name = nullptr);
// The identifier number of the live entity at p: a positive number given on the first request
// and kept as long as the entity lives, never shared by two live entities; 0 for anything that
// is not a live entity. A number is given back when its entity dies (or is lost) and may later
// name another entity.
VELTORV_EXPORT int entity_id_number(const void* p);
