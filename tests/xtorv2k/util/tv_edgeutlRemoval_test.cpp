// The post-process utility's removals: sliver faces collapsed into a neighbour, small edges
// collapsed away, on blocks and sheets that need them, judged by the checker, OCCT, the volume and
// the task events.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_bodytag.h"
#include "util/tv_edgeutl.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/PLANE.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "xtorv2k/tplgy/repair_test_kit.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv::test::EdgeUse;
using xtorv::test::TopologyBuilder;
using xtorv2k::detail::inApiBlock;
using xtorv2k::test::entityCounts;
using xtorv2k::test::isSound;
using xtorv2k::test::judge;
using xtorv2k::test::polyhedronBody;
using xtorv2k::test::tag;

class Removal : public xtorv2k::test::HealingTest {};

TEST_F(Removal, ASliverStripIsTakenIntoTheFaceAcrossItsLongSide) {
  BODY* block = xtorv2k::test::blockWithTopStrip(5e-6);
  ASSERT_EQ(entityCounts(block).faces, 7);
  xtorv::test::EventRecorder recorder;
  Tv_PostProcessUtil(tag<Tv_BodyTag>(block)).removeSliverFaces(1e-5, false);
  const xtorv2k::test::EntityCounts after = entityCounts(block);
  EXPECT_EQ(after.faces, 6);
  EXPECT_EQ(after.edges, 14);
  EXPECT_EQ(after.vertices, 10);
  // The sides the top face took over are tolerant edges now.
  EXPECT_TRUE(is_TEDGE(xtorv2k::test::edgeNear(block, {0.5, 1, 1})));
  EXPECT_TRUE(isSound(block));
  EXPECT_NEAR(judge(block).volume, 1.0, 1e-6);
  const std::vector<std::string> trail = xtorv2k::test::taskTrail(recorder);
  EXPECT_EQ(trail, (std::vector<std::string>{"+RemoveSliverFaces", "-RemoveSliverFaces"}));
  api_del_entity(block);
}

TEST_F(Removal, FacesThatAreNoSliversStay) {
  struct Case {
    const char* name;
    BODY* (*make)();
    double tol;
  };
  const Case cases[] = {
      // Long sides less than 1000 times the short ones.
      {"TooWide", [] { return xtorv2k::test::blockWithTopStrip(0.002); }, 0.01},
      // Thinner than the strip is wide is not asked for.
      {"WiderThanTheTolerance", [] { return xtorv2k::test::blockWithTopStrip(5e-6); }, 1e-6},
      // Along a sheet's free boundary there is no face across every side.
      {"FreeBoundary",
       [] { return TopologyBuilder::body(TopologyBuilder::polyhedron({{0, 0, 0}, {1, 0, 0}, {1, 5e-6, 0}, {0, 5e-6, 0}}, {{0, 1, 2, 3}}), true); },
       1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    const int faces = entityCounts(body).faces;
    Tv_PostProcessUtil(tag<Tv_BodyTag>(body)).removeSliverFaces(c.tol, false);
    EXPECT_EQ(entityCounts(body).faces, faces);
    api_del_entity(body);
  }
}

TEST_F(Removal, ZeroLengthEdgesCollapseAndShortOnesNeedTheirPair) {
  // A corner split by 1e-7: zero length within the tolerance, collapsed with the flag set.
  EDGE* tiny = nullptr;
  BODY* block = xtorv2k::test::blockWithShortEdge(1e-7, &tiny);
  ASSERT_EQ(entityCounts(block).edges, 13);
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(block)).removeSmallEdges(1e-5, true); }));
  EXPECT_FALSE(is_live_entity(tiny));
  EXPECT_EQ(entityCounts(block).edges, 12);
  EXPECT_TRUE(isSound(block));
  EXPECT_NEAR(judge(block).volume, 1.0, 1e-6);
  api_del_entity(block);

  // The same edge, found short by the kernel, is alone in its group: it stays.
  BODY* lone = xtorv2k::test::blockWithShortEdge(1e-7);
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(lone)).removeSmallEdges(1e-5, false); }));
  EXPECT_EQ(entityCounts(lone).edges, 13);
  api_del_entity(lone);

  // A 0.0005 edge is no zero-length edge at 1e-5.
  BODY* longer = xtorv2k::test::blockWithShortEdge(0.0005);
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(longer)).removeSmallEdges(1e-5, true); }));
  EXPECT_EQ(entityCounts(longer).edges, 13);
  api_del_entity(longer);
}

TEST_F(Removal, EdgesSwallowedByTheirVertexToleranceCollapse) {
  EDGE* shortEdge = nullptr;
  BODY* plain = xtorv2k::test::blockWithShortEdge(0.0005, &shortEdge);
  Tv_PostProcessUtil(tag<Tv_BodyTag>(plain)).removeSmallTolerantEdges(true);
  EXPECT_TRUE(is_live_entity(shortEdge));
  api_del_entity(plain);

  BODY* block = xtorv2k::test::blockWithShortEdge(0.0005, &shortEdge);
  TVERTEX* corner = nullptr;
  ASSERT_TRUE(api_replace_vertex_with_tvertex(shortEdge->end(), corner).ok());
  ASSERT_TRUE(inApiBlock([&] { corner->set_tolerance(0.001); }));
  Tv_PostProcessUtil(tag<Tv_BodyTag>(block)).removeSmallTolerantEdges(true);
  EXPECT_FALSE(is_live_entity(shortEdge));
  EXPECT_EQ(entityCounts(block).edges, 12);
  EXPECT_EQ(entityCounts(block).vertices, 8);
  EXPECT_TRUE(isSound(block));
  // The corner stays where the tolerant vertex is, within its tolerance of the other edges' ends.
  EXPECT_NEAR(judge(block).volume, 1.0, 0.0005);
  api_del_entity(block);
}

// A unit square sheet whose loop also runs along a closed straight edge of the given length at
// its first corner.
BODY* squareWithClosedSpur(double length) {
  VERTEX* v[4] = {TopologyBuilder::vertex({0, 0, 0}), TopologyBuilder::vertex({1, 0, 0}), TopologyBuilder::vertex({1, 1, 0}),
                  TopologyBuilder::vertex({0, 1, 0})};
  const VELinterval range(0.0, length);
  EDGE* spur = TopologyBuilder::edge(v[0], v[0], new STRAIGHT(VELposition(0, 0, 0), VELunit_vector(1, 0, 0)), FORWARD, &range);
  std::vector<EdgeUse> loop = {{spur}, {TopologyBuilder::line(v[0], v[1])}, {TopologyBuilder::line(v[1], v[2])},
                               {TopologyBuilder::line(v[2], v[3])}, {TopologyBuilder::line(v[3], v[0])}};
  return TopologyBuilder::body({TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD, {loop})},
                               true);
}

TEST_F(Removal, ClosedStraightEdgesShorterThanTheToleranceGo) {
  BODY* kept = squareWithClosedSpur(1e-7);
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(kept)).removeSingleVertexSmallLinearEdge(1e-7); }));
  EXPECT_EQ(entityCounts(kept).edges, 5);
  api_del_entity(kept);

  BODY* sheet = squareWithClosedSpur(1e-7);
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(sheet)).removeSingleVertexSmallLinearEdge(1e-6); }));
  EXPECT_EQ(entityCounts(sheet).edges, 4);
  EXPECT_TRUE(isSound(sheet));
  EXPECT_NEAR(judge(sheet).area, 1.0, 1e-9);
  api_del_entity(sheet);
}

}  // namespace
