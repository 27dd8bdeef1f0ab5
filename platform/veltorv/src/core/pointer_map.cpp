/*
 * Looks up the entity mapped to an original, null if absent.
 */
#include "veltorv/pointer_map.h"

ENTITY* pointer_map::find(const ENTITY* original) const {
  auto it = map_.find(original);
  return it == map_.end() ? nullptr : it->second;
}
