#include "qirotorvbase/QIROTorvEntityUtils.h"

#include "veltorv/ENTITY.h"
#include "veltorv/entity_registry.h"

void* QIROTorvEntityUtils::GetIdentifier(const ENTITY* entity) {
  return live_entity(entity);
}

ENTITY* QIROTorvEntityUtils::GetEntity(const void* native, const HISTORY_STREAM* stream) {
  ENTITY* entity = live_entity(native);
  if (entity == nullptr) return nullptr;
  if (stream != nullptr && entity->history() != stream) return nullptr;
  return entity;
}
