/*
 * Walks the list backwards and asks the registry about each entity just before deleting it, since
 * an earlier deletion may have taken it along.
 */
#include "support/kernel/EntityOwner.h"

#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"

namespace xtorv::test {

void EntityOwner::deleteOwned() {
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) {
    if (is_live_entity(*it)) api_del_entity(*it);
  }
  owned_.clear();
}

}  // namespace xtorv::test
