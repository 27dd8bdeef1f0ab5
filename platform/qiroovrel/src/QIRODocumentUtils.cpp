/*
 * Gives a document's type as C text, or null without a document or type.
 */
#include "qiroovrel/QIRODocumentUtils.h"

#include "qiroovrel/QIRODocument.h"

const char* QIRODocumentUtils::GetXType(const QIRODocument* document) {
  if (document == nullptr || document->GetDocumentType().IsEmpty()) return nullptr;
  return document->GetDocumentType().c_str();
}
