#pragma once
// Tv_BodyProcessor: body-level queries and conversions of the export side. The document tag
// wraps the loose faces, wires, edges, free vertices and points of a kernel document into bodies
// of their own with it, and the B-rep exporter tells single-vertex wires from ordinary ones.
// Static operations only; each works on the entities it is given, on the calling thread.
#include "qirobase/QIRODynamicArray.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY;
class ENTITY_LIST;
class Tv_BodyTag;

class XTORV2K_EXPORT Tv_BodyProcessor {
public:
  Tv_BodyProcessor() = delete;

  // Whether the entity's most derived kernel type is a body, face, wire, edge, vertex or point.
  // Tolerant edges and vertices are not: their own type is another. False for null or dead.
  static bool IsEntityOfBodyType(const ENTITY* entity);

  // Whether the body or wire holds a single-vertex wire: a wire coedge alone in its chain on an
  // edge without curve that starts and ends at one vertex. A coedge of a face loop (the
  // degenerate loop at a cone's apex) does not count. False for null or dead entities.
  static bool IsAcornBody(ENTITY* entity);

  // One body per entity of the list, in list order: a body is itself; a face becomes a sheet
  // body of that face; a wire a body around it; an edge a wire body of that edge; a vertex an
  // acorn body (one edge without curve from the vertex to itself); a point the same on a new
  // vertex. Only loose entities are wrapped: a face in a shell, a wire with an owner, an edge in
  // use or a vertex with edges belongs to a body already and gives nothing, as do entities of
  // other types and dead entries. Each wrapping runs in its own kernel block; one that fails
  // leaves its entity as it was and gives nothing.
  static QIRODynamicArray<Tv_BodyTag*> getBodiesFromEntity(const ENTITY_LIST& entities);

  // The bodies made manifold, in order: a manifold body as it is; a body non-manifold only at
  // vertices (only at edges) while UnstitchNMVertex (UnstitchNMEdge) is off kept with every face
  // made single-sided; any other body replaced by the pieces Tv_BodyTag::unstitchNonManifold
  // gives. Null entries are passed over. The input array is the caller's copy; the bodies in it
  // are not deleted.
  static QIRODynamicArray<Tv_BodyTag*> getManifoldBodies(QIRODynamicArray<Tv_BodyTag*> bodies);
};
