/*
 * Keeps a process-wide index from persistent identifiers to live curves and surfaces, and a
 * separate table of points by address. Curves enter from their constructors and leave from their
 * destructors, so the index holds plain pointers and owns none of them. Registered points are
 * owned instead: the table's handle keeps a point alive until it is unregistered. One mutex guards
 * the tables and the identifier counter, and the public methods take it before calling the
 * helpers, which do not lock.
 */
#include "qirogeometry/QIROGeometryRegistry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "qirobase/QIROPoint3DHandle.h"
#include "qirogeometry/Gk_Surface3Handle.h"
#include "qirogeometry/QIROCurve2DHandle.h"
#include "qirogeometry/QIROCurve3DHandle.h"

namespace {
// One number maps to a list because several wrappers may show the same base. New objects go to the
// back, so the list runs from oldest to newest.
template <class T>
using Index = std::map<std::uint32_t, std::vector<T*>>;

struct Registry {
  std::mutex mutex;
  Index<QIROCurve3D> curves3d;
  Index<QIROCurve2D> curves2d;
  Index<Gk_Surface3> surfaces;
  std::map<const void*, QIROPoint3DHandle> points;
  // Counts down from the top: the first numbers handed out are 0xffffffff and 0xfffffffe.
  std::uint32_t nextIdentifier = 0xffffffffu;
};

// Never destroyed: geometry held by static objects of other libraries may leave the index
// after this library's statics are gone.
Registry& registry() {
  // The language runs this initialiser once, even when several threads arrive together.
  static Registry* instance = new Registry;
  return *instance;
}

template <class T>
void addTo(Index<T>& index, T* object, std::uint32_t id) {
  if (id != 0) index[id].push_back(object);
}

template <class T>
void removeFrom(Index<T>& index, T* object, std::uint32_t id) {
  const auto it = index.find(id);
  if (it == index.end()) return;
  std::vector<T*>& objects = it->second;
  const auto found = std::find(objects.begin(), objects.end(), object);
  // Erasing one element keeps the order of the rest, which findIn relies on to prefer the newest.
  if (found != objects.end()) objects.erase(found);
  // An empty list must go, because NewPersistentIdentifier treats the presence of a key as a
  // number in use.
  if (objects.empty()) index.erase(it);
}

template <class T>
T* findIn(const Index<T>& index, std::uint32_t id) {
  const auto found = index.find(id);
  if (found == index.end()) return nullptr;
  // An object whose last handle has gone is being destroyed; it must not be handed out again.
  for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) {
    if ((*it)->GetReferenceCount() > 0) return *it;
  }
  return nullptr;
}
}  // namespace

QIROCurve3DHandle QIROGeometryRegistry::FindCurve3D(std::uint32_t identifier) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // The handle is built before the lock is released, so a destructor's Remove cannot take the
  // mutex between finding the pointer and taking the reference. An unknown number gives a handle
  // over null.
  return QIROCurve3DHandle(findIn(r.curves3d, identifier));
}

QIROCurve2DHandle QIROGeometryRegistry::FindCurve2D(std::uint32_t identifier) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return QIROCurve2DHandle(findIn(r.curves2d, identifier));
}

Gk_Surface3Handle QIROGeometryRegistry::FindSurface3(std::uint32_t identifier) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return Gk_Surface3Handle(findIn(r.surfaces, identifier));
}

void QIROGeometryRegistry::RegisterPoint(const QIROPoint3DHandle& point) {
  if (!point.IsValid()) return;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Keyed by address. The stored handle keeps the point alive, so the address cannot be reused by
  // another point while the entry exists. Registering twice leaves one entry.
  r.points[point.Get()] = point;
}

void QIROGeometryRegistry::UnregisterPoint(const QIROPoint3D* point) {
  // Declared outside the block so that it outlives the lock. If it holds the last reference, the
  // point is destroyed with the mutex free; std::mutex is not recursive, so a call back into the
  // registry from there would otherwise block.
  QIROPoint3DHandle released;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto found = r.points.find(point);
    if (found == r.points.end()) return;
    released = found->second;
    r.points.erase(found);
  }
  // `released` drops the registry's reference outside the lock.
}

QIROPoint3DHandle QIROGeometryRegistry::FindPoint(const void* address) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // The address is compared as a key and not dereferenced, so a stale pointer simply finds
  // nothing.
  const auto found = r.points.find(address);
  return found == r.points.end() ? QIROPoint3DHandle() : found->second;
}

std::uint32_t QIROGeometryRegistry::NewPersistentIdentifier() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Counting down wraps after 2^32 - 1 numbers; a number still carried by a live object is
  // passed over then, so that the index never holds two unrelated objects under one number.
  for (;;) {
    const std::uint32_t id = r.nextIdentifier--;
    // After 0 the unsigned counter wraps to 0xffffffff. 0 itself is skipped because addTo takes it
    // as no number.
    if (id == 0) continue;
    // The three kinds share one counter, so a number must be free in each index.
    if (r.curves3d.count(id) != 0 || r.curves2d.count(id) != 0 || r.surfaces.count(id) != 0) continue;
    return id;
  }
}

void QIROGeometryRegistry::Add(QIROCurve3D* curve, std::uint32_t identifier) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  addTo(r.curves3d, curve, identifier);
}

// Needs the same identifier as the matching Add; with another number the entry would stay behind
// and dangle.
void QIROGeometryRegistry::Remove(QIROCurve3D* curve, std::uint32_t identifier) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  removeFrom(r.curves3d, curve, identifier);
}

void QIROGeometryRegistry::Add(QIROCurve2D* curve, std::uint32_t identifier) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  addTo(r.curves2d, curve, identifier);
}

void QIROGeometryRegistry::Remove(QIROCurve2D* curve, std::uint32_t identifier) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  removeFrom(r.curves2d, curve, identifier);
}

void QIROGeometryRegistry::Add(Gk_Surface3* surface, std::uint32_t identifier) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  addTo(r.surfaces, surface, identifier);
}

void QIROGeometryRegistry::Remove(Gk_Surface3* surface, std::uint32_t identifier) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  removeFrom(r.surfaces, surface, identifier);
}
