// The edge processor's questions (degenerate curves, edge fans at a vertex, shared entities,
// connected groups, loop containment) and its surgery (edges collapsed, vertices replaced),
// judged on small bodies by the independent checker and OCCT.
#include <cmath>

#include <gtest/gtest.h>

#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyLists.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_vertextag.h"
#include "util/tv_edgeprocessor.h"
#include "util/tv_edgeutl.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/LOOP.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "util/tv_kernelblock.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/intcurve.h"
#include "veltorv/topology_edit.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv2k::detail::inApiBlock;
using xtorv2k::test::blockWithShortEdge;
using xtorv2k::test::entityCounts;
using xtorv2k::test::isSound;
using xtorv2k::test::judge;
using xtorv2k::test::tag;
using xtorv2k::test::vertexNear;

// Puts questions to small bodies and performs surgery on them, through Tv_EdgeProcessor and the
// free functions for shared entities, connected groups and loop containment. Entities are picked
// by a nearby position or a list index and passed as tags where the interface wants them.
// Questions are asked directly, while edits run inside inApiBlock, whose success is checked too.
// After an edit the tests look at which entities are still live, at the counts and at soundness.
// Each test deletes its own bodies.
class EdgeProcessor : public xtorv2k::test::CachesEmpty {};

// The line has a unit direction, so its parameter is the distance from a and the range runs from 0
// to the length. Coincident ends have no direction; the x axis stands in, and the range shrinks to
// [0, 0].
EDGE* lineEdge(const VELposition& a, const VELposition& b) {
  VERTEX* va = new VERTEX(new APOINT(a));
  VERTEX* vb = new VERTEX(new APOINT(b));
  const VELvector d = b - a;
  const VELinterval range(0.0, d.len());
  return new EDGE(va, vb, new STRAIGHT(a, VELunit_vector(d.len() > 0 ? d : VELvector(1, 0, 0))), FORWARD, 0, &range);
}

// The straight edge is 1e-7 long, so it is degenerate at a tolerance of 1e-6 but not at 1e-8. The
// collapsed spline counts as degenerate even at tolerance 0, and a null tag never does.
TEST_F(EdgeProcessor, DegenerateCurvesAreTheCollapsedSplinesAndTheEdgesShorterThanTheTolerance) {
  EDGE* tiny = lineEdge({0, 0, 0}, {1e-7, 0, 0});
  // One control point is off by 1e-8, so the curve is collapsed only within a small distance and
  // not exactly.
  const VELposition same[] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1 + 1e-8}, {1, 1, 1}};
  // Clamped knots for a cubic: 4 control points + degree 3 + 1 = 8 values.
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  const VELinterval unit(0.0, 1.0);
  bs3_curve collapsed = bs3_curve_from_ctrlpts(3, 0, 0, 0, 4, same, nullptr, 0.0, 8, knots, VELresnor);
  ASSERT_NE(collapsed, nullptr);
  VERTEX* at = new VERTEX(new APOINT(VELposition(1, 1, 1)));
  EDGE* point = new EDGE(at, at, new INTCURVE(intcurve(collapsed, 0.0)), FORWARD, 0, &unit);
  EXPECT_TRUE(Tv_EdgeProcessor::isEdgeCurveDegenerate(tag<Tv_EdgeTag>(tiny), 1e-6));
  EXPECT_FALSE(Tv_EdgeProcessor::isEdgeCurveDegenerate(tag<Tv_EdgeTag>(tiny), 1e-8));
  EXPECT_TRUE(Tv_EdgeProcessor::isEdgeCurveDegenerate(tag<Tv_EdgeTag>(point), 0.0));
  EXPECT_FALSE(Tv_EdgeProcessor::isEdgeCurveDegenerate(nullptr, 1.0));
  api_del_entity(tiny);
  api_del_entity(point);
}

