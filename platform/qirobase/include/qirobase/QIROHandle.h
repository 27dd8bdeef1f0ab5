#pragma once
// A typed handle: QIROReferenceHandle with access to the held object as a T.
#include <type_traits>

#include "qirobase/QIROReferenceCount.h"
#include "qirobase/QIROReferenceHandle.h"

template <class T>
class QIROHandle : public QIROReferenceHandle {
public:
  QIROHandle() = default;
  explicit QIROHandle(T* object) : QIROReferenceHandle(object) {
    static_assert(std::is_base_of_v<QIROReferenceCount, T>, "T must be reference counted");
  }

  T* Get() const { return static_cast<T*>(GetObject()); }
  // The held object; only for a valid handle.
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  operator T*() const { return Get(); }  // NOLINT: handles stand for their object
};
