/*
 * Finds the topological entities of one kind that belong to a given entity, and assembles bodies
 * from loose edges or faces. A listing walks down when the wanted kind lies at or below the
 * entity, and otherwise climbs, mostly through the coedges that use it and their owners. Results
 * are gathered in local variables and handed to the caller's argument only when the outcome is ok,
 * so a failed call leaves that argument as it was. Unhooking a face rests on the builder that
 * makes bodies from faces, and resetting boxes rests on the face listing, so changes to those two
 * carry over.
 */
#include "veltorv/api_topology.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/pointer_index.h"
#include "topology/face_separation.h"
#include "topology/topology_walk.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/SPLINE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"

// Listings in kernel order (see api_topology.h), then the builders: wire bodies, sheet bodies
// from faces, edges from curves and body copies.

namespace {

enum class Kind { Lump, Shell, Face, Loop, Coedge, Edge, Vertex, Wire };

bool isKind(const ENTITY* e, Kind kind) {
  switch (kind) {
    case Kind::Lump: return is_LUMP(e) != 0;
    case Kind::Shell: return is_SHELL(e) != 0;
    case Kind::Face: return is_FACE(e) != 0;
    case Kind::Loop: return is_LOOP(e) != 0;
    case Kind::Coedge: return is_COEDGE(e) != 0;
    case Kind::Edge: return is_EDGE(e) != 0;
    case Kind::Vertex: return is_VERTEX(e) != 0;
    case Kind::Wire: return is_WIRE(e) != 0;
  }
  return false;
}

// Walks down from an entity in kernel order, collecting the entities of one kind. Every entity
// is entered once, so broken chains that run in circles end.
class DownWalk {
public:
  DownWalk(Kind kind, ENTITY_LIST& out) : kind_(kind), out_(out) {}

  void visit(ENTITY* e) {
    // An edge shared by two faces, or a vertex shared by several edges, is reached more than once
    // but listed only the first time.
    if (e == nullptr || !entered_.insert(e, 0)) return;
    // The starting entity counts as well: asking a face for its faces gives the face itself.
    if (isKind(e, kind_)) out_.add(e);
    if (is_BODY(e)) {
      BODY* body = static_cast<BODY*>(e);
      // The lump is entered by visit before its next pointer is read, so a chain A, B, A stops at
      // the second A.
      for (LUMP* l = body->lump(); l != nullptr && !chainSeen(l); l = l->next()) visit(l);
      for (WIRE* w = body->wire(); w != nullptr && !chainSeen(w); w = w->next()) visit(w);
    } else if (is_LUMP(e)) {
      for (SHELL* s = static_cast<LUMP*>(e)->shell(); s != nullptr && !chainSeen(s); s = s->next()) visit(s);
    } else if (is_SHELL(e)) {
      SHELL* shell = static_cast<SHELL*>(e);
      // Faces go before wires, which fixes the order of the result: an edge used by both is listed
      // at its place among the faces.
      for (FACE* f = shell->face(); f != nullptr && !chainSeen(f); f = f->next()) visit(f);
      for (WIRE* w = shell->wire(); w != nullptr && !chainSeen(w); w = w->next()) visit(w);
    } else if (is_FACE(e)) {
      for (LOOP* l = static_cast<FACE*>(e)->loop(); l != nullptr && !chainSeen(l); l = l->next()) visit(l);
    } else if (is_LOOP(e)) {
      std::vector<COEDGE*> coedges;
      veltorv::detail::ring_coedges(static_cast<LOOP*>(e)->start(), coedges);
      for (COEDGE* c : coedges) visit(c);
    } else if (is_WIRE(e)) {
      std::vector<COEDGE*> coedges;
      veltorv::detail::wire_coedges(static_cast<WIRE*>(e), coedges);
      for (COEDGE* c : coedges) visit(c);
    } else if (is_COEDGE(e)) {
      visit(static_cast<COEDGE*>(e)->edge());
    } else if (is_EDGE(e)) {
      visit(static_cast<EDGE*>(e)->start());
      // A closed edge has one vertex at both ends; this second visit then finds it entered and
      // adds nothing.
      visit(static_cast<EDGE*>(e)->end());
    }
  }

private:
  // Chains are walked with their own guard: an entity already entered ends the chain.
  bool chainSeen(const ENTITY* e) const { return entered_.contains(e); }

