// The listing functions: kernel order, neighbours of edges and vertices, and their failure roads.
#include <gtest/gtest.h>

#include <vector>

#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

namespace {

using namespace xtorv::test;

// Checks what the listing functions return: which entities, in what order, and what happens to the
// caller's list on failure. Queries run downwards from a body or face and outwards from an edge or
// vertex, and their expected counts can be worked out by hand from a block, two blocks sharing an
// edge, a sheet or a wire. The helpers turn an ENTITY_LIST into vectors, so that whole orders can
// be compared at once. Two further tests cover functions that depend on the same walks:
// reset_boxes and is_closed_solid_body.
std::vector<ENTITY*> entries(const ENTITY_LIST& list) {
  std::vector<ENTITY*> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(list[i]);
  return out;
}

// The positions of the vertices in a list, for comparing with hand-worked orders.
std::vector<VELposition> points(const ENTITY_LIST& vertices) {
  std::vector<VELposition> out;
  // The cast is unchecked, so the list must hold nothing but vertices, as one filled by
  // api_get_vertices does.
  for (int i = 0; i < vertices.count(); ++i) out.push_back(static_cast<VERTEX*>(vertices[i])->position());
  return out;
}

void expectPoints(const std::vector<VELposition>& actual, const std::vector<VELposition>& expected) {
  // A failed ASSERT returns from this helper, not from the test that called it. It keeps the loop
  // from reading past the end of the shorter vector.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_TRUE(same_point(actual[i], expected[i])) << "vertex " << i;
  }
}

TEST(ApiGetFaces, BodyFacesComeInShellChainOrder) {
  BODY* body = makeUnitBlock();
  ENTITY_LIST faces;
  ASSERT_TRUE(api_get_faces(body, faces).ok());
  std::vector<ENTITY*> chain;
  // The expected order is walked by hand through next(), independently of the function under test,
  // so this fixes the order and not just the set of six faces.
  for (FACE* f = body->lump()->shell()->face(); f != nullptr; f = f->next()) chain.push_back(f);
  EXPECT_EQ(entries(faces), chain);
  EXPECT_EQ(chain.size(), 6u);
  api_del_entity(body);
}

TEST(ApiGetVertices, BlockVerticesComeInTheOrderTheFaceWalkMeetsThem) {
  // The block's first face is z = 0 walked (0,0,0), (0,1,0), (1,1,0), (1,0,0); its coedges meet
  // the edges in that order and each edge gives its start and then its end. The second face
  // (z = 1) brings the other four in the order its walk meets them.
  BODY* body = makeUnitBlock();
  ENTITY_LIST vertices;
  ASSERT_TRUE(api_get_vertices(body, vertices).ok());
  // An edge shared by several faces brings its vertices in once. The z = 1 face is walked in the
  // opposite turning sense to the z = 0 face, since the two look outwards in opposite directions.
  expectPoints(points(vertices), {VELposition(0, 0, 0), VELposition(0, 1, 0), VELposition(1, 1, 0), VELposition(1, 0, 0),
                                  VELposition(0, 0, 1), VELposition(1, 0, 1), VELposition(1, 1, 1), VELposition(0, 1, 1)});
  ENTITY_LIST edges;
  ASSERT_TRUE(api_get_edges(body, edges).ok());
  EXPECT_EQ(edges.count(), 12);
  ENTITY_LIST coedges;
  ASSERT_TRUE(api_get_coedges(body, coedges).ok());
  // Six faces with four coedges each give 24, which is also two for each of the 12 edges. Coedges
  // are not shared between faces, while edges are.
  EXPECT_EQ(coedges.count(), 24);
  // The first four coedges are the first loop's walk from its start.
  COEDGE* start = body->lump()->shell()->face()->loop()->start();
  EXPECT_EQ(coedges[0], start);
  EXPECT_EQ(coedges[1], start->next());
  // The loop is a ring of four, so its fourth coedge is the one before the start.
  EXPECT_EQ(coedges[3], start->previous());
  api_del_entity(body);
}

TEST(ApiGetEdges, FaceWithAHoleListsItsOuterLoopFirst) {
  BODY* body = makeSheetWithHole();
  FACE* face = body->lump()->shell()->face();
  ENTITY_LIST loops;
  ASSERT_TRUE(api_get_loops(face, loops).ok());
  ASSERT_EQ(loops.count(), 2);
  EXPECT_EQ(loops[0], face->loop());
  ENTITY_LIST edges;
  ASSERT_TRUE(api_get_edges(face, edges).ok());
  ASSERT_EQ(edges.count(), 8);
  EXPECT_EQ(edges[0], face->loop()->start()->edge());
  // The outer loop fills places 0 to 3, so place 4 is the first edge of the hole.
  EXPECT_EQ(edges[4], face->loop()->next()->start()->edge());
  api_del_entity(body);
}

