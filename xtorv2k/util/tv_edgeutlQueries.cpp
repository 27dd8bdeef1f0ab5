// The read-only questions of the edge utilities: shared entities, connected groups of a graph,
// loop containment and edges swallowed by their tolerant vertices.
#include "util/tv_edgeutl.h"

#include <algorithm>
#include <cmath>

#include "tplgy/tv_tagwalk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/LOOP.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/point_in_loop.h"
#include "veltorv/topology_edit.h"

void getCommonEdgesAndVertices(ENTITY* a, ENTITY* b, ENTITY_LIST& edges, ENTITY_LIST& vertices) {
  if (a == nullptr || b == nullptr) return;
  ENTITY_LIST edgesA, edgesB, verticesA, verticesB;
  api_get_edges(a, edgesA);
  api_get_edges(b, edgesB);
  for (int i = 0; i < edgesA.count(); ++i) {
    if (edgesA[i] != nullptr && edgesB.lookup(edgesA[i]) >= 0) edges.add(edgesA[i]);
  }
  api_get_vertices(a, verticesA);
  api_get_vertices(b, verticesB);
  for (int i = 0; i < verticesA.count(); ++i) {
    if (verticesA[i] != nullptr && verticesB.lookup(verticesA[i]) >= 0) vertices.add(verticesA[i]);
  }
}

void collectConnectedEntities(const Tv_EntityGraph& graph, const Tv_EntityGraphEntry* entry, ENTITY_LIST& out,
                              std::vector<bool>& visited) {
  // Depth first, as the recursion would go, but on a stack of its own so that a long chain of
  // nodes cannot exhaust the call stack.
  std::vector<const Tv_EntityGraphEntry*> pending;
  if (entry != nullptr) pending.push_back(entry);
  const std::size_t nodes = graph.heads.size();
  if (visited.size() < nodes) visited.resize(nodes, false);
  while (!pending.empty()) {
    const Tv_EntityGraphEntry* e = pending.back();
    pending.pop_back();
    const std::size_t n = static_cast<std::size_t>(e->node);
    if (e->node < 0 || n >= nodes || visited[n]) continue;
    visited[n] = true;
    const Tv_EntityGraphEntry* head = graph.heads[n];
    if (head == nullptr) continue;
    if (n < graph.entities.size() && graph.entities[n] != nullptr) out.add(graph.entities[n]);
    std::vector<const Tv_EntityGraphEntry*> neighbours;
    for (const Tv_EntityGraphEntry* link = head->next; link != nullptr; link = link->next) neighbours.push_back(link);
    // Pushed in reverse so that the first neighbour is walked first.
    for (auto it = neighbours.rbegin(); it != neighbours.rend(); ++it) pending.push_back(*it);
  }
}

bool classifyPointInLoop(LOOP* outer, LOOP* inner) {
  if (outer == nullptr || inner == nullptr || inner->start() == nullptr) return true;
  const COEDGE* first = inner->start();
  if (point_in_loop(coedge_start_pos(first), outer) == point_inside_loop) return true;
  if (first->edge() != nullptr && first->edge()->geometry() != nullptr) {
    return point_in_loop(coedge_mid_pos(first), outer) == point_inside_loop;
  }
  return false;
}

namespace {

double vertexTolerance(const VERTEX* v) { return v != nullptr && is_TVERTEX(v) ? v->get_tolerance() : 0.0; }

// The common part of two intervals (not determined when either is; empty when they miss).
VELinterval intersect(const VELinterval& a, const VELinterval& b) {
  if (a.unknown() || b.unknown()) return VELinterval();
  const double inf = HUGE_VAL;
  const double lo = std::max(a.bounded_below() ? a.start_pt() : -inf, b.bounded_below() ? b.start_pt() : -inf);
  const double hi = std::min(a.bounded_above() ? a.end_pt() : inf, b.bounded_above() ? b.end_pt() : inf);
  return VELinterval(lo, hi);
}

}  // namespace

bool isSmallTolerantEdge(EDGE* edge) {
  if (edge == nullptr || edge->geometry() == nullptr) return false;
  const VERTEX* s = edge->start();
  const VERTEX* e = edge->end();
  if (s == nullptr || e == nullptr || s == e) return false;
  const double ts = vertexTolerance(s), te = vertexTolerance(e);
  if (ts == 0.0 && te == 0.0) return false;
  const curve& cu = edge->geometry()->equation();
  // The edge's part of its curve: the curve's range cut to the edge's, in the curve's direction.
  VELinterval domain = edge->param_range();
  if (edge->sense() == REVERSED) domain = -domain;
  const VELinterval range = intersect(domain, cu.param_range());
  const double chord = (e->position() - s->position()).len();
  const double limit = std::max({ts, te, VELresabs});
  const bool straight = cu.type() == straight_type_number;
  auto length = [&] { return range.finite() ? std::fabs(cu.length(range.start_pt(), range.end_pt(), true)) : chord; };
  if (ts > 1.0 && te > 1.0 && (straight ? chord < limit : length() < limit)) return true;
  if (limit > 0.1) return false;
  return chord < limit && (straight || length() < limit);
}

bool isEdgeWithinVertexTolerance(Tv_EdgeTag* edge) {
  return isSmallTolerantEdge(xtorv2k::detail::asEntity<EDGE>(edge));
}