  Kind kind_;
  ENTITY_LIST& out_;
  veltorv::detail::PointerIndex entered_;
};

// Whether the entities of the kind lie below e (or are e), where a down walk finds them.
bool walksDown(const ENTITY* e, Kind kind) {
  if (is_BODY(e)) return true;
  if (is_LUMP(e)) return true;
  if (is_SHELL(e)) return kind != Kind::Lump;
  // Wires hang on shells and bodies, not on faces, so a face asked for wires is sent to the upward
  // branch of collect.
  if (is_FACE(e)) return kind != Kind::Lump && kind != Kind::Shell && kind != Kind::Wire;
  if (is_LOOP(e)) return kind == Kind::Loop || kind == Kind::Coedge || kind == Kind::Edge || kind == Kind::Vertex;
  if (is_WIRE(e)) return kind == Kind::Wire || kind == Kind::Coedge || kind == Kind::Edge || kind == Kind::Vertex;
  if (is_COEDGE(e)) return kind == Kind::Coedge || kind == Kind::Edge || kind == Kind::Vertex;
  if (is_EDGE(e)) return kind == Kind::Edge || kind == Kind::Vertex;
  if (is_VERTEX(e)) return kind == Kind::Vertex;
  return false;
}

// Adds to out the entities of the kind that lie above a coedge: itself, its loop or wire, the
// loop's face, shell and lump (the wire's shell and lump).
void addAbove(COEDGE* c, Kind kind, ENTITY_LIST& out) {
  if (kind == Kind::Coedge) { out.add(c); return; }
  if (kind == Kind::Edge) { out.add(c->edge()); return; }
  // The owner decides the route up: a loop leads through its face to the shell, a wire leads
  // straight to its shell. A kind that is not on the route adds nothing, as when faces are asked
  // for from a wire's coedge.
  ENTITY* owner = c->owner();
  SHELL* shell = nullptr;
  if (is_LOOP(owner)) {
    LOOP* loop = static_cast<LOOP*>(owner);
    if (kind == Kind::Loop) { out.add(loop); return; }
    FACE* face = loop->face();
    if (face == nullptr) return;
    if (kind == Kind::Face) { out.add(face); return; }
    shell = face->shell();
  } else if (is_WIRE(owner)) {
    WIRE* wire = static_cast<WIRE*>(owner);
    if (kind == Kind::Wire) { out.add(wire); return; }
    shell = wire->shell();
  }
  // A loop whose face has no shell, or a wire held directly by a body, ends the climb here.
  if (shell == nullptr) return;
  if (kind == Kind::Shell) { out.add(shell); return; }
  if (kind == Kind::Lump) out.add(shell->lump());
}

// The coedges that an entity below or beside the wanted kind stands for.
void coedgesAt(ENTITY* e, std::vector<COEDGE*>& coedges) {
  if (is_COEDGE(e)) coedges.push_back(static_cast<COEDGE*>(e));
  else if (is_EDGE(e)) veltorv::detail::edge_coedges(static_cast<EDGE*>(e), coedges);
  else if (is_VERTEX(e)) veltorv::detail::vertex_coedges(static_cast<VERTEX*>(e), coedges);
  else if (is_LOOP(e)) veltorv::detail::ring_coedges(static_cast<LOOP*>(e)->start(), coedges);
  else if (is_WIRE(e)) veltorv::detail::wire_coedges(static_cast<WIRE*>(e), coedges);
}

void collect(ENTITY* e, Kind kind, ENTITY_LIST& out) {
  if (walksDown(e, kind)) {
    DownWalk walk(kind, out);
    walk.visit(e);
    return;
  }
  // Only kinds that walksDown refused arrive here: a shell, a lump or wires asked of a face, or a
  // lump asked of a shell.
  if (is_FACE(e) || is_SHELL(e) || is_LUMP(e)) {
    // Going up from the face, shell or lump itself.
    ENTITY* up = e;
    // For wires the face stays where it is, none of the tests below match, and the result is
    // empty.
    if (is_FACE(up) && kind != Kind::Wire) up = static_cast<FACE*>(up)->shell();
    if (kind == Kind::Shell) { out.add(up); return; }
    if (is_SHELL(up)) up = static_cast<SHELL*>(up)->lump();
    if (kind == Kind::Lump) out.add(up);
    return;
  }
  if (kind == Kind::Edge && is_VERTEX(e)) {
    // Edges are fetched from the vertex directly, because a path through coedges could not reach
    // an edge that has none.
    std::vector<EDGE*> edges;
    veltorv::detail::vertex_edges(static_cast<VERTEX*>(e), edges);
    for (EDGE* edge : edges) out.add(edge);
    return;
  }
  std::vector<COEDGE*> coedges;
  coedgesAt(e, coedges);
  for (COEDGE* c : coedges) addAbove(c, kind, out);
}

outcome listEntities(ENTITY* entity, Kind kind, ENTITY_LIST& list) {
  ENTITY_LIST found;
  API_BEGIN
    if (entity == nullptr) sys_error(veltorv::error_number(veltorv::ApiError::NullInput));
    if (live_entity(entity) == nullptr) sys_error(veltorv::error_number(veltorv::ApiError::NotLive));
    // A live entity outside the topology, such as a curve or a point, is refused instead of giving
    // an empty list.
    if (!is_BODY(entity) && !is_LUMP(entity) && !is_SHELL(entity) && !is_FACE(entity) && !is_LOOP(entity) &&
        !is_COEDGE(entity) && !is_EDGE(entity) && !is_VERTEX(entity) && !is_WIRE(entity)) {
      sys_error(veltorv::error_number(veltorv::ApiError::WrongType));
    }
    collect(entity, kind, found);
  API_END
  if (result.ok()) list.add(found);
  return result;
}

}  // namespace

