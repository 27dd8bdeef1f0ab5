/*
 * Wraps loose kernel entities into bodies, splits or keeps non-manifold bodies, and recognises
 * wires that consist of a single vertex. Wrapping picks one helper by the entity's exact type, and
 * each helper answers null both when the entity is already in use and when the kernel operation
 * fails, so callers see one kind of refusal. The acorn built here has the same shape that the
 * acorn query looks for, so the two must change together.
 */
#include "util/tv_bodyprocessor.h"

#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/QIROTorvEntityUtils.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_entitytag.h"
#include "tplgy/tv_facetag.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/error_system.h"
#include "veltorv/topology_types.h"

namespace {

// A lone coedge may be closed on itself or open with null links; both forms count, and the two
// directions are tested separately.
bool aloneInChain(const COEDGE* coedge) {
  return (coedge->next() == nullptr || coedge->next() == coedge) &&
         (coedge->previous() == nullptr || coedge->previous() == coedge);
}

bool isAcornCoedge(const COEDGE* coedge) {
  const EDGE* edge = coedge->edge();
  return coedge->wire() != nullptr && aloneInChain(coedge) && edge != nullptr && edge->start() != nullptr &&
         edge->start() == edge->end() && edge->geometry() == nullptr;
}

BODY* sheetOfFace(FACE* face) {
  if (face->shell() != nullptr) return nullptr;
  BODY* body = nullptr;
  FACE* faces[] = {face};
  return api_mk_by_faces(nullptr, 1, faces, body).ok() ? body : nullptr;
}

BODY* bodyAroundWire(WIRE* wire) {
  if (wire->owner() != nullptr) return nullptr;
  BODY* made = nullptr;
  // The block macros supply result and turn an error inside into a failed outcome, so made has to
  // be declared outside the block to be readable after it.
  API_BEGIN
    made = new BODY(wire);
  API_END
  return result.ok() ? made : nullptr;
}

BODY* wireOfEdge(EDGE* edge) {
  BODY* body = nullptr;
  EDGE* edges[] = {edge};
  return api_make_ewire(1, edges, body).ok() ? body : nullptr;
}

// The acorn on the vertex, or on a new vertex at the point; a failed block takes back the edge
// and the vertex it made.
BODY* acornAt(VERTEX* vertex, APOINT* point) {
  // A vertex that already has edges is refused before the block opens, so nothing needs to be
  // undone for it.
  if (vertex != nullptr && vertex->count_edges() > 0) return nullptr;
  BODY* body = nullptr;
  API_BEGIN
    VERTEX* at = vertex != nullptr ? vertex : new VERTEX(point);
    // Start and end are the same vertex and the curve is null, as isAcornCoedge requires.
    EDGE* edges[] = {new EDGE(at, at, nullptr, FORWARD, kEdgeConvexityUnknown, nullptr)};
    // The nested outcome must be checked here: without it a failed wire would leave the block
    // successful, and the new edge and vertex would stay behind.
    check_outcome(api_make_ewire(1, edges, body));
  API_END
  return result.ok() ? body : nullptr;
}

BODY* bodyOf(ENTITY* entity) {
  const int type = entity->identity(0);
  if (type == BODY_TYPE) return static_cast<BODY*>(entity);
  if (type == FACE_TYPE) return sheetOfFace(static_cast<FACE*>(entity));
  if (type == WIRE_TYPE) return bodyAroundWire(static_cast<WIRE*>(entity));
  if (type == EDGE_TYPE) return wireOfEdge(static_cast<EDGE*>(entity));
  if (type == VERTEX_TYPE) return acornAt(static_cast<VERTEX*>(entity), nullptr);
  if (type == APOINT_TYPE) return acornAt(nullptr, static_cast<APOINT*>(entity));
  return nullptr;
}

}  // namespace

bool Tv_BodyProcessor::IsEntityOfBodyType(const ENTITY* entity) {
  if (QIROTorvEntityUtils::GetEntity(entity) == nullptr) return false;
  const int type = entity->identity(0);
  return type == BODY_TYPE || type == FACE_TYPE || type == WIRE_TYPE || type == EDGE_TYPE || type == VERTEX_TYPE ||
         type == APOINT_TYPE;
}

bool Tv_BodyProcessor::IsAcornBody(ENTITY* entity) {
  if (QIROTorvEntityUtils::GetEntity(entity) == nullptr) return false;
  ENTITY_LIST coedges;
  api_get_coedges(entity, coedges);
  for (int i = 0; i < coedges.count(); ++i) {
    const ENTITY* e = coedges[i];
    if (e != nullptr && is_COEDGE(e) && isAcornCoedge(static_cast<const COEDGE*>(e))) return true;
  }
  return false;
}

QIRODynamicArray<Tv_BodyTag*> Tv_BodyProcessor::getBodiesFromEntity(const ENTITY_LIST& entities) {
  QIRODynamicArray<Tv_BodyTag*> bodies;
  for (int i = 0; i < entities.count(); ++i) {
    ENTITY* entity = QIROTorvEntityUtils::GetEntity(entities[i]);
    // Skipped entries leave no gap, so an index in the result need not match the index in the
    // list.
    if (entity == nullptr) continue;
    if (BODY* body = bodyOf(entity)) bodies.append(reinterpret_cast<Tv_BodyTag*>(body));
  }
  return bodies;
}

QIRODynamicArray<Tv_BodyTag*> Tv_BodyProcessor::getManifoldBodies(QIRODynamicArray<Tv_BodyTag*> bodies) {
  QIRODynamicArray<Tv_BodyTag*> result;
  for (Tv_BodyTag* body : bodies) {
    if (body == nullptr) continue;
    const Tv_BodyTag::NonManifoldType kind = body->isNonManifold();
    // Starts true so that a kind without an option of its own is split; the two options can only
    // turn splitting off for their own kind. With UnstitchNMVertex off, for example, a body of
    // kind NonManifoldVertices is kept whole.
    bool unstitch = true;
    if (kind == Tv_BodyTag::Manifold) {
      result.append(body);
      continue;
    }
    if (kind == Tv_BodyTag::NonManifoldVertices) unstitch = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::UnstitchNMVertex);
    if (kind == Tv_BodyTag::NonManifoldEdges) unstitch = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::UnstitchNMEdge);
    if (!unstitch) {
      // Changes the faces of the body passed in, not of a copy.
      for (Tv_FaceTag* face : body->getFaces()) face->makeSingleSided();
      result.append(body);
      continue;
    }
    for (Tv_EntityTag* piece : body->unstitchNonManifold()) result.append(reinterpret_cast<Tv_BodyTag*>(piece));
  }
  bodies.clear();
  return result;
}
