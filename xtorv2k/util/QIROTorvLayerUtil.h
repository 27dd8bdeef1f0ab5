#pragma once
// Splits entities into layer groups, layer-filter groups and everything else. A group that is
// both a layer and a filter counts as a layer.
#include "xtorv2k/xtorv2k_export.h"

class ENTITY;
class ENTITY_LIST;

class XTORV2K_EXPORT QIROTorvLayerUtil {
public:
  static void SeperateLayersAndLayerFilters(const ENTITY_LIST& entities, ENTITY_LIST& others,
                                            ENTITY_LIST& layers, ENTITY_LIST& layerFilters);
  // The non-null entries among the first count, each once; nothing for null or count <= 0.
  static void SeperateLayersAndLayerFilters(ENTITY** entities, int count, ENTITY_LIST& others,
                                            ENTITY_LIST& layers, ENTITY_LIST& layerFilters);
};