outcome api_get_lumps(ENTITY* entity, ENTITY_LIST& lumps) { return listEntities(entity, Kind::Lump, lumps); }

outcome api_get_shells(ENTITY* entity, ENTITY_LIST& shells) { return listEntities(entity, Kind::Shell, shells); }

outcome api_get_faces(ENTITY* entity, ENTITY_LIST& faces) { return listEntities(entity, Kind::Face, faces); }

outcome api_get_loops(ENTITY* entity, ENTITY_LIST& loops) { return listEntities(entity, Kind::Loop, loops); }

outcome api_get_coedges(ENTITY* entity, ENTITY_LIST& coedges) {
  return listEntities(entity, Kind::Coedge, coedges);
}

outcome api_get_edges(ENTITY* entity, ENTITY_LIST& edges) { return listEntities(entity, Kind::Edge, edges); }

outcome api_get_vertices(ENTITY* entity, ENTITY_LIST& vertices) {
  return listEntities(entity, Kind::Vertex, vertices);
}

outcome api_get_wires(ENTITY* entity, ENTITY_LIST& wires) { return listEntities(entity, Kind::Wire, wires); }

void reset_boxes(ENTITY* entity) {
  ENTITY_LIST faces;
  // A null or dead entity makes the listing fail, and the call then quietly does nothing. For an
  // edge or a vertex the listing climbs, so the faces that use it lose their stored bounds.
  if (!api_get_faces(entity, faces).ok()) return;
  for (int i = 0; i < faces.count(); ++i) {
    FACE* face = static_cast<FACE*>(faces[i]);
    if (face->bound() != nullptr) face->set_bound(nullptr);
  }
}

// Gives 1 only if there is at least one shell, every shell reached is closed, every face reached
// is single-sided, and no wire hangs on the body or on those shells.
int is_closed_solid_body(const BODY* body) {
  if (body == nullptr || live_entity(body) == nullptr || body->wire() != nullptr) return 0;
  int shells = 0;
  // One set of addresses guards the lump, shell and face chains alike: an entity met again ends
  // its chain, so circular links cannot loop for ever.
  std::unordered_set<const void*> seen;
  for (LUMP* l = body->lump(); l != nullptr && seen.insert(l).second; l = l->next()) {
    for (SHELL* s = l->shell(); s != nullptr && seen.insert(s).second; s = s->next()) {
      if (s->wire() != nullptr || !s->is_closed()) return 0;
      for (FACE* f = s->face(); f != nullptr && seen.insert(f).second; f = f->next()) {
        if (f->sides() != SINGLE_SIDED) return 0;
      }
      ++shells;
    }
  }
  // A body without lumps, or whose lumps have no shells, passes every test above but is still not
  // a solid.
  return shells > 0 ? 1 : 0;
}

// --- builders --------------------------------------------------------------------------


namespace {

[[noreturn]] void fail(veltorv::ApiError code) { sys_error(veltorv::error_number(code)); }

void requireLive(const ENTITY* e) {
  if (e == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(e) == nullptr) fail(veltorv::ApiError::NotLive);
}

// new that turns a failed kernel allocation into the kernel's out-of-memory error.
template <class T>
T* made(T* e) {
  if (e == nullptr) sys_error(veltorv::out_of_memory_error());
  return e;
}

// --- api_mk_by_faces ---------------------------------------------------------------------

// --- api_make_ewire ----------------------------------------------------------------------

REVBIT senseToFollow(const EDGE* edge, const VERTEX* from) {
  // The start is tested first, so a closed edge, whose two ends are the same vertex, runs forward.
  if (edge->start() == from) return FORWARD;
  if (edge->end() == from) return REVERSED;
  // An edge that touches the reached vertex at neither end breaks the path, and the whole list is
  // refused.
  fail(veltorv::ApiError::BadArgument);
}

}  // namespace

