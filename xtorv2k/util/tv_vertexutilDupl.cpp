// Duplicate-vertex removal of the vertex utility: exact duplicates replaced, near duplicates with
// a tolerant partner replaced or recentred with a short edge between them collapsed.
#include "util/tv_vertexutil.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "tplgy/tv_vertextag.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/QIROTvMisc.h"
#include "util/tv_edgeprocessor.h"
#include "util/tv_kernelblock.h"
#include "util/tv_surfutl.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/LOOP.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/entity_registry.h"
#include "veltorv/topology_edit.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

constexpr int kTaskLevel = 50;
// These limits choose the treatment in remEntityDuplVerticesByChangeVertGeom. A gap above 0.01 or
// a tolerance above 0.05 calls for recentring first, while a gap of up to 1e-4 inside the
// tolerance is closed by replacement alone.
constexpr double kLargeDistance = 0.01;
constexpr double kLargeTolerance = 0.05;
constexpr double kMovedEnough = 1e-4;

bool tolerant(const VERTEX* v) { return v != nullptr && is_TVERTEX(v); }
double ownTolerance(const VERTEX* v) { return tolerant(v) ? v->get_tolerance() : VELresabs; }

std::vector<EDGE*> edgesAt(VERTEX* v) {
  std::vector<EDGE*> out;
  QIRODynamicArray<Tv_EdgeTag*> tags = asTag<Tv_VertexTag>(v)->getEdges();
  for (Tv_EdgeTag* t : tags) out.push_back(asEntity<EDGE>(t));
  return out;
}

// The centre of the edge ends at the vertex and their mean distance from it; true when that
// mean exceeds VELresabs (the edges end off the vertex).
bool averageEdgeEndsAtVertex(VERTEX* v, VELposition& centre, double& meanDistance) {
  ENTITY_LIST coedges;
  sg_q_coedges_around_vertex(v, &coedges);
  const VELposition at = v->position();
  VELvector sum;
  double distances = 0.0;
  int n = 0;
  auto plainEnd = [&](const EDGE* e) {
    const bool atStart = e->start() == v;
    if (e->geometry() == nullptr) return atStart ? e->start_pos() : e->end_pos();
    const double param = atStart ? e->start_param() : e->end_param();
    return e->geometry()->equation().eval_position(e->curve_param(param));
  };
  for (int i = 0; i < coedges.count(); ++i) {
    const COEDGE* c = static_cast<COEDGE*>(coedges[i]);
    if (c == nullptr || c->edge() == nullptr) continue;
    const EDGE* e = c->edge();
    VELposition p1;
    if (!is_TEDGE(e)) {
      p1 = plainEnd(e);
    } else if (e->start() == v) {
      p1 = c->sense() == REVERSED ? c->end_pos() : c->start_pos();
    } else {
      p1 = c->sense() == REVERSED ? c->start_pos() : c->end_pos();
    }
    // A tolerant edge has a curve of its own besides the ends its coedges give, so the coedge it
    // names adds the end on that curve as its second point. Otherwise p1 counts twice, which gives
    // each coedge the same weight.
    const VELposition p2 = is_TEDGE(e) && e->coedge() == c ? plainEnd(e) : p1;
    for (const VELposition& p : {p1, p2}) {
      sum += VELvector(p.x(), p.y(), p.z());
      distances += (p - at).len();
      ++n;
    }
  }
  // Without a coedge end there is nothing to average; centre is then only a default position, and
  // the false result tells the caller not to use it.
  if (n == 0) {
    centre = VELposition();
    meanDistance = 0.0;
    return false;
  }
  // For ends at x = 0.001 and x = 0.003 and the vertex at 0, the centre lies at 0.002 and the mean
  // distance is 0.002.
  centre = VELposition(sum / n);
  meanDistance = distances / n;
  return meanDistance > VELresabs;
}

