/*
 * Sizes a square grid of points, empty for a negative size.
 */
#include "qirogeometry/Gk_Flat3.h"

#include "qirobase/Gk_ErrMgr.h"

Gk_Flat3::Gk_Flat3(int size)
    : size_(size > 0 ? size : 0),
      elements_(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_)) {}

QIROPoint3D& Gk_Flat3::outside() {
  Gk_ErrMgr::doAssert("Gk_Flat3", __LINE__);
  // One scratch element per thread, reset on each call, so writes do not last.
  thread_local QIROPoint3D element;
  element = QIROPoint3D();
  return element;
}
