#include "qirotorvbase/VELITorvDocument.h"

#include <new>

#include "qirotorvbase/QIROTorvDocument.h"

VELITorvDocument::VELITorvDocument(const ENTITY_LIST* entities, const QIROString& documentType)
    : document_(new (std::nothrow) QIROTorvDocument(documentType, entities)) {}

VELITorvDocument::~VELITorvDocument() = default;

QIROTorvDocument* VELITorvDocument::GetDocument() const {
  return static_cast<QIROTorvDocument*>(document_.Get());
}

VELIResult VELITorvDocument::DetachDocument(QIRODocumentHandle& handle) {
  if (!document_.IsValid()) return QIROResult::Failure;
  handle = document_;
  document_ = QIRODocumentHandle();
  return QIROResult::Ok;
}
