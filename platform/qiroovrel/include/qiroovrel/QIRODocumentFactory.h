#pragma once
// Makes new framework documents for nested translations (for example one per part definition
// of an assembly). The framework's converters hand one out through GetDocumentFactory; the
// document kinds it can make belong to the factory behind the interface.
#include "qirobase/QIROString.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROConverter;
class QIRODocument;

class QIROOVREL_EXPORT QIRODocumentFactory {
public:
  virtual ~QIRODocumentFactory();

  // A new document of `type` whose translation context is `converter`, handed to the caller in
  // `document` with no reference raised. `flag` is passed through to the factory (callers pass
  // false). 0 on success; otherwise a failure with `document` null.
  virtual VELIResult CreateDocument(const QIROString& type, QIROConverter* converter,
                                    QIRODocument*& document, bool flag) = 0;
};
