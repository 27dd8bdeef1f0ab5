/*
 * Passes abort queries on to Gk_ErrMgr and keeps no state here.
 */
#include "qiroovrel/QIROCallbackShared.h"

#include "qirobase/Gk_ErrMgr.h"

bool QIROCallbackShared::IsAborted() {
  return Gk_ErrMgr::isAbortRequested();
}
