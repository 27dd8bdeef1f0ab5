// Loop edits and queries of loop repair: recorded loop kinds, reversal, the periphery moved to the
// front, the direction into a face and loop boxes; and where a test line meets a loop's edges
// (crossing, through vertices, along an edge, tangent), counted by relation and by records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelTest.h"
#include "support/kernel/TopologyBuilder.h"
#include "support/kernel/TopologyLists.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/pcurve.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_loop.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/curve.h"
#include "veltorv/curve_intersect.h"
#include "veltorv/fit_pcurve.h"
#include "veltorv/loop_ops.h"
#include "veltorv/surface.h"

namespace {

using namespace xtorv::test;

// Builds small sheet bodies, applies one loop edit or query to them and compares the result with
// what the construction dictates. The edits are judged by the order of loops and coedges, read
// through loopsOf and coedgesOf, and mostly by checkBody afterwards. The tests with a line first
// give the edges involved curves on the face's surface through putOnSurface, and only then
// intersect them. Results handed out by the intersection and fitting calls are released by the
// tests themselves.
class LoopOps : public LeakCheckedTest {};

// A failed call is reported but does not stop the test; the preset -1 then shows up in the
// caller's comparison.
int kindOf(LOOP* loop) {
  int kind = -1;
  EXPECT_TRUE(api_loop_type(loop, kind).ok());
  return kind;
}

// Lists the coedges in next order with the loop's start at index 0. The loop must have a start,
// since the body runs before the first test; a chain that ends in null stops the walk as well as
// one that closes.
std::vector<COEDGE*> coedgesOf(LOOP* loop) {
  std::vector<COEDGE*> out;
  COEDGE* c = loop->start();
  do {
    out.push_back(c);
    c = c->next();
  } while (c != nullptr && c != loop->start());
  return out;
}

TEST_F(LoopOps, LoopKindIsRecordedOnTheLoop) {
  BodyPtr body(makePlanarSheet({{0, 0, 5, 5, false}, {1, 1, 2, 2, true}}));
  const std::vector<LOOP*> loops = loopsOf(firstFace(body.get()));
  // The kind is asked for first and the classification read afterwards, because the point is that
  // the answer is also stored on the loop.
  EXPECT_EQ(get_loop_type(loops[0]), loop_periphery);
  EXPECT_EQ(loops[0]->get_classification(), loop_periphery);
  EXPECT_EQ(get_loop_type(loops[1]), loop_hole);
  EXPECT_EQ(loops[1]->get_classification(), loop_hole);
  EXPECT_EQ(get_loop_type(nullptr), loop_unknown);
}

TEST_F(LoopOps, ReversalTurnsAPeripheryIntoAHoleAndBack) {
  struct Case {
    const char* name;
    BODY* (*make)();
  };
  const Case cases[] = {{"Square", [] { return makeSquareSheet(); }},
                        {"CylinderBandWithSeam", [] { return makeCylinderBand(); }},
                        {"SplineBand", [] { return makeSplineBand(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    LOOP* loop = loopsOf(firstFace(body.get()))[0];
    const int before = kindOf(loop);
    // Asking here puts a kind on the loop before the edit, so the classification check after the
    // reversal would catch an outdated record.
    ASSERT_EQ(get_loop_type(loop), before);
    const std::vector<COEDGE*> coedges = coedgesOf(loop);
    COEDGE* first = loop->start();
    reverse_loop(loop);
    EXPECT_EQ(loop->start(), first);
    std::vector<COEDGE*> reversed = coedgesOf(loop);
    ASSERT_EQ(reversed.size(), coedges.size());
    // The coedges run the other way round from the same first one.
    std::reverse(reversed.begin() + 1, reversed.end());
    EXPECT_EQ(reversed, coedges);
    // The three bodies have single loops that close without going round a period, so only these
    // two kinds can occur and one reversal swaps them.
    const int expected = before == loop_periphery ? loop_hole : loop_periphery;
    EXPECT_EQ(kindOf(loop), expected);
    EXPECT_EQ(loop->get_classification(), expected);
    EXPECT_EQ(describe(checkBody(body.get())), "");
    // A second reversal must bring back the first kind and still leave a body without faults,
    // seams included.
    reverse_loop(loop);
    EXPECT_EQ(kindOf(loop), before);
    EXPECT_EQ(describe(checkBody(body.get())), "");
  }
}

TEST_F(LoopOps, SharedParameterCurveIsCopiedBeforeItIsReversed) {
  BodyPtr body(makeSquareSheet());
  LOOP* loop = loopsOf(firstFace(body.get()))[0];
  COEDGE* c = loop->start();
  PCURVE* shared = c->geometry();
  ASSERT_NE(shared, nullptr);
  // The added use makes the curve shared, so reverse_loop may not change it in place and has to
  // give the coedge another one.
  shared->add();  // another user
  const VELpar_pos start = shared->equation().eval_position(c->edge()->param_range().start_pt());
  reverse_loop(loop);
  EXPECT_NE(c->geometry(), shared);
  // The shared curve is evaluated at the same parameter as before the edit. Had it been reversed
  // itself, this parameter would now give a different point.
  EXPECT_LT((shared->equation().eval_position(c->edge()->param_range().start_pt()) - start).len(), 1e-12);
  // Gives back the use added above.
  shared->remove(1);
}

TEST_F(LoopOps, PeripheryComesFirst) {
  struct Case {
    const char* name;
    std::vector<SquareLoop> squares;
    int firstAfter;  // index of the loop expected first
  };
  // Being anticlockwise is not enough to come first: in the second case the island at index 0
  // turns like an outer loop but lies within the hole, so the loop at index 2 has to move. Without
  // a periphery the order stays as it is.
  const Case cases[] = {
      {"HoleListedFirst", {{1, 1, 2, 2, true}, {0, 0, 3, 3, false}}, 1},
      {"IslandBeforeTheOuterLoop", {{2, 2, 3, 3, false}, {1, 1, 4, 4, true}, {0, 0, 5, 5, false}}, 2},
      {"AlreadyFirst", {{0, 0, 3, 3, false}, {1, 1, 2, 2, true}}, 0},
      {"NoPeriphery", {{1, 1, 2, 2, true}, {3, 3, 4, 4, true}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(makePlanarSheet(c.squares));
    FACE* face = firstFace(body.get());
    const std::vector<LOOP*> before = loopsOf(face);
    set_periphery_first_loop(face);
    const std::vector<LOOP*> after = loopsOf(face);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0], before[static_cast<size_t>(c.firstAfter)]);
    // The other loops must keep their relative order. Island, hole, outer becomes outer, island,
    // hole, so taking the chosen loop out of the old list has to leave exactly the new tail.
    std::vector<LOOP*> rest = before;
    rest.erase(rest.begin() + c.firstAfter);
    EXPECT_EQ(std::vector<LOOP*>(after.begin() + 1, after.end()), rest);
    EXPECT_EQ(describe(checkBody(body.get())), "");
  }
}

TEST_F(LoopOps, IntoFacePointsIntoTheFaceFromEveryCoedge) {
  BodyPtr body(makeSheetWithHole());  // [0, 3]^2 with the hole [1, 2]^2
  for (LOOP* loop : loopsOf(firstFace(body.get()))) {
    for (COEDGE* c : coedgesOf(loop)) {
      const EDGE* e = c->edge();
      const VELposition mid = e->geometry()->equation().eval_position(e->param_range().mid_pt());
      const VELunit_vector into = into_face(c, mid);
      // The ring between the squares is 1 wide, so a step of 0.25 stays inside it. From the middle
      // of the hole's lower side, (1.5, 1), the right direction leads to (1.5, 0.75) and the wrong
      // one to (1.5, 1.25), which is in the hole. On the outer sides a wrong step leaves the
      // square.
      const VELposition q = mid + VELvector(into) * 0.25;
      const bool inOuter = q.x() > 0 && q.x() < 3 && q.y() > 0 && q.y() < 3;
      const bool inHole = q.x() > 1 && q.x() < 2 && q.y() > 1 && q.y() < 2;
      EXPECT_TRUE(inOuter && !inHole) << q.x() << " " << q.y();
    }
  }
  // A null coedge gives a zero vector, although the return type is a unit vector.
  EXPECT_EQ(VELvector(into_face(nullptr, VELposition())).len(), 0.0);
}

TEST_F(LoopOps, LoopBoxHoldsTheEdges) {
  BodyPtr body(makeSheetWithDiscs(1, 1.0));  // disc of radius 1 about (3, 0, 0)
  const VELbox box = get_loop_box(loopsOf(facesOf(body.get())[1])[0]);
  // The box has to reach the extremes of the circle, not just its vertices: 3 - 1 = 2 to 3 + 1 = 4
  // in x, and -1 to 1 in y.
  EXPECT_NEAR(box.low().x(), 2.0, 1e-6);
  EXPECT_NEAR(box.high().x(), 4.0, 1e-6);
  EXPECT_NEAR(box.low().y(), -1.0, 1e-6);
  EXPECT_NEAR(box.high().y(), 1.0, 1e-6);
  EXPECT_TRUE(get_loop_box(nullptr).empty());
}

TEST_F(LoopOps, FittedParameterCurveFollowsTheCurveOnTheSurface) {
  BodyPtr body(makeCylinderBand());
  FACE* face = firstFace(body.get());
  const surface& sf = face->geometry()->equation();
  const EDGE* circle = loopsOf(face)[0]->start()->edge();
  const curve& cu = circle->geometry()->equation();
  const VELinterval range = circle->param_range();
  // These start with values the fit should not leave behind, so the checks below show that the
  // call has written fit and offset.
  double fit = -1, second = -1;
  VELpar_vec offset(5, 5);
  bs2_curve bs = fit_pcurve_bs2(cu, range, sf, 0.0, fit, second, offset);
  ASSERT_NE(bs, nullptr);
  EXPECT_GE(fit, 0.0);
  EXPECT_EQ(offset.du, 0.0);
  EXPECT_EQ(offset.dv, 0.0);
  for (int i = 0; i <= 8; ++i) {
    const double t = range.start_pt() + range.length() * i / 8.0;
    // The fitted curve shares the parameter of the space curve, so both are evaluated at the same
    // t. The nine samples include both ends of the range.
    const VELposition onSurface = sf.eval_position(bs2_curve_position(t, bs));
    EXPECT_LT((onSurface - cu.eval_position(t)).len(), 1e-3) << t;
  }
  // The fitted curve belongs to the caller.
  bs2_curve_delete(bs);
}

// ---------------------------------------------------------------------------------------------
// A test line against a loop's edges. Loop repair intersects curves that lie on the face's
// surface (intersection curves with parameter curves there), where the sides of a curve are
// known; the edges are given such curves first.

// Replaces the edge's curve by an intersection curve on sf along the same path.
void putOnSurface(EDGE* edge, const surface& sf) {
  // This refers to the curve inside the edge's present geometry, so both fits are made before
  // set_geometry replaces it.
  const curve& own = edge->geometry()->equation();
  const VELinterval range = edge->param_range();
  bs3_curve bs = bs3_curve_make_cur(own, range.start_pt(), range.end_pt(), VELresabs);
  double fit = 0, second = 0;
  VELpar_vec offset;
  bs2_curve pc = fit_pcurve_bs2(own, range, sf, VELresfit, fit, second, offset);
  // A failed assertion leaves only this helper, with the edge still on its old curve; the calling
  // test carries on.
  ASSERT_NE(bs, nullptr);
  ASSERT_NE(pc, nullptr);
  edge->set_geometry(make_curve(intcurve(bs, VELresfit, &sf, nullptr, pc, nullptr, nullptr, true, false)));
  // The old range is set again on the new curve, so parameters on the edge keep their meaning. For
  // a test line they remain distances from its start.
  edge->set_param_range(&range);
}

struct LineCase {
  const char* name;
  VELposition from, to;  // the line's parameter is the distance from `from`
  // Repeats are kept here, unlike in the records below. A crossing at a shared vertex must
  // therefore be reported by one of its two edges, not by both.
  std::vector<double> crossings;  // by relation, over all edges of the loop
  std::vector<double> records;    // distinct parameters of crossing and vertex records
};

// The diamond with corners (1, 0), (2, 1), (1, 2), (0, 1), anticlockwise.
const LineCase kDiamondLines[] = {
    {"Across", {-1, 0.5, 0}, {3, 0.5, 0}, {1.5, 2.5}, {1.5, 2.5}},
    {"ThroughTwoVertices", {-1, 1, 0}, {3, 1, 0}, {1, 3}, {1, 3}},
    {"TouchingAVertex", {-1, 2, 0}, {3, 2, 0}, {}, {2}},
    {"AlongAnEdge", {-1, -2, 0}, {3, 2, 0}, {2.8284271247461903, 4.2426406871192848},
     {2.8284271247461903, 4.2426406871192848}},
    {"Apart", {-1, 5, 0}, {3, 5, 0}, {}, {}},
};

// Expected parameters are distances along the line. At y = 0.5 the diamond is met at x = 0.5 and
// 1.5, which lie 1.5 and 2.5 from x = -1. The line along an edge starts at (-1, -2) and reaches
// (1, 0) after 2 sqrt(2) = 2.828 and (2, 1) after 3 sqrt(2) = 4.243. The line at y = 2 only
// touches the corner (1, 2), so it has a record at 2 but no crossing.
TEST_F(LoopOps, TestLineMeetsALoop) {
  const std::vector<VELposition> points = {{1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}};
  BodyPtr body(TopologyBuilder::body(TopologyBuilder::polyhedron(points, {{0, 1, 2, 3}}), true));
  LOOP* loop = loopsOf(firstFace(body.get()))[0];
  const surface& plane = firstFace(body.get())->geometry()->equation();
  for (COEDGE* coedge : coedgesOf(loop)) putOnSurface(coedge->edge(), plane);
  for (const LineCase& c : kDiamondLines) {
    SCOPED_TRACE(c.name);
    EDGE* line = TopologyBuilder::line(TopologyBuilder::vertex(c.from), TopologyBuilder::vertex(c.to));
    putOnSurface(line, plane);
    std::vector<double> crossings, records;
    for (COEDGE* coedge : coedgesOf(loop)) {
      curve_curve_int* ints = nullptr;
      ASSERT_TRUE(api_intersect_curves(line, coedge->edge(), 1, ints).ok());
      for (const curve_curve_int* i = ints; i != nullptr; i = i->next) {
        // Contacts with another relation, such as a touch, do not count as crossings.
        if (i->relation == cur_cur_crossing) crossings.push_back(i->param1);
      }
      delete_curve_curve_ints(ints);
      auto* rel = new edge_entity_rel(line, coedge->edge());
      EXPECT_EQ(rel->state(), 0);
      for (int k = 0; k < rel->count(); ++k) {
        const edge_entity_rel::record* r = rel->get_record(k);
        if (r->kind != 1 && r->kind != 0) continue;
        // Values are compared exactly. Two edges that meet at a vertex must therefore give the
        // same double for it, or the count of distinct records comes out too high.
        const bool known = std::any_of(records.begin(), records.end(), [&](double x) { return x == r->param; });
        if (!known) records.push_back(r->param);
      }
      rel->lose();
    }
    // Hits are gathered in loop order, while the expected lists run along the line.
    std::sort(crossings.begin(), crossings.end());
    std::sort(records.begin(), records.end());
    // The sizes must agree before the loops below index both lists.
    ASSERT_EQ(crossings.size(), c.crossings.size());
    for (size_t i = 0; i < crossings.size(); ++i) EXPECT_NEAR(crossings[i], c.crossings[i], 1e-6);
    ASSERT_EQ(records.size(), c.records.size());
    for (size_t i = 0; i < records.size(); ++i) EXPECT_NEAR(records[i], c.records[i], 1e-6);
    // The line belongs to no body, so deleting the sheet would not delete it.
    api_del_entity(line);
  }
}

// The circle about (3, 0) with radius 1 meets the line y = 1 only at (3, 1), which is 3 from the
// line's start. A single tangent result is expected, not two close crossings.
TEST_F(LoopOps, TestLineTangentToACircleTouchesOnly) {
  BodyPtr body(makeSheetWithDiscs(1, 1.0));
  FACE* disc = facesOf(body.get())[1];
  EDGE* circle = loopsOf(disc)[0]->start()->edge();
  EDGE* line = TopologyBuilder::line(TopologyBuilder::vertex({0, 1, 0}), TopologyBuilder::vertex({6, 1, 0}));
  putOnSurface(circle, disc->geometry()->equation());
  putOnSurface(line, disc->geometry()->equation());
  curve_curve_int* ints = nullptr;
  ASSERT_TRUE(api_intersect_curves(line, circle, 1, ints).ok());
  ASSERT_NE(ints, nullptr);
  EXPECT_EQ(ints->next, nullptr);
  EXPECT_EQ(ints->relation, cur_cur_tangent);
  // The tolerance is wider than for crossings because a contact point is poorly determined: moving
  // 1e-4 along the line changes the gap to a unit circle by only about 5e-9.
  EXPECT_NEAR(ints->param1, 3.0, 1e-4);
  delete_curve_curve_ints(ints);
  EXPECT_FALSE(api_intersect_curves(nullptr, circle, 1, ints).ok());
  api_del_entity(line);
}

}  // namespace
