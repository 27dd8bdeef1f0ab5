#pragma once
// Turns an identifier back into the native object it names. A connector derives its own cast
// (for example over a kernel history stream); identifiers hold casts through handles, so a cast
// lives as long as the last copy of an identifier that carries it.
#include "qirobase/QIROReferenceCount.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROIdentifier;

class QIROOVREL_EXPORT QIROIdentifierCast : public QIROReferenceCount {
public:
  ~QIROIdentifierCast() override;

  // The native object `identifier` names, or null when it names none (for example an object
  // that no longer exists).
  virtual void* operator()(const QIROIdentifier& identifier) const = 0;
};
