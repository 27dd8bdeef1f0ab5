/*
 * Collapses edges and replaces vertices while keeping a vertex's edge references, one for a fan of
 * faces around it, in step with the topology. removeEdge picks the surviving vertex, lets
 * replaceVertex move the other one's edges, renews the survivor's reference, and only then unlinks
 * the coedges and refreshes tolerances. sameEdgeGroup walks the coedge links, so the work on
 * references has to come before those links are cut. isEdgeCurveDegenerate stands apart and
 * changes nothing.
 */
#include "util/tv_edgeprocessor.h"

#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIRODynamicArray.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "tplgy/tv_vertextag.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/tv_edgeutl.h"
#include "util/tv_healnotices.h"
#include "util/tv_kernelblock.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_topology.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/intcurve.h"
#include "veltorv/topology_edit.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

// A vertex that is not tolerant, or a null one, counts as 0.0, so two plain vertices tie in
// removeEdge.
double vertexTolerance(const VERTEX* v) { return v != nullptr && is_TVERTEX(v) ? v->get_tolerance() : 0.0; }

// The edge references of the vertex as a plain list (entries can change while it is read).
std::vector<EDGE*> edgeReferences(const VERTEX* v) {
  std::vector<EDGE*> refs;
  for (int i = 0; v != nullptr && v->edge(i) != nullptr; ++i) refs.push_back(v->edge(i));
  return refs;
}

}  // namespace

bool Tv_EdgeProcessor::isEdgeCurveDegenerate(Tv_EdgeTag* edgeTag, double tol) {
  EDGE* edge = asEntity<EDGE>(edgeTag);
  if (edge == nullptr) return false;
  const CURVE* c = edge->geometry();
  if (c != nullptr && c->equation().type() == intcurve_type_number) {
    bs3_curve bs = static_cast<const intcurve&>(c->equation()).cur();
    int n = 0;
    VELposition* pts = nullptr;
    if (bs != nullptr) bs3_curve_control_points(bs, n, pts);
    bool collapsed = true;
    // Only neighbouring control points are compared, and the first pair apart ends the loop. With
    // no B-spline, or fewer than two points, it does not run and collapsed stays true. This test
    // uses FuzzPos; tol applies only to the length below.
    for (int i = 1; i < n && collapsed; ++i) collapsed = Gk_Func::equal((pts[i] - pts[i - 1]).len(), 0.0, Gk_Def::FuzzPos);
    delete[] pts;
    if (collapsed) return true;
  }
  double length = 0.0;
  if (xtorv2k::detail::inExceptionBlock([&] { length = edge->length(true); }) != 0) return false;
  return Gk_Func::equal(length, 0.0, tol);
}

bool Tv_EdgeProcessor::sameEdgeGroup(VERTEX* vertex, EDGE* first, EDGE* second) {
  if (vertex == nullptr || first == nullptr || second == nullptr) return false;
  if (first->coedge() == nullptr || second->coedge() == nullptr) return false;
  ENTITY_LIST reached;
  // The list is both the queue and the record of coedges already reached. It grows while the loop
  // runs, and the loop ends because adding a coedge a second time must not lengthen it.
  reached.add(first->coedge());
  for (int i = 0; i < reached.count(); ++i) {
    COEDGE* c = static_cast<COEDGE*>(reached[i]);
    if (c == nullptr) continue;
    if (c == second->coedge()) return true;
    if (c->partner() != nullptr) reached.add(c->partner());
    // A coedge starting at the vertex has its neighbour there in previous, one ending there in
    // next. Together with the partners this goes from face to face around the vertex without
    // leaving it.
    if (c->start() == vertex && c->previous() != nullptr) reached.add(c->previous());
    if (c->end() == vertex && c->next() != nullptr) reached.add(c->next());
  }
  return false;
}

bool Tv_EdgeProcessor::removeEdgeGroup(VERTEX* vertex, EDGE* edge) {
  if (vertex == nullptr || edge == nullptr || vertex->edge(0) == nullptr) return false;
  // Runs over a copy, as delete_edge changes the vertex's own list. Only the first reference in
  // the group is dropped, and the edge must still have its coedges and its end at this vertex for
  // the group to be recognised.
  for (EDGE* r : edgeReferences(vertex)) {
    if (sameEdgeGroup(vertex, edge, r)) {
      vertex->delete_edge(r);
      return true;
    }
  }
  return false;
}

void Tv_EdgeProcessor::replaceVertex(VERTEX* oldVertex, VERTEX* newVertex, EDGE* edge, bool* facesMeetAtVertex) {
  if (oldVertex == nullptr || newVertex == nullptr || oldVertex == newVertex) return;
  ENTITY_LIST faces;
  // Faces, edges and the group are all dealt with while the edges still end at oldVertex; once the
  // ends are moved, sameEdgeGroup could no longer match them against it.
  if (edge != nullptr) api_get_faces(edge, faces);
  QIRODynamicArray<Tv_EdgeTag*> oldEdges = asTag<Tv_VertexTag>(oldVertex)->getEdges();
  if (edge != nullptr) removeEdgeGroup(oldVertex, edge);
  merge_attrib(newVertex, oldVertex);
  for (int i = 0; i < oldEdges.size(); ++i) {
    EDGE* e = asEntity<EDGE>(oldEdges[i]);
    // Both ends are tested separately, because an edge closed on oldVertex needs both replaced.
    if (e->start() == oldVertex) e->set_start(newVertex, true);
    if (e->end() == oldVertex) e->set_end(newVertex, true);
  }
  for (EDGE* r : edgeReferences(oldVertex)) {
    if (r == edge) break;
    newVertex->add_edge(r);
  }
  // Asked after the move, so that newVertex can be found as the shared vertex. Without exactly two
  // faces the caller's flag keeps its value, so it should be initialised beforehand.
  if (facesMeetAtVertex != nullptr && faces.iteration_count() == 2) {
    ENTITY_LIST sharedEdges, sharedVertices;
    commonEdgesAndVertices(faces[0], faces[1], sharedEdges, sharedVertices);
    const bool onlyAtVertex = sharedEdges.iteration_count() == 0 && sharedVertices.iteration_count() == 1;
    const bool onlyEdgeAndVertex = sharedEdges.iteration_count() == 1 && sharedEdges[0] == edge &&
                                   sharedVertices.iteration_count() == 1 && sharedVertices[0] == newVertex;
    *facesMeetAtVertex = onlyAtVertex || onlyEdgeAndVertex;
  }
  // Sent before the loss, while oldVertex is still a live entity for the listeners.
  fireVertexReplacedEvent(oldVertex, newVertex);
  oldVertex->lose();
}

