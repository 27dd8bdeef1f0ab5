#pragma once
// Queries on the kernel groups and collections that hold an entity, with which bodies copied into
// another model take their layers and selection sets along. withSubEntities is 0 (the entity
// only) or 1 (its faces, edges and vertices too); any other value gives false and does nothing.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/VELIResult.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY;
class ENTITY_LIST;
class QIROString;
class VELGROUP;

// Adds the groups that hold the sub-entities (faces, then edges, then vertices) and the entity.
XTORV2K_EXPORT bool collectEntityGroups(ENTITY* entity, int withSubEntities, ENTITY_LIST& groups);
// Takes each of them out of every collection that holds it, with the collection's empty
// behaviour set to emptyBehaviour for the removal and restored afterwards.
XTORV2K_EXPORT bool removeEntityFromCollections(ENTITY* entity, int withSubEntities, int emptyBehaviour);
// Whether the group reads as a selection set or as a layer.
XTORV2K_EXPORT bool isSelectionSetOrLayer(ENTITY* group);
// Two selection sets with the same non-empty label, or two layers with the same number >= 0.
XTORV2K_EXPORT bool isSameGroup(ENTITY* a, ENTITY* b);
// The first group of the list whose name (as the attribute exporter reads it) is name: 0 with
// the group; otherwise 0x1000001 with a null group. Null entries are passed over.
XTORV2K_EXPORT VELIResult findGroupByName(const QIRODynamicArray<VELGROUP*>& groups, const QIROString& name,
                                          VELGROUP*& group);
