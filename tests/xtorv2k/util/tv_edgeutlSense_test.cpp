// The post-process utility's senses, areas, spline extensions and coedge tolerance pass, on small
// bodies that need them, judged by the checker, OCCT and measurement.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "support/kernel/TopologyLists.h"
#include "util/tv_edgeutl.h"
#include "util/tv_kernelblock.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/ent_area.h"
#include "veltorv/option_header.h"
#include "veltorv/pcurve.h"
#include "veltorv/spline.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv::test::EdgeUse;
using xtorv::test::TopologyBuilder;
using xtorv2k::detail::inApiBlock;
using xtorv2k::test::isSound;
using xtorv2k::test::judge;
using xtorv2k::test::tag;

class PostProcessUtil : public xtorv2k::test::HealingTest {};

double areaOf(FACE* face) { return ent_area_prop(face, 1e-6).area(); }

TEST_F(PostProcessUtil, PlanarFaceOfNegativeAreaIsTurnedAndCurvedFacesAreNotJudged) {
  BODY* block = xtorv::test::makeUnitBlock();
  FACE* top = xtorv::test::facesOf(block)[1];
  ASSERT_TRUE(inApiBlock([&] { top->set_sense(REVERSED); }));
  ASSERT_LT(areaOf(top), 0.0);
  Tv_PostProcessUtil util(tag<Tv_BodyTag>(block));
  bool answer = false;
  ASSERT_TRUE(inApiBlock([&] { answer = util.correctFaceSense(top); }));
  EXPECT_TRUE(answer);
  EXPECT_NEAR(areaOf(top), 1.0, 1e-9);
  EXPECT_TRUE(isSound(block));
  EXPECT_NEAR(judge(block).volume, 1.0, 1e-9);
  // A second call finds nothing to do and still answers true.
  ASSERT_TRUE(inApiBlock([&] { answer = util.correctFaceSense(top); }));
  EXPECT_TRUE(answer);
  EXPECT_EQ(top->sense(), FORWARD);
  EXPECT_FALSE(util.correctFaceSense(nullptr));
  api_del_entity(block);

  BODY* cylinder = xtorv::test::makeFullCylinder();
  FACE* side = xtorv::test::facesOf(cylinder)[0];
  const REVBIT before = side->sense();
  Tv_PostProcessUtil onCylinder(tag<Tv_BodyTag>(cylinder));
  EXPECT_FALSE(onCylinder.correctFaceSense(side));
  EXPECT_EQ(side->sense(), before);
  api_del_entity(cylinder);
}

TEST_F(PostProcessUtil, ALoopRunningBackwardsIsReversedWhenTheLoopCheckFails) {
  // The square runs clockwise seen from the plane's normal: a hole without a periphery.
  BODY* sheet = xtorv::test::makePlanarSheet({{0, 0, 2, 1, true}});
  FACE* face = xtorv::test::firstFace(sheet);
  ASSERT_LT(areaOf(face), 0.0);
  Tv_PostProcessUtil util(tag<Tv_BodyTag>(sheet));
  bool answer = false;
  ASSERT_TRUE(inApiBlock([&] { answer = util.correctLoopSense(face); }));
  EXPECT_TRUE(answer);
  EXPECT_NEAR(areaOf(face), 2.0, 1e-9);
  EXPECT_TRUE(isSound(sheet));
  // Sound loops now: a second call leaves the face as it is.
  const REVBIT sense = face->sense();
  ASSERT_TRUE(inApiBlock([&] { answer = util.correctLoopSense(face); }));
  EXPECT_TRUE(answer);
  EXPECT_EQ(face->sense(), sense);
  EXPECT_NEAR(areaOf(face), 2.0, 1e-9);
  api_del_entity(sheet);
}

TEST_F(PostProcessUtil, SplineFacesOfPositiveAreaKeepTheirParameterCurves) {
  BODY* band = xtorv::test::makeSplineBand();
  ENTITY_LIST coedges;
  api_get_coedges(band, coedges);
  std::vector<PCURVE*> before;
  for (int i = 0; i < coedges.count(); ++i) before.push_back(static_cast<COEDGE*>(coedges[i])->geometry());
  Tv_PostProcessUtil util(tag<Tv_BodyTag>(band));
  bool answer = false;
  ASSERT_TRUE(inApiBlock([&] { answer = util.CorrectFaceAreaProblem(); }));
  EXPECT_TRUE(answer);
  for (int i = 0; i < coedges.count(); ++i) EXPECT_EQ(static_cast<COEDGE*>(coedges[i])->geometry(), before[static_cast<std::size_t>(i)]);
  EXPECT_TRUE(isSound(band));
  api_del_entity(band);
}

