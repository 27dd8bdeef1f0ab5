#include "qiroovrel/VELIDocument.h"

VELIDocument::VELIDocument(const QIRODocumentHandle& document) : document_(document) {}

VELIDocument::~VELIDocument() = default;

VELIResult VELIDocument::DetachDocument(QIRODocumentHandle& handle) {
  if (!document_.IsValid()) return QIROResult::Failure;
  handle = document_;
  document_ = QIRODocumentHandle();
  return QIROResult::Ok;
}
