// Small edges taken out of a body by collapsing them (Tv_EdgeProcessor::removeEdge): zero-length
// and degenerate edges, pairs of short edges the kernel finds, edges swallowed by the tolerance
// of their vertices, and short straight edges closed on one vertex.
#include "util/tv_edgeutl.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/Gk_Func.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirogeometry/QIROCurveType.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_curvetag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_edgeprocessor.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_detect.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

constexpr int kTaskLevel = 50;

void assertBody(const Tv_BodyTag* body, int line) {
  if (body == nullptr) {
    Gk_ErrMgr::checkAbort();
    Gk_ErrMgr::doAssert("tv_edgeutl", line);
  }
}

void removeEdge(EDGE* edge, bool updateTolerances) {
  Tv_EdgeProcessor::removeEdge(asTag<Tv_EdgeTag>(edge), updateTolerances);
}

// The short edges of a body as a graph over their vertices: per vertex its valence (all its
// edges), the short edges at it and links to the vertices at their other ends. Groups are the
// connected sets of short edges.
class Tv_ShortEdgeGraph {
public:
  explicit Tv_ShortEdgeGraph(int n) : nodes_(static_cast<std::size_t>(n)) {}

  void build(const ENTITY_LIST& vertices, const ENTITY_LIST& shortEdges) {
    std::unordered_map<const VERTEX*, int> position;
    for (int i = 0; i < vertices.count(); ++i) position[static_cast<VERTEX*>(vertices[i])] = i;
    for (int i = 0; i < vertices.count() && static_cast<std::size_t>(i) < nodes_.size(); ++i) {
      VERTEX* v = static_cast<VERTEX*>(vertices[i]);
      Node& node = nodes_[static_cast<std::size_t>(i)];
      ENTITY_LIST edges;
      api_get_edges(v, edges);
      node.valence = edges.count();
      for (int k = 0; k < edges.count(); ++k) {
        EDGE* e = static_cast<EDGE*>(edges[k]);
        if (e == nullptr || shortEdges.lookup(e) < 0) continue;
        VERTEX* other = e->start() == v ? e->end() : (e->end() == v ? e->start() : nullptr);
        if (other == nullptr) continue;
        const auto found = position.find(other);
        // New links go to the head, as the walk below expects.
        if (found != position.end()) node.links.insert(node.links.begin(), found->second);
        node.edges.add(e);
      }
    }
  }

  // Both edges of every group of exactly two short edges whose first vertex has three edges.
  void removeEdgePairs(ENTITY_LIST& result) const {
    std::vector<bool> visited(nodes_.size(), false);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      if (visited[i]) continue;
      ENTITY_LIST group;
      std::vector<int> pending{static_cast<int>(i)};
      visited[i] = true;
      while (!pending.empty()) {
        const Node& node = nodes_[static_cast<std::size_t>(pending.back())];
        pending.pop_back();
        for (int k = 0; k < node.edges.count(); ++k) group.add(node.edges[k]);
        for (auto it = node.links.rbegin(); it != node.links.rend(); ++it) {
          const std::size_t next = static_cast<std::size_t>(*it);
          if (next < visited.size() && !visited[next]) {
            visited[next] = true;
            pending.push_back(*it);
          }
        }
      }
      if (group.count() == 2 && nodes_[i].valence == 3) {
        for (int k = 0; k < group.count(); ++k) result.add(group[k]);
      }
    }
  }

private:
  struct Node {
    int valence = 0;
    ENTITY_LIST edges;
    std::vector<int> links;
  };
  std::vector<Node> nodes_;
};

bool isZeroLengthEdge(EDGE* edge, double t) {
  Tv_EdgeTag* tag = asTag<Tv_EdgeTag>(edge);
  if (tag->getCurve() == nullptr) return false;
  if (Tv_EdgeProcessor::isEdgeCurveDegenerate(tag, t)) return true;
  if (edge->start() == edge->end()) return false;
  const VELposition middle = edge->mid_pos(true);
  const double d = (edge->end_pos() - middle).len() + (middle - edge->start_pos()).len();
  return Gk_Func::equal(std::fabs(d), 0.0, t);
}

}  // namespace