// A bicubic spline plane z = 0 over parameters [0, 2] x [0, 1] (x = u, y = v), bounded by a
// square face [0.5, 1.5] x [0.25, 0.75]; with lift, the edge at x = 1.5 and its vertices lie that
// far above the plane.
BODY* splineSquare(double lift = 0.0) {
  std::vector<VELposition> ctrl;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) ctrl.emplace_back(2.0 * i / 3.0, j / 3.0, 0.0);
  }
  const double ku[] = {0, 0, 0, 0, 2, 2, 2, 2};
  const double kv[] = {0, 0, 0, 0, 1, 1, 1, 1};
  bs3_surface net = bs3_surface_from_ctrlpts(3, 0, 0, 0, 4, 3, 0, 0, 0, 4, ctrl.data(), nullptr, VELresabs, 8, ku, 8,
                                             kv, bs3_surface_knottol());
  std::vector<VERTEX*> v = {TopologyBuilder::vertex({0.5, 0.25, 0}), TopologyBuilder::vertex({1.5, 0.25, lift}),
                            TopologyBuilder::vertex({1.5, 0.75, lift}), TopologyBuilder::vertex({0.5, 0.75, 0})};
  std::vector<EdgeUse> loop;
  for (int i = 0; i < 4; ++i) loop.push_back({TopologyBuilder::line(v[i], v[(i + 1) % 4])});
  return TopologyBuilder::body({TopologyBuilder::face(new SPLINE(net, 0.0), FORWARD, {loop})}, true);
}

TEST_F(PostProcessUtil, SplineGrowsOnlyOnTheSideAParameterCurveLeavesIt) {
  BODY* sheet = splineSquare();
  FACE* face = xtorv::test::firstFace(sheet);
  const spline& before = static_cast<const spline&>(face->geometry()->equation());
  ASSERT_NEAR(before.param_range().u_range().end_pt(), 2.0, 1e-12);
  // A parameter curve from (1, 0.5) out to (2.5, 0.5): past the upper u end.
  COEDGE* probe = new COEDGE();
  ASSERT_TRUE(inApiBlock([&] {
    probe->set_geometry(new PCURVE(pcurve(bs2_curve_make_line({1, 0.5}, {2.5, 0.5}, 0.0, 1.0), 0.0, before)));
  }));
  Tv_PostProcessUtil util(tag<Tv_BodyTag>(sheet));
  ASSERT_TRUE(inApiBlock([&] { util.extendSplineSurf(face, probe, 0.5); }));  // inside: nothing
  EXPECT_EQ(&face->geometry()->equation(), &before);
  ASSERT_TRUE(inApiBlock([&] { util.extendSplineSurf(face, probe, 1.0); }));
  const spline& grown = static_cast<const spline&>(face->geometry()->equation());
  EXPECT_NEAR(grown.param_range().u_range().end_pt(), 2.525, 1e-9);
  EXPECT_NEAR(grown.param_range().u_range().start_pt(), 0.0, 1e-12);
  EXPECT_NEAR(grown.param_range().v_range().end_pt(), 1.0, 1e-12);
  // The old surface is kept where it was, and the plane goes on beyond it.
  for (double u : {0.3, 1.7, 2.4}) {
    const VELposition p = grown.eval_position(VELpar_pos(u, 0.5));
    EXPECT_NEAR(p.z(), 0.0, 1e-9);
    if (u < 2.0) {
      EXPECT_NEAR(p.x(), u, 1e-9);
    }
  }
  EXPECT_TRUE(isSound(sheet));
  api_del_entity(probe);
  api_del_entity(sheet);
}

