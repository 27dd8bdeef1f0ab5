// Spline faces grown to reach their parameter curves, and faulty wire bodies exploded into one
// body per edge, on small sheets and wires that need it.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "support/kernel/TopologyLists.h"
#include "tplgy/tv_bodytag.h"
#include "util/tv_edgeutl.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/CONE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/curve.h"
#include "veltorv/exact_int_cur.h"
#include "veltorv/intcurve.h"
#include "veltorv/par_int_cur.h"
#include "veltorv/entity_registry.h"
#include "veltorv/spline.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv::test::EdgeUse;
using xtorv::test::TopologyBuilder;
using xtorv2k::detail::inApiBlock;
using xtorv2k::test::isSound;
using xtorv2k::test::tag;

class SplineExtension : public xtorv2k::test::HealingTest {};

// A bicubic spline plane z = 0 over [0, 1] x [0, 1] (x = u, y = v) under a square face that
// reaches x = `reach`; the parameter curves are the straight lines between the corners' (x, y),
// so beyond x = 1 they leave the surface.
BODY* splinePlaneUnder(double reach) {
  std::vector<VELposition> ctrl;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) ctrl.emplace_back(i / 3.0, j / 3.0, 0.0);
  }
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  bs3_surface net = bs3_surface_from_ctrlpts(3, 0, 0, 0, 4, 3, 0, 0, 0, 4, ctrl.data(), nullptr, VELresabs, 8, knots, 8,
                                             knots, bs3_surface_knottol());
  const VELposition corner[4] = {{0.1, 0.1, 0}, {reach, 0.1, 0}, {reach, 0.9, 0}, {0.1, 0.9, 0}};
  VERTEX* v[4];
  for (int i = 0; i < 4; ++i) v[i] = TopologyBuilder::vertex(corner[i]);
  std::vector<EdgeUse> loop;
  for (int i = 0; i < 4; ++i) {
    const VELposition& a = corner[i];
    const VELposition& b = corner[(i + 1) % 4];
    loop.push_back({TopologyBuilder::line(v[i], v[(i + 1) % 4]), FORWARD, VELpar_pos(a.x(), a.y()), VELpar_pos(b.x(), b.y())});
  }
  return TopologyBuilder::body({TopologyBuilder::face(new SPLINE(net, 0.0), FORWARD, {loop})}, true);
}

double upperU(FACE* face) { return static_cast<const spline&>(face->geometry()->equation()).param_range().u_range().end_pt(); }

TEST_F(SplineExtension, SurfacesGrowToHoldTheirFacesBoxAndNotOtherwise) {
  for (bool iterate : {false, true}) {
    SCOPED_TRACE(iterate);
    BODY* sheet = splinePlaneUnder(1.2);
    FACE* face = xtorv::test::firstFace(sheet);
    ASSERT_NEAR(upperU(face), 1.0, 1e-12);
    ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(sheet)).extendSplineSurf(iterate); }));
    EXPECT_GE(upperU(face), 1.2 - 1e-9);
    EXPECT_TRUE(isSound(sheet));
    api_del_entity(sheet);
  }
  // Edges that lie on the surface: the iterating form never extends.
  BODY* inside = splinePlaneUnder(0.9);
  FACE* face = xtorv::test::firstFace(inside);
  const surface* before = &face->geometry()->equation();
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(inside)).extendSplineSurf(true); }));
  EXPECT_EQ(&face->geometry()->equation(), before);
  api_del_entity(inside);
}

TEST_F(SplineExtension, OneFaceGrowsOnlyWhenItsBoxIsLongerThanTheSurface) {
  // Face box [0.1, 1.2] x [0.1, 0.8]: longer in u than [0, 1] by 0.1.
  BODY* sheet = splinePlaneUnder(1.2);
  FACE* face = xtorv::test::firstFace(sheet);
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(sheet)).extendSplineSurf(face); }));
  EXPECT_NEAR(upperU(face), 1.2, 1e-9);
  api_del_entity(sheet);
  // Box [0.1, 1.05]: reaches beyond the surface but is shorter than its range.
  BODY* shorter = splinePlaneUnder(1.05);
  FACE* kept = xtorv::test::firstFace(shorter);
  const surface* before = &kept->geometry()->equation();
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(shorter)).extendSplineSurf(kept); }));
  EXPECT_EQ(&kept->geometry()->equation(), before);
  api_del_entity(shorter);
}

// A wire of three straight edges; with a fault, the middle edge's line misses its end vertex.
BODY* threeEdgeWire(bool faulty) {
  VERTEX* v[4] = {TopologyBuilder::vertex({0, 0, 0}), TopologyBuilder::vertex({1, 0, 0}), TopologyBuilder::vertex({1, 1, 0}),
                  TopologyBuilder::vertex({2, 1, 0})};
  const VELinterval range(0.0, 1.0);
  EDGE* middle = faulty ? TopologyBuilder::edge(v[1], v[2], new STRAIGHT(VELposition(1.01, 0, 0), VELunit_vector(0, 1, 0)), FORWARD, &range)
                        : TopologyBuilder::line(v[1], v[2]);
  EDGE* edges[3] = {TopologyBuilder::line(v[0], v[1]), middle, TopologyBuilder::line(v[2], v[3])};
  BODY* body = nullptr;
  api_make_ewire(3, edges, body);
  return body;
}

