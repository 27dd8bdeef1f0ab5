// Boxes of entities, manifold classification and separation into connected pieces.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/BODY.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/PLANE.h"
#include "veltorv/SHELL.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/VELbox.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WCS.h"
#include "veltorv/api_body_class.h"
#include "veltorv/api_box.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/api_transf.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

namespace {

using namespace xtorv::test;

using Block = std::array<double, 6>;  // x0, y0, z0, x1, y1, z1

// Blocks whose coinciding corners are one vertex (so blocks that touch share vertices and edges),
// all in one shell, or one lump per block.
BODY* makeBlocks(const std::vector<Block>& blocks, bool lumpPerBlock = false) {
  std::vector<VELposition> points;
  // Keys compare by exact value, with no tolerance, so two blocks share a corner only if their
  // coordinates are given as equal doubles; 1 and 1.0000001 would make two vertices.
  std::map<std::tuple<double, double, double>, int> indexOf;
  auto pointIndex = [&](double x, double y, double z) {
    // The size is read before the point is appended, so a new key gets the very slot that the next
    // line fills. For a known key emplace changes nothing and the old index is returned.
    auto found = indexOf.emplace(std::make_tuple(x, y, z), static_cast<int>(points.size()));
    if (found.second) points.emplace_back(x, y, z);
    return found.first->second;
  };
  // Bits 0, 1 and 2 of a corner number choose the high x, y and z, so corner 5 is (x1, y0, z1).
  // Each row runs counterclockwise seen from outside the block: 0, 2, 3, 1 goes up y and then
  // along x, which gives the bottom a normal of -z. Reordering a row would turn its face inwards.
  const int order[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<std::vector<int>> faces;
  for (const Block& b : blocks) {
    int corner[8];
    for (int i = 0; i < 8; ++i) corner[i] = pointIndex(i & 1 ? b[3] : b[0], i & 2 ? b[4] : b[1], i & 4 ? b[5] : b[2]);
    // Each block adds its six faces in one run; the split into lumps below counts on that.
    for (const auto& f : order) faces.push_back({corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]]});
  }
  std::vector<FACE*> made = TopologyBuilder::polyhedron(points, faces);
  if (!lumpPerBlock) return TopologyBuilder::body(made);
  std::vector<std::vector<FACE*>> lumps;
  // Faces 0 to 5 go to the first lump, 6 to 11 to the second, and so on. The faces were made in
  // one call from one list of points, so blocks that touch still share their vertices although
  // they are in different lumps.
  for (std::size_t i = 0; i < made.size(); i += 6) lumps.emplace_back(made.begin() + static_cast<long>(i), made.begin() + static_cast<long>(i + 6));
  return TopologyBuilder::bodyOfLumps(lumps);
}

const Block kUnit = {0, 0, 0, 1, 1, 1};

// ---- api_get_entity_box ----------------------------------------------------------------------

void expectBox(const VELbox& box, const VELposition& low, const VELposition& high, double tol) {
  EXPECT_NEAR(box.low().x(), low.x(), tol);
  EXPECT_NEAR(box.low().y(), low.y(), tol);
  EXPECT_NEAR(box.low().z(), low.z(), tol);
  EXPECT_NEAR(box.high().x(), high.x(), tol);
  EXPECT_NEAR(box.high().y(), high.y(), tol);
  EXPECT_NEAR(box.high().z(), high.z(), tol);
}

// Wraps one entity in a list and asks for its box in mode 0, the mode whose results these tests
// check. Without a WCS the box is in model coordinates. The outcome is returned unchecked, so
// callers must test it before they read the box.
outcome boxOf(ENTITY* e, VELbox& box, WCS* wcs = nullptr) {
  ENTITY_LIST list;
  list.add(e);
  return api_get_entity_box(list, wcs, 0, box);
}

