/*
 * Answers the body cache's index lookups through one shared bounds check, so that an index of -1
 * or one equal to the count gives null instead of reading outside the array.
 */
#include "tplgy/QIROTVBodyCache.h"

namespace {
template <class T>
T* entryAt(const QIRODynamicArray<T*>& array, int index) {
  return index >= 0 && index < array.size() ? array[index] : nullptr;
}
}  // namespace

Tv_FaceTag* QIROTVBodyCache::getFaceAt(int index) const { return entryAt(faces_, index); }
Tv_EdgeTag* QIROTVBodyCache::getEdgeAt(int index) const { return entryAt(edges_, index); }
Tv_EdgeTag* QIROTVBodyCache::getWireEdgeAt(int index) const { return entryAt(wireEdges_, index); }
Tv_VertexTag* QIROTVBodyCache::getDotVertexAt(int index) const { return entryAt(dotVertices_, index); }
Tv_LumpTag* QIROTVBodyCache::getLumpAt(int index) const { return entryAt(lumps_, index); }
