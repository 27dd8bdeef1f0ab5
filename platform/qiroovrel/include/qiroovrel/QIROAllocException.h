#pragma once
// Thrown when memory for a translation could not be had. Like QIROAbortException it is not a
// std::exception, so that handlers that catch ordinary errors per entity let it pass up to the
// framework.
#include "qiroovrel/qiroovrel_export.h"

class QIROOVREL_EXPORT QIROAllocException {
public:
  QIROAllocException();

  const char* GetText() const;
};
