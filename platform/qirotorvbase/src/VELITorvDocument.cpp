/*
 * Wraps a QIROTorvDocument, built from an entity list and document type, in the base's handle;
 * GetDocument casts it back to that type.
 */
#include "qirotorvbase/VELITorvDocument.h"

#include <new>

#include "qirotorvbase/QIROTorvDocument.h"

VELITorvDocument::VELITorvDocument(const ENTITY_LIST* entities, const QIROString& documentType)
    : VELIDocument(QIRODocumentHandle(new (std::nothrow) QIROTorvDocument(documentType, entities))) {}

VELITorvDocument::~VELITorvDocument() = default;

QIROTorvDocument* VELITorvDocument::GetDocument() const {
  return static_cast<QIROTorvDocument*>(document_.Get());
}
