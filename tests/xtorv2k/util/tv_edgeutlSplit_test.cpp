// The splitting functions of the periodic-split pre-processing, each on a body that needs it and
// one that does not, judged by the independent checker and OCCT.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_bodytag.h"
#include "util/tv_edgeutl.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/skin_spl_sur.h"
#include "veltorv/spline.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv::test::EdgeUse;
using xtorv::test::TopologyBuilder;
using xtorv2k::test::entityCounts;
using xtorv2k::test::isSound;
using xtorv2k::test::tag;

class EdgeSplitting : public xtorv2k::test::HealingTest {};

// An edge on an intcurve through the corners (0, 0, 0), (1, 0, 0), (1, 1, 0), of the given
// degree (knots of full multiplicity at the corners, so the curve passes them with a kink).
EDGE* kinkedEdge(int degree, VERTEX* a, VERTEX* b) {
  // The corners fall at parameters 0, 1 and 2, one unit of parameter for each straight leg.
  const std::vector<VELposition> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  std::vector<VELposition> ctrl;
  std::vector<double> knots;
  // The end knots are repeated degree + 1 times, which pins the curve to its first and last
  // control points. Degree 1 gives the knots 0 0 1 2 2 with 3 points; degree 3 gives four 0s,
  // three 1s and four 2s with 7 points. Both satisfy knots = points + degree + 1.
  for (int k = 0; k <= degree; ++k) knots.push_back(0.0);
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    for (int j = 0; j < degree; ++j) {
      const double f = static_cast<double>(j) / degree;
      // Evenly spaced points on a leg keep it straight at any degree. The fraction stops short of
      // 1, so the end of a leg is added once only, as the start of the next leg or by the push
      // after the loop.
      ctrl.push_back(corners[i] + (corners[i + 1] - corners[i]) * f);
    }
    if (i + 2 < corners.size()) {
      for (int k = 0; k < degree; ++k) knots.push_back(static_cast<double>(i + 1));
    }
  }
  ctrl.push_back(corners.back());
  for (int k = 0; k <= degree; ++k) knots.push_back(2.0);
  bs3_curve bs = bs3_curve_from_ctrlpts(degree, 0, 0, 0, static_cast<int>(ctrl.size()), ctrl.data(), nullptr,
                                        VELresabs, static_cast<int>(knots.size()), knots.data(), VELresnor);
  // The range spans all the knots, so the edge ends at (0, 0, 0) and (1, 1, 0); the vertices
  // passed in must lie there.
  const VELinterval range(0.0, 2.0);
  return TopologyBuilder::edge(a, b, new INTCURVE(intcurve(bs, 0.0)), FORWARD, &range);
}

BODY* kinkedWire(int degree) {
  // The corner (1, 0, 0) gets no vertex here, so the wire starts with one edge and two vertices,
  // and a split at the kink gives two and three.
  EDGE* edges[1] = {kinkedEdge(degree, TopologyBuilder::vertex({0, 0, 0}), TopologyBuilder::vertex({1, 1, 0}))};
  BODY* body = nullptr;
  api_make_ewire(1, edges, body);
  return body;
}

TEST_F(EdgeSplitting, PolylineIntcurveEdgesSplitAtTheirCornersAndSmootherOnesStay) {
  BODY* polyline = kinkedWire(1);
  splitEdgesAtCurveDiscontinuities(polyline);
  EXPECT_EQ(entityCounts(polyline).edges, 2);
  EXPECT_EQ(entityCounts(polyline).vertices, 3);
  EXPECT_NE(xtorv2k::test::vertexNear(polyline, {1, 0, 0}), nullptr);
  EXPECT_LT((xtorv2k::test::vertexNear(polyline, {1, 0, 0})->position() - VELposition(1, 0, 0)).len(), VELresabs);
  EXPECT_TRUE(isSound(polyline));
  api_del_entity(polyline);

  // This cubic has the same shape and the same kink at parameter 1 as the polyline, so what keeps
  // it whole is its degree and not the lack of a corner.
  BODY* cubic = kinkedWire(3);
  splitEdgesAtCurveDiscontinuities(cubic);
  EXPECT_EQ(entityCounts(cubic).edges, 1);
  api_del_entity(cubic);
}

