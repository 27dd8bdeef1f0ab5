#include "topology_walk.h"

#include "core/pointer_index.h"

#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"

namespace veltorv::detail {

namespace {

// Rings and fans are walked once each: an entity met again ends the walk. The table holds no
// allocation per entity, which matters on long wires.
template <class T>
bool seenBefore(PointerIndex& seen, const T* e) {
  return !seen.insert(e, 0);
}

}  // namespace

void ring_coedges(COEDGE* start, std::vector<COEDGE*>& out) {
  PointerIndex seen;
  for (COEDGE* c = start; c != nullptr && !seenBefore(seen, c); c = c->next()) out.push_back(c);
}

void chain_coedges(COEDGE* start, std::vector<COEDGE*>& out) {
  if (start == nullptr) return;
  PointerIndex seen;
  for (COEDGE* c = start; c != nullptr && !seenBefore(seen, c); c = c->next()) out.push_back(c);
  for (COEDGE* c = start->previous(); c != nullptr && !seenBefore(seen, c); c = c->previous()) {
    out.push_back(c);
  }
}

void wire_coedges(const WIRE* wire, std::vector<COEDGE*>& out) {
  if (wire != nullptr) chain_coedges(wire->coedge(), out);
}

void edge_coedges(const EDGE* edge, std::vector<COEDGE*>& out) {
  if (edge == nullptr) return;
  PointerIndex seen;
  for (COEDGE* c = edge->coedge(); c != nullptr && !seenBefore(seen, c); c = c->partner()) {
    out.push_back(c);
  }
}

void vertex_coedges(const VERTEX* vertex, std::vector<COEDGE*>& out) {
  if (vertex == nullptr) return;
  PointerIndex seen;
  std::vector<COEDGE*> work;
  auto push = [&](COEDGE* c) {
    if (c != nullptr && !seenBefore(seen, c)) work.push_back(c);
  };
  for (int i = 0; vertex->edge(i) != nullptr; ++i) {
    std::vector<COEDGE*> ring;
    edge_coedges(vertex->edge(i), ring);
    for (COEDGE* c : ring) push(c);
  }
  // The work list grows while it is read: every coedge found at the vertex leads to its
  // neighbours around it.
  for (std::size_t i = 0; i < work.size(); ++i) {
    COEDGE* c = work[i];
    const bool startsHere = c->start() == vertex;
    const bool endsHere = c->end() == vertex;
    if (!startsHere && !endsHere) continue;
    out.push_back(c);
    push(c->partner());
    if (startsHere) push(c->previous());
    if (endsHere) push(c->next());
  }
}

void vertex_edges(const VERTEX* vertex, std::vector<EDGE*>& out) {
  if (vertex == nullptr) return;
  PointerIndex seen;
  for (int i = 0; vertex->edge(i) != nullptr; ++i) {
    if (!seenBefore(seen, vertex->edge(i))) out.push_back(vertex->edge(i));
  }
  std::vector<COEDGE*> coedges;
  vertex_coedges(vertex, coedges);
  for (COEDGE* c : coedges) {
    if (c->edge() != nullptr && !seenBefore(seen, c->edge())) out.push_back(c->edge());
  }
}

}  // namespace veltorv::detail
