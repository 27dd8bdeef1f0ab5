// Tolerant vertices: the gap of a vertex against hand-worked distances, replacement by a TVERTEX
// (checked against the body checker and the live-entity registry), and the vertex error check.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/PLANE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

namespace {

using namespace xtorv::test;

// Copies the list into a vector, so that callers can change the body while they walk the result,
// and compare two results with ==.
std::vector<ENTITY*> listed(outcome (*lister)(ENTITY*, ENTITY_LIST&), ENTITY* e) {
  ENTITY_LIST list;
  // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
  EXPECT_TRUE(lister(e, list).ok());
  std::vector<ENTITY*> out;
  // The comma expression puts the list's cursor back to the start before the first next(); a null
  // entry ends the walk.
  for (ENTITY* x = (list.init(), list.next()); x != nullptr; x = list.next()) out.push_back(x);
  return out;
}

// Returns the first vertex within same_point of p, or null. Tests call it again after a
// replacement, because the vertex then at that place is another entity.
VERTEX* vertexAt(BODY* body, const VELposition& p) {
  for (ENTITY* e : listed(api_get_vertices, body)) {
    VERTEX* v = static_cast<VERTEX*>(e);
    if (same_point(v->position(), p)) return v;
  }
  return nullptr;
}

// The edges of the body that start or end at v, found from the edges' side.
std::vector<EDGE*> edgesUsing(BODY* body, const VERTEX* v) {
  // An edge that is closed at v is listed once, although both its ends match. The order is that of
  // the body's edge list, so results taken before and after an operation can be compared directly.
  std::vector<EDGE*> out;
  for (ENTITY* e : listed(api_get_edges, body)) {
    EDGE* edge = static_cast<EDGE*>(e);
    if (edge->start() == v || edge->end() == v) out.push_back(edge);
  }
  return out;
}

// The bottom face (z = 0) of the unit block.
FACE* bottomFace(BODY* block) {
  for (ENTITY* e : listed(api_get_faces, block)) {
    FACE* f = static_cast<FACE*>(e);
    // One vertex off the plane rules the face out. The comparison with 0.0 is exact, so this is
    // meant for a block whose bottom corners still have their original z.
    bool allLow = true;
    for (ENTITY* v : listed(api_get_vertices, f)) allLow = allLow && static_cast<VERTEX*>(v)->position().z() == 0.0;
    if (allLow) return f;
  }
  return nullptr;
}

// Plain and tolerant vertices are counted under separate names; the sum stays the same when one
// turns into the other.
int liveVertices() { return live_entity_count("vertex") + live_entity_count("tvertex"); }

// Owns the bodies handed to keep() and checks after each test that no entity outlives it. A body
// not handed over must be deleted by the test itself.
class TolerantVertex : public ::testing::Test {
protected:
  void SetUp() override {
    // A failure forced by an earlier test must not strike in this one.
    test_hook_clear_failures();
    liveBefore_ = live_entity_count();
  }
  void TearDown() override {
    // Forced failures are cleared before the bodies are deleted, so that one left unused cannot
    // disturb the cleanup. The count is compared only after the deletion, when the numbers should
    // match again.
    test_hook_clear_failures();
    for (BODY* b : bodies_) api_del_entity(b);
    EXPECT_EQ(live_entity_count(), liveBefore_) << "entities leaked";
  }
  // Takes ownership and hands the body back, so it can wrap the call that makes it. The test must
  // not delete the body as well.
  BODY* keep(BODY* b) {
    bodies_.push_back(b);
    return b;
  }
  std::vector<BODY*> bodies_;
  // The number of entities at the start, so that the leak check looks at the difference and does
  // not need an empty registry.
  int liveBefore_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The gap of a vertex.

TEST_F(TolerantVertex, GapIsTheWorstMissOfCurveEndsAndSurfaces) {
  // The spoiling functions are lambdas without captures, as they must convert to plain function
  // pointers. They cannot use d and repeat its value: 6e-4 stands for 2 d, and 3e-4 * 3 for 3 d.
  const double d = 3e-4;
  struct Case {
    const char* name;
    BODY* (*make)();
    VELposition at;
    void (*spoil)(BODY*);  // may be null
    double expected;
  };
  const Case cases[] = {
      {"BlockCorner", makeUnitBlock, VELposition(0, 0, 0), nullptr, 0.0},
      {"AcornHasNothingToMiss", makeAcorn, VELposition(1, 2, 3), nullptr, 0.0},
      // The top circle starts and ends at this vertex; the seam ends here too.
      {"SeamTopOfTheBand", makeCylinderBand, VELposition(-1, 0, 2), nullptr, 0.0},
      // Shifting the band's top vertex along the seam: the seam's curve end and both ends of
      // the closed circle are 2 d away; the cylinder itself still holds the point.
      {"SeamTopShiftedAlongTheSeam", makeCylinderBand, VELposition(-1, 0, 2 + 2 * d),
       [](BODY* b) { vertexAt(b, VELposition(-1, 0, 2))->geometry()->set_coords(VELposition(-1, 0, 2 + 6e-4)); },
       2 * d},
      // The broken edge's line runs 10 VELresabs beside both of its vertices.
      {"BrokenEdgeStart", makeEdgeOffItsVertices, VELposition(0, 0, 0), nullptr, 10 * VELresabs},
      {"BrokenEdgeEnd", makeEdgeOffItsVertices, VELposition(1, 0, 0), nullptr, 10 * VELresabs},
      {"UnbrokenCornerOfThatSheet", makeEdgeOffItsVertices, VELposition(1, 1, 0), nullptr, 0.0},
      // The corner's point moves by (3, 4, 0) d: the three straight edges (ranges stored) still
      // end at the old corner, 5 d away; the planes x = 0 and y = 0 miss by 3 d and 4 d.
      {"MovedCornerMissesItsEdgesByTheMove", makeUnitBlock, VELposition(3 * d, 4 * d, 0),
       [](BODY* b) {
         // The corner moves by (9e-4, 12e-4, 0), a distance of 15e-4 = 5 d. The plane z = 0 still
         // holds the point, and the edge ends give the largest miss.
         VERTEX* v = vertexAt(b, VELposition(0, 0, 0));
         v->geometry()->set_coords(VELposition(3e-4 * 3, 3e-4 * 4, 0));
       },
       5 * d},
      // The bottom face's surface is lifted to z = d: only the faces see the miss.
      {"LiftedFloorMissesOnlyThroughTheFace", makeUnitBlock, VELposition(0, 0, 0),
       [](BODY* b) { bottomFace(b)->set_geometry(new PLANE(VELposition(0, 0, 3e-4), VELunit_vector(0, 0, 1))); },
       d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = keep(c.make());
    if (c.spoil != nullptr) c.spoil(body);
    // The lookup comes after the spoiling, so a case that moves its vertex must give the new
    // position in at.
    VERTEX* v = vertexAt(body, c.at);
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(vertex_gap(v), c.expected, 1e-12);
  }
  // No vertex means no gap, not an error.
  EXPECT_EQ(vertex_gap(nullptr), 0.0);
}

// ---------------------------------------------------------------------------------------------
// Replacing one vertex.

TEST_F(TolerantVertex, ReplacementTakesOverEveryEdgeThePointAndTheAttributes) {
  BODY* body = keep(makeEdgeOffItsVertices());
  VERTEX* v = vertexAt(body, VELposition(0, 0, 0));
  ASSERT_NE(v, nullptr);
  ASSERT_FALSE(checkBody(body).empty()) << "the fixture should be broken";
  // The point, the edges and the count of references are noted now, because v no longer exists
  // once it has been replaced.
  APOINT* point = v->geometry();
  const std::vector<EDGE*> edges = edgesUsing(body, v);
  ASSERT_EQ(edges.size(), 2u);
  const int references = v->count_edges();
  ASSERT_TRUE(api_add_generic_named_attribute(v, "mark", 7).ok());
  const int vertices = liveVertices();

  TVERTEX* tv = nullptr;
  ASSERT_TRUE(api_replace_vertex_with_tvertex(v, tv).ok());
  ASSERT_NE(tv, nullptr);
  EXPECT_TRUE(is_TVERTEX(tv));
  // From here v serves only as an address: the registry must no longer know it.
  EXPECT_EQ(live_entity(v), nullptr);
  // One vertex went and one came, so the sum is unchanged; a higher count would mean the old one
  // was left behind.
  EXPECT_EQ(liveVertices(), vertices);
  EXPECT_EQ(tv->geometry(), point);
  // The point was handed on and not copied, and tv is its only user. A count of 2 would mean that
  // the old vertex's hold on it was not released.
  EXPECT_EQ(point->use_count(), 1);
  // The tolerance is the gap itself: the broken edge runs 10 VELresabs beside the vertex.
  EXPECT_NEAR(tv->get_tolerance(), 10 * VELresabs, 1e-12);
  EXPECT_EQ(edgesUsing(body, tv), edges);
  // The edges name their vertex and the vertex lists its edges; both directions must agree after
  // the replacement, so the vertex's own list is checked too.
  EXPECT_EQ(tv->count_edges(), references);
  ATTRIB_GEN_NAME* mark = nullptr;
  ASSERT_TRUE(api_find_named_attribute(tv, "mark", mark).ok());
  EXPECT_NE(mark, nullptr);
  // The checker allows an edge the tolerance of its vertices: the broken edge is covered now.
  EXPECT_TRUE(checkBody(body).empty()) << describe(checkBody(body));
}

// A vertex that lists one of its edges, and whose coedges are not linked where they meet (as a
// bad source leaves them), cannot reach its other edges round itself: they are found from the
// body, or they would keep the vertex the replacement deletes.
TEST_F(TolerantVertex, ReplacementReachesTheEdgesTheVertexCannotFindRoundItself) {
  BODY* wire = keep(makeTriangleWire());
  VERTEX* v = static_cast<VERTEX*>(listed(api_get_vertices, wire)[1]);
  const std::vector<EDGE*> edges = edgesUsing(wire, v);
  ASSERT_EQ(edges.size(), 2u);
  // The vertex is left with the first of its two edges in its list, so the second cannot be found
  // from there.
  for (EDGE* e : edges) v->delete_edge(e);
  v->add_edge(edges[0]);
  for (EDGE* e : edges) {
    COEDGE* c = e->coedge();
    // Only links to a neighbour that touches v are cut. With A ending and B starting at v, that is
    // A's next and B's previous; the links to the third side of the triangle stay, and so does the
    // body's way to every edge.
    if (c->next() != nullptr && (c->next()->start() == v || c->next()->end() == v)) c->set_next(nullptr);
    if (c->previous() != nullptr && (c->previous()->start() == v || c->previous()->end() == v)) c->set_previous(nullptr);
  }
  TVERTEX* tv = nullptr;
  ASSERT_TRUE(api_replace_vertex_with_tvertex(v, tv).ok());
  EXPECT_EQ(live_entity(v), nullptr);
  // Both edges must now name tv, the one the vertex listed and the one it could not reach.
  EXPECT_EQ(edgesUsing(wire, tv), edges);
}

TEST_F(TolerantVertex, ReplacementOfAVertexOnItsGeometryGetsTheKernelTolerance) {
  BODY* body = keep(makeUnitBlock());
  TVERTEX* tv = nullptr;
  ASSERT_TRUE(api_replace_vertex_with_tvertex(vertexAt(body, VELposition(1, 1, 1)), tv).ok());
  // The gap here is zero, but the tolerance does not go below VELresabs. The value is set and not
  // computed, so it is compared exactly.
  EXPECT_EQ(tv->get_tolerance(), VELresabs);
  EXPECT_TRUE(checkBody(body).empty()) << describe(checkBody(body));
  // Three edges meet at a corner of a block, and all of them must have moved over.
  EXPECT_EQ(edgesUsing(body, tv).size(), 3u);
}

TEST_F(TolerantVertex, ReplacementRefusesBadInputAndChangesNothing) {
  BODY* body = keep(makeUnitBlock());
  VERTEX* plain = vertexAt(body, VELposition(0, 0, 0));
  TVERTEX* tolerant = nullptr;
  // One corner is made tolerant beforehand for the AlreadyTolerant case; it is also the single
  // tvertex counted at the end.
  ASSERT_TRUE(api_replace_vertex_with_tvertex(vertexAt(body, VELposition(1, 0, 0)), tolerant).ok());
  BODY* doomed = makeUnitBlock();
  VERTEX* dead = vertexAt(doomed, VELposition(0, 0, 0));
  // With its body deleted, dead is the address of a vertex that is no longer live.
  api_del_entity(doomed);
  // An edge passed off as a vertex: the function has to go by the entity's actual kind, because
  // the static type says VERTEX.
  EDGE* anEdge = plain->edge(0);

  struct Case {
    const char* name;
    VERTEX* vertex;
    veltorv::ApiError error;
  };
  const Case cases[] = {{"Null", nullptr, veltorv::ApiError::NullInput},
                        {"Deleted", dead, veltorv::ApiError::NotLive},
                        {"AnEdge", reinterpret_cast<VERTEX*>(anEdge), veltorv::ApiError::WrongType},
                        {"AlreadyTolerant", tolerant, veltorv::ApiError::WrongType}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A marker address that is never read through. It shows that a refused call does not write to
    // the output at all, not even null.
    TVERTEX* out = reinterpret_cast<TVERTEX*>(0x1);
    const int live = live_entity_count();
    EXPECT_EQ(api_replace_vertex_with_tvertex(c.vertex, out).error_number(), veltorv::error_number(c.error));
    EXPECT_EQ(out, reinterpret_cast<TVERTEX*>(0x1));
    // A refused call must leave no half-made entity behind.
    EXPECT_EQ(live_entity_count(), live);
  }

  // A call whose block fails at its start reports the failure and leaves the vertex, its edges
  // and the output as they were (undoing work done is FailedOuterBlockBringsThePlainVertexBack).
  test_hook_fail_api_function("api_replace_vertex_with_tvertex", veltorv::error_number(veltorv::ApiError::Failed));
  const std::vector<EDGE*> edges = edgesUsing(body, plain);
  TVERTEX* out = nullptr;
  EXPECT_FALSE(api_replace_vertex_with_tvertex(plain, out).ok());
  EXPECT_EQ(out, nullptr);
  // The vertex is still live, and the edges still name it in the same order as before the call.
  EXPECT_NE(live_entity(plain), nullptr);
  EXPECT_EQ(edgesUsing(body, plain), edges);
  EXPECT_EQ(live_entity_count("tvertex"), 1);
}

TEST_F(TolerantVertex, FailedOuterBlockBringsThePlainVertexBack) {
  BODY* body = keep(makeEdgeOffItsVertices());
  VERTEX* v = vertexAt(body, VELposition(0, 0, 0));
  const std::vector<EDGE*> edges = edgesUsing(body, v);
  // The vertex's own list is noted with its order, because the undo must restore that order and
  // not just the set of edges.
  const std::vector<EDGE*> references = {v->edge(0), v->edge(1)};
  // The replacement runs inside this outer block and succeeds. Ending the outer block with a
  // failed outcome must then undo it all the same.
  api_bb_begin();
  TVERTEX* tv = nullptr;
  ASSERT_TRUE(api_replace_vertex_with_tvertex(v, tv).ok());
  ASSERT_EQ(live_entity_count("tvertex"), 1);
  outcome failed(veltorv::error_number(veltorv::ApiError::Failed));
  api_bb_end(failed);
  // The vertex comes back at its old address, so the pointers taken before the block are good for
  // the checks that follow.
  EXPECT_NE(live_entity(v), nullptr);
  EXPECT_EQ(live_entity_count("tvertex"), 0);
  EXPECT_EQ(edgesUsing(body, v), edges);
  EXPECT_EQ(v->edge(0), references[0]);
  EXPECT_EQ(v->edge(1), references[1]);
  EXPECT_EQ(v->geometry()->use_count(), 1);
  // The fault returns with the plain vertex, since the tolerance that covered it went with the
  // TVERTEX.
  EXPECT_TRUE(hasFault(checkBody(body), BodyFault::VertexOffCurve));
}

// ---------------------------------------------------------------------------------------------
// The vertex error check.

TEST_F(TolerantVertex, CheckReplacesExactlyTheVerticesOutOfTolerance) {
  BODY* body = keep(makeEdgeOffItsVertices());
  ASSERT_TRUE(hasFault(checkBody(body), BodyFault::VertexOffCurve));
  ENTITY_LIST vertices;
  for (ENTITY* v : listed(api_get_vertices, body)) vertices.add(v);
  VERTEX* a = vertexAt(body, VELposition(0, 0, 0));
  VERTEX* b = vertexAt(body, VELposition(1, 0, 0));

  ENTITY_LIST bad, made;
  ENTITY* worst = nullptr;
  double worstError = -1.0;
  ASSERT_TRUE(api_check_vertex_errors(vertices, bad, worst, worstError, VELresabs, false, made).ok());
  ASSERT_EQ(bad.iteration_count(), 2);
  ASSERT_EQ(made.iteration_count(), 2);
  // The bad list names the vertices as they were before replacement, and made holds what replaced
  // them at the same index. Only the addresses are compared, as a and b are no longer live.
  EXPECT_EQ(bad[0], a);
  EXPECT_EQ(bad[1], b);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(is_TVERTEX(made[i]));
    EXPECT_NEAR(static_cast<TVERTEX*>(made[i])->get_tolerance(), 10 * VELresabs, 1e-12);
  }
  EXPECT_EQ(vertexAt(body, VELposition(0, 0, 0)), made[0]);
  EXPECT_EQ(vertexAt(body, VELposition(1, 0, 0)), made[1]);
  // The worst vertex is given as its replacement, which is live, and not as the entity it
  // replaced. Both gaps are 10 VELresabs and the first is the one kept.
  EXPECT_EQ(worst, made[0]);
  EXPECT_NEAR(worstError, 10 * VELresabs, 1e-12);
  EXPECT_TRUE(checkBody(body).empty()) << describe(checkBody(body));
  // The sheet has four vertices; two were replaced and the two that lie on their edges stay plain.
  EXPECT_EQ(live_entity_count("vertex"), 2);
}

TEST_F(TolerantVertex, CheckOptionsAndTolerantEntries) {
  struct Case {
    const char* name;
    double tol;
    bool stop;
    int badCount;
    int madeCount;
  };
  // Two of the four vertices have a gap of 10 VELresabs and two have none. A tolerance of 20
  // VELresabs passes them all; a tolerance of 0 still passes the two exact ones, so a gap is bad
  // only when it is greater than the tolerance. With stop set, the second bad vertex is left
  // alone.
  const Case cases[] = {{"StopsAfterTheFirstBadVertex", VELresabs, true, 1, 1},
                        {"ALooserToleranceFindsNothing", 20 * VELresabs, false, 0, 0},
                        {"AZeroToleranceStillPassesExactVertices", 0.0, false, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new body, because the check replaces vertices in the one it is given.
    BODY* body = keep(makeEdgeOffItsVertices());
    ENTITY_LIST vertices, bad, made;
    for (ENTITY* v : listed(api_get_vertices, body)) vertices.add(v);
    ENTITY* worst = nullptr;
    double worstError = 0.0;
    ASSERT_TRUE(api_check_vertex_errors(vertices, bad, worst, worstError, c.tol, c.stop, made).ok());
    EXPECT_EQ(bad.iteration_count(), c.badCount);
    EXPECT_EQ(made.iteration_count(), c.madeCount);
  }

  // A tolerant vertex whose tolerance is too small is bad: its tolerance grows, it stays itself.
  BODY* body = keep(makeEdgeOffItsVertices());
  TVERTEX* tv = nullptr;
  ASSERT_TRUE(api_replace_vertex_with_tvertex(vertexAt(body, VELposition(0, 0, 0)), tv).ok());
  // Lowers the tolerance to 2 VELresabs, below the gap of 10 VELresabs that it has to cover.
  tv->set_tolerance(2 * VELresabs);
  ENTITY_LIST one, bad, made;
  one.add(tv);
  ENTITY* worst = nullptr;
  double worstError = 0.0;
  ASSERT_TRUE(api_check_vertex_errors(one, bad, worst, worstError, VELresabs, false, made).ok());
  EXPECT_EQ(bad.iteration_count(), 1);
  EXPECT_EQ(bad[0], tv);
  // Nothing new is made for a vertex that is tolerant already, and worst is therefore the vertex
  // itself.
  EXPECT_EQ(made.iteration_count(), 0);
  EXPECT_NEAR(tv->get_tolerance(), 10 * VELresabs, 1e-12);
  EXPECT_EQ(worst, tv);
  // Checked again, it passes.
  ENTITY_LIST bad2, made2;
  // The same list still works, as tv was not replaced. Its gap is larger than the VELresabs passed
  // in, so it can only pass by its own tolerance.
  ASSERT_TRUE(api_check_vertex_errors(one, bad2, worst, worstError, VELresabs, false, made2).ok());
  EXPECT_EQ(bad2.iteration_count(), 0);
}

TEST_F(TolerantVertex, CheckOfAnEmptyListNamesNoWorstVertex) {
  ENTITY_LIST none, bad, made;
  // Both outputs start with values that the call must overwrite. The -1.0 expected for the error
  // cannot be mistaken for a gap, which is a distance and not negative.
  ENTITY* worst = reinterpret_cast<ENTITY*>(0x1);
  double worstError = 5.0;
  ASSERT_TRUE(api_check_vertex_errors(none, bad, worst, worstError, VELresabs, false, made).ok());
  EXPECT_EQ(worst, nullptr);
  EXPECT_EQ(worstError, -1.0);
}

TEST_F(TolerantVertex, CheckRefusesBadInputBeforeChangingAnything) {
  BODY* body = keep(makeEdgeOffItsVertices());
  VERTEX* offVertex = vertexAt(body, VELposition(0, 0, 0));
  BODY* doomed = makeUnitBlock();
  VERTEX* dead = vertexAt(doomed, VELposition(0, 0, 0));
  ENTITY_LIST withDead;
  // The vertex that needs replacing comes before the invalid entry. If the entries were handled
  // one by one, it would be replaced before the invalid one was reached; so the whole list has to
  // be checked first.
  withDead.add(offVertex);
  withDead.add(dead);
  // Deleted only after it was added, which leaves the list with an entry that is no longer live.
  api_del_entity(doomed);
  ENTITY_LIST withEdge;
  withEdge.add(offVertex);
  withEdge.add(offVertex->edge(0));
  ENTITY_LIST good;
  good.add(offVertex);

  struct Case {
    const char* name;
    const ENTITY_LIST* list;
    double tol;
    int error;
  };
  const Case cases[] = {
      {"DeletedEntry", &withDead, VELresabs, veltorv::error_number(veltorv::ApiError::NotLive)},
      {"EdgeEntry", &withEdge, VELresabs, veltorv::error_number(veltorv::ApiError::WrongType)},
      {"NegativeTolerance", &good, -1.0, veltorv::error_number(veltorv::ApiError::BadArgument)},
      {"NanTolerance", &good, std::nan(""), veltorv::error_number(veltorv::ApiError::BadArgument)},
      {"FailedBlock", &good, VELresabs, veltorv::error_number(veltorv::ApiError::Failed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The failure is armed just before its own case, so it cannot strike one of the others; its
    // input is otherwise valid.
    if (std::string(c.name) == "FailedBlock") test_hook_fail_api_function("api_check_vertex_errors", c.error);
    ENTITY_LIST bad, made;
    ENTITY* worst = reinterpret_cast<ENTITY*>(0x1);
    double worstError = 5.0;
    EXPECT_EQ(api_check_vertex_errors(*c.list, bad, worst, worstError, c.tol, false, made).error_number(), c.error);
    // After a refusal the lists are empty, the outputs keep their starting values, the off-curve
    // vertex is still live and no tolerant vertex exists.
    EXPECT_EQ(bad.iteration_count(), 0);
    EXPECT_EQ(made.iteration_count(), 0);
    EXPECT_EQ(worst, reinterpret_cast<ENTITY*>(0x1));
    EXPECT_EQ(worstError, 5.0);
    EXPECT_NE(live_entity(offVertex), nullptr);
    EXPECT_EQ(live_entity_count("tvertex"), 0);
  }
}

}  // namespace
