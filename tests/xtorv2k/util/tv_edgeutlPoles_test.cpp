// Edges that run through a pole of their face's surface split there, with fresh parameter curves
// on both halves; edges that only end at a pole left alone; and the resurfacing pass, which
// passes the surface check's kernel error on without touching "new_pcurve".
#include <vector>

#include <gtest/gtest.h>

#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_bodytag.h"
#include "util/tv_edgeutl.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/ellipse.h"
#include "veltorv/option_header.h"
#include "veltorv/spline.h"
#include "veltorv/torv_exception.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv::test::EdgeUse;
using xtorv::test::TopologyBuilder;
using xtorv2k::test::tag;

constexpr double kPi = 3.14159265358979323846;

class PolesAndResurfacing : public xtorv2k::test::HealingTest {};

// The half of the unit sphere on the side y < 0, bounded by two half circles of the meridian in
// the plane y = 0: one from (1, 0, 0) over the north pole to (-1, 0, 0), one back under the south
// pole.
BODY* hemisphere() {
  VERTEX* east = TopologyBuilder::vertex({1, 0, 0});
  VERTEX* west = TopologyBuilder::vertex({-1, 0, 0});
  const ellipse meridian(VELposition(0, 0, 0), VELunit_vector(0, -1, 0), VELvector(1, 0, 0), 1.0);
  const VELinterval over(0.0, kPi), under(kPi, 2 * kPi);
  EDGE* north = TopologyBuilder::edge(east, west, new ELLIPSE(meridian), FORWARD, &over);
  EDGE* south = TopologyBuilder::edge(west, east, new ELLIPSE(meridian), FORWARD, &under);
  FACE* face = TopologyBuilder::face(new SPHERE(VELposition(0, 0, 0), 1.0), FORWARD, {{{north}, {south}}});
  return TopologyBuilder::body({face}, true);
}

std::vector<COEDGE*> coedgesOf(BODY* body) {
  ENTITY_LIST list;
  api_get_coedges(body, list);
  std::vector<COEDGE*> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(static_cast<COEDGE*>(list[i]));
  return out;
}

TEST_F(PolesAndResurfacing, EdgesThroughAPoleAreSplitThereWithFreshParameterCurves) {
  BODY* half = hemisphere();
  Tv_PostProcessUtil(tag<Tv_BodyTag>(half)).splitEdgesAtPole();
  const xtorv2k::test::EntityCounts counts = xtorv2k::test::entityCounts(half);
  EXPECT_EQ(counts.edges, 4);
  EXPECT_EQ(counts.vertices, 4);
  for (const VELposition& pole : {VELposition(0, 0, 1), VELposition(0, 0, -1)}) {
    VERTEX* at = xtorv2k::test::vertexNear(half, pole);
    ASSERT_NE(at, nullptr);
    EXPECT_LT((at->position() - pole).len(), VELresabs);
  }
  // Every coedge's parameter curve starts and ends where its coedge does.
  for (COEDGE* c : coedgesOf(half)) EXPECT_TRUE(xtorv2k::test::pcurveSpansCoedge(c, 1e-5));
  // The kernel's checker finds the face sound (OCCT would want an edge along the pole's line of
  // parameter space between the two halves' parameter curves, which this kernel does without).
  EXPECT_EQ(xtorv2k::test::judge(half).checkerFaults, "");
  // A second pass finds every pole at a coedge end and changes nothing.
  Tv_PostProcessUtil(tag<Tv_BodyTag>(half)).splitEdgesAtPole();
  EXPECT_EQ(xtorv2k::test::entityCounts(half).edges, 4);
  api_del_entity(half);

  // The cone's apex is a vertex of the face already: nothing is split.
  BODY* cone = xtorv::test::makeCone(true);
  const xtorv2k::test::EntityCounts before = xtorv2k::test::entityCounts(cone);
  Tv_PostProcessUtil(tag<Tv_BodyTag>(cone)).splitEdgesAtPole();
  EXPECT_EQ(xtorv2k::test::entityCounts(cone).edges, before.edges);
  EXPECT_EQ(xtorv2k::test::entityCounts(cone).vertices, before.vertices);
  api_del_entity(cone);
}

TEST_F(PolesAndResurfacing, ASurfaceCheckErrorPassesOnAndNewPcurveStays) {
  option_header* newPcurve = find_option("new_pcurve");
  ASSERT_NE(newPcurve, nullptr);
  const int before = newPcurve->count();
  // A sound spline band is checked and kept; an empty spline makes the check raise.
  BODY* band = xtorv::test::makeSplineBand();
  const xtorv2k::test::EntityCounts counts = xtorv2k::test::entityCounts(band);
  Tv_PostProcessUtil(tag<Tv_BodyTag>(band)).resurfaceWithOldPCurves();
  EXPECT_EQ(xtorv2k::test::entityCounts(band).faces, counts.faces);
  EXPECT_EQ(newPcurve->count(), before);
  ENTITY_LIST faces;
  api_get_faces(band, faces);
  static_cast<FACE*>(faces[0])->set_geometry(new SPLINE(spline()), true);
  EXPECT_THROW(Tv_PostProcessUtil(tag<Tv_BodyTag>(band)).resurfaceWithOldPCurves(), torv_exception);
  EXPECT_EQ(newPcurve->count(), before);
  api_del_entity(band);
}

}  // namespace
