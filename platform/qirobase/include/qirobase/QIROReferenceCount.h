#pragma once
// Base of the framework's reference-counted objects.
#include <atomic>

#include "qirobase/qirobase_export.h"

// The count starts at 0; handles raise and lower it, and the object deletes itself when the
// count drops back to 0, so an object held by handles must be made with new. A copy starts with
// its own count of 0, and assignment leaves the count alone. Raising and lowering are atomic.
// Construction, copying and destruction are inline: points and vectors derive from this class
// and are made by the million on evaluation paths.
class QIROBASE_EXPORT QIROReferenceCount {
public:
  QIROReferenceCount() = default;
  QIROReferenceCount(const QIROReferenceCount&) {}
  QIROReferenceCount& operator=(const QIROReferenceCount&) { return *this; }
  virtual ~QIROReferenceCount() = default;

  virtual void RaiseReference();
  // Deletes the object when the count reaches 0. Lowering a count that is already 0 (the object
  // was never raised, for example a value on the stack) is reported and deletes nothing.
  virtual void LowerReference();
  virtual const char* GetName() const;

  int GetReferenceCount() const { return count_.load(); }

private:
  std::atomic<int> count_{0};
};