// Works in two passes: first every edge is checked and given its sense, then coedges, wire, shell,
// lump and body are made from the bottom up. A list that does not form a path therefore fails
// before any entity is created.
outcome api_make_ewire(int count, EDGE* edges[], BODY*& body) {
  BODY* madeBody = nullptr;
  API_BEGIN
    if (count <= 0 || edges == nullptr) fail(veltorv::ApiError::BadArgument);
    std::unordered_set<const EDGE*> distinct;
    for (int i = 0; i < count; ++i) {
      requireLive(edges[i]);
      if (!is_EDGE(edges[i])) fail(veltorv::ApiError::WrongType);
      // An edge that is in use already, or twice in the list, cannot join a new wire.
      if (edges[i]->coedge() != nullptr || !distinct.insert(edges[i]).second) fail(veltorv::ApiError::BadArgument);
    }
    // A single edge keeps this forward sense, as there is no neighbour to run towards.
    std::vector<REVBIT> senses(static_cast<std::size_t>(count), FORWARD);
    if (count > 1) {
      // The first edge runs towards the second.
      const EDGE* first = edges[0];
      const EDGE* second = edges[1];
      // Vertices are compared by address, so edges that merely meet at the same position do not
      // join. If the first two share no vertex, the first is set to reversed here and
      // senseToFollow then rejects the second.
      const bool endMeets = first->end() == second->start() || first->end() == second->end();
      senses[0] = endMeets ? FORWARD : REVERSED;
    }
    for (int i = 1; i < count; ++i) {
      const EDGE* before = edges[i - 1];
      // For edges A-B, C-B and C-D the first runs forward and reaches B, the second ends at B and
      // so runs reversed to C, and the third starts at C and runs forward to D.
      const VERTEX* reached = senses[static_cast<std::size_t>(i - 1)] == FORWARD ? before->end() : before->start();
      senses[static_cast<std::size_t>(i)] = senseToFollow(edges[i], reached);
    }
    std::vector<COEDGE*> coedges;
    for (int i = 0; i < count; ++i) {
      COEDGE* previous = coedges.empty() ? nullptr : coedges.back();
      coedges.push_back(made(new COEDGE(edges[i], senses[static_cast<std::size_t>(i)], previous, nullptr)));
      // Both ends are told of their new edge; an end without a vertex is passed over.
      for (VERTEX* v : {edges[i]->start(), edges[i]->end()}) {
        if (v != nullptr) v->add_edge(edges[i]);
      }
    }
    // Closes the ring when the last coedge ends where the first starts. The null test keeps two
    // missing vertices from passing for a meeting point, and a single closed edge becomes its own
    // next and previous.
    if (coedges.back()->end() == coedges.front()->start() && coedges.front()->start() != nullptr) {
      coedges.back()->set_next(coedges.front());
      coedges.front()->set_previous(coedges.back());
    }
    WIRE* wire = made(new WIRE(coedges.front(), nullptr));
    SHELL* shell = made(new SHELL(nullptr, nullptr));
    // The wire and the shell are both constructed without the other, so the link has to be set in
    // both directions.
    shell->set_wire(wire);
    wire->set_shell(shell);
    LUMP* lump = made(new LUMP(shell));
    madeBody = made(new BODY(lump));
  API_END
  if (result.ok()) body = madeBody;
  return result;
}

// Moves the faces themselves instead of copying them: they leave the shell that held them and join
// the target's. With no add_to a new body is made, otherwise add_to is the body handed back.
outcome api_mk_by_faces(BODY* add_to, int count, FACE* faces[], BODY*& body) {
  BODY* target = nullptr;
  API_BEGIN
    if (count <= 0 || faces == nullptr) fail(veltorv::ApiError::BadArgument);
    if (add_to != nullptr) {
      requireLive(add_to);
      if (!is_BODY(add_to)) fail(veltorv::ApiError::WrongType);
    }
    std::vector<FACE*> list;
    std::unordered_set<const FACE*> distinct;
    for (int i = 0; i < count; ++i) {
      requireLive(faces[i]);
      if (!is_FACE(faces[i])) fail(veltorv::ApiError::WrongType);
      // A face given twice is taken once, at its first place; api_make_ewire, by contrast, refuses
      // a repeated edge.
      if (distinct.insert(faces[i]).second) list.push_back(faces[i]);
    }
    // The list is fully checked by now, so a bad entry fails before any face has been taken from
    // its old place.
    veltorv::detail::separate_faces(list);
    for (FACE* f : list) veltorv::detail::unlink_face(f);
    SHELL* shell = nullptr;
    // The faces go into the first shell of the body's first lump, even if it has more. A body that
    // lacks either gets a new lump with a new shell.
    if (add_to != nullptr && add_to->lump() != nullptr && add_to->lump()->shell() != nullptr) {
      target = add_to;
      shell = add_to->lump()->shell();
    } else {
      shell = made(new SHELL(nullptr, nullptr));
      LUMP* lump = made(new LUMP(shell));
      if (add_to != nullptr) {
        target = add_to;
        // The old chain is hung behind the new lump before the body's head pointer is replaced;
        // the other way round the old lumps would be lost.
        lump->set_next(add_to->lump());
        add_to->set_lump(lump);
        lump->set_body(add_to);
      } else {
        target = made(new BODY(lump));
      }
    }
    // The new faces go in front of the shell's chain, in the given order.
    FACE* following = shell->face();
    // Linking runs from the back: for new faces F1, F2 and an existing G, F2 is pointed at G, then
    // F1 at F2, and F1 becomes the head.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      (*it)->set_next(following);
      (*it)->set_shell(shell);
      following = *it;
    }
    shell->set_face(following);
  API_END
  if (result.ok()) body = target;
  return result;
}