TEST_F(EdgeSplitting, WireEdgesSplitAtDiscontinuitiesButFaceEdgesStay) {
  // The cubic that splitEdgesAtCurveDiscontinuities leaves in one piece is split by this function.
  BODY* wire = kinkedWire(3);
  splitAllEdgesAtDisc(wire);
  EXPECT_EQ(entityCounts(wire).edges, 2);
  EXPECT_TRUE(isSound(wire));
  api_del_entity(wire);

  // The same curve bounding a planar triangle with a line back: a face edge, left alone.
  VERTEX* a = TopologyBuilder::vertex({0, 0, 0});
  VERTEX* b = TopologyBuilder::vertex({1, 1, 0});
  // The loop runs out over (1, 0, 0) to (1, 1, 0) and straight back, counter-clockwise about +z,
  // which fits a FORWARD face on this plane. It has two edges; a split at the kink would make it
  // three.
  FACE* face = TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD,
                                     {{{kinkedEdge(3, a, b)}, {TopologyBuilder::line(b, a)}}});
  BODY* sheet = TopologyBuilder::body({face}, true);
  splitAllEdgesAtDisc(sheet);
  EXPECT_EQ(entityCounts(sheet).edges, 2);
  api_del_entity(sheet);
}

TEST_F(EdgeSplitting, TheUtilitySplitsOnlyWireBodiesAtTheirDiscontinuities) {
  struct Case {
    const char* name;
    BODY* (*make)();
    bool answer;
    int edges, vertices;  // afterwards
  };
  // The smooth wire expects true although nothing is split, so the answer does not report a
  // change. Only the solid expects false, and its counts must stay those of a block.
  const Case cases[] = {
      {"KinkedWire", [] { return kinkedWire(3); }, true, 2, 3},
      {"SmoothWire", xtorv::test::makeLineWire, true, 1, 2},
      {"Solid", xtorv::test::makeUnitBlock, false, 12, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    EXPECT_EQ(Tv_PostProcessUtil(tag<Tv_BodyTag>(body)).SplitWireEdgeAtDisc(), c.answer);
    EXPECT_EQ(entityCounts(body).edges, c.edges);
    EXPECT_EQ(entityCounts(body).vertices, c.vertices);
    EXPECT_TRUE(isSound(body));
    api_del_entity(body);
  }
}

TEST_F(EdgeSplitting, ClosedFaceEdgesAreSplitInTwoAndOpenOnesAreNot) {
  BODY* sheet = xtorv::test::makeSheetWithDiscs(1, 0.5);
  const xtorv2k::test::EntityCounts before = entityCounts(sheet);
  trimAndSplitClosedEdges(sheet);
  const xtorv2k::test::EntityCounts after = entityCounts(sheet);
  EXPECT_EQ(after.edges, before.edges + 1);  // the rim in two halves; the square's four stay
  EXPECT_EQ(after.vertices, before.vertices + 1);
  EDGE* half = xtorv2k::test::edgeNear(sheet, {3.0, 0.5, 0});
  ASSERT_NE(half, nullptr);
  // The rim has radius 0.5 and circumference pi, so each half measures pi / 2, about 1.5708. Two
  // unequal pieces would pass the counts above but fail here.
  EXPECT_NEAR(half->length(false), std::acos(-1.0) * 0.5, 1e-9);
  // The halves got their curves cut to them.
  EXPECT_FALSE(half->geometry()->equation().periodic());
  EXPECT_TRUE(isSound(sheet));
  api_del_entity(sheet);
}

// A planar skinned spline face over [0, 1] x [0, 1] with nu by nv control points.
BODY* skinnedSquare(int nu, int nv) {
  std::vector<VELposition> ctrl;
  for (int i = 0; i < nu; ++i) {
    // The v index runs fastest. With even spacing and no inner knots the surface maps x = u and y
    // = v, so a cut at u = 1/2 lies at x = 0.5.
    for (int j = 0; j < nv; ++j) ctrl.emplace_back(static_cast<double>(i) / (nu - 1), static_cast<double>(j) / (nv - 1), 0);
  }
  // The degree is one less than the number of points, so there is a single span: n = 3 gives
  // degree 2 and the knots 0 0 0 1 1 1.
  auto clamped = [](int n) {
    std::vector<double> k;
    const int degree = n - 1;
    for (int i = 0; i <= degree; ++i) k.push_back(0.0);
    for (int i = 0; i <= degree; ++i) k.push_back(1.0);
    return k;
  };
  const std::vector<double> ku = clamped(nu), kv = clamped(nv);
  bs3_surface net = bs3_surface_from_ctrlpts(nu - 1, 0, 0, 0, nu, nv - 1, 0, 0, 0, nv, ctrl.data(), nullptr, VELresabs,
                                             static_cast<int>(ku.size()), ku.data(), static_cast<int>(kv.size()),
                                             kv.data(), bs3_surface_knottol());
  // The shape comes from the net; the skin_spl_sur is what makes this a skinned surface and not a
  // plain spline.
  SPLINE* surface = new SPLINE(spline(new skin_spl_sur(), net));
  std::vector<VERTEX*> v = {TopologyBuilder::vertex({0, 0, 0}), TopologyBuilder::vertex({1, 0, 0}),
                            TopologyBuilder::vertex({1, 1, 0}), TopologyBuilder::vertex({0, 1, 0})};
  std::vector<EdgeUse> loop;
  // The modulo joins the last corner to the first. The corners run counter-clockwise about +z, the
  // direction of u cross v, as a FORWARD face needs.
  for (int i = 0; i < 4; ++i) loop.push_back({TopologyBuilder::line(v[i], v[(i + 1) % 4])});
  return TopologyBuilder::body({TopologyBuilder::face(surface, FORWARD, {loop})}, true);
}

TEST_F(EdgeSplitting, SkinnedFacesOfThreeControlPointsAreCutInHalfInThatDirection) {
  struct Case {
    const char* name;
    int nu, nv;
    int faces;
    VELposition newEdgeMiddle;  // the middle of the cut
  };
  // The square is closed in neither direction, so the count of three decides. With three both ways
  // only u is cut, giving two faces and not four. Both cuts pass through the centre, so the middle
  // alone cannot tell them apart and the direction is checked as well.
  const Case cases[] = {{"ThreeByThreeCutInU", 3, 3, 2, {0.5, 0.5, 0}},
                        {"FourByThreeCutInV", 4, 3, 2, {0.5, 0.5, 0}},
                        {"FourByFourStays", 4, 4, 1, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = skinnedSquare(c.nu, c.nv);
    splitClosedSplineFaces(body);
    EXPECT_EQ(entityCounts(body).faces, c.faces);
    if (c.faces == 2) {
      EDGE* cut = xtorv2k::test::edgeNear(body, c.newEdgeMiddle);
      const VELvector along = cut->end_pos() - cut->start_pos();
      // A cut in u holds u = 1/2 and runs along y; a cut in v runs along x.
      if (c.nu == 3) {
        EXPECT_NEAR(std::fabs(along.y()), 1.0, 1e-9);
      } else {
        EXPECT_NEAR(std::fabs(along.x()), 1.0, 1e-9);
      }
      EXPECT_TRUE(isSound(body));
    }
    api_del_entity(body);
  }
}

TEST_F(EdgeSplitting, TrimmingEveryEdgeCutsOpenCurvesTooWhenAsked) {
  // The option has to be set before the call that reads it. No edge of a block is closed, so this
  // case exercises the trimming without any split.
  Tv_OptionDoc::Set("TrimAllEdgesAfterSplit", QIROValue(true));
  BODY* block = xtorv::test::makeUnitBlock();
  trimAndSplitClosedEdges(block);
  ENTITY_LIST edges;
  api_get_edges(block, edges);
  for (int i = 0; i < edges.count(); ++i) {
    const EDGE* e = static_cast<EDGE*>(edges[i]);
    // A straight line is unbounded until it is limited, so a finite range shows that the curve
    // itself was cut to its edge.
    EXPECT_TRUE(e->geometry()->equation().param_range().finite());
  }
  EXPECT_TRUE(isSound(block));
  api_del_entity(block);
}

}  // namespace
