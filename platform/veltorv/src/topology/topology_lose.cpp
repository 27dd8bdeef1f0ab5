// Losing topology. An entity goes with everything it owns: a body its lumps, wires and
// transformation; a lump its shells; a shell its faces and wires; a face its loops; a loop or a
// wire its coedges. An edge goes when all its coedges go (or when it is the entity lost), a vertex
// when all the edges at it go. Before anything is lost, every link from an entity that stays into
// the lost set is undone with the set-methods (so a failed block restores it), and the geometry's
// uses are released. The lost entities are then lost one by one through ENTITY::lose, which
// touches nothing but the entity and its attributes: no entity of the set is read once the first
// one may have been freed.
#include "topology_lose.h"

#include <unordered_set>
#include <vector>

#include "topology_walk.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/entity_registry.h"

namespace veltorv::detail {

namespace {

class LostSet {
public:
  bool has(const ENTITY* e) const { return e != nullptr && members_.count(e) != 0; }
  void add(ENTITY* e) {
    if (e != nullptr && members_.insert(e).second) order_.push_back(e);
  }
  const std::vector<ENTITY*>& entities() const { return order_; }

private:
  std::unordered_set<const ENTITY*> members_;
  std::vector<ENTITY*> order_;
};

// Everything owned below e (edges and vertices are decided afterwards).
void gatherOwned(ENTITY* e, LostSet& set) {
  if (e == nullptr || set.has(e)) return;
  set.add(e);
  if (BODY* body = is_BODY(e) ? static_cast<BODY*>(e) : nullptr) {
    std::unordered_set<const void*> seen;
    for (LUMP* l = body->lump(); l != nullptr && seen.insert(l).second; l = l->next()) gatherOwned(l, set);
    for (WIRE* w = body->wire(); w != nullptr && seen.insert(w).second; w = w->next()) gatherOwned(w, set);
    // A shared transformation is released through its use count instead.
    if (body->transform() != nullptr && !body->transform()->is_use_counted()) set.add(body->transform());
  } else if (is_LUMP(e)) {
    std::unordered_set<const void*> seen;
    for (SHELL* s = static_cast<LUMP*>(e)->shell(); s != nullptr && seen.insert(s).second; s = s->next()) {
      gatherOwned(s, set);
    }
  } else if (is_SHELL(e)) {
    SHELL* shell = static_cast<SHELL*>(e);
    std::unordered_set<const void*> seen;
    for (FACE* f = shell->face(); f != nullptr && seen.insert(f).second; f = f->next()) gatherOwned(f, set);
    for (WIRE* w = shell->wire(); w != nullptr && seen.insert(w).second; w = w->next()) gatherOwned(w, set);
  } else if (is_FACE(e)) {
    std::unordered_set<const void*> seen;
    for (LOOP* l = static_cast<FACE*>(e)->loop(); l != nullptr && seen.insert(l).second; l = l->next()) {
      gatherOwned(l, set);
    }
  } else if (is_LOOP(e)) {
    // Both ways round, so that a loop whose ring is broken still takes all its coedges.
    std::vector<COEDGE*> coedges;
    chain_coedges(static_cast<LOOP*>(e)->start(), coedges);
    for (COEDGE* c : coedges) set.add(c);
  } else if (is_WIRE(e)) {
    std::vector<COEDGE*> coedges;
    wire_coedges(static_cast<WIRE*>(e), coedges);
    for (COEDGE* c : coedges) set.add(c);
  }
}

// Edges all of whose coedges go, then vertices all of whose edges go.
void gatherEdgesAndVertices(LostSet& set) {
  std::vector<EDGE*> edges;
  for (ENTITY* e : std::vector<ENTITY*>(set.entities())) {
    EDGE* edge = nullptr;
    if (is_EDGE(e)) {
      edge = static_cast<EDGE*>(e);
    } else if (is_COEDGE(e)) {
      edge = static_cast<COEDGE*>(e)->edge();
      if (edge == nullptr || set.has(edge)) continue;
      std::vector<COEDGE*> ring;
      edge_coedges(edge, ring);
      bool allGo = true;
      for (COEDGE* c : ring) allGo = allGo && set.has(c);
      if (!allGo) continue;
      set.add(edge);
    }
    if (edge != nullptr) edges.push_back(edge);
  }
  for (EDGE* edge : edges) {
    for (VERTEX* v : {edge->start(), edge->end()}) {
      if (v == nullptr || set.has(v)) continue;
      std::vector<EDGE*> around;
      vertex_edges(v, around);
      bool allGo = true;
      for (EDGE* other : around) allGo = allGo && set.has(other);
      if (allGo) set.add(v);
    }
  }
}

// Takes the lost coedges out of the partner ring of an edge that stays: the ring is rebuilt from
// the coedges that stay, in their order.
void leaveRing(EDGE* edge, const LostSet& set) {
  std::vector<COEDGE*> ring;
  edge_coedges(edge, ring);
  std::vector<COEDGE*> kept;
  for (COEDGE* c : ring) {
    if (!set.has(c)) kept.push_back(c);
  }
  if (kept.size() == 1) {
    if (kept[0]->partner() != nullptr) kept[0]->set_partner(nullptr);
  } else {
    for (std::size_t i = 0; i < kept.size(); ++i) {
      COEDGE* next = kept[(i + 1) % kept.size()];
      if (kept[i]->partner() != next) kept[i]->set_partner(next);
    }
  }
  COEDGE* first = kept.empty() ? nullptr : kept[0];
  if (edge->coedge() != first && (edge->coedge() == nullptr || set.has(edge->coedge()))) edge->set_coedge(first);
}

// Undoes the links from the entities that stay into the set.
void detachFromOutside(ENTITY* root, const LostSet& set) {
  // The root leaves its owner's chain.
  if (is_LUMP(root)) {
    LUMP* lump = static_cast<LUMP*>(root);
    if (BODY* body = lump->body(); body != nullptr && !set.has(body)) {
      if (body->lump() == lump) {
        body->set_lump(lump->next());
      } else {
        std::unordered_set<const void*> seen;
        for (LUMP* l = body->lump(); l != nullptr && seen.insert(l).second; l = l->next()) {
          if (l->next() == lump) { l->set_next(lump->next()); break; }
        }
      }
    }
  } else if (is_SHELL(root)) {
    SHELL* shell = static_cast<SHELL*>(root);
    if (LUMP* lump = shell->lump(); lump != nullptr && !set.has(lump)) {
      if (lump->shell() == shell) {
        lump->set_shell(shell->next());
      } else {
        std::unordered_set<const void*> seen;
        for (SHELL* s = lump->shell(); s != nullptr && seen.insert(s).second; s = s->next()) {
          if (s->next() == shell) { s->set_next(shell->next()); break; }
        }
      }
    }
  } else if (is_FACE(root)) {
    FACE* face = static_cast<FACE*>(root);
    if (SHELL* shell = face->shell(); shell != nullptr && !set.has(shell)) {
      if (shell->face() == face) {
        shell->set_face(face->next());
      } else {
        std::unordered_set<const void*> seen;
        for (FACE* f = shell->face(); f != nullptr && seen.insert(f).second; f = f->next()) {
          if (f->next() == face) { f->set_next(face->next()); break; }
        }
      }
    }
  } else if (is_LOOP(root)) {
    LOOP* loop = static_cast<LOOP*>(root);
    if (FACE* face = loop->face(); face != nullptr && !set.has(face)) {
      if (face->loop() == loop) {
        face->set_loop(loop->next());
      } else {
        std::unordered_set<const void*> seen;
        for (LOOP* l = face->loop(); l != nullptr && seen.insert(l).second; l = l->next()) {
          if (l->next() == loop) { l->set_next(loop->next()); break; }
        }
      }
    }
  } else if (is_WIRE(root)) {
    WIRE* wire = static_cast<WIRE*>(root);
    for (ENTITY* holder : {static_cast<ENTITY*>(wire->body()), static_cast<ENTITY*>(wire->shell())}) {
      if (holder == nullptr || set.has(holder)) continue;
      WIRE* first = is_BODY(holder) ? static_cast<BODY*>(holder)->wire() : static_cast<SHELL*>(holder)->wire();
      if (first == wire) {
        if (is_BODY(holder)) static_cast<BODY*>(holder)->set_wire(wire->next());
        else static_cast<SHELL*>(holder)->set_wire(wire->next());
      } else {
        std::unordered_set<const void*> seen;
        for (WIRE* w = first; w != nullptr && seen.insert(w).second; w = w->next()) {
          if (w->next() == wire) { w->set_next(wire->next()); break; }
        }
      }
    }
  } else if (is_COEDGE(root)) {
    // A lone coedge leaves its loop's or wire's chain; its neighbours close the gap.
    COEDGE* coedge = static_cast<COEDGE*>(root);
    COEDGE* previous = coedge->previous() != coedge ? coedge->previous() : nullptr;
    COEDGE* next = coedge->next() != coedge ? coedge->next() : nullptr;
    if (previous != nullptr && previous->next() == coedge) previous->set_next(next);
    if (next != nullptr && next->previous() == coedge) next->set_previous(previous);
    if (LOOP* loop = coedge->loop(); loop != nullptr && loop->start() == coedge) loop->set_start(next);
    if (WIRE* wire = coedge->wire(); wire != nullptr && wire->coedge() == coedge) {
      wire->set_coedge(next != nullptr ? next : previous);
    }
  }

  for (ENTITY* e : set.entities()) {
    if (is_COEDGE(e)) {
      COEDGE* coedge = static_cast<COEDGE*>(e);
      if (EDGE* edge = coedge->edge(); edge != nullptr && !set.has(edge)) leaveRing(edge, set);
    } else if (is_EDGE(e)) {
      EDGE* edge = static_cast<EDGE*>(e);
      // Coedges that stay on a lost edge (only when the edge itself is lost) forget it.
      std::vector<COEDGE*> ring;
      edge_coedges(edge, ring);
      for (COEDGE* c : ring) {
        if (!set.has(c)) c->set_edge(nullptr);
      }
      for (VERTEX* v : {edge->start(), edge->end()}) {
        if (v == nullptr || set.has(v) || !v->edge_linked(edge)) continue;
        // The edges that stay at the vertex, found before the reference goes.
        std::vector<EDGE*> around;
        vertex_edges(v, around);
        v->delete_edge(edge);
        // Keep every fan reachable: a vertex left without references takes one of its edges.
        if (v->edge(0) == nullptr) {
          for (EDGE* other : around) {
            if (!set.has(other)) { v->add_edge(other); break; }
          }
        }
      }
    } else if (is_VERTEX(e)) {
      VERTEX* vertex = static_cast<VERTEX*>(e);
      std::vector<EDGE*> around;
      vertex_edges(vertex, around);
      for (EDGE* edge : around) {
        if (set.has(edge)) continue;
        if (edge->start() == vertex) edge->set_start(nullptr);
        if (edge->end() == vertex) edge->set_end(nullptr);
      }
    }
  }
}

// Releases the uses that the lost entities hold on geometry.
void releaseGeometry(const LostSet& set) {
  for (ENTITY* e : set.entities()) {
    ENTITY* used[2] = {nullptr, nullptr};
    if (is_FACE(e)) {
      used[0] = static_cast<FACE*>(e)->geometry();
    } else if (is_COEDGE(e)) {
      used[0] = static_cast<COEDGE*>(e)->geometry();
      if (is_TCOEDGE(e)) used[1] = static_cast<TCOEDGE*>(e)->get_3D_curve();
    } else if (is_EDGE(e)) {
      used[0] = static_cast<EDGE*>(e)->geometry();
    } else if (is_VERTEX(e)) {
      used[0] = static_cast<VERTEX*>(e)->geometry();
    } else if (is_BODY(e)) {
      TRANSFORM* t = static_cast<BODY*>(e)->transform();
      if (t != nullptr && t->is_use_counted()) used[0] = t;
    }
    for (ENTITY* g : used) {
      // A use count that is already too low must not make a freed entity be touched again.
      if (g != nullptr && live_entity(g) != nullptr) g->remove();
    }
  }
}

}  // namespace

void lose_topology(ENTITY* root) {
  if (root == nullptr || root->is_lost() || root->is_backup_copy()) return;
  LostSet set;
  gatherOwned(root, set);
  gatherEdgesAndVertices(set);
  detachFromOutside(root, set);
  releaseGeometry(set);
  // Each entity is lost as a plain entity: its class's lose() would start this walk again.
  for (ENTITY* e : set.entities()) e->ENTITY::lose();
}

}  // namespace veltorv::detail