// Takes one face out of its shell into a body of its own, then clears away the shell and lump that
// this leaves empty.
outcome api_unhook_face(FACE* face, BODY*& body) {
  BODY* madeBody = nullptr;
  API_BEGIN
    requireLive(face);
    if (!is_FACE(face)) fail(veltorv::ApiError::WrongType);
    // Has to be read before the move, after which the face points to its new shell.
    SHELL* oldShell = face->shell();
    FACE* faces[1] = {face};
    // A failure of the nested call is raised again here, so it ends this block too and the
    // clean-up below is not reached.
    check_outcome(api_mk_by_faces(nullptr, 1, faces, madeBody));
    // A shell that still holds a face or a wire stays.
    if (oldShell != nullptr && oldShell->face() == nullptr && oldShell->wire() == nullptr) {
      // The lump is fetched while the shell still exists, and it goes only if no other shell is
      // left in it. The old body is not removed here, even when this was its last lump.
      LUMP* oldLump = oldShell->lump();
      oldShell->lose();
      if (oldLump != nullptr && oldLump->shell() == nullptr) oldLump->lose();
    }
  API_END
  if (result.ok()) body = madeBody;
  return result;
}

// There is no API block here, so a failed check is raised straight to the caller instead of coming
// back as an outcome. The face is lost, not moved to another body as api_unhook_face does.
void sg_remove_face_from_body(FACE* face) {
  requireLive(face);
  if (!is_FACE(face)) fail(veltorv::ApiError::WrongType);
  face->lose();
}

bool is_spline_face(const FACE* face) {
  return face != nullptr && face->geometry() != nullptr && is_SPLINE(face->geometry());
}

outcome api_make_edge_from_curve(const curve& equation, EDGE*& edge) {
  EDGE* madeEdge = nullptr;
  API_BEGIN
    const VELinterval range = equation.param_range();
    // An unbounded curve, such as a full straight line, has no end points to put vertices at.
    if (!range.finite() || range.empty()) fail(veltorv::ApiError::BadArgument);
    CURVE* entity = make_curve(equation);
    if (entity == nullptr) fail(veltorv::ApiError::WrongType);
    const VELposition startPoint = equation.eval_position(range.start_pt());
    const VELposition endPoint = equation.eval_position(range.end_pt());
    VERTEX* start = made(new VERTEX(made(new APOINT(startPoint))));
    // A closed curve gets one vertex for both ends. This shared vertex is what lets api_make_ewire
    // close a wire made of that single edge.
    VERTEX* end = equation.closed() ? start : made(new VERTEX(made(new APOINT(endPoint))));
    // The sense is forward because the entity was made from this very equation, and the convexity
    // is unknown as no faces meet at the edge yet.
    madeEdge = made(new EDGE(start, end, entity, FORWARD, kEdgeConvexityUnknown, &range));
  API_END
  if (result.ok()) edge = madeEdge;
  return result;
}

outcome api_copy_body(BODY* body, BODY*& copy) {
  BODY* madeCopy = nullptr;
  API_BEGIN
    requireLive(body);
    if (!is_BODY(body)) fail(veltorv::ApiError::WrongType);
    ENTITY* entity = nullptr;
    check_outcome(api_copy_entity(body, entity));
    // The cast relies on the copy having the type of its source, which was checked to be a body
    // above.
    madeCopy = static_cast<BODY*>(entity);
  API_END
  if (result.ok()) copy = madeCopy;
  return result;
}
