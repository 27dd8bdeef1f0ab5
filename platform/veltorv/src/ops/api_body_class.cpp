/*
 * Sorts the edges and vertices of a body into manifold and non-manifold ones, and splits a body
 * into pieces whose lumps share no vertex. Both operations rest on disjoint sets: coedges around a
 * vertex are joined into fans, lumps with a common vertex into groups. Classification only reads
 * the topology and fills local lists, while separation relinks the lump chain in place. Each entry
 * point writes its outputs after its API block has succeeded, so a failed call leaves them as they
 * were.
 */
#include "veltorv/api_body_class.h"

#include <memory>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "topology/groups.h"
#include "topology/topology_walk.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"

namespace {

[[noreturn]] void fail(veltorv::ApiError code) { sys_error(veltorv::error_number(code)); }

// The order matters: the registry confirms that the pointer is live before is_BODY looks at the
// entity's type.
void requireBody(const BODY* body) {
  if (body == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(body) == nullptr) fail(veltorv::ApiError::NotLive);
  if (!is_BODY(body)) fail(veltorv::ApiError::WrongType);
}

bool isFaceCoedge(const COEDGE* c) { return is_LOOP(c->owner()) != 0; }
bool isWireCoedge(const COEDGE* c) { return is_WIRE(c->owner()) != 0; }

// Disjoint sets over indices 0 .. n - 1.
using veltorv::detail::Groups;

// Crowded covers an edge with more than two face coedges, or one shared by faces and wires.
// SameSense is an edge whose two face coedges run the same way.
enum class EdgeClass { Manifold, Crowded, SameSense };

// Crowded is tested first, so three face coedges are Crowded whatever their senses. A free edge
// with one face coedge, an edge used by wires alone and an edge without coedges all count as
// Manifold.
EdgeClass classifyEdge(const EDGE* edge) {
  std::vector<COEDGE*> ring;
  veltorv::detail::edge_coedges(edge, ring);
  std::vector<const COEDGE*> faceCoedges;
  int wireCoedges = 0;
  for (const COEDGE* c : ring) {
    if (isFaceCoedge(c)) faceCoedges.push_back(c);
    else if (isWireCoedge(c)) ++wireCoedges;
  }
  if (faceCoedges.size() > 2 || (!faceCoedges.empty() && wireCoedges > 0)) return EdgeClass::Crowded;
  if (faceCoedges.size() == 2 && faceCoedges[0]->sense() == faceCoedges[1]->sense()) return EdgeClass::SameSense;
  return EdgeClass::Manifold;
}

enum class VertexClass { Manifold, SeveralFans, WireMeeting };

// Wires are judged by the number of edge ends at the vertex, faces by the number of separate fans
// their coedges form. A vertex where a wire meets a face is WireMeeting without its fans being
// counted.
VertexClass classifyVertex(const VERTEX* vertex) {
  std::vector<COEDGE*> around;
  veltorv::detail::vertex_coedges(vertex, around);
  std::vector<COEDGE*> faceCoedges;
  int wireEnds = 0;
  for (COEDGE* c : around) {
    if (isFaceCoedge(c)) {
      faceCoedges.push_back(c);
    } else if (isWireCoedge(c)) {
      // A closed wire edge starts and ends here, so it counts twice. Two ends are a plain passage
      // through the vertex; a third makes it a branch.
      wireEnds += (c->start() == vertex ? 1 : 0) + (c->end() == vertex ? 1 : 0);
    }
  }
  if (wireEnds > 2 || (wireEnds > 0 && !faceCoedges.empty())) return VertexClass::WireMeeting;
  if (faceCoedges.size() < 2) return VertexClass::Manifold;

  std::unordered_map<const COEDGE*, std::size_t> index;
  for (std::size_t i = 0; i < faceCoedges.size(); ++i) index.emplace(faceCoedges[i], i);
  Groups fans(faceCoedges.size());
  // Coedges missing from the index, such as those of wires, are ignored.
  auto join = [&](std::size_t i, const COEDGE* other) {
    auto found = index.find(other);
    if (found != index.end()) fans.join(i, found->second);
  };
  for (std::size_t i = 0; i < faceCoedges.size(); ++i) {
    const COEDGE* c = faceCoedges[i];
    // Within a loop, the coedge arriving at the vertex and the one leaving it belong to the same
    // face corner. The partners on the shared edge then link that corner to the neighbouring face.
    // Two cubes that share just a corner vertex have no such link between them and leave two fans.
    if (c->end() == vertex) join(i, c->next());
    if (c->start() == vertex) join(i, c->previous());
    std::vector<COEDGE*> ring;
    veltorv::detail::edge_coedges(c->edge(), ring);
    for (const COEDGE* partner : ring) join(i, partner);
  }
  return fans.count() > 1 ? VertexClass::SeveralFans : VertexClass::Manifold;
}

// The cap ends the walk even if the chain loops back on itself.
int lumpCount(const BODY* body) {
  int n = 0;
  for (const LUMP* lump = body->lump(); lump != nullptr && n < (1 << 24); lump = lump->next()) ++n;
  return n;
}

}  // namespace