// Collapses the edge between the two vertices onto the kept one.
void collapseEdgeToVertex(VERTEX* removed, VERTEX* kept, EDGE* e) {
  if (removed == nullptr || kept == nullptr || e == nullptr) return;
  const std::vector<EDGE*> before = edgesAt(removed);
  bool facesMeet = false;
  Tv_EdgeProcessor::replaceVertex(removed, kept, e, &facesMeet);
  COEDGE* first = e->coedge();
  EDGE* follower = first != nullptr && first->next() != nullptr ? first->next()->edge() : nullptr;
  // e may have stood for its group at kept, and the next edge round the loop then takes its place.
  // That edge is read beforehand, because the coedges are unlinked and lost below.
  if (Tv_EdgeProcessor::removeEdgeGroup(kept, e) && follower != nullptr && follower != e) kept->add_edge(follower);
  // The partners are gathered before the first is lost, since losing one would break the chain
  // being walked. Each is then cut out of its loop, and a loop that started at it starts at the
  // next one.
  std::vector<COEDGE*> ring;
  xtorv2k::detail::walkChain(first, [](COEDGE* c) { return c->partner(); }, [&](COEDGE* c) {
    ring.push_back(c);
    return true;
  });
  for (COEDGE* c : ring) {
    COEDGE* next = c->next();
    COEDGE* previous = c->previous();
    if (ENTITY* owner = c->owner(); owner != nullptr && is_LOOP(owner) && static_cast<LOOP*>(owner)->start() == c) {
      static_cast<LOOP*>(owner)->set_start(next != c ? next : nullptr, true);
    }
    if (next != nullptr && next != c) next->set_previous(previous != c ? previous : nullptr, 0, true);
    if (previous != nullptr && previous != c) previous->set_next(next != c ? next : nullptr, 0, true);
    c->lose();
  }
  // Edges that came from removed may belong to groups that kept does not refer to. Each is tested
  // against the references and added only when none covers it, so that a group is not listed
  // twice.
  if (facesMeet) {
    for (EDGE* other : before) {
      if (other == e || !is_live_entity(other)) continue;
      bool held = false;
      for (int k = 0; kept->edge(k) != nullptr && !held; ++k) {
        held = Tv_EdgeProcessor::sameEdgeGroup(kept, other, kept->edge(k));
      }
      if (!held) kept->add_edge(other);
    }
  }
  // Losing the last coedge may already have taken e with it. If not, the reference goes first, so
  // that kept does not point to a lost edge.
  if (is_live_entity(e)) {
    kept->delete_edge(e);
    e->lose();
  }
  update_vertex_tolerance(kept, false);
}

// Collapses the one short edge the two vertices share, when it is within their tolerances and
// shorter than every other edge at either vertex.
bool collapseShortCommonEdge(VERTEX* removed, VERTEX* kept) {
  if (removed == nullptr || kept == nullptr || removed == kept) return false;
  ENTITY_LIST atRemoved, atKept, common;
  api_get_edges(removed, atRemoved);
  api_get_edges(kept, atKept);
  for (int i = 0; i < atRemoved.count(); ++i) {
    if (atRemoved[i] != nullptr && atKept.lookup(atRemoved[i]) >= 0) common.add(atRemoved[i]);
  }
  // With several edges between the vertices, collapsing one would leave the others closed on kept.
  if (common.iteration_count() != 1) return false;
  EDGE* e = static_cast<EDGE*>(common[0]);
  if (e == nullptr) return false;
  // With tolerances 0.02 and 0.005, an edge of length 0.015 passes and one of 0.03 does not. A
  // vertex where e is the only edge also stops the collapse, as isShortestEdge then has nothing to
  // compare.
  if (e->length(true) > std::max(removed->get_tolerance(), kept->get_tolerance())) return false;
  if (!Tv_SurfApproxUtil::isShortestEdge(atRemoved, e) || !Tv_SurfApproxUtil::isShortestEdge(atKept, e)) return false;
  collapseEdgeToVertex(removed, kept, e);
  return true;
}

// What the caller has to act on: apart means that the pair is out of tolerance after recentring
// and keeps its new points; collapsed means that the edge and the vertex given by removed are
// gone; marked means that both are back at their old points and one may still be replaced.
struct Recentring {
  bool apart = false;
  bool collapsed = false;
  bool marked = false;
  int removed = 0;  // 1 for a, 2 for b
};