TEST_F(EdgeProcessor, EdgesAtAVertexAreOneGroupOnlyWhenTheirFacesHangTogetherThere) {
  // Two blocks touching at the corner (1, 1, 1): one vertex, two fans of faces.
  BODY* body = xtorv2k::test::makeBlocks({{0, 0, 0, 1, 1, 1}, {1, 1, 1, 2, 2, 2}});
  VERTEX* corner = vertexNear(body, {1, 1, 1});
  // Points halfway along edges that end at the corner: this one lies between (1, 1, 0) and (1, 1,
  // 1). The first two edges belong to the lower block and the third to the upper, so only the
  // first two hang together through faces.
  EDGE* lowX = xtorv2k::test::edgeNear(body, {1, 1, 0.5});
  EDGE* lowY = xtorv2k::test::edgeNear(body, {1, 0.5, 1});
  EDGE* highX = xtorv2k::test::edgeNear(body, {1, 1, 1.5});
  EXPECT_TRUE(Tv_EdgeProcessor::sameEdgeGroup(corner, lowX, lowY));
  EXPECT_TRUE(Tv_EdgeProcessor::sameEdgeGroup(corner, lowX, lowX));
  EXPECT_FALSE(Tv_EdgeProcessor::sameEdgeGroup(corner, lowX, highX));
  EXPECT_FALSE(Tv_EdgeProcessor::sameEdgeGroup(nullptr, lowX, lowY));
  api_del_entity(body);
}

TEST_F(EdgeProcessor, TwoFacesOfABlockShareOneEdgeAndItsTwoVertices) {
  BODY* body = xtorv::test::makeUnitBlock();
  std::vector<FACE*> faces = xtorv::test::facesOf(body);
  ENTITY_LIST edges, vertices;
  getCommonEdgesAndVertices(faces[0], faces[2], edges, vertices);  // z = 0 and y = 0
  ASSERT_EQ(edges.iteration_count(), 1);
  EXPECT_EQ(vertices.iteration_count(), 2);
  EDGE* shared = static_cast<EDGE*>(edges[0]);
  // With y and z both 0 the shared edge lies on the x axis, where these two faces meet.
  EXPECT_NEAR(shared->mid_pos(false).y(), 0.0, 1e-12);
  EXPECT_NEAR(shared->mid_pos(false).z(), 0.0, 1e-12);
  // Fresh lists, so that the counts below come from this call alone.
  ENTITY_LIST none, noVertices;
  getCommonEdgesAndVertices(faces[0], faces[1], none, noVertices);  // bottom and top
  EXPECT_EQ(none.iteration_count(), 0);
  EXPECT_EQ(noVertices.iteration_count(), 0);
  api_del_entity(body);
}

TEST_F(EdgeProcessor, ConnectedEntitiesOfACycleAreCollectedOnceAndVisitedNodesAddNothing) {
  BODY* body = xtorv::test::makeUnitBlock();
  std::vector<FACE*> faces = xtorv::test::facesOf(body);
  // Nodes 0 -> 1 -> 2 -> 0 and a lone node 3 with an entity but no head entry.
  Tv_EntityGraphEntry heads[4], links[3];
  Tv_EntityGraph graph;
  // Each head entry is followed by one link to the next node, and (2 + 1) % 3 = 0 closes the
  // cycle.
  for (int i = 0; i < 3; ++i) {
    heads[i].node = i;
    links[i].node = (i + 1) % 3;
    heads[i].next = &links[i];
    graph.heads.push_back(&heads[i]);
    graph.entities.push_back(faces[i]);
  }
  // A null head keeps heads and entities in step, so index 3 means the same node in both.
  graph.heads.push_back(nullptr);
  graph.entities.push_back(faces[3]);
  std::vector<bool> visited(4, false);
  ENTITY_LIST out;
  // Starting at node 1 the walk takes 1, 2 and 0 and stops on reaching 1 again, which is why the
  // first entity is faces[1].
  collectConnectedEntities(graph, &heads[1], out, visited);
  EXPECT_EQ(out.iteration_count(), 3);
  EXPECT_EQ(out[0], faces[1]);
  ENTITY_LIST again;
  // The visited flags carry over from the first call, so the whole cycle is skipped and the new
  // list stays empty.
  collectConnectedEntities(graph, &heads[0], again, visited);
  EXPECT_EQ(again.iteration_count(), 0);
  Tv_EntityGraphEntry toLone;
  toLone.node = 3;
  // A node without a head entry is marked as visited, but its entity is not collected.
  collectConnectedEntities(graph, &toLone, again, visited);
  EXPECT_EQ(again.iteration_count(), 0);
  EXPECT_TRUE(visited[3]);
  api_del_entity(body);
}

// The two calls differ only in the order of the loops and must give opposite answers, so the
// arguments cannot be swapped. A null first loop answers true.
TEST_F(EdgeProcessor, AHoleLiesInsideItsPeripheryAndNotTheOtherWayRound) {
  BODY* body = xtorv::test::makeSheetWithHole();
  std::vector<LOOP*> loops = xtorv::test::loopsOf(xtorv::test::firstFace(body));
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_TRUE(classifyPointInLoop(loops[0], loops[1]));
  EXPECT_FALSE(classifyPointInLoop(loops[1], loops[0]));
  EXPECT_TRUE(classifyPointInLoop(nullptr, loops[0]));
  api_del_entity(body);
}