// On success the caller owns the four arrays, which come from new[]. The two lump arrays have one
// list per lump in chain order, and are null for a body without lumps. The two manifold lists are
// added to, not cleared.
outcome api_manifold_class(BODY* body, ENTITY_LIST*& lump_faces, ENTITY_LIST*& lump_wires,
                           ENTITY_LIST& manifold_edges, ENTITY_LIST& manifold_vertices,
                           ENTITY_LIST*& nonmanifold_edges, ENTITY_LIST*& nonmanifold_vertices) {
  std::unique_ptr<ENTITY_LIST[]> faces;
  std::unique_ptr<ENTITY_LIST[]> wires;
  // List 0 holds every non-manifold entity, and lists 1 and 2 split the same entities by cause:
  // crowded and same-sense for edges, several fans and wire meeting for vertices.
  std::unique_ptr<ENTITY_LIST[]> badEdges(new ENTITY_LIST[kManifoldClassLists]);
  std::unique_ptr<ENTITY_LIST[]> badVertices(new ENTITY_LIST[kManifoldClassLists]);
  ENTITY_LIST goodEdges;
  ENTITY_LIST goodVertices;
  API_BEGIN
    requireBody(body);
    const int lumps = lumpCount(body);
    if (lumps > 0) {
      faces.reset(new ENTITY_LIST[lumps]);
      wires.reset(new ENTITY_LIST[lumps]);
      int i = 0;
      for (LUMP* lump = body->lump(); lump != nullptr && i < lumps; lump = lump->next(), ++i) {
        check_outcome(api_get_faces(lump, faces[i]));
        ENTITY_LIST lumpWires;
        check_outcome(api_get_wires(lump, lumpWires));
        // The list receives the edges of the lump's wires, not the wires themselves.
        for (int w = 0; w < lumpWires.count(); ++w) {
          if (lumpWires[w] != nullptr) check_outcome(api_get_edges(lumpWires[w], wires[i]));
        }
      }
    }
    ENTITY_LIST edges;
    check_outcome(api_get_edges(body, edges));
    for (int i = 0; i < edges.count(); ++i) {
      EDGE* edge = static_cast<EDGE*>(edges[i]);
      if (edge == nullptr) continue;
      switch (classifyEdge(edge)) {
        case EdgeClass::Manifold: goodEdges.add(edge); break;
        case EdgeClass::Crowded: badEdges[0].add(edge); badEdges[1].add(edge); break;
        case EdgeClass::SameSense: badEdges[0].add(edge); badEdges[2].add(edge); break;
      }
    }
    ENTITY_LIST vertices;
    check_outcome(api_get_vertices(body, vertices));
    for (int i = 0; i < vertices.count(); ++i) {
      VERTEX* vertex = static_cast<VERTEX*>(vertices[i]);
      if (vertex == nullptr) continue;
      switch (classifyVertex(vertex)) {
        case VertexClass::Manifold: goodVertices.add(vertex); break;
        case VertexClass::SeveralFans: badVertices[0].add(vertex); badVertices[1].add(vertex); break;
        case VertexClass::WireMeeting: badVertices[0].add(vertex); badVertices[2].add(vertex); break;
      }
    }
  API_END
  if (!result.ok()) return result;
  lump_faces = faces.release();
  lump_wires = wires.release();
  manifold_edges.add(goodEdges);
  manifold_vertices.add(goodVertices);
  nonmanifold_edges = badEdges.release();
  nonmanifold_vertices = badVertices.release();
  return result;
}