Tv_VertexTag* Tv_EdgeProcessor::removeEdge(Tv_EdgeTag* edgeTag, bool updateTolerances) {
  EDGE* edge = asEntity<EDGE>(edgeTag);
  if (edge == nullptr) return nullptr;
  VERTEX* s = edge->start();
  VERTEX* e = edge->end();
  VERTEX* v = s;
  // Strictly larger, so a tie keeps the start vertex. For an edge closed on one vertex,
  // replaceVertex returns at once and that vertex is the survivor.
  if (vertexTolerance(e) > vertexTolerance(s)) {
    replaceVertex(s, e, edge, nullptr);
    v = e;
  } else {
    replaceVertex(e, s, edge, nullptr);
  }
  // The survivor's reference for the edge's group must not be the edge that goes.
  if (v != nullptr) {
    ENTITY_LIST around;
    // Collected before the reference is deleted, as the list is the fallback when the next coedge
    // offers no other edge.
    sg_q_edges_around_vertex(v, &around);
    for (EDGE* r : edgeReferences(v)) {
      if (!sameEdgeGroup(v, edge, r)) continue;
      v->delete_edge(r);
      EDGE* representative = nullptr;
      COEDGE* first = edge->coedge();
      // The next edge in the loop is preferred as the new reference. If it is the edge itself, as
      // in a loop of one coedge, another edge around the vertex is taken; if there is none, the
      // group is left without a reference.
      if (first != nullptr && first->next() != nullptr && first->next()->edge() != edge) {
        representative = first->next()->edge();
      } else {
        for (int i = 0; i < around.count() && representative == nullptr; ++i) {
          if (around[i] != nullptr && around[i] != edge) representative = static_cast<EDGE*>(around[i]);
        }
      }
      if (representative != nullptr) v->add_edge(representative);
      break;
    }
  }
  // Unlink the coedges from their loops; a loop left empty goes, and its face with it when that
  // was the face's only loop.
  std::vector<COEDGE*> ring;
  xtorv2k::detail::walkChain(edge->coedge(), [](COEDGE* c) { return c->partner(); }, [&](COEDGE* c) {
    // The partners are gathered first, because the loop below loses them one by one and the chain
    // could not be followed then.
    ring.push_back(c);
    return true;
  });
  for (COEDGE* c : ring) {
    COEDGE* n = c->next();
    COEDGE* p = c->previous();
    // A coedge owned by something other than a loop, such as one in a wire, is only unlinked from
    // its neighbours.
    LOOP* loop = is_LOOP(c->owner()) ? static_cast<LOOP*>(c->owner()) : nullptr;
    bool emptied = false;
    if (loop != nullptr && loop->start() == c) {
      if (n == c || n == nullptr) {
        loop->set_start(nullptr);
        emptied = true;
      } else {
        loop->set_start(n);
      }
    }
    // In a loop of c and d, both n and p are d, so d ends up as its own next and previous. In a
    // loop of c alone nothing is relinked.
    if (n != nullptr && n != c) n->set_previous(p != c ? p : nullptr, 0, true);
    if (p != nullptr && p != c) p->set_next(n != c ? n : nullptr, 0, true);
    c->lose();
    if (emptied) {
      FACE* face = loop->face();
      ENTITY_LIST loops;
      if (face != nullptr) api_get_loops(face, loops);
      // Decided before remove_loop, while the face still lists the loop and a count of 1 means
      // that it is the only one.
      const bool faceGoes = face != nullptr && loops.iteration_count() == 1 && face->loop() == loop;
      remove_loop(loop);
      if (faceGoes) {
        fireFaceRemovedEvent(face);
        api_remove_face(face);
      }
    }
  }
  // Losing the coedges or the face can take the vertex along, so it is tested before it is used
  // again.
  const bool survivorLives = v != nullptr && live_entity(v) != nullptr;
  if (updateTolerances && survivorLives) {
    if (is_TVERTEX(v)) static_cast<TVERTEX*>(v)->set_update(true);
    QIRODynamicArray<Tv_EdgeTag*> around = asTag<Tv_VertexTag>(v)->getEdges();
    for (int i = 0; i < around.size(); ++i) {
      // The collapsed edge may still be listed at the survivor; it is skipped because it is about
      // to be lost.
      if (asEntity<EDGE>(around[i]) != edge && live_entity(asEntity<EDGE>(around[i])) != nullptr) {
        around[i]->setTolerance(nullptr, true);
      }
    }
  }
  // The edge may already have gone with its coedges or its face, and must not be lost twice.
  if (live_entity(edge) != nullptr) edge->lose();
  return survivorLives ? asTag<Tv_VertexTag>(v) : nullptr;
}
