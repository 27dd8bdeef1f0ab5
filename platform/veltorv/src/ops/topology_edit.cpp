/*
 * Removes loops and faces, collects the edges and coedges around a vertex, copies a single vertex
 * or edge, and answers questions about a face's surface and a coedge's positions. The entity
 * passed in for removal or copying is checked for being live first. The surface tests share one
 * helper that turns an unusable face into a null surface. The api_ functions run their work inside
 * an API block and hand back its outcome.
 */
#include "veltorv/topology_edit.h"

#include <vector>

#include "ops/ops_errors.h"
#include "topology/topology_walk.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/cone.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"

using veltorv::detail::allocated;
using veltorv::detail::fail;

using veltorv::detail::checkLive;

namespace {

// The copy gets an APOINT of its own, so the two vertices share no point. A TVERTEX stays a
// TVERTEX and keeps its tolerance. Null copies to null, which lets an edge without an end vertex
// be copied too.
VERTEX* copyVertex(const VERTEX* v) {
  if (v == nullptr) return nullptr;
  APOINT* point = allocated(new APOINT(v->position()));
  VERTEX* copy = is_TVERTEX(v) ? allocated(new TVERTEX(point, v->get_tolerance())) : allocated(new VERTEX(point));
  copy_attrib(const_cast<VERTEX*>(v), copy);
  return copy;
}

// Null for a null face, a dead one or one without a surface, so each surface test needs a single
// null check and answers 0 in all three cases.
const SURFACE* faceSurface(const FACE* face) {
  return face != nullptr && live_entity(face) != nullptr ? face->geometry() : nullptr;
}

VELposition transformed(const VELposition& p, const VELtransf* t) { return t != nullptr ? p * *t : p; }

}  // namespace

void remove_loop(LOOP* loop) {
  if (loop == nullptr) return;
  checkLive(loop, is_LOOP);
  loop->lose();
}

void kf(FACE* face, int) {
  checkLive(face, is_FACE);
  face->lose();
}

outcome api_remove_face(FACE* face) {
  API_BEGIN
    kf(face);
  API_END
  return result;
}

// Adds to the caller's list without clearing it, so earlier entries stay.
void sg_q_edges_around_vertex(VERTEX* vertex, ENTITY_LIST* edges) {
  if (vertex == nullptr || edges == nullptr) return;
  std::vector<EDGE*> around;
  veltorv::detail::vertex_edges(vertex, around);
  for (EDGE* e : around) edges->add(e);
}

void sg_q_coedges_around_vertex(VERTEX* vertex, ENTITY_LIST* coedges) {
  if (vertex == nullptr || coedges == nullptr) return;
  std::vector<COEDGE*> around;
  veltorv::detail::vertex_coedges(vertex, around);
  for (COEDGE* c : around) coedges->add(c);
}

ENTITY* copy_single_entity(ENTITY* entity) {
  if (entity == nullptr || live_entity(entity) == nullptr) return nullptr;
  if (is_VERTEX(entity)) return copyVertex(static_cast<VERTEX*>(entity));
  if (!is_EDGE(entity)) return nullptr;
  const EDGE* edge = static_cast<EDGE*>(entity);
  VERTEX* start = copyVertex(edge->start());
  // A closed edge has the same vertex at both ends. Copying it once keeps the copy closed; two
  // copies would be separate vertices at one spot.
  VERTEX* end = edge->end() == edge->start() ? start : copyVertex(edge->end());
  const VELinterval range = edge->param_range();
  // Only a stored range is handed on; with null the copy derives its range from curve and
  // vertices, as the original does. The curve is shared, not copied, and the EDGE constructor
  // takes another use of it.
  const VELinterval* stored = edge->has_stored_range() ? &range : nullptr;
  EDGE* copy = is_TEDGE(edge) ? allocated(new TEDGE(start, end, edge->geometry(), edge->sense(), edge->convexity(),
                                                     stored, edge->get_tolerance()))
                              : allocated(new EDGE(start, end, edge->geometry(), edge->sense(), edge->convexity(), stored));
  copy_attrib(entity, copy);
  return copy;
}

outcome api_reset_boxes(ENTITY* entity) {
  API_BEGIN
    if (entity == nullptr) fail(veltorv::ApiError::NullInput);
    if (live_entity(entity) == nullptr) fail(veltorv::ApiError::NotLive);
    reset_boxes(entity);
  API_END
  return result;
}

int is_planar_face(const FACE* face) {
  const SURFACE* s = faceSurface(face);
  return s != nullptr && is_PLANE(s) ? 1 : 0;
}

// Also 1 for a cylindrical face: a cylinder is held as a CONE whose equation reports cylinder(),
// which is what is_cylindrical_face tests in addition.
int is_conical_face(const FACE* face) {
  const SURFACE* s = faceSurface(face);
  return s != nullptr && is_CONE(s) ? 1 : 0;
}

int is_cylindrical_face(const FACE* face) {
  const SURFACE* s = faceSurface(face);
  return s != nullptr && is_CONE(s) && static_cast<const cone&>(s->equation()).cylinder() != 0 ? 1 : 0;
}

int is_spherical_face(const FACE* face) {
  const SURFACE* s = faceSurface(face);
  return s != nullptr && is_SPHERE(s) ? 1 : 0;
}

VELposition coedge_start_pos(const COEDGE* coedge, const VELtransf* transform) {
  return coedge != nullptr ? transformed(coedge->start_pos(), transform) : VELposition();
}

VELposition coedge_end_pos(const COEDGE* coedge, const VELtransf* transform) {
  return coedge != nullptr ? transformed(coedge->end_pos(), transform) : VELposition();
}

// The middle is the same whichever way the coedge runs, so the sense is not consulted. Without a
// coedge or an edge the result is a default position.
VELposition coedge_mid_pos(const COEDGE* coedge, const VELtransf* transform) {
  if (coedge == nullptr || coedge->edge() == nullptr) return VELposition();
  return transformed(coedge->edge()->mid_pos(false), transform);
}
