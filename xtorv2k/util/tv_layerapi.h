#pragma once
// Kernel-style functions with which a program that loads the connector reads and sets the group
// roles and current flags that the connector writes. A failed outcome carries the kernel's general
// API failure code; none opens an API block.
#include "veltorv/outcome.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY;

XTORV2K_EXPORT outcome api_is_layer_entity(ENTITY* entity, int& result);
XTORV2K_EXPORT outcome api_is_layer_filter_entity(ENTITY* entity, int& result);
XTORV2K_EXPORT outcome api_is_selection_set_entity(ENTITY* entity, int& result);
// Current when current is 1; any other value clears the flag.
XTORV2K_EXPORT outcome api_set_current(ENTITY* entity, int current);
XTORV2K_EXPORT outcome api_get_current(ENTITY* entity, int& current);
// Whether a layer filter is the one that shows all layers (its filter type 0). Fails, leaving
// result alone, for an entity that is no layer filter.
XTORV2K_EXPORT outcome api_is_all_layer_filter(ENTITY* entity, int& result);