// Which vertex survives removeEdge, by the tolerances of the short edge's two vertices.
struct SurvivorCase {
  const char* name;
  double startTolerance;  // 0 keeps a plain vertex
  double endTolerance;
  // The end vertex wins only with a strictly larger tolerance, a plain vertex counting as 0. So
  // 2e-5 at the end beats 1e-5 at the start, while a tie keeps the start.
  bool startSurvives;
};
const SurvivorCase kSurvivors[] = {
    {"BothPlain", 0.0, 0.0, true},
    {"EndTolerant", 0.0, 1e-5, false},
    {"StartTolerant", 1e-5, 0.0, true},
    {"EqualTolerances", 1e-5, 1e-5, true},
    {"EndLarger", 1e-5, 2e-5, false},
};

// A tolerance of 0 returns the same vertex. Otherwise a new tolerant vertex takes its place, so
// callers must go on with the returned pointer and not the one passed in. The checks are
// non-fatal, because a fatal one cannot be used in a function that returns a value.
VERTEX* makeTolerant(VERTEX* v, double tolerance) {
  if (tolerance == 0.0) return v;
  TVERTEX* tv = nullptr;
  EXPECT_TRUE(api_replace_vertex_with_tvertex(v, tv).ok());
  EXPECT_TRUE(inApiBlock([&] { tv->set_tolerance(tolerance); }));
  return tv;
}

TEST_F(EdgeProcessor, RemovedEdgeLeavesASoundBodyOnTheVertexWithTheLargerTolerance) {
  for (const SurvivorCase& c : kSurvivors) {
    SCOPED_TRACE(c.name);
    EDGE* shortEdge = nullptr;
    BODY* body = blockWithShortEdge(1e-7, &shortEdge);
    VERTEX* start = makeTolerant(shortEdge->start(), c.startTolerance);
    VERTEX* end = makeTolerant(shortEdge->end(), c.endTolerance);
    // Measured after the vertices were made tolerant, so any difference later comes from the
    // removal alone.
    const double volumeBefore = judge(body).volume;
    Tv_VertexTag* kept = nullptr;
    EXPECT_TRUE(inApiBlock([&] {
      kept = Tv_EdgeProcessor::removeEdge(tag<Tv_EdgeTag>(shortEdge), false);
  }));
    EXPECT_EQ(xtorv2k::test::entity<VERTEX>(kept), c.startSurvives ? start : end);
    EXPECT_FALSE(is_live_entity(c.startSurvives ? end : start));
    EXPECT_FALSE(is_live_entity(shortEdge));
    const xtorv2k::test::EntityCounts counts = entityCounts(body);
    // Back to the counts of a plain block: 12 edges, 8 vertices and 6 faces.
    EXPECT_EQ(counts.edges, 12);
    EXPECT_EQ(counts.vertices, 8);
    EXPECT_EQ(counts.faces, 6);
    EXPECT_TRUE(isSound(body));
    EXPECT_NEAR(judge(body).volume, volumeBefore, 1e-6);
    api_del_entity(body);
  }
}

TEST_F(EdgeProcessor, RemovingAClosedEdgeTakesItsLoopAndAFaceLeftWithoutLoops) {
  // The rim of a disc is the disc's only loop: the disc goes, the square stays.
  BODY* sheet = xtorv::test::makeSheetWithDiscs(1, 0.5);
  EDGE* rim = xtorv2k::test::edgeNear(sheet, {3.5, 0, 0});
  ASSERT_TRUE(inApiBlock([&] {
    Tv_EdgeProcessor::removeEdge(tag<Tv_EdgeTag>(rim), false);
  }));
  EXPECT_EQ(entityCounts(sheet).faces, 1);
  EXPECT_TRUE(isSound(sheet));
  api_del_entity(sheet);

  // The apex loop of a cone: only that loop goes; its vertex had no other edge, so none survives.
  BODY* cone = xtorv::test::makeCone(true);
  FACE* side = xtorv::test::firstFace(cone);
  // Ensures that index 1, the apex loop, exists before it is read.
  ASSERT_EQ(xtorv::test::loopsOf(side).size(), 2u);
  EDGE* apex = xtorv::test::loopsOf(side)[1]->start()->edge();
  Tv_VertexTag* kept = nullptr;
  ASSERT_TRUE(inApiBlock([&] {
    kept = Tv_EdgeProcessor::removeEdge(tag<Tv_EdgeTag>(apex), false);
  }));
  EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(xtorv::test::loopsOf(side).size(), 1u);
  // The side face still has its other loop, so unlike the disc it stays, and so does the cone's
  // second face.
  EXPECT_EQ(entityCounts(cone).faces, 2);
  api_del_entity(cone);
}

