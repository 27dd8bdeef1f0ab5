#pragma once
// Thrown when the framework has asked the running translation to stop (Gk_ErrMgr::checkAbort).
// Deliberately not a std::exception: handlers that catch ordinary errors per entity must let it
// pass up to the framework.
#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROAbortException {
public:
  QIROAbortException();

  const char* GetText() const;
};
