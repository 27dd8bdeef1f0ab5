#pragma once
// The framework's shared callback state that a translation polls between entities.
#include "qiroovrel/qiroovrel_export.h"

class QIROOVREL_EXPORT QIROCallbackShared {
public:
  // True once the framework (or a test, through Gk_ErrMgr::requestAbort) has asked the running
  // translation to stop. Only a query: callers decide whether to stop.
  static bool IsAborted();
};
