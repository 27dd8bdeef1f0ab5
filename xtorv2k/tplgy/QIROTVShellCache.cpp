/*
 * Bounds-checks the face lookup: with three faces, index 3 gives null.
 */
#include "tplgy/QIROTVShellCache.h"

Tv_FaceTag* QIROTVShellCache::getFaceAt(int index) const {
  return index >= 0 && index < faces_.size() ? faces_[index] : nullptr;
}
