#pragma once
// Small queries on framework documents that may be absent.
#include "qiroovrel/qiroovrel_export.h"

class QIRODocument;

class QIROOVREL_EXPORT QIRODocumentUtils {
public:
  // The document type text, such as "XTorv"; null for a null document or one without a type.
  // The text lives as long as the document keeps its type.
  static const char* GetXType(const QIRODocument* document);
};
