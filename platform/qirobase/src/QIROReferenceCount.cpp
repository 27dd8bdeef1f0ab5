/*
 * Implements an atomic intrusive reference count whose object deletes itself when the last
 * reference is lowered, so it must be created with new.
 */
#include "qirobase/QIROReferenceCount.h"

#include "qirobase/Gk_ErrMgr.h"

void QIROReferenceCount::RaiseReference() { ++count_; }

void QIROReferenceCount::LowerReference() {
  int current = count_.load();
  do {
    if (current <= 0) {
      Gk_ErrMgr::doAssert("QIROReferenceCount", __LINE__);
      // A count that is already zero or less is reported and left alone, so no second delete
      // happens.
      return;
    }
  } while (!count_.compare_exchange_weak(current, current - 1));
  // Only the thread that took the count from 1 to 0 sees 1 here, so the delete runs once.
  if (current == 1) delete this;
}

const char* QIROReferenceCount::GetName() const { return "QIROReferenceCount"; }