// Moves the tolerant vertices to the centres of their edge ends as a test of whether the pair
// still belongs together, then puts them back and collapses the short edge from the original
// points.
Recentring recentreAndCollapse(VERTEX* a, VERTEX* b, bool aTolerant, bool bTolerant) {
  Recentring r;
  const VELposition savedA = a->position(), savedB = b->position();
  const double savedTolA = a->get_tolerance(), savedTolB = b->get_tolerance();
  for (VERTEX* v : {a, b}) {
    if (!tolerant(v) || v->geometry() == nullptr) continue;
    VELposition centre;
    double mean = 0.0;
    if (averageEdgeEndsAtVertex(v, centre, mean)) {
      v->geometry()->set_coords(centre);
      update_vertex_tolerance(v, false);
    }
  }
  // Read while the vertices are at their centres: these tolerances decide whether the pair is
  // close enough and, after the restore, which vertex is kept.
  const double tolA = ownTolerance(a), tolB = ownTolerance(b);
  if ((a->position() - b->position()).len() > std::max(tolA, tolB)) {
    r.apart = true;
    return r;
  }
  // Back where they were, with the tolerances that belong there: a tolerance worked out at the
  // centre need not cover the vertex at its own point.
  auto restore = [&] {
    if (b->geometry() != nullptr) b->geometry()->set_coords(savedB);
    if (a->geometry() != nullptr) a->geometry()->set_coords(savedA);
    if (tolerant(b)) static_cast<TVERTEX*>(b)->set_tolerance(savedTolB);
    if (tolerant(a)) static_cast<TVERTEX*>(a)->set_tolerance(savedTolA);
  };
  restore();
  // A tolerant vertex is kept before a plain one, and of two tolerant ones the larger tolerance
  // wins: 0.03 for a and 0.01 for b keeps a and sets removed to 2. Equal tolerances keep neither,
  // so the pair ends up marked.
  const bool keepA = aTolerant && (!bTolerant || tolA > tolB);
  const bool keepB = bTolerant && (!aTolerant || tolB > tolA);
  if (keepA && collapseShortCommonEdge(b, a)) {
    r.collapsed = true;
    r.removed = 2;
  } else if (keepB && collapseShortCommonEdge(a, b)) {
    r.collapsed = true;
    r.removed = 1;
  }
  if (!r.collapsed) {
    r.marked = true;
    restore();
  }
  return r;
}

}  // namespace

int Tv_VertexUtil::BelongToSameLoop(VERTEX* a, VERTEX* b, LOOP*& loop) {
  if (a == nullptr || b == nullptr) return 0;
  ENTITY_LIST loopsA, loopsB;
  loops_around_vertex(a, &loopsA);
  loops_around_vertex(b, &loopsB);
  for (int i = 0; i < loopsA.count(); ++i) {
    if (loopsA[i] != nullptr && loopsB.lookup(loopsA[i]) >= 0) {
      loop = static_cast<LOOP*>(loopsA[i]);
      return 1;
    }
  }
  return 0;
}

int Tv_VertexUtil::HaveCommonEdge(VERTEX* a, VERTEX* b) {
  if (a == nullptr || b == nullptr) return 0;
  const std::vector<EDGE*> atA = edgesAt(a), atB = edgesAt(b);
  for (EDGE* e : atA) {
    if (std::find(atB.begin(), atB.end(), e) != atB.end()) return 1;
  }
  return 0;
}

// Gives 1 for two vertices of one loop without an edge between them, such as opposite corners of a
// four-sided face, where a merge would make the loop touch itself. Neighbouring corners give 0.
int Tv_VertexUtil::WillReplacementLeadToNMVer(VERTEX* a, VERTEX* b) {
  LOOP* loop = nullptr;
  return BelongToSameLoop(a, b, loop) == 1 && HaveCommonEdge(a, b) == 0 ? 1 : 0;
}

