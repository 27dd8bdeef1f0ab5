// Free curves of wire bodies: an irregular intcurve re-interpolated with both end directions
// kept, and a self-intersection beyond the edge trimmed away, checked by measurement; and the
// left-over loop of a face's edge cut out together with a parameter curve to match.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "qirocommon/VELCStartTaskEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_bodytag.h"
#include "util/tv_crvapprox.h"
#include "util/tv_edgeutl.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/curve_check.h"
#include "veltorv/intcurve.h"
#include "veltorv/spline.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv::test::EdgeUse;
using xtorv::test::TopologyBuilder;
using xtorv2k::detail::inApiBlock;
using xtorv2k::test::tag;

class FreeCurves : public xtorv2k::test::HealingTest {};

// A wire of one edge over an intcurve of the B-spline, its whole range or the given one.
BODY* wireOver(bs3_curve bs, const VELinterval* range = nullptr) {
  const VELinterval full = bs3_curve_range(bs);
  const VELinterval r = range != nullptr ? *range : full;
  VERTEX* a = TopologyBuilder::vertex(bs3_curve_position(r.start_pt(), bs));
  VERTEX* b = TopologyBuilder::vertex(bs3_curve_position(r.end_pt(), bs));
  EDGE* edges[1] = {TopologyBuilder::edge(a, b, make_curve(intcurve(bs, 0.0)), FORWARD, &r)};
  BODY* body = nullptr;
  api_make_ewire(1, edges, body);
  return body;
}

EDGE* onlyEdge(BODY* body) {
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  return static_cast<EDGE*>(edges[0]);
}

bool irregular(EDGE* edge) { return Tv_CrvApproxUtil::isCurveIrregular(const_cast<curve*>(&edge->geometry()->equation())); }

bs3_curve splineOf(EDGE* edge) { return static_cast<const intcurve&>(edge->geometry()->equation()).cur(-1.0, false); }

TEST_F(FreeCurves, AnIrregularCurveIsInterpolatedAgainWithBothEndDirections) {
  // A cubic whose three middle control points coincide at (1, 1, 0): its derivative vanishes
  // there, which the kernel's check calls irregular.
  const VELposition points[7] = {{0, 0, 0}, {0.5, 0, 0}, {1, 0.5, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {2, 4, 0}};
  const double knots[11] = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
  bs3_curve bs = bs3_curve_from_ctrlpts(3, 0, 0, 0, 7, points, nullptr, 0.0, 11, knots, 0.0);
  ASSERT_NE(bs, nullptr);
  const VELvector start = bs3_curve_start_tangent(bs), end = bs3_curve_end_tangent(bs);
  BODY* wire = wireOver(bs);
  ASSERT_TRUE(irregular(onlyEdge(wire)));
  bool done = false;
  ASSERT_TRUE(inApiBlock([&] { done = Tv_PostProcessUtil(tag<Tv_BodyTag>(wire)).fixfreeCurveIrregularity(); }));
  EXPECT_TRUE(done);
  bs3_curve rebuilt = splineOf(onlyEdge(wire));
  EXPECT_FALSE(irregular(onlyEdge(wire)));
  EXPECT_LT((bs3_curve_start_tangent(rebuilt) - start).len(), 1e-9);
  EXPECT_LT((bs3_curve_end_tangent(rebuilt) - end).len(), 1e-9);
  const VELinterval r = bs3_curve_range(rebuilt);
  EXPECT_LT((bs3_curve_position(r.start_pt(), rebuilt) - VELposition(0, 0, 0)).len(), 1e-9);
  EXPECT_LT((bs3_curve_position(r.end_pt(), rebuilt) - VELposition(2, 4, 0)).len(), 1e-9);
  api_del_entity(wire);
}

TEST_F(FreeCurves, ASelfIntersectionBeyondTheEdgeIsTrimmedAway) {
  // A degree-1 curve that runs out along x, up, and back across its own first span; the edge
  // uses only its first two spans.
  const VELposition points[4] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, -1, 0}};
  const double knots[6] = {0, 0, 1, 2, 3, 3};
  bs3_curve bs = bs3_curve_from_ctrlpts(1, 0, 0, 0, 4, points, nullptr, 0.0, 6, knots, 0.0);
  const VELinterval used(0.0, 2.0);
  BODY* wire = wireOver(bs, &used);
  curve_curve_int* before = bs3_curve_self_int(splineOf(onlyEdge(wire)));
  ASSERT_NE(before, nullptr);
  curve_curve_int::delete_list(before);
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(wire)).fixfreeCurveSelfInterxn(); }));
  EDGE* edge = onlyEdge(wire);
  EXPECT_EQ(bs3_curve_self_int(splineOf(edge)), nullptr);
  EXPECT_NEAR(edge->length(false), 3.0, 1e-9);
  api_del_entity(wire);
}

TEST_F(FreeCurves, ALeftOverLoopIsCutOutOfTheCurve) {
  // A polyline that crosses its own first span at (1.5, 0, 0) inside the edge, and ends at
  // (1, -2, 0).
  const VELposition points[5] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, -1, 0}, {1, -2, 0}};
  const double knots[7] = {0, 0, 1, 2, 3, 4, 4};
  BODY* wire = wireOver(bs3_curve_from_ctrlpts(1, 0, 0, 0, 5, points, nullptr, 0.0, 7, knots, 0.0));
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(wire)).fixLeftOverCurveSelfInt(); }));
  bs3_curve made = splineOf(onlyEdge(wire));
  EXPECT_EQ(bs3_curve_self_int(made), nullptr);
  const VELinterval r = bs3_curve_range(made);
  EXPECT_LT((bs3_curve_position(r.start_pt(), made) - VELposition(0, 0, 0)).len(), 1e-6);
  EXPECT_LT((bs3_curve_position(r.end_pt(), made) - VELposition(1, -2, 0)).len(), 1e-6);
  api_del_entity(wire);
}

