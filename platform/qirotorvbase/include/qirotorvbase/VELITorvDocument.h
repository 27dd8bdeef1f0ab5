#pragma once
// The kernel flavour of the framework's document wrapper: it makes a new kernel document
// (QIROTorvDocument), optionally seeded with entities, holds it through a handle while a
// conversion fills it, and hands it over with DetachDocument. Not safe for concurrent use.
#include "qirobase/QIROString.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIRODocumentHandle.h"
#include "qiroovrel/VELIDocument.h"
#include "qirotorvbase/qirotorvbase_export.h"

class ENTITY_LIST;
class QIROTorvDocument;

class QIROTORVBASE_EXPORT VELITorvDocument : public VELIDocument {
public:
  // A new document of that type holding the live entities of `entities` (null: none).
  explicit VELITorvDocument(const ENTITY_LIST* entities = nullptr,
                            const QIROString& documentType = QIROString("XTorv"));
  ~VELITorvDocument() override;
  VELITorvDocument(const VELITorvDocument&) = delete;
  VELITorvDocument& operator=(const VELITorvDocument&) = delete;

  // The held document; null once it was detached (or when it could not be made).
  QIROTorvDocument* GetDocument() const;
};
