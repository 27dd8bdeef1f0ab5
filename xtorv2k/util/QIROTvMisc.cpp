#include "util/QIROTvMisc.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "qirobase/QIROUnit.h"
#include "qirobase/QIROUnitValue.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FileInfo.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"

namespace {

// Quicksort by squared distance on the m entries from a: the first entry is the pivot; the
// right part is taken by the loop rather than by a second recursion, so the depth stays with
// the left parts.
void sortByDistance(QIROTvVertexDistance* entries, int a, int m) {
  while (m > 1) {
    const double pivot = entries[a].distanceSquared;
    int left = a;
    int right = a + m - 1;
    for (;;) {
      while (left < right && entries[left].distanceSquared <= pivot) ++left;
      while (right > a && entries[right].distanceSquared > pivot) --right;
      if (left >= right) break;
      std::swap(entries[left], entries[right]);
    }
    std::swap(entries[a], entries[right]);
    const int k = right - a;
    if (k > 1) sortByDistance(entries, a, k);
    if (k >= m - 2) return;
    a += k + 1;
    m -= k + 1;
  }
}

}  // namespace

VELIResult DeleteEntityListProperly(ENTITY_LIST& list) {
  ENTITY_LIST doomed;
  list.init();
  for (ENTITY* e = list.next(); e != nullptr; e = list.next()) {
    if (live_entity(e) != nullptr && !is_VELGROUP(e)) doomed.add(e, true);
  }
  api_del_entity_list(doomed);
  return 0;
}

void setTorvReadFileUnit() {
  const FileInfo* info = save_info();
  const double units = info != nullptr ? info->units() : -1.0;
  if (units < 0.0) {
    QIROUnitValue::SetReadUnit(QIROUnitModel);
    return;
  }
  QIROUnit unit = QIROUnitNone;
  if (GetQIROUnit(units * 0.001, unit) == 0) {
    QIROUnitValue::SetReadUnit(unit);
  } else {
    QIROUnitValue::SetReadUnit(QIROUnitNone);
  }
}

QIROTvVertexDistance* sortVerticesByDistance(const ENTITY_LIST& vertices, double& maxTolerance) {
  const int n = vertices.iteration_count();
  if (n == 0) return nullptr;
  std::vector<VERTEX*> listed;
  vertices.init();
  for (ENTITY* e = vertices.next(); e != nullptr; e = vertices.next()) {
    if (live_entity(e) == nullptr || !is_VERTEX(e)) return nullptr;
    listed.push_back(static_cast<VERTEX*>(e));
  }
  QIROTvVertexDistance* entries = new QIROTvVertexDistance[static_cast<std::size_t>(n)];
  if (entries == nullptr) return nullptr;
  double largest = VELresabs;
  const VELposition reference = listed.front()->position();
  for (int i = 0; i < n; ++i) {
    entries[i].vertex = listed[static_cast<std::size_t>(i)];
    entries[i].distanceSquared = (entries[i].vertex->position() - reference).len_sq();
    largest = std::max(largest, entries[i].vertex->get_tolerance());
  }
  maxTolerance = largest;
  // The first vertex would be the pivot of a sorted-looking list at every step; the middle one
  // splits it better.
  std::swap(entries[0], entries[n / 2]);
  sortByDistance(entries, 0, n);
  return entries;
}

double maxVertexTolerance(const VERTEX* first, const VERTEX* second) {
  double largest = VELresabs;
  if (first != nullptr) largest = std::max(largest, first->get_tolerance());
  if (second != nullptr) largest = std::max(largest, second->get_tolerance());
  return largest;
}
