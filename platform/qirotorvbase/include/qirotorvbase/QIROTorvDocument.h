#pragma once
// The framework document over a kernel model: a list of kernel entities (the document's native
// data, type text "ENTITY_LIST"), with the framework document's type, source system, length unit
// and translation context. The list holds each entity once, in the order of appending; appending
// an entity that is there already does nothing. Entities that die while listed are dropped from
// the list before it is handed out, so that readers only ever meet live entities. The document
// lists entities and never deletes them. Reference counted like every framework document; not
// safe for concurrent use.
#include "qirobase/QIROString.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIRODocument.h"
#include "qirotorvbase/qirotorvbase_export.h"
#include "veltorv/ENTITY_LIST.h"

class ENTITY;

class QIROTORVBASE_EXPORT QIROTorvDocument : public QIRODocument {
public:
  // Document type "XTorv".
  QIROTorvDocument();
  explicit QIROTorvDocument(const QIROString& documentType);
  // Starts with the live entities of `entities` (null: none).
  QIROTorvDocument(const QIROString& documentType, const ENTITY_LIST* entities);
  ~QIROTorvDocument() override;

  // The document's own list (never null), live entities only.
  ENTITY_LIST* GetNativeEntityList();
  const ENTITY_LIST* GetNativeEntityList() const;
  using QIRODocument::GetNativeEntityList;
  VELIResult GetNativeEntityList(void*& data, QIROString& typeText) const override;
  VELIResult GetNativeData(void*& data, const QIROString& kind) const override;

  // Appends the live entities of the list that are not there yet, in list order; null and dead
  // entries are skipped. A null list appends nothing.
  void AppendNativeEntityList(const ENTITY_LIST& entities);
  void AppendNativeEntityList(const ENTITY_LIST* entities);
  // Takes the entity out of the list, closing the gap; false when it was not listed.
  bool RemoveEntity(const ENTITY* entity);

private:
  void dropDeadEntities() const;

  mutable ENTITY_LIST entities_;
};