void Tv_VertexUtil::replaceVtxByAdjacentVtx(VERTEX* removed, VERTEX* kept, bool keptTolerant,
                                             QIRODynamicArray<ENTITY*>& vertices, int keptIndex) {
  if (removed != nullptr && kept != nullptr) replaceVertex(removed, kept, removed->edge(0));
  if (kept == nullptr) return;
  // A plain kept vertex is itself replaced by a tolerant one, so its slot takes the new pointer.
  // On failure the slot becomes null, and the caller's loops pass over it.
  if (!keptTolerant) {
    TVERTEX* made = nullptr;
    const bool done = xtorv2k::detail::inLoggingBlock([&] { check_outcome(api_replace_vertex_with_tvertex(kept, made)); });
    vertices[keptIndex] = done ? made : nullptr;
    if (done) fireVertexReplacedEvent(kept, made);
  } else {
    update_vertex_tolerance(kept, false);
  }
}

// Each vertex goes to the first later one that coincides with it. Of three at one place, the first
// is replaced by the second and the second by the third, so the last remains.
void Tv_VertexUtil::remEntityDuplVerticesByReplaceVert(ENTITY* entity) {
  ENTITY_LIST vertices;
  api_get_vertices(entity, vertices);
  const int n = vertices.count();
  for (int i = 0; i < n; ++i) {
    VERTEX* vi = static_cast<VERTEX*>(vertices[i]);
    if (vi == nullptr || !is_live_entity(vi)) continue;
    for (int j = i + 1; j < n; ++j) {
      VERTEX* vj = static_cast<VERTEX*>(vertices[j]);
      if (vj == nullptr || vj == vi || !is_live_entity(vj)) continue;
      if (!((vi->position() - vj->position()).len() < VELresabs)) continue;
      replaceVertex(vi, vj, vi->edge(0));
      break;
    }
  }
  ENTITY_LIST edges;
  api_get_edges(entity, edges);
  for (int i = 0; i < edges.count(); ++i) checkAndFixEdgeGroup(static_cast<EDGE*>(edges[i]));
}