TEST_F(EdgeProcessor, RemovalWithToleranceUpdateMarksTheSurvivorAndTolerizesItsEdges) {
  EDGE* shortEdge = nullptr;
  BODY* body = blockWithShortEdge(1e-7, &shortEdge);
  // Tolerant against a plain end vertex, the start survives the removal, so it can still be read
  // afterwards. The cast holds because a nonzero tolerance yields a TVERTEX.
  TVERTEX* start = static_cast<TVERTEX*>(makeTolerant(shortEdge->start(), 1e-5));
  ASSERT_TRUE(inApiBlock([&] {
    Tv_EdgeProcessor::removeEdge(tag<Tv_EdgeTag>(shortEdge), true);
  }));
  EXPECT_TRUE(start->get_update());
  EXPECT_TRUE(isSound(body));
  api_del_entity(body);
}

TEST_F(EdgeProcessor, ReplacedVertexHandsItsEdgesAndAttributesToTheKeptOne) {
  EDGE* shortEdge = nullptr;
  BODY* body = blockWithShortEdge(1e-7, &shortEdge);
  VERTEX* gone = shortEdge->end();
  VERTEX* kept = shortEdge->start();
  ASSERT_TRUE(inApiBlock([&] {
    // Put on the vertex that will go, so finding it on the kept one later shows that the
    // attributes were handed over.
    api_add_generic_named_attribute(gone, "corner", "split", SplitKeep, MergeKeepOne);
    }));
  // Listed before the replacement, since the vertex is gone afterwards and can no longer be asked
  // for its edges.
  ENTITY_LIST goneEdges;
  api_get_edges(gone, goneEdges);
  // Starts out true, so the false expected below shows that the call really wrote its answer.
  bool meet = true;
  EXPECT_TRUE(inApiBlock([&] {
    Tv_EdgeProcessor::replaceVertex(gone, kept, shortEdge, &meet);
  }));
  EXPECT_FALSE(is_live_entity(gone));
  for (int i = 0; i < goneEdges.count(); ++i) {
    const EDGE* e = static_cast<EDGE*>(goneEdges[i]);
    EXPECT_TRUE(e->start() == kept || e->end() == kept);
  }
  // The short edge's faces x = 1 and y = 1 still share the short edge (now closed at the kept
  // vertex) and the edge along z below it with its two vertices: not only the kept vertex.
  EXPECT_FALSE(meet);
  ATTRIB_GEN_NAME* carried = nullptr;
  EXPECT_TRUE(api_find_named_attribute(kept, "corner", carried).ok());
  EXPECT_NE(carried, nullptr);
  api_del_entity(body);
}

TEST_F(EdgeProcessor, EdgeGroupOfAnotherFanIsNotRemoved) {
  BODY* body = xtorv2k::test::makeBlocks({{0, 0, 0, 1, 1, 1}, {1, 1, 1, 2, 2, 2}});
  VERTEX* corner = vertexNear(body, {1, 1, 1});
  EDGE* lowX = xtorv2k::test::edgeNear(body, {1, 1, 0.5});
  EDGE* highX = xtorv2k::test::edgeNear(body, {1, 1, 1.5});
  // One reference per fan of faces, as the healing passes keep them.
  EXPECT_TRUE(inApiBlock([&] { tag<Tv_VertexTag>(corner)->minimizeReferals(); }));
  // Two fans meet at the corner, one per block, so two references remain before the removal.
  ASSERT_EQ(corner->count_edges(), 2);
  EXPECT_TRUE(inApiBlock([&] {
    // The first call drops the reference of the lower fan. The second finds no such group any more
    // and returns false, and the remaining reference must belong to the upper block's fan.
    EXPECT_TRUE(Tv_EdgeProcessor::removeEdgeGroup(corner, lowX));
    EXPECT_FALSE(Tv_EdgeProcessor::removeEdgeGroup(corner, lowX));
    EXPECT_TRUE(Tv_EdgeProcessor::sameEdgeGroup(corner, highX, corner->edge(0)));
  }));
  EXPECT_EQ(corner->count_edges(), 1);
  api_del_entity(body);
}

}  // namespace
