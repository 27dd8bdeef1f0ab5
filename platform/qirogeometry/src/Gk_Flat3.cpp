#include "qirogeometry/Gk_Flat3.h"

#include "qirobase/Gk_ErrMgr.h"

namespace {
QIROPoint3D& scratch() {
  thread_local QIROPoint3D element;
  element = QIROPoint3D();
  return element;
}
}  // namespace

Gk_Flat3::Gk_Flat3(int size)
    : size_(size > 0 ? size : 0),
      elements_(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_)) {}

QIROPoint3D& Gk_Flat3::operator()(int i, int j) {
  if (i >= 0 && j >= 0 && i < size_ && j < size_) {
    return elements_[static_cast<std::size_t>(i) * static_cast<std::size_t>(size_) +
                     static_cast<std::size_t>(j)];
  }
  Gk_ErrMgr::doAssert("Gk_Flat3", __LINE__);
  return scratch();
}

const QIROPoint3D& Gk_Flat3::operator()(int i, int j) const {
  if (i >= 0 && j >= 0 && i < size_ && j < size_) {
    return elements_[static_cast<std::size_t>(i) * static_cast<std::size_t>(size_) +
                     static_cast<std::size_t>(j)];
  }
  Gk_ErrMgr::doAssert("Gk_Flat3", __LINE__);
  return scratch();
}