void Tv_VertexUtil::remEntityDuplVerticesByChangeVertGeom(ENTITY* entity) {
  ENTITY_LIST loops;
  api_get_loops(entity, loops);
  // Overlapping edges go first because merging them loses vertices, and the list made below must
  // not hold those.
  for (int i = 0; i < loops.count(); ++i) FixOverlappingEdges(static_cast<LOOP*>(loops[i]));
  ENTITY_LIST list;
  api_get_vertices(entity, list);
  if (list.iteration_count() == 0) return;
  double maxTol = VELresabs;
  QIROTvVertexDistance* sorted = sortVerticesByDistance(list, maxTol);
  if (sorted == nullptr) return;
  const int n = list.iteration_count();
  const bool changeGeom = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::ChangeVertexGeom);
  QIRODynamicArray<ENTITY*> vertices;
  // Runs parallel to vertices; an entry is cleared when its vertex is gone or needs no more
  // treatment. Pointers are read through vertexAt each time, as a replacement can change a slot
  // during the loop.
  std::vector<char> active(static_cast<std::size_t>(n), 1);
  for (int k = 0; k < n; ++k) vertices.append(sorted[k].vertex);
  auto vertexAt = [&](int k) { return static_cast<VERTEX*>(vertices[k]); };
  for (int i = 0; i < n; ++i) {
    if (vertexAt(i) == nullptr || !active[static_cast<std::size_t>(i)] || vertexAt(i)->geometry() == nullptr) continue;
    for (int j = i + 1; j < n; ++j) {
      VERTEX* vi = vertexAt(i);
      VERTEX* vj = vertexAt(j);
      if (vj == nullptr || vj == vi) continue;
      if (vi == nullptr || vi->geometry() == nullptr) break;
      if (!active[static_cast<std::size_t>(j)]) continue;
      const double d2 = (vi->position() - vj->position()).len_sq();
      if (!(d2 < maxTol * maxTol)) {
        // Sorted by distance from one reference vertex: once the reference distances differ by
        // maxTol, no later vertex can be within maxTol (triangle inequality).
        const double delta = std::sqrt(sorted[j].distanceSquared) - std::sqrt(sorted[i].distanceSquared);
        // With reference distances of 5.00 and 5.02 and a maxTol of 0.01 the search for i ends.
        // With 5.00 and 5.005 it goes on, since a later vertex may still be near.
        if (delta >= maxTol) break;
        continue;
      }
      const bool ti = tolerant(vi), tj = tolerant(vj);
      const double d = std::sqrt(d2);
      const double tol = std::max(ownTolerance(vi), ownTolerance(vj));
      bool replace = false;
      bool done = false;
      if (d < VELresabs) {
        replace = true;
      } else if (d > kLargeDistance || tol > kLargeTolerance) {
        // A gap of 0.03 under a tolerance of 0.04 comes this far. The pair is left alone when the
        // option is off, when neither vertex is tolerant or when the gap is not covered.
        if (!changeGeom || !(ti || tj) || !(d < tol)) continue;
        const Recentring r = recentreAndCollapse(vi, vj, ti, tj);
        if (r.removed == 1) active[static_cast<std::size_t>(i)] = 0;
        if (r.removed == 2) active[static_cast<std::size_t>(j)] = 0;
        if (r.apart) continue;
        if (r.collapsed) break;
        if (!r.marked) continue;
        // Without a collapse, the pair is merged only if the option allows it or the loop would
        // not touch itself. If it is not merged, done still ends the search for i.
        replace = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::AllowNonManiVertex) || WillReplacementLeadToNMVer(vi, vj) == 0;
        done = true;
      } else {
        if (!(ti || tj) || !(d < tol)) continue;
        // A gap of 0.00005 is closed by replacement at once. With the option on, one of 0.0005 is
        // recentred first and replaced only if it comes back marked.
        if (!changeGeom || d <= kMovedEnough) {
          replace = true;
        } else {
          const Recentring r = recentreAndCollapse(vi, vj, ti, tj);
          if (r.removed == 1) active[static_cast<std::size_t>(i)] = 0;
          if (r.removed == 2) active[static_cast<std::size_t>(j)] = 0;
          if (r.collapsed) break;
          if (r.apart || !r.marked) continue;
          replace = true;
        }
      }
      if (replace) {
        // When just one of the two is tolerant, the plain vertex is kept and made tolerant. Both
        // entries are then cleared; only a vj that was tolerant before stays active and can be
        // matched again in its own turn.
        if (tj && !ti) {
          replaceVtxByAdjacentVtx(vj, vi, false, vertices, i);
          active[static_cast<std::size_t>(i)] = 0;
          active[static_cast<std::size_t>(j)] = 0;
        } else {
          replaceVtxByAdjacentVtx(vi, vj, tj, vertices, j);
          active[static_cast<std::size_t>(i)] = 0;
          if (!tj) active[static_cast<std::size_t>(j)] = 0;
        }
        break;
      }
      if (done) break;
    }
  }
  ENTITY_LIST edges;
  api_get_edges(body_, edges);
  for (int k = 0; k < edges.count(); ++k) checkAndFixEdgeGroup(static_cast<EDGE*>(edges[k]));
  // The sorted array belongs to this method, so a return added between the sort and this line
  // would leak it.
  delete[] sorted;
}

void Tv_VertexUtil::remDuplVerticesByReplaceVert() {
  ENTITY_LIST shells;
  if (!api_get_shells(body_, shells).ok()) return;
  if (shells.iteration_count() == 0) {
    remEntityDuplVerticesByReplaceVert(body_);
    return;
  }
  for (int i = 0; i < shells.count(); ++i) {
    if (shells[i] != nullptr) remEntityDuplVerticesByReplaceVert(shells[i]);
  }
}

void Tv_VertexUtil::remDuplVerticesByChangeVertGeom() {
  ENTITY_LIST shells;
  if (!api_get_shells(body_, shells).ok()) return;
  // Fired after the shells are known, so that the early return above does not leave a started task
  // without its end.
  VELCStartTaskEvent::Fire("RemDuplVerticesByChangeVertGeomStart", "RemoveDuplicateVertices", kTaskLevel);
  if (shells.iteration_count() == 0) {
    remEntityDuplVerticesByChangeVertGeom(body_);
  } else {
    for (int i = 0; i < shells.count(); ++i) {
      if (shells[i] != nullptr) remEntityDuplVerticesByChangeVertGeom(shells[i]);
    }
  }
  QIROEndTaskEvent::Fire(0, "RemDuplVerticesByChangeVertGeomEnd", "RemoveDuplicateVertices", kTaskLevel, true);
}