TEST_F(SplineExtension, AFaultyWireBodyComesApartIntoOneBodyPerEdge) {
  BODY* faulty = threeEdgeWire(true);
  ENTITY_LIST out;
  ASSERT_TRUE(Tv_PostProcessUtil(tag<Tv_BodyTag>(faulty)).ExplodeFaultyWireBody(out));
  ASSERT_EQ(out.iteration_count(), 3);
  EXPECT_FALSE(is_live_entity(faulty));
  double length = 0.0;
  for (int i = 0; i < out.count(); ++i) {
    BODY* piece = static_cast<BODY*>(out[i]);
    ENTITY_LIST edges;
    api_get_edges(piece, edges);
    ASSERT_EQ(edges.iteration_count(), 1);
    length += static_cast<EDGE*>(edges[0])->length(false);
    api_del_entity(piece);
  }
  EXPECT_NEAR(length, 3.0, 1e-9);

  BODY* sound = threeEdgeWire(false);
  ENTITY_LIST same;
  ASSERT_TRUE(Tv_PostProcessUtil(tag<Tv_BodyTag>(sound)).ExplodeFaultyWireBody(same));
  ASSERT_EQ(same.iteration_count(), 1);
  EXPECT_EQ(same[0], sound);
  api_del_entity(sound);
}

// A quarter sector of the cone of radius 1 at z = 0 narrowing to its apex at (0, 0, 2): the
// base arc from angle 0 to pi / 2 and the two lines up to the apex; with approximate, the line
// from the apex back to angle 0 is an intcurve fitted on the cone instead of a straight curve.
BODY* coneSector(bool approximate) {
  const double slant = std::sqrt(5.0);
  CONE* side = new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, -1.0 / slant,
                             2.0 / slant, 1.0));
  const cone& eq = side->def();
  const double quarter = std::acos(0.0);
  VERTEX* a = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0.0, 0.0)));
  VERTEX* b = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0.0, quarter)));
  VERTEX* apex = TopologyBuilder::vertex(eq.get_apex());
  const VELinterval turn(0.0, quarter);
  std::unique_ptr<curve> baseCircle(eq.v_param_line(0.0));
  EDGE* arc = TopologyBuilder::edge(a, b, make_curve(*baseCircle), FORWARD, &turn);
  EDGE* down = nullptr;
  if (approximate) {
    const VELpar_pos uv[2] = {{slant, 0.0}, {0.0, 0.0}};
    const VELposition xyz[2] = {eq.get_apex(), a->position()};
    const double knots[4] = {0, 0, 1, 1};
    bs2_curve onCone = bs2_curve_from_par_pos(1, 0, 0, 0, 2, uv, nullptr, 0, 4, knots, 0);
    bs3_curve chord = bs3_curve_from_ctrlpts(1, 0, 0, 0, 2, xyz, nullptr, 0, 4, knots, 0);
    intcurve fitted(new par_int_cur(chord, 1e-6, eq, onCone));
    const VELinterval range(0.0, 1.0);
    down = TopologyBuilder::edge(apex, a, make_curve(fitted), FORWARD, &range);
  } else {
    down = TopologyBuilder::line(apex, a);
  }
  // The apex is a line in parameter space: an edge without curve runs along it.
  const VELinterval across(0.0, quarter);
  EDGE* atApex = TopologyBuilder::curveless(apex, across);
  std::vector<EdgeUse> loop = {{arc, FORWARD, VELpar_pos(0.0, 0.0), VELpar_pos(0.0, quarter)},
                               {TopologyBuilder::line(b, apex), FORWARD, VELpar_pos(0.0, quarter), VELpar_pos(slant, quarter)},
                               {atApex, FORWARD, VELpar_pos(slant, quarter), VELpar_pos(slant, 0.0)},
                               {down, FORWARD, VELpar_pos(slant, 0.0), VELpar_pos(0.0, 0.0)}};
  return TopologyBuilder::body({TopologyBuilder::face(side, FORWARD, {loop})}, true);
}

bool exactCurve(EDGE* edge) {
  const curve& cu = edge->geometry()->equation();
  return cu.type() == intcurve_type_number &&
         static_cast<const intcurve&>(cu).get_int_cur()->type() == exact_int_cur::id();
}

TEST_F(SplineExtension, ConeEdgesReachingTheApexAlongFittedCurvesBecomeExact) {
  BODY* fitted = coneSector(true);
  EDGE* down = xtorv2k::test::edgeNear(fitted, {0.5, 0, 1});
  ASSERT_FALSE(exactCurve(down));
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(fitted)).CheckAndFixNullEdgeAtApexProb(); }));
  EXPECT_TRUE(exactCurve(xtorv2k::test::edgeNear(fitted, {0.5, 0, 1})));
  EXPECT_TRUE(isSound(fitted));
  api_del_entity(fitted);

  // Straight lines to the apex are left as they are.
  BODY* straight = coneSector(false);
  EDGE* line = xtorv2k::test::edgeNear(straight, {0.5, 0, 1});
  const CURVE* before = line->geometry();
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(straight)).CheckAndFixNullEdgeAtApexProb(); }));
  EXPECT_EQ(line->geometry(), before);
  api_del_entity(straight);
}

}  // namespace