enum class Support { Plane, Spline };

// The unit square sheet at z = 0 facing +z whose side along y = 0 is a polyline intcurve that runs
// out to (0.6, 0), down, and back across itself at (0.5, 0) before it goes on to (1, 0).
BODY* squareWithLoopedSide(Support support) {
  const VELposition points[5] = {{0, 0, 0}, {0.6, 0, 0}, {0.6, -0.2, 0}, {0.4, 0.2, 0}, {1, 0, 0}};
  const double knots[7] = {0, 0, 1, 2, 3, 4, 4};
  bs3_curve bs = bs3_curve_from_ctrlpts(1, 0, 0, 0, 5, points, nullptr, 0.0, 7, knots, 0.0);
  VERTEX* v[4] = {TopologyBuilder::vertex({0, 0, 0}), TopologyBuilder::vertex({1, 0, 0}), TopologyBuilder::vertex({1, 1, 0}),
                  TopologyBuilder::vertex({0, 1, 0})};
  const VELinterval range(0.0, 4.0);
  EDGE* looped = TopologyBuilder::edge(v[0], v[1], make_curve(intcurve(bs, 0.0)), FORWARD, &range);
  std::vector<EdgeUse> loop = {{looped}, {TopologyBuilder::line(v[1], v[2])}, {TopologyBuilder::line(v[2], v[3])},
                               {TopologyBuilder::line(v[3], v[0])}};
  SURFACE* sf = nullptr;
  if (support == Support::Plane) {
    sf = new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
  } else {
    // Flat over [-1, 2]^2, so that the loop below y = 0 stays on it.
    const VELposition net[4] = {{-1, -1, 0}, {-1, 2, 0}, {2, -1, 0}, {2, 2, 0}};
    const double flat[4] = {0, 0, 1, 1};
    sf = new SPLINE(bs3_surface_from_ctrlpts(1, 0, 0, 0, 2, 1, 0, 0, 0, 2, net, nullptr, 0.0, 4, flat, 4, flat, 0.0));
  }
  return TopologyBuilder::body({TopologyBuilder::face(sf, FORWARD, {loop})}, true);
}

EDGE* intcurveEdge(BODY* body) {
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  for (int i = 0; i < edges.count(); ++i) {
    EDGE* e = static_cast<EDGE*>(edges[i]);
    if (e->geometry() != nullptr && e->geometry()->equation().type() == intcurve_type_number) return e;
  }
  return nullptr;
}

TEST_F(FreeCurves, ALeftOverLoopOfAFaceEdgeGoesWithItsParameterCurve) {
  struct Case {
    const char* name;
    Support support;
    bool dropPCurve;  // the coedge has no parameter curve to go with a new curve
    bool cut;
  };
  const Case cases[] = {
      {"OnAPlane", Support::Plane, false, true},
      {"OnASpline", Support::Spline, false, true},
      {"WithoutParameterCurve", Support::Plane, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* sheet = squareWithLoopedSide(c.support);
    EDGE* edge = intcurveEdge(sheet);
    ASSERT_NE(edge, nullptr);
    if (c.dropPCurve) edge->coedge()->set_geometry(nullptr, true);
    const int facesBefore = xtorv2k::test::entityCounts(sheet).faces;
    xtorv::test::EventRecorder events;
    bool answered = false;
    ASSERT_TRUE(inApiBlock([&] { answered = Tv_PostProcessUtil(tag<Tv_BodyTag>(sheet)).fixLeftOverCurveSelfIntTrim(); }));
    EXPECT_TRUE(answered);
    EXPECT_EQ(xtorv2k::test::entityCounts(sheet).faces, facesBefore);
    edge = intcurveEdge(sheet);
    ASSERT_NE(edge, nullptr);
    curve_curve_int* crossings = bs3_curve_self_int(splineOf(edge));
    EXPECT_EQ(crossings == nullptr, c.cut);
    curve_curve_int::delete_list(crossings);
    if (c.cut) {
      EXPECT_TRUE(xtorv2k::test::pcurveSpansCoedge(edge->coedge(), 1e-5));
      EXPECT_EQ(xtorv2k::test::judge(sheet).checkerFaults, "");
    } else {
      // Nothing changed, so no standard repair ran either (it announces its steps as tasks).
      EXPECT_EQ(events.count<VELCStartTaskEvent>(), 0u);
    }
    api_del_entity(sheet);
  }

  // A body with shared edges is refused at once and left as it was.
  BODY* block = xtorv::test::makeUnitBlock();
  bool answered = true;
  ASSERT_TRUE(inApiBlock([&] { answered = Tv_PostProcessUtil(tag<Tv_BodyTag>(block)).fixLeftOverCurveSelfIntTrim(); }));
  EXPECT_FALSE(answered);
  EXPECT_EQ(xtorv2k::test::entityCounts(block).edges, 12);
  api_del_entity(block);
}

}  // namespace
