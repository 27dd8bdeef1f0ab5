#include "qirotorvbase/QIROTorvDocument.h"

#include "veltorv/ENTITY.h"
#include "veltorv/entity_registry.h"

namespace {
constexpr const char* kNativeTypeText = "ENTITY_LIST";

// The entities of `from` that pass, in order, without gaps.
template <class Keep>
ENTITY_LIST filtered(const ENTITY_LIST& from, Keep keep) {
  ENTITY_LIST kept;
  int cursor = 0;
  while (ENTITY* entity = from.next_from(cursor)) {
    if (keep(entity)) kept.add(entity);
  }
  return kept;
}
}  // namespace

QIROTorvDocument::QIROTorvDocument() : QIROTorvDocument(QIROString("XTorv"), nullptr) {}

QIROTorvDocument::QIROTorvDocument(const QIROString& documentType)
    : QIROTorvDocument(documentType, nullptr) {}

QIROTorvDocument::QIROTorvDocument(const QIROString& documentType, const ENTITY_LIST* entities)
    : QIRODocument(documentType) {
  SetNativeData(&entities_, kNativeTypeText);
  AppendNativeEntityList(entities);
}

QIROTorvDocument::~QIROTorvDocument() = default;

ENTITY_LIST* QIROTorvDocument::GetNativeEntityList() {
  dropDeadEntities();
  return &entities_;
}

const ENTITY_LIST* QIROTorvDocument::GetNativeEntityList() const {
  dropDeadEntities();
  return &entities_;
}

VELIResult QIROTorvDocument::GetNativeEntityList(void*& data, QIROString& typeText) const {
  dropDeadEntities();
  return QIRODocument::GetNativeEntityList(data, typeText);
}

VELIResult QIROTorvDocument::GetNativeData(void*& data, const QIROString& kind) const {
  dropDeadEntities();
  return QIRODocument::GetNativeData(data, kind);
}

void QIROTorvDocument::AppendNativeEntityList(const ENTITY_LIST& entities) {
  if (&entities == &entities_) return;
  dropDeadEntities();
  int cursor = 0;
  while (ENTITY* entity = entities.next_from(cursor)) {
    if (live_entity(entity) != nullptr) entities_.add(entity);
  }
}

void QIROTorvDocument::AppendNativeEntityList(const ENTITY_LIST* entities) {
  if (entities != nullptr) AppendNativeEntityList(*entities);
}

bool QIROTorvDocument::RemoveEntity(const ENTITY* entity) {
  if (entity == nullptr || entities_.lookup(entity) < 0) return false;
  entities_ = filtered(entities_, [entity](const ENTITY* e) { return e != entity; });
  return true;
}

void QIROTorvDocument::dropDeadEntities() const {
  bool allLive = true;
  int cursor = 0;
  while (ENTITY* entity = entities_.next_from(cursor)) {
    if (live_entity(entity) == nullptr) {
      allLive = false;
      break;
    }
  }
  if (!allLive) {
    entities_ = filtered(entities_, [](const ENTITY* e) { return live_entity(e) != nullptr; });
  }
}