namespace {

// The groups of lumps that share vertices, each in lump-chain order, ordered by their first lump.
std::vector<std::vector<LUMP*>> connectedLumps(BODY* body) {
  std::vector<LUMP*> lumps;
  for (LUMP* lump = body->lump(); lump != nullptr && lumps.size() < (1u << 24); lump = lump->next()) {
    lumps.push_back(lump);
  }
  Groups groups(lumps.size());
  std::unordered_map<const ENTITY*, std::size_t> lumpOfVertex;
  for (std::size_t i = 0; i < lumps.size(); ++i) {
    ENTITY_LIST vertices;
    check_outcome(api_get_vertices(lumps[i], vertices));
    for (int v = 0; v < vertices.count(); ++v) {
      if (vertices[v] == nullptr) continue;
      // When an earlier lump already holds the vertex, emplace leaves that entry alone and the two
      // lumps are joined.
      auto placed = lumpOfVertex.emplace(vertices[v], i);
      if (!placed.second) groups.join(i, placed.first->second);
    }
  }
  std::vector<std::vector<LUMP*>> result;
  std::unordered_map<std::size_t, std::size_t> slotOfRoot;
  for (std::size_t i = 0; i < lumps.size(); ++i) {
    // A root seen for the first time gets the next free slot. With lumps A, B, C and a vertex
    // common to A and C, the result is {A, C}, {B}.
    auto slot = slotOfRoot.emplace(groups.find(i), result.size());
    if (slot.second) result.emplace_back();
    result[slot.first->second].push_back(lumps[i]);
  }
  return result;
}

// Relinks the lump chain of body to hold exactly the given lumps, in order.
void chainLumps(BODY* body, const std::vector<LUMP*>& lumps) {
  // The last lump's link is set to null, which cuts off lumps that went to another group. Links
  // and owners that are already right are not written again.
  for (std::size_t i = 0; i < lumps.size(); ++i) {
    LUMP* next = i + 1 < lumps.size() ? lumps[i + 1] : nullptr;
    if (lumps[i]->next() != next) lumps[i]->set_next(next);
    if (lumps[i]->body() != body) lumps[i]->set_body(body);
  }
  LUMP* first = lumps.empty() ? nullptr : lumps.front();
  if (body->lump() != first) body->set_lump(first);
}

}  // namespace

// The first piece is the given body itself, so n is at least 1, even for a body without lumps. The
// caller owns the array, which comes from new[].
outcome api_separate_body(BODY* body, int& n, BODY**& bodies) {
  std::vector<BODY*> pieces;
  API_BEGIN
    requireBody(body);
    pieces.push_back(body);
    // All groups are gathered before any relinking, because chainLumps overwrites the links that
    // this walk follows.
    const std::vector<std::vector<LUMP*>> groups = connectedLumps(body);
    if (groups.size() > 1) {
      chainLumps(body, groups.front());
      for (std::size_t g = 1; g < groups.size(); ++g) {
        BODY* piece = new BODY();
        if (piece == nullptr) sys_error(veltorv::out_of_memory_error());
        chainLumps(piece, groups[g]);
        // Each new body gets its own copy of the transform, so that its lumps keep their place in
        // space.
        if (body->transform() != nullptr) {
          TRANSFORM* placement = new TRANSFORM(body->transform()->transform());
          if (placement == nullptr) sys_error(veltorv::out_of_memory_error());
          piece->set_transform(placement);
        }
        pieces.push_back(piece);
      }
    }
  API_END
  if (!result.ok()) return result;
  bodies = new BODY*[pieces.size()];
  for (std::size_t i = 0; i < pieces.size(); ++i) bodies[i] = pieces[i];
  n = static_cast<int>(pieces.size());
  return result;
}