void Tv_PostProcessUtil::removeSmallEdges(double tol, bool zeroLengthOnly) {
  VELCStartTaskEvent::Fire("RemoveSmallEdgesStart", "RemoveSmallEdges", kTaskLevel);
  BODY* body = asEntity<BODY>(body_);
  double sliver = tol;
  if (!xtorv2k::detail::inApiBlock([&] { sliver = determine_sliver_tolerance(body); })) sliver = tol;
  const double t = tol > sliver ? sliver : tol;
  if (zeroLengthOnly) {
    removeZeroLengthEdges(t);
  } else {
    ENTITY_LIST first, shortEdges;
    xtorv2k::detail::inApiBlock([&] {
      api_detect_short_edges(body, first, t, 1, nullptr);
      api_detect_short_edges(body, shortEdges, t, 0, nullptr);
    });
    ENTITY_LIST vertices;
    for (int i = 0; i < shortEdges.count(); ++i) {
      EDGE* e = static_cast<EDGE*>(shortEdges[i]);
      if (e == nullptr) continue;
      if (e->start() != nullptr) vertices.add(e->start());
      if (e->end() != nullptr) vertices.add(e->end());
    }
    ENTITY_LIST pairs;
    {
      Tv_ShortEdgeGraph graph(vertices.count());
      graph.build(vertices, shortEdges);
      graph.removeEdgePairs(pairs);
    }
    for (int i = 0; i < pairs.count(); ++i) {
      if (pairs[i] != nullptr && is_live_entity(pairs[i])) removeEdge(static_cast<EDGE*>(pairs[i]), false);
    }
  }
  QIROEndTaskEvent::Fire(0, "RemoveSmallEdgesEnd", "RemoveSmallEdges", kTaskLevel, true);
}

void Tv_PostProcessUtil::removeZeroLengthEdges(double t) {
  assertBody(body_, 1203);
  for (Tv_EdgeTag* tag : body_->getEdges()) {
    EDGE* edge = asEntity<EDGE>(tag);
    // An earlier collapse may have taken this edge with a face it emptied.
    if (!is_live_entity(edge)) continue;
    if (isZeroLengthEdge(edge, t)) removeEdge(edge, false);
  }
}

void Tv_PostProcessUtil::removeSmallTolerantEdges(bool flag) {
  assertBody(body_, 1264);
  xtorv2k::detail::inApiBlock([&] { Tv_PostProcessUtil(body_).removeSmallTolerantEdgesWorker(flag); });
}

void Tv_PostProcessUtil::removeSmallTolerantEdgesWorker(bool) {
  std::unordered_set<const EDGE*> judged;
  for (Tv_FaceTag* tag : body_->getFaces()) {
    FACE* face = asEntity<FACE>(tag);
    if (!is_live_entity(face)) continue;
    for (LOOP* loop = face->loop(); loop != nullptr; loop = loop->next()) {
      ENTITY_LIST coedges;
      api_get_coedges(loop, coedges);
      if (loop->start() == nullptr || coedges.count() == 1) continue;
      // Walked in the loop's order; after a removal the walk goes on from where it was in the
      // loop as it is now.
      COEDGE* c = loop->start();
      int passed = 0;
      while (c != nullptr) {
        EDGE* e = c->edge();
        COEDGE* next = c->next();
        if (e != nullptr && judged.insert(e).second && isSmallTolerantEdge(e)) {
          removeEdge(e, true);
          if (loop->start() == nullptr) break;
          next = loop->start();
          for (int k = 0; k <= passed && next != nullptr; ++k) next = next->next();
        } else {
          ++passed;
        }
        if (next == nullptr || next == loop->start()) break;
        c = next;
      }
    }
  }
}

void Tv_PostProcessUtil::removeSingleVertexSmallLinearEdge(double tol) {
  assertBody(body_, 1323);
  for (Tv_EdgeTag* tag : body_->getEdges()) {
    EDGE* edge = asEntity<EDGE>(tag);
    if (!is_live_entity(edge)) continue;
    Tv_CurveTag* curve = tag->getCurve();
    if (curve == nullptr || curve->typeId() != QIROCurveType::Line) continue;
    ENTITY_LIST vertices;
    api_get_vertices(edge, vertices);
    if (vertices.count() == 1 && tol > edge->length(true)) removeEdge(edge, false);
  }
}
