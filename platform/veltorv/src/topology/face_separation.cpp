#include "topology/face_separation.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ops/ops_errors.h"
#include "topology/topology_walk.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/SHELL.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/error_system.h"

namespace veltorv::detail {

// A copy of a vertex for the faces that leave: same point position, same tolerance.
VERTEX* split_vertex(VERTEX* v) {
  APOINT* point = allocated(new APOINT(v->position()));
  VERTEX* copy = is_TVERTEX(v) ? allocated(new TVERTEX(point, v->get_tolerance())) : allocated(new VERTEX(point));
  notify_split(v, copy);
  return copy;
}

// Gives the leaving faces edges and vertices of their own where they share them with faces that
// stay behind.
void separate_faces(const std::vector<FACE*>& leaving) {
  // In loop order, so that what is made comes out the same way every time.
  std::vector<COEDGE*> leavingOrder;
  std::unordered_set<const COEDGE*> leavingCoedges;
  for (FACE* f : leaving) {
    std::unordered_set<const void*> seen;
    for (LOOP* l = f->loop(); l != nullptr && seen.insert(l).second; l = l->next()) {
      std::vector<COEDGE*> ring;
      ring_coedges(l->start(), ring);
      for (COEDGE* c : ring) {
        if (leavingCoedges.insert(c).second) leavingOrder.push_back(c);
      }
    }
  }
  // Edges first: an edge used on both sides is split; the leaving coedges take the new one.
  std::vector<EDGE*> leavingEdges;
  std::unordered_set<const EDGE*> edgeSeen;
  // The vertices of the edges that stay after a split, with one such edge each: a vertex that
  // lists only edges that leave (one edge per fan is enough for it) is shared all the same.
  std::unordered_map<VERTEX*, EDGE*> stayingAt;
  for (const COEDGE* c : leavingOrder) {
    EDGE* e = c->edge();
    if (e == nullptr || !edgeSeen.insert(e).second) continue;
    std::vector<COEDGE*> ring;
    edge_coedges(e, ring);
    std::vector<COEDGE*> going;
    std::vector<COEDGE*> staying;
    for (COEDGE* r : ring) (leavingCoedges.count(r) != 0 ? going : staying).push_back(r);
    if (staying.empty()) {
      leavingEdges.push_back(e);
      continue;
    }
    const VELinterval range = e->param_range();
    EDGE* copy = is_TEDGE(e) ? allocated(new TEDGE(e->start(), e->end(), e->geometry(), e->sense(), e->convexity(),
                                              e->has_stored_range() ? &range : nullptr, e->get_tolerance()))
                             : allocated(new EDGE(e->start(), e->end(), e->geometry(), e->sense(), e->convexity(),
                                             e->has_stored_range() ? &range : nullptr));
    notify_split(e, copy);
    for (VERTEX* v : {e->start(), e->end()}) {
      if (v != nullptr) stayingAt.emplace(v, e);
    }
    for (std::size_t i = 0; i < staying.size(); ++i) {
      COEDGE* next = staying.size() > 1 ? staying[(i + 1) % staying.size()] : nullptr;
      if (staying[i]->partner() != next) staying[i]->set_partner(next);
    }
    if (e->coedge() != staying[0]) e->set_coedge(staying[0]);
    for (std::size_t i = 0; i < going.size(); ++i) {
      going[i]->set_edge(copy);
      going[i]->set_partner(going.size() > 1 ? going[(i + 1) % going.size()] : nullptr);
    }
    copy->set_coedge(going[0]);
    leavingEdges.push_back(copy);
  }
  // Vertices: one used by edges that stay is split; the leaving edges take the new one.
  std::unordered_map<VERTEX*, VERTEX*> replaced;
  std::unordered_set<const EDGE*> leavingEdgeSet(leavingEdges.begin(), leavingEdges.end());
  for (EDGE* e : leavingEdges) {
    for (VERTEX* v : {e->start(), e->end()}) {
      if (v == nullptr || replaced.count(v) != 0) continue;
      std::vector<EDGE*> around;
      vertex_edges(v, around);
      const auto staying = stayingAt.find(v);
      bool shared = staying != stayingAt.end();
      for (EDGE* other : around) shared = shared || leavingEdgeSet.count(other) == 0;
      if (!shared) {
        replaced[v] = v;
        continue;
      }
      VERTEX* copy = split_vertex(v);
      replaced[v] = copy;
      for (EDGE* other : around) {
        if (leavingEdgeSet.count(other) == 0) continue;
        if (other->start() == v) other->set_start(copy);
        if (other->end() == v) other->set_end(copy);
        v->delete_edge(other);
        copy->add_edge(other);
      }
      // The vertex keeps a reference to an edge that stays, whichever it lost.
      if (v->edge(0) == nullptr) {
        for (EDGE* other : around) {
          if (leavingEdgeSet.count(other) == 0) { v->add_edge(other); break; }
        }
      }
      if (v->edge(0) == nullptr && staying != stayingAt.end()) v->add_edge(staying->second);
    }
  }
}

// Takes a face out of its shell's face chain.
void unlink_face(FACE* face) {
  SHELL* shell = face->shell();
  if (shell == nullptr) return;
  if (shell->face() == face) {
    shell->set_face(face->next());
  } else {
    std::unordered_set<const void*> seen;
    for (FACE* f = shell->face(); f != nullptr && seen.insert(f).second; f = f->next()) {
      if (f->next() == face) { f->set_next(face->next()); break; }
    }
  }
  face->set_next(nullptr);
  face->set_shell(nullptr);
}

void unlink_loop(FACE* face, LOOP* loop) {
  if (face != nullptr) {
    if (face->loop() == loop) {
      face->set_loop(loop->next());
    } else {
      std::unordered_set<const LOOP*> seen;
      for (LOOP* l = face->loop(); l != nullptr && seen.insert(l).second; l = l->next()) {
        if (l->next() == loop) {
          l->set_next(loop->next());
          break;
        }
      }
    }
  }
  loop->set_start(nullptr);
  loop->set_next(nullptr);
  loop->set_face(nullptr);
  loop->lose();
}

}  // namespace veltorv::detail
