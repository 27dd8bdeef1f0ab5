/*
 * Both listings go through one template, which hands a kernel lister an ENTITY_LIST and copies the
 * result into a typed vector.
 */
#include "support/kernel/KernelLists.h"

#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/api_topology.h"

namespace xtorv::test {

namespace {

template <class T>
std::vector<T*> listed(outcome (*lister)(ENTITY*, ENTITY_LIST&), ENTITY* entity) {
  ENTITY_LIST list;
  lister(entity, list);
  std::vector<T*> out;
  for (int i = 0; i < list.count(); ++i) {
    // The cast is unchecked, so T must be the type the lister collects. Null entries are dropped.
    if (list[i] != nullptr) out.push_back(static_cast<T*>(list[i]));
  }
  return out;
}

}  // namespace

std::vector<EDGE*> listedEdges(ENTITY* entity) { return listed<EDGE>(api_get_edges, entity); }

std::vector<FACE*> listedFaces(ENTITY* entity) { return listed<FACE>(api_get_faces, entity); }

}  // namespace xtorv::test
