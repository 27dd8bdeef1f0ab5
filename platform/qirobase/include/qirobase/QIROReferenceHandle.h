#pragma once
// Base of the framework's handles to reference-counted objects.
#include "qirobase/qirobase_export.h"

class QIROReferenceCount;

// Holding an object raises its count; dropping it (destruction, assignment of another object)
// lowers it, so the last handle deletes the object. An empty handle holds nothing.
class QIROBASE_EXPORT QIROReferenceHandle {
public:
  QIROReferenceHandle() = default;
  explicit QIROReferenceHandle(QIROReferenceCount* object);  // null gives an empty handle
  QIROReferenceHandle(const QIROReferenceHandle& other);
  QIROReferenceHandle(QIROReferenceHandle&& other) noexcept;
  QIROReferenceHandle& operator=(const QIROReferenceHandle& other);
  QIROReferenceHandle& operator=(QIROReferenceHandle&& other) noexcept;
  ~QIROReferenceHandle();

  bool IsValid() const { return object_ != nullptr; }
  QIROReferenceCount* GetObject() const { return object_; }

  // Handles compare by the object they hold (its address); empty handles are equal.
  friend bool operator==(const QIROReferenceHandle& a, const QIROReferenceHandle& b) {
    return a.object_ == b.object_;
  }
  friend bool operator!=(const QIROReferenceHandle& a, const QIROReferenceHandle& b) {
    return a.object_ != b.object_;
  }

private:
  QIROReferenceCount* object_ = nullptr;
};

// A strict order of handles by the address of the held object, for sorted containers.
QIROBASE_EXPORT bool operator<(const QIROReferenceHandle& a, const QIROReferenceHandle& b);