// One row of a neighbour table: the listing function to call and the number of entities it must
// find. The plain function pointer works because the listing functions have the same signature.
struct NeighbourCase {
  const char* name;
  outcome (*list)(ENTITY*, ENTITY_LIST&);
  int count;
};

TEST(ApiGetNeighbours, EdgesAndVerticesListWhatMeetsThem) {
  BODY* body = makeUnitBlock();
  COEDGE* coedge = body->lump()->shell()->face()->loop()->start();
  EDGE* edge = coedge->edge();
  VERTEX* corner = edge->start();
  // In a closed block an edge lies between two faces, with one loop and one coedge in each. Both
  // sides lead up to the same shell and lump, which must be listed once, not twice. The absence of
  // wires is a success with an empty list.
  const NeighbourCase atEdge[] = {{"Faces", api_get_faces, 2},   {"Loops", api_get_loops, 2},
                                  {"Coedges", api_get_coedges, 2}, {"Shells", api_get_shells, 1},
                                  {"Lumps", api_get_lumps, 1},   {"Vertices", api_get_vertices, 2},
                                  {"Wires", api_get_wires, 0}};
  for (const NeighbourCase& c : atEdge) {
    SCOPED_TRACE(c.name);
    ENTITY_LIST found;
    ASSERT_TRUE(c.list(edge, found).ok());
    EXPECT_EQ(found.count(), c.count);
  }
  // Three edges and three faces meet at a corner. Each of those edges has two coedges, so there
  // are 3 * 2 = 6, including those that end at the corner as well as those that start there. A
  // vertex asked for its vertices lists itself.
  const NeighbourCase atVertex[] = {{"Edges", api_get_edges, 3}, {"Faces", api_get_faces, 3},
                                    {"Coedges", api_get_coedges, 6}, {"Vertices", api_get_vertices, 1}};
  for (const NeighbourCase& c : atVertex) {
    SCOPED_TRACE(c.name);
    ENTITY_LIST found;
    ASSERT_TRUE(c.list(corner, found).ok());
    EXPECT_EQ(found.count(), c.count);
  }
  // The edge's coedges are its partner ring from its coedge.
  ENTITY_LIST ring;
  api_get_coedges(edge, ring);
  EXPECT_EQ(ring[0], edge->coedge());
  EXPECT_EQ(ring[1], edge->coedge()->partner());
  api_del_entity(body);
}

TEST(ApiGetNeighbours, NonManifoldEdgeMeetsFourFacesAndItsVertexTwoFans) {
  BODY* body = makeBlocksSharingEdge();
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  // Two blocks have 24 edges between them, and the shared one counts once: 12 + 12 - 1 = 23.
  EXPECT_EQ(edges.count(), 23);
  EDGE* shared = nullptr;
  for (int i = 0; i < edges.count(); ++i) {
    ENTITY_LIST faces;
    api_get_faces(edges[i], faces);
    // Two faces from each block meet at the shared edge. The other edges have two faces, so a
    // count of four picks it out without knowing its place in the list.
    if (faces.count() == 4) shared = static_cast<EDGE*>(edges[i]);
  }
  ASSERT_NE(shared, nullptr);
  ENTITY_LIST around;
  ASSERT_TRUE(api_get_edges(shared->start(), around).ok());
  // Each block brings three edges and three faces to this vertex. The edges are 3 + 3 - 1 = 5
  // because one is common, the faces 3 + 3 = 6 because none is. A walk that stayed within one
  // block would find just three of each.
  EXPECT_EQ(around.count(), 5);
  ENTITY_LIST faces;
  api_get_faces(shared->start(), faces);
  EXPECT_EQ(faces.count(), 6);
  api_del_entity(body);
}

TEST(ApiGetWires, WireBodiesListTheirWireAndVerticesTheWiresThroughThem) {
  BODY* body = makeTriangleWire();
  ENTITY_LIST wires;
  ASSERT_TRUE(api_get_wires(body, wires).ok());
  ASSERT_EQ(wires.count(), 1);
  WIRE* wire = static_cast<WIRE*>(wires[0]);
  EXPECT_EQ(wire->shell(), body->lump()->shell());
  ENTITY_LIST vertices;
  api_get_vertices(wire, vertices);
  expectPoints(points(vertices), {VELposition(0, 0, 0), VELposition(1, 0, 0), VELposition(0, 1, 0)});
  ENTITY_LIST through;
  // Asks the other way round, from a vertex up to its wires: the vertex at (1, 0, 0) lies on two
  // edges of the triangle, yet the wire is listed once.
  ASSERT_TRUE(api_get_wires(vertices[1], through).ok());
  EXPECT_EQ(entries(through), entries(wires));
  ENTITY_LIST faces;
  ASSERT_TRUE(api_get_faces(body, faces).ok());
  EXPECT_EQ(faces.count(), 0);
  api_del_entity(body);
}

