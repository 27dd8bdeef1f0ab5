/*
 * Implements a smart pointer over QIROReferenceCount: each non-null handle owns one reference.
 * Copying raises the count, moving transfers the reference without touching it, and destruction
 * lowers it. Null handles are valid throughout.
 */
#include "qirobase/QIROReferenceHandle.h"

#include <functional>
#include <utility>

#include "qirobase/QIROReferenceCount.h"

QIROReferenceHandle::QIROReferenceHandle(QIROReferenceCount* object) : object_(object) {
  if (object_) object_->RaiseReference();
}

QIROReferenceHandle::QIROReferenceHandle(const QIROReferenceHandle& other)
    : object_(other.object_) {
  if (object_) object_->RaiseReference();
}

QIROReferenceHandle::QIROReferenceHandle(QIROReferenceHandle&& other) noexcept
    : object_(std::exchange(other.object_, nullptr)) {}

QIROReferenceHandle& QIROReferenceHandle::operator=(const QIROReferenceHandle& other) {
  // Raise first: the old object may be the only holder of the new one.
  if (other.object_) other.object_->RaiseReference();
  // The new pointer is in place before the old object is lowered, so a destructor triggered by
  // that call finds this handle already updated. Self-assignment raises and lowers once, for no
  // net change.
  QIROReferenceCount* old = std::exchange(object_, other.object_);
  if (old) old->LowerReference();
  return *this;
}

QIROReferenceHandle& QIROReferenceHandle::operator=(QIROReferenceHandle&& other) noexcept {
  // Moving a handle onto itself leaves it unchanged.
  if (this != &other) {
    QIROReferenceCount* old = std::exchange(object_, std::exchange(other.object_, nullptr));
    if (old) old->LowerReference();
  }
  return *this;
}

QIROReferenceHandle::~QIROReferenceHandle() {
  if (object_) object_->LowerReference();
}

bool operator<(const QIROReferenceHandle& a, const QIROReferenceHandle& b) {
  // std::less gives a total order even for unrelated objects, which the built-in comparison does
  // not guarantee; handles order by address, not by content.
  return std::less<const QIROReferenceCount*>()(a.GetObject(), b.GetObject());
}
