#pragma once
// A handle to a reference-counted framework document.
#include "qirobase/QIROHandle.h"
#include "qiroovrel/QIRODocument.h"

class QIRODocumentHandle : public QIROHandle<QIRODocument> {
public:
  using QIROHandle<QIRODocument>::QIROHandle;
};