TEST(ApiGetFaces, BadInputFailsAndLeavesTheListAsItWas) {
  BODY* body = makeUnitBlock();
  ENTITY* curve = new STRAIGHT();
  ENTITY_LIST list;
  // The list starts with one entry of its own, so a failed call that cleared it or added to it
  // would change the count.
  list.add(body);
  struct BadCase {
    const char* name;
    ENTITY* entity;
    veltorv::ApiError error;
  };
  BODY* dead = makeSquareSheet();
  // The pointer is kept after the deletion on purpose: it is not null, but the entity it named is
  // no longer live.
  api_del_entity(dead);
  // The three errors stay distinct: no entity at all, an entity that has been deleted, and a live
  // one that is not part of the topology.
  const BadCase cases[] = {{"Null", nullptr, veltorv::ApiError::NullInput},
                           {"Dead", dead, veltorv::ApiError::NotLive},
                           {"NotTopology", curve, veltorv::ApiError::WrongType}};
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const outcome result = api_get_faces(c.entity, list);
    EXPECT_EQ(result.error_number(), veltorv::error_number(c.error));
    EXPECT_EQ(list.count(), 1);
  }
  // A block that fails half way hands back nothing either.
  test_hook_fail_nth_api_block(1, veltorv::error_number(veltorv::ApiError::Failed));
  EXPECT_FALSE(api_get_edges(body, list).ok());
  // Cleared before the clean-up below, which makes API calls of its own.
  test_hook_clear_failures();
  EXPECT_EQ(list.count(), 1);
  curve->lose();
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ResetBoxes, ClearsTheKeptBoxesOfTheFacesAtAVertex) {
  BODY* body = makeUnitBlock();
  ENTITY_LIST faces;
  api_get_faces(body, faces);
  for (int i = 0; i < faces.count(); ++i) {
    // All six faces get a box, so that a face untouched by the reset can be told from one that was
    // cleared. The size does not matter, as the test looks only at whether a box is there.
    static_cast<FACE*>(faces[i])->set_bound(new VELbox(VELposition(0, 0, 0), VELposition(1, 1, 1)));
  }
  VERTEX* corner = static_cast<FACE*>(faces[0])->loop()->start()->start();
  reset_boxes(corner);
  int cleared = 0;
  for (int i = 0; i < faces.count(); ++i) cleared += static_cast<FACE*>(faces[i])->bound() == nullptr ? 1 : 0;
  // Three faces of a block meet at a corner. The other three must keep their boxes, so clearing
  // all of them would fail here too.
  EXPECT_EQ(cleared, 3);
  // A null entity is accepted and does nothing.
  reset_boxes(nullptr);
  api_del_entity(body);
}

TEST(IsClosedSolidBody, OnlyClosedShellsOfSingleSidedFacesCount) {
  struct SolidCase {
    const char* name;
    BODY* (*make)();
    int solid;
  };
  // The lambda fixes the argument of makeCone to fit the pointer type. Wires and acorns have no
  // faces and so count as open. An edge shared by two blocks does not make the body open, although
  // four faces meet there.
  const SolidCase cases[] = {{"Block", makeUnitBlock, 1},        {"Cylinder", makeFullCylinder, 1},
                             {"Cone", [] { return makeCone(false); }, 1}, {"Sphere", makeSphere, 1},
                             {"Sheet", makeSquareSheet, 0},      {"Band", makeCylinderBand, 0},
                             {"Wire", makeLineWire, 0},          {"Acorn", makeAcorn, 0},
                             {"SharedEdge", makeBlocksSharingEdge, 1}};
  for (const SolidCase& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    EXPECT_EQ(is_closed_solid_body(body), c.solid);
    api_del_entity(body);
  }
  // A block without a face is open.
  BODY* open = makeUnitBlock();
  // Takes one face out and leaves the other five in the shell, so their borders no longer close.
  api_del_entity(open->lump()->shell()->face());
  EXPECT_EQ(is_closed_solid_body(open), 0);
  api_del_entity(open);
  EXPECT_EQ(is_closed_solid_body(nullptr), 0);
}

}  // namespace