TEST_F(PostProcessUtil, ParameterCurveBoxIsWidenedByTheMargin) {
  BODY* sheet = splineSquare();
  COEDGE* c = xtorv::test::loopsOf(xtorv::test::firstFace(sheet))[0]->start();
  VELpar_box bare, wide;
  ASSERT_TRUE(getCoedgePCurveBox(c, bare, 0.0));
  ASSERT_TRUE(coedgeParBox(c, wide, 0.1));
  EXPECT_NEAR(wide.low().u, bare.low().u - 0.1, 1e-12);
  EXPECT_NEAR(wide.high().v, bare.high().v + 0.1, 1e-12);
  VELpar_box untouched(VELpar_pos(7, 7), VELpar_pos(8, 8));
  EXPECT_TRUE(getCoedgePCurveBox(nullptr, untouched, 0.1));
  EXPECT_EQ(untouched.low().u, 7.0);
  COEDGE bareCoedge;
  EXPECT_FALSE(getCoedgePCurveBox(&bareCoedge, untouched, 0.0));
  api_del_entity(sheet);
}

TEST_F(PostProcessUtil, EdgeSurfaceGapIsTheFirstOffendingSampleNotTheLargest) {
  BODY* flat = splineSquare();
  EXPECT_EQ(findFaceEdgeSurfaceGap(xtorv::test::firstFace(flat)), 0.0);
  api_del_entity(flat);
  // The first edge climbs to 0.01 at its end: its sample at 0.205 is the first beyond
  // 2 (VELresfit + VELresmch); the lifted edge further on lies 0.01 away.
  BODY* lifted = splineSquare(0.01);
  EXPECT_NEAR(edgeSurfaceGap(xtorv::test::firstFace(lifted)), 0.01 * 0.205, 1e-9);
  api_del_entity(lifted);
}

TEST_F(PostProcessUtil, CoedgesOutOfToleranceGetTolerantVerticesThenTolerantEdges) {
  option_header* checkLevel = find_option("check_level");
  ASSERT_NE(checkLevel, nullptr);
  const int level = checkLevel->count();

  // The edge's line misses its two vertices by 10 VELresabs: those become tolerant.
  BODY* off = xtorv::test::makeEdgeOffItsVertices();
  ASSERT_FALSE(isSound(off));
  Tv_PostProcessUtil util(tag<Tv_BodyTag>(off));
  ASSERT_TRUE(inApiBlock([&] { util.removeCoedgeTolErrors(); }));
  EXPECT_TRUE(is_TVERTEX(xtorv2k::test::vertexNear(off, {0, 0, 0})));
  EXPECT_TRUE(is_TVERTEX(xtorv2k::test::vertexNear(off, {1, 0, 0})));
  EXPECT_FALSE(is_TVERTEX(xtorv2k::test::vertexNear(off, {1, 1, 0})));
  EXPECT_TRUE(isSound(off));
  EXPECT_EQ(checkLevel->count(), level);
  api_del_entity(off);

  // Every edge 1e-5 off its face: the vertices first, then the edges on the second pass.
  BODY* lifted = xtorv::test::makeSheetOffItsEdges(1e-5);
  Tv_PostProcessUtil twice(tag<Tv_BodyTag>(lifted));
  ASSERT_TRUE(inApiBlock([&] { twice.removeCoedgeTolErrors(); }));
  ASSERT_TRUE(inApiBlock([&] { twice.removeCoedgeTolErrors(); }));
  ENTITY_LIST edges;
  api_get_edges(lifted, edges);
  for (int i = 0; i < edges.count(); ++i) EXPECT_TRUE(is_TEDGE(edges[i]));
  EXPECT_TRUE(isSound(lifted));
  EXPECT_EQ(checkLevel->count(), level);
  api_del_entity(lifted);

  // A sound block is left alone.
  BODY* block = xtorv::test::makeUnitBlock();
  const xtorv2k::test::EntityCounts counts = xtorv2k::test::entityCounts(block);
  Tv_PostProcessUtil sound(tag<Tv_BodyTag>(block));
  ASSERT_TRUE(inApiBlock([&] { sound.removeCoedgeTolErrors(); }));
  ENTITY_LIST blockEdges, blockVertices;
  api_get_edges(block, blockEdges);
  api_get_vertices(block, blockVertices);
  for (int i = 0; i < blockEdges.count(); ++i) EXPECT_FALSE(is_TEDGE(blockEdges[i]));
  for (int i = 0; i < blockVertices.count(); ++i) EXPECT_FALSE(is_TVERTEX(blockVertices[i]));
  EXPECT_EQ(xtorv2k::test::entityCounts(block).edges, counts.edges);
  api_del_entity(block);
}

}  // namespace
