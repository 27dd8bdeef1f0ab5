/*
 * Finds the groups and collections around an entity, removes entities from them, and compares or
 * looks up groups. The collecting and removing functions both start from walked, which fixes the
 * set of entities before anything is changed. The comparing functions rely on the attributes that
 * Tv_AttribTransfer reads from a group.
 */
#include "util/tv_groupqueries.h"

#include "qirobase/QIROString.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/QIROTorvEntityUtils.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "representation/QIROTorvAttributeExporter.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"

namespace {

// The sub-entities (when asked) and then the entity itself.
ENTITY_LIST walked(ENTITY* entity, int withSubEntities) {
  ENTITY_LIST all;
  if (withSubEntities == 1) {
    ENTITY_LIST faces, edges, vertices;
    api_get_faces(entity, faces);
    api_get_edges(entity, edges);
    api_get_vertices(entity, vertices);
    for (const ENTITY_LIST* list : {&faces, &edges, &vertices}) {
      // The list carries its own cursor, so it is rewound before the first next; a nested walk
      // over the same list would disturb this one.
      for (ENTITY* e = (list->init(), list->next()); e != nullptr; e = list->next()) all.add(e);
    }
  }
  all.add(entity);
  return all;
}

}  // namespace

// Found groups are added to what the caller's list already holds. The answer is also true when no
// group was found.
bool collectEntityGroups(ENTITY* entity, int withSubEntities, ENTITY_LIST& groups) {
  if (entity == nullptr || (withSubEntities != 0 && withSubEntities != 1)) return false;
  const ENTITY_LIST all = walked(entity, withSubEntities);
  for (ENTITY* e = (all.init(), all.next()); e != nullptr; e = all.next()) {
    ENTITY_LIST holders;
    api_ct_return_groups(e, holders);
    for (ENTITY* g = (holders.init(), holders.next()); g != nullptr; g = holders.next()) groups.add(g);
  }
  return true;
}

bool removeEntityFromCollections(ENTITY* entity, int withSubEntities, int emptyBehaviour) {
  if (entity == nullptr || (withSubEntities != 0 && withSubEntities != 1)) return false;
  const ENTITY_LIST all = walked(entity, withSubEntities);
  for (ENTITY* e = (all.init(), all.next()); e != nullptr; e = all.next()) {
    ENTITY_LIST holders;
    // The holders are gathered into a separate list before the first removal, so the loop does not
    // walk something that the removals change.
    api_return_collections(e, holders);
    for (ENTITY* c = (holders.init(), holders.next()); c != nullptr; c = holders.next()) {
      VELCOLLECTION* collection = static_cast<VELCOLLECTION*>(c);
      // Saved and restored around each single removal: a collection holding several of the walked
      // entities goes through this once for each of them.
      const int saved = collection->empty_behavior();
      collection->set_empty_behavior(emptyBehaviour);
      api_remove_from_collection(e, collection);
      // An emptied collection may have gone with the removal.
      if (is_live_entity(collection)) collection->set_empty_behavior(saved);
    }
  }
  return true;
}

bool isSelectionSetOrLayer(ENTITY* group) {
  // Both flags start false, so a query that leaves its flag untouched counts as a no.
  bool selection = false;
  bool layer = false;
  Tv_AttribTransfer::isSelectionSet(group, selection);
  Tv_AttribTransfer::isLayer(group, layer);
  return selection || layer;
}

bool isSameGroup(ENTITY* a, ENTITY* b) {
  bool setA = false, setB = false;
  // Two selection sets are decided here by label alone and do not reach the layer test. A
  // selection set and a layer pass neither test, so they differ even with equal labels.
  if (Tv_AttribTransfer::isSelectionSet(a, setA) && setA && Tv_AttribTransfer::isSelectionSet(b, setB) && setB) {
    QIROString labelA, labelB;
    Tv_AttribTransfer::getLabel(a, labelA);
    Tv_AttribTransfer::getLabel(b, labelB);
    return !labelA.IsEmpty() && !labelB.IsEmpty() && labelA.equals(labelB);
  }
  bool layerA = false, layerB = false;
  if (Tv_AttribTransfer::isLayer(a, layerA) && layerA && Tv_AttribTransfer::isLayer(b, layerB) && layerB) {
    int idA = -1, idB = -1;
    // The sign test keeps two layers without a usable number apart: -1 and -1 are equal but do not
    // make the same group.
    return Tv_AttribTransfer::getID(a, idA) && Tv_AttribTransfer::getID(b, idB) && idA >= 0 && idA == idB;
  }
  return false;
}

VELIResult findGroupByName(const QIRODynamicArray<VELGROUP*>& groups, const QIROString& name, VELGROUP*& group) {
  group = nullptr;
  QIROTorvAttributeExporter names(nullptr);
  for (VELGROUP* candidate : groups) {
    if (candidate == nullptr) continue;
    QIROIdentifier id;
    id.SetNativePointer(QIROTorvEntityUtils::GetIdentifier(candidate));
    // Declared afresh for each candidate, so a name read from an earlier group cannot match for a
    // later one. A candidate whose name cannot be read is passed over.
    QIROString found;
    if (names.GetName(id, found) == 0 && found.equals(name)) {
      group = candidate;
      return 0;
    }
  }
  return 0x1000001;
}
