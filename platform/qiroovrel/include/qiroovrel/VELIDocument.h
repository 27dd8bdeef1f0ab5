#pragma once
// The framework's document wrapper for the conversion interface: it holds a document through a
// handle while a conversion reads or fills it, and hands it over with DetachDocument. Not safe
// for concurrent use.
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIRODocumentHandle.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROOVREL_EXPORT VELIDocument {
public:
  // Holds the handle's document (none for an empty handle).
  explicit VELIDocument(const QIRODocumentHandle& document = QIRODocumentHandle());
  virtual ~VELIDocument();
  VELIDocument(const VELIDocument&) = delete;
  VELIDocument& operator=(const VELIDocument&) = delete;

  // The held document; null once it was detached.
  QIRODocument* GetQIRODocument() const { return document_.Get(); }
  // Hands the document over: `handle` holds it and this wrapper holds nothing afterwards.
  // 0x1000001 with `handle` untouched when there is nothing to hand over.
  VELIResult DetachDocument(QIRODocumentHandle& handle);

protected:
  QIRODocumentHandle document_;
};