// These shapes have only straight edges and flat faces, or a single point, so their extents are
// known exactly and the tolerance covers rounding alone. The acorn's box has no size: both corners
// are its one point.
TEST(ApiGetEntityBox, PlanarBodiesWiresAndAcornsAreBoxedExactly) {
  struct Case {
    const char* name;
    // A function and not a body, so that each shape is built and deleted within its own round of
    // the loop.
    BODY* (*make)();
    VELposition low, high;
  };
  const Case cases[] = {
      {"Block", makeUnitBlock, {0, 0, 0}, {1, 1, 1}},
      {"Sheet", makeSquareSheet, {0, 0, 0}, {1, 1, 0}},
      {"TwoLumps", makeTwoLumpBlocks, {0, 0, 0}, {4, 1, 1}},
      {"LineWire", makeLineWire, {0, 0, 0}, {1, 0, 0}},
      {"TriangleWire", makeTriangleWire, {0, 0, 0}, {1, 1, 0}},
      {"Acorn", makeAcorn, {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    VELbox box;
    ASSERT_TRUE(boxOf(body, box).ok());
    expectBox(box, c.low, c.high, 1e-12);
    api_del_entity(body);
  }
}

TEST(ApiGetEntityBox, CurvedBodiesLieInsideTheirBoxes) {
  struct Case {
    const char* name;
    BODY* (*make)();
    VELposition low, high;
  };
  // The tight extents of each shape. For the torus of radii 3 and 1 they are 3 + 1 = 4 across and
  // 1 up and down.
  const Case cases[] = {
      {"Cylinder", makeFullCylinder, {-1, -1, 0}, {1, 1, 2}},
      {"Sphere", makeSphere, {-1, -1, -1}, {1, 1, 1}},
      {"Torus", makeTorus, {-4, -4, -1}, {4, 4, 1}},
      {"SplineBand", makeSplineBand, {-1, -1, 0}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    VELbox box;
    ASSERT_TRUE(boxOf(body, box).ok());
    // A curved shape's box may be loose, so it is held between two bounds instead of compared:
    // here it must cover the tight extents, with 1e-9 for rounding.
    EXPECT_TRUE(box.contains(VELbox(c.low, c.high), 1e-9));
    // Not much larger than the shape.
    EXPECT_TRUE(enlarge_box(VELbox(c.low, c.high), 0.5).contains(box));
    api_del_entity(body);
  }
}

TEST(ApiGetEntityBox, PartsOfABodyAndTheBodyPlacement) {
  BODY* body = makeUnitBlock();
  // The move is kept in the body's placement, and its vertices keep their old coordinates. The
  // boxes of a face or a vertex must therefore take in the placement of the body that owns them.
  ASSERT_TRUE(api_apply_transf(body, translate_transf(VELvector(5, 0, 0))).ok());
  VELbox box;
  ASSERT_TRUE(boxOf(body, box).ok());
  expectBox(box, {5, 0, 0}, {6, 1, 1}, 1e-12);

  FACE* face = body->lump()->shell()->face();
  ASSERT_TRUE(boxOf(face, box).ok());
  // Relies on the first face being one that spans x. The faces at x = 0 and x = 1 have no width in
  // x and could not give both 5 and 6.
  EXPECT_NEAR(box.low().x(), 5.0, 1e-12);
  EXPECT_NEAR(box.high().x(), 6.0, 1e-12);

  ENTITY_LIST vertices;
  ASSERT_TRUE(api_get_vertices(body, vertices).ok());
  VERTEX* vertex = static_cast<VERTEX*>(vertices[0]);
  ASSERT_TRUE(boxOf(vertex, box).ok());
  // The vertex reports its position before the body's placement, so the shift of 5 is added by
  // hand.
  const VELposition moved = vertex->position() + VELvector(5, 0, 0);
  expectBox(box, moved, moved, 1e-12);

  // Two entities together.
  ENTITY_LIST two;
  two.add(vertices[0]);
  two.add(vertices[6]);
  ASSERT_TRUE(api_get_entity_box(two, nullptr, 0, box).ok());
  // Built from whichever two vertices the list holds at these places, so the test does not depend
  // on their order; the shift is added to both corners afterwards.
  VELbox expected(static_cast<VERTEX*>(vertices[0])->position(), static_cast<VERTEX*>(vertices[6])->position());
  expectBox(box, expected.low() + VELvector(5, 0, 0), expected.high() + VELvector(5, 0, 0), 1e-12);
  api_del_entity(body);
}

TEST(ApiGetEntityBox, WorkingCoordinateSystemGivesItsOwnCoordinates) {
  BODY* body = makeUnitBlock();
  WCS* wcs = new WCS(translate_transf(VELvector(1, 2, 3)));
  VELbox box;
  ASSERT_TRUE(boxOf(body, box, wcs).ok());
  // With the origin at (1, 2, 3), the block's corner (0, 0, 0) reads as (-1, -2, -3) and its
  // corner (1, 1, 1) as (0, -1, -2).
  expectBox(box, {-1, -2, -3}, {0, -1, -2}, 1e-12);
  api_del_entity(wcs);
  api_del_entity(body);
}

TEST(ApiGetEntityBox, BadInputFailsAndLeavesTheBoxAlone) {
  BODY* body = makeUnitBlock();
  BODY* dead = makeUnitBlock();
  // The pointer is kept after the deletion to stand for an entity that is no longer live. It must
  // not be deleted again at the end of the test.
  api_del_entity(dead);
  // A face without loops on an infinite plane bounds nothing finite.
  FACE* unbounded = new FACE(nullptr, nullptr, new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD);
  BODY* infinite = TopologyBuilder::body({unbounded}, true);
  // An entity that is live but has no place in a body, for the wrong type case.
  CURVE* curve = new STRAIGHT(VELposition(0, 0, 0), VELunit_vector(1, 0, 0));

  struct Case {
    const char* name;
    ENTITY* entity;  // null: an empty list
    int mode;
    int err;
  };
  const Case cases[] = {
      {"EmptyList", nullptr, 0, veltorv::error_number(veltorv::ApiError::BadArgument)},
      {"Dead", dead, 0, veltorv::error_number(veltorv::ApiError::NotLive)},
      {"WrongKind", curve, 0, veltorv::error_number(veltorv::ApiError::WrongType)},
      {"OtherMode", body, 1, veltorv::error_number(veltorv::ApiError::BadArgument)},
      {"Unbounded", infinite, 0, veltorv::error_number(veltorv::ApiError::BadArgument)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENTITY_LIST list;
    if (c.entity != nullptr) list.add(c.entity);
    // A value no case could produce, so any write to the box shows. The comparison below uses a
    // tolerance of 0 and thus asks for exactly these numbers.
    VELbox box(VELposition(7, 7, 7));
    const outcome result = api_get_entity_box(list, nullptr, c.mode, box);
    EXPECT_EQ(result.error_number(), c.err);
    expectBox(box, {7, 7, 7}, {7, 7, 7}, 0.0);
  }
  api_del_entity(curve);
  api_del_entity(infinite);
  api_del_entity(body);
}

// ---- api_manifold_class ----------------------------------------------------------------------

struct ManifoldResult {
  // Arrays allocated by the call and owned here. The first two have one list per lump, in the
  // order of the body's lumps; the other two have kManifoldClassLists lists each.
  std::unique_ptr<ENTITY_LIST[]> lumpFaces, lumpWires, badEdges, badVertices;
  ENTITY_LIST goodEdges, goodVertices;
  outcome result;
};

// Calls api_manifold_class and takes over its arrays. The lists refer to entities of the body, so
// read them before the body is deleted.
ManifoldResult classify(BODY* body) {
  ManifoldResult r;
  // Null at the start, so that after a failed call the owners below hold null and free nothing.
  ENTITY_LIST *faces = nullptr, *wires = nullptr, *edges = nullptr, *vertices = nullptr;
  r.result = api_manifold_class(body, faces, wires, r.goodEdges, r.goodVertices, edges, vertices);
  r.lumpFaces.reset(faces);
  r.lumpWires.reset(wires);
  r.badEdges.reset(edges);
  r.badVertices.reset(vertices);
  return r;
}

TEST(ApiManifoldClass, SortsEdgesAndVerticesOfEachFixture) {
  struct Case {
    const char* name;
    BODY* body;
    int badEdges[3];
    int badVertices[3];
    int goodEdges, goodVertices;
  };
  // The good counts follow from what the blocks share. Two blocks with a common edge have 24 - 1 =
  // 23 edges, one of them bad, which leaves 22, and 16 - 2 = 14 vertices; the ends of the shared
  // edge still count as good. In the last case 36 - 1 = 35 edges leave 34 good, and 24 - 2 - 1 =
  // 21 vertices leave 20.
  const Case cases[] = {
      {"Block", makeUnitBlock(), {0, 0, 0}, {0, 0, 0}, 12, 8},
      {"Cylinder", makeFullCylinder(), {0, 0, 0}, {0, 0, 0}, 3, 2},
      {"Sheet", makeSquareSheet(), {0, 0, 0}, {0, 0, 0}, 4, 4},
      {"TriangleWire", makeTriangleWire(), {0, 0, 0}, {0, 0, 0}, 3, 3},
      {"Acorn", makeAcorn(), {0, 0, 0}, {0, 0, 0}, 1, 1},
      {"SharingAnEdge", makeBlocksSharingEdge(), {1, 1, 0}, {0, 0, 0}, 22, 14},
      {"SharingAVertex", makeBlocks({kUnit, {1, 1, 1, 2, 2, 2}}), {0, 0, 0}, {1, 1, 0}, 24, 14},
      {"SharingEdgeAndVertex", makeBlocks({kUnit, {1, 1, 0, 2, 2, 1}, {-1, -1, -1, 0, 0, 0}}), {1, 1, 0}, {1, 1, 0},
       34, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManifoldResult r = classify(c.body);
    ASSERT_TRUE(r.result.ok());
    ASSERT_NE(r.badEdges, nullptr);
    ASSERT_NE(r.badVertices, nullptr);
    // The expected arrays in Case have three entries, so they must be widened if this constant
    // ever grows beyond 3.
    for (int i = 0; i < kManifoldClassLists; ++i) {
      EXPECT_EQ(r.badEdges[i].iteration_count(), c.badEdges[i]) << "edge list " << i;
      EXPECT_EQ(r.badVertices[i].iteration_count(), c.badVertices[i]) << "vertex list " << i;
    }
    EXPECT_EQ(r.goodEdges.iteration_count(), c.goodEdges);
    EXPECT_EQ(r.goodVertices.iteration_count(), c.goodVertices);
    api_del_entity(c.body);
  }
}

TEST(ApiManifoldClass, NamesTheSharedEdgeAndTheTouchingCorner) {
  BODY* body = makeBlocks({kUnit, {1, 1, 0, 2, 2, 1}, {-1, -1, -1, 0, 0, 0}});
  ManifoldResult r = classify(body);
  ASSERT_TRUE(r.result.ok());
  ASSERT_EQ(r.badEdges[0].iteration_count(), 1);
  // The first two blocks meet along the line from (1, 1, 0) to (1, 1, 1), whose middle is checked
  // here. The third block touches the unit block only at the origin.
  const EDGE* shared = static_cast<EDGE*>(r.badEdges[0][0]);
  EXPECT_TRUE(same_point(shared->mid_pos(), VELposition(1, 1, 0.5)));
  ASSERT_EQ(r.badVertices[0].iteration_count(), 1);
  EXPECT_TRUE(same_point(static_cast<VERTEX*>(r.badVertices[0][0])->position(), VELposition(0, 0, 0)));
  api_del_entity(body);
}

TEST(ApiManifoldClass, ListsFacesPerLump) {
  BODY* body = makeTwoLumpBlocks();
  ManifoldResult r = classify(body);
  ASSERT_TRUE(r.result.ok());
  ASSERT_NE(r.lumpFaces, nullptr);
  EXPECT_EQ(r.lumpFaces[0].iteration_count(), 6);
  EXPECT_EQ(r.lumpFaces[1].iteration_count(), 6);
  // Ties the second list to the second lump, which the equal counts of six could not do.
  EXPECT_EQ(r.lumpFaces[1][0], body->lump()->next()->shell()->face());
  EXPECT_EQ(r.lumpWires[0].iteration_count(), 0);
  api_del_entity(body);

  BODY* wire = makeLineWire();
  ManifoldResult w = classify(wire);
  ASSERT_TRUE(w.result.ok());
  ASSERT_NE(w.lumpWires, nullptr);
  EXPECT_EQ(w.lumpWires[0].iteration_count(), 1);
  api_del_entity(wire);
}

TEST(ApiManifoldClass, TwoSheetFacesRunningTheSameWayAlongTheirEdge) {
  // Square A runs 0 -> 1 along the shared edge; square B below it runs 0 -> 1 too.
  const std::vector<VELposition> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, -1, 0}, {1, -1, 0}};
  // The second face goes 5, 4, 0, 1, so it too passes from 0 to 1, and its normal is -z where the
  // first face's is +z. In a consistently oriented sheet the two faces would run along their
  // common edge in opposite directions.
  BODY* body = TopologyBuilder::body(TopologyBuilder::polyhedron(points, {{0, 1, 2, 3}, {5, 4, 0, 1}}), true);
  ManifoldResult r = classify(body);
  ASSERT_TRUE(r.result.ok());
  EXPECT_EQ(r.badEdges[0].iteration_count(), 1);
  // List 0 holds the edge as well as list 2. The edge shared by two blocks, where four faces meet,
  // goes to lists 0 and 1 instead.
  EXPECT_EQ(r.badEdges[2].iteration_count(), 1);
  EXPECT_EQ(r.badEdges[1].iteration_count(), 0);
  api_del_entity(body);
}

TEST(ApiManifoldClass, BadBodyFailsAndHandsNothingBack) {
  BODY* dead = makeUnitBlock();
  api_del_entity(dead);
  CURVE* curve = new STRAIGHT(VELposition(0, 0, 0), VELunit_vector(1, 0, 0));
  struct Case {
    const char* name;
    BODY* body;
    int err;
  };
  // The curve is passed off as a body by a cast, so the call has to find the real kind of the
  // entity by itself.
  const Case cases[] = {{"Null", nullptr, veltorv::error_number(veltorv::ApiError::NullInput)},
                        {"Dead", dead, veltorv::error_number(veltorv::ApiError::NotLive)},
                        {"WrongKind", reinterpret_cast<BODY*>(curve), veltorv::error_number(veltorv::ApiError::WrongType)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENTITY_LIST *faces = nullptr, *wires = nullptr, *edges = nullptr, *vertices = nullptr;
    ENTITY_LIST goodEdges, goodVertices;
    const outcome result = api_manifold_class(c.body, faces, wires, goodEdges, goodVertices, edges, vertices);
    EXPECT_EQ(result.error_number(), c.err);
    EXPECT_EQ(faces, nullptr);
    EXPECT_EQ(wires, nullptr);
    EXPECT_EQ(edges, nullptr);
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(goodEdges.count(), 0);
  }
  api_del_entity(curve);
}

// ---- api_separate_body -----------------------------------------------------------------------

int lumpCount(const BODY* body) {
  int n = 0;
  for (const LUMP* l = body->lump(); l != nullptr; l = l->next()) ++n;
  return n;
}

TEST(ApiSeparateBody, DisjointLumpsBecomeBodiesAndTheFirstStays) {
  BODY* body = makeTwoLumpBlocks();
  // Taken before the call, because the separation cuts the chain that leads from the first lump to
  // it.
  LUMP* second = body->lump()->next();
  // Placed before the separation, to show that the new body gets the placement too.
  ASSERT_TRUE(api_apply_transf(body, translate_transf(VELvector(0, 0, 10))).ok());
  // Only the difference is compared, as other bodies may be live. It is one and not two, since the
  // original body is kept as the first piece.
  const int bodiesBefore = live_entity_count("body");
  int n = 0;
  BODY** pieces = nullptr;
  ASSERT_TRUE(api_separate_body(body, n, pieces).ok());
  ASSERT_EQ(n, 2);
  EXPECT_EQ(pieces[0], body);
  EXPECT_EQ(lumpCount(body), 1);
  EXPECT_EQ(pieces[1]->lump(), second);
  EXPECT_EQ(second->body(), pieces[1]);
  EXPECT_EQ(lumpCount(pieces[1]), 1);
  EXPECT_EQ(live_entity_count("body"), bodiesBefore + 1);
  // The new body is placed as the old one was.
  ASSERT_NE(pieces[1]->transform(), nullptr);
  // Equal placement but separate objects: the pieces are deleted one by one below, so neither may
  // depend on the other's transform.
  EXPECT_NE(pieces[1]->transform(), body->transform());
  VELbox box;
  ASSERT_TRUE(boxOf(pieces[1], box).ok());
  // The second block spans x from 3 to 4, and the move lifts its z range from 0..1 to 10..11.
  expectBox(box, {3, 0, 10}, {4, 1, 11}, 1e-12);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(describe(checkBody(pieces[i])), "");
    api_del_entity(pieces[i]);
  }
  // The caller owns the array but not through it the bodies, which are deleted one by one above.
  // The original body is pieces[0] and needs no deletion of its own.
  delete[] pieces;
}

TEST(ApiSeparateBody, ConnectedBodyIsItsOnlyPiece) {
  struct Case {
    const char* name;
    BODY* body;
  };
  // Pieces are counted by shared topology and not by lumps: the last body has two lumps, but their
  // common vertex makes them one piece, and both lumps must stay.
  const Case cases[] = {{"Block", makeUnitBlock()},
                        {"Wire", makeLineWire()},
                        {"LumpsSharingAVertex", makeBlocks({kUnit, {1, 1, 1, 2, 2, 2}}, true)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int lumpsBefore = lumpCount(c.body);
    int n = 0;
    BODY** pieces = nullptr;
    ASSERT_TRUE(api_separate_body(c.body, n, pieces).ok());
    ASSERT_EQ(n, 1);
    EXPECT_EQ(pieces[0], c.body);
    EXPECT_EQ(lumpCount(c.body), lumpsBefore);
    // The array is handed over even when the body itself is the only piece, so it must be freed
    // here too.
    delete[] pieces;
    api_del_entity(c.body);
  }
}

TEST(ApiSeparateBody, FailedBlockMovesNothing) {
  BODY* body = makeTwoLumpBlocks();
  const int bodiesBefore = live_entity_count("body");
  test_hook_fail_api_function("api_separate_body", veltorv::error_number(veltorv::ApiError::Failed));
  // A count no success could give, so it shows whether a failed call wrote to it.
  int n = -1;
  BODY** pieces = nullptr;
  const outcome result = api_separate_body(body, n, pieces);
  // Cleared before the checks, so that the forced failure cannot reach later calls; the null case
  // below needs its own error number.
  test_hook_clear_failures();
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(n, -1);
  EXPECT_EQ(pieces, nullptr);
  // Both lumps are still in the body and no extra body is live, so the failure left no
  // half-finished separation behind.
  EXPECT_EQ(lumpCount(body), 2);
  EXPECT_EQ(live_entity_count("body"), bodiesBefore);

  int m = -1;
  EXPECT_EQ(api_separate_body(nullptr, m, pieces).error_number(), veltorv::error_number(veltorv::ApiError::NullInput));
  EXPECT_EQ(m, -1);
  api_del_entity(body);
}

}  // namespace
