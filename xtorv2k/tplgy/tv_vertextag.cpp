/*
 * Finds the coedges, edges and faces around a vertex by following coedge links. The edge and face
 * queries first collect the incident coedges in one hash set, then map them to edges or faces
 * through a second set, which drops repeats. A separate walk over the kernel entities gathers
 * edges straight into a caller's list.
 */
#include "tplgy/tv_vertextag.h"

#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VERTEX.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

template <class T>
QIRODynamicArray<T> inSlotOrder(const QIROHashList<T>& set) {
  QIRODynamicArray<T> items;
  for (int slot = 0; slot < set.capacity(); ++slot) {
    if (set.isUsed(slot)) items.append(set.keyAt(slot));
  }
  return items;
}

}  // namespace

VERTEX* Tv_VertexTag::getDef() const { return asEntity<VERTEX>(this); }

void Tv_VertexTag::reachable(Tv_CoedgeTag* c, ENTITY_LIST& edges) const {
  COEDGE* start = asEntity<COEDGE>(c);
  if (xtorv2k::detail::isNullTag(this) || start == nullptr) return;
  const VERTEX* vertex = getDef();
  edges.add(start->edge());
  // The work list skips coedges it holds already, so the walk ends.
  ENTITY_LIST work;
  work.add(start);
  // count() is read again on each pass, so coedges added in the body get their own turn.
  for (int i = 0; i < work.count(); ++i) {
    COEDGE* x = static_cast<COEDGE*>(work[i]);
    if (x == nullptr) continue;
    edges.add(x->edge());
    work.add(x->partner());
    if (x->start() == vertex) work.add(x->previous());
    if (x->end() == vertex) work.add(x->next());
  }
}

void Tv_VertexTag::fetchCoedgeGroup(Tv_CoedgeTag* c, QIROHashList<Tv_CoedgeTag*>& group) const {
  if (xtorv2k::detail::isNullTag(this) || c == nullptr) return;
  const Tv_VertexTag* self = this;
  // c is added and expanded without a test that it touches this vertex, even when group holds it
  // already.
  group.insert(c);
  QIRODynamicArray<Tv_CoedgeTag*> stack;
  stack.append(c);
  while (!stack.isEmpty()) {
    Tv_CoedgeTag* x = stack[stack.size() - 1];
    stack.removeAt(stack.size() - 1);
    Tv_CoedgeTag* neighbours[3] = {x->getNext(), x->getPrevious(), x->getPartner()};
    for (Tv_CoedgeTag* n : neighbours) {
      if (n == nullptr) continue;
      // Insertion doubles as the visited mark: a coedge that both starts and ends here is pushed
      // by the first test and refused by the second.
      if (n->startVertex() == self && group.insert(n)) stack.append(n);
      if (n->endVertex() == self && group.insert(n)) stack.append(n);
    }
  }
}

void Tv_VertexTag::fetchIncidentCoedgeList(QIROHashList<Tv_CoedgeTag*>& group) const {
  if (xtorv2k::detail::isNullTag(this)) return;
  const VERTEX* vertex = getDef();
  // Each edge reference seeds its own walk, since the links from one edge need not lead to the
  // others. The first null ends the list.
  for (int i = 0; vertex->edge(i) != nullptr; ++i) {
    COEDGE* first = vertex->edge(i)->coedge();
    if (first != nullptr) fetchCoedgeGroup(asTag<Tv_CoedgeTag>(first), group);
  }
}

QIRODynamicArray<Tv_EdgeTag*> Tv_VertexTag::getEdges() const {
  QIROHashList<Tv_CoedgeTag*> coedges;
  fetchIncidentCoedgeList(coedges);
  QIROHashList<Tv_EdgeTag*> edges;
  for (Tv_CoedgeTag* c : inSlotOrder(coedges)) {
    if (c->getEdge() != nullptr) edges.insert(c->getEdge());
  }
  return inSlotOrder(edges);
}

int Tv_VertexTag::getNumberOfEdges() const { return getEdges().size(); }

Tv_EdgeTag* Tv_VertexTag::getEdgeAt(int index) const {
  if (index < 0) return nullptr;
  // Asking for the count and then for each index repeats the walk: 4 edges cost 5 walks.
  const QIRODynamicArray<Tv_EdgeTag*> edges = getEdges();
  return index < edges.size() ? edges[index] : nullptr;
}

QIRODynamicArray<Tv_FaceTag*> Tv_VertexTag::getFaces() const {
  QIROHashList<Tv_CoedgeTag*> coedges;
  fetchIncidentCoedgeList(coedges);
  QIROHashList<Tv_FaceTag*> faces;
  for (Tv_CoedgeTag* c : inSlotOrder(coedges)) {
    if (c->getFace() != nullptr) faces.insert(c->getFace());
  }
  return inSlotOrder(faces);
}
