/*
 * Both forms end in one pass over a kernel list; the array form first gathers its pointers into a
 * temporary list. The output lists are only added to, so whatever the caller left in them stays.
 */
#include "util/QIROTorvLayerUtil.h"

#include "qirotorvbase/Tv_AttribTransfer.h"
#include "veltorv/ENTITY_LIST.h"

void QIROTorvLayerUtil::SeperateLayersAndLayerFilters(const ENTITY_LIST& entities, ENTITY_LIST& others,
                                                      ENTITY_LIST& layers, ENTITY_LIST& layerFilters) {
  for (ENTITY* e = (entities.init(), entities.next()); e != nullptr; e = entities.next()) {
    bool flag = false;
    if (Tv_AttribTransfer::isLayer(e, flag) && flag) {
      layers.add(e);
      continue;
    }
    // Cleared because isLayer may have left it true while returning false; isLayerFilter must then
    // set it itself for the entity to count as a filter.
    flag = false;
    if (Tv_AttribTransfer::isLayerFilter(e, flag) && flag) {
      layerFilters.add(e);
    } else {
      others.add(e);
    }
  }
}

void QIROTorvLayerUtil::SeperateLayersAndLayerFilters(ENTITY** entities, int count, ENTITY_LIST& others,
                                                      ENTITY_LIST& layers, ENTITY_LIST& layerFilters) {
  if (entities == nullptr || count <= 0) return;
  ENTITY_LIST list;
  for (int i = 0; i < count; ++i) list.add(entities[i]);  // null is ignored, duplicates kept once
  SeperateLayersAndLayerFilters(list, others, layers, layerFilters);
}
