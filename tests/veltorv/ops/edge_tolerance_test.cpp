// Edge tolerances measured from the geometry: gaps of fixtures with known faults, the check and
// its mending, tolerance updates, replacement with parameter-curve requirements and the way back
// from a tolerant edge, the edge box.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelLists.h"
#include "support/kernel/ModelText.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/cone.h"
#include "veltorv/CONE.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/VELtransf.h"
#include "veltorv/CURVE.h"
#include "veltorv/straight.h"

namespace {

using namespace xtorv::test;

// Wraps the fixture so that it takes no argument and fits the function pointer in the table below.
BODY* liftedSheet() { return makeSheetOffItsEdges(1e-4); }

// The order of the edges is kept, which the tests below need when they compare results by index.
ENTITY_LIST listOf(const std::vector<EDGE*>& edges) {
  ENTITY_LIST list;
  for (EDGE* e : edges) list.add(e);
  return list;
}

struct GapCase {
  const char* name;
  BODY* (*make)();
  // Gaps of the edges in kernel order.
  std::vector<double> gaps;
};

// The gaps are matched by position with the edges as listedEdges returns them, so a fixture whose
// edge order changes needs its row changed too.
const GapCase kGaps[] = {
    {"CurveMissesItsVertices", makeEdgeOffItsVertices, {10 * VELresabs, 0, 0, 0}},
    {"EdgesOffTheirFace", liftedSheet, {1e-4, 1e-4, 1e-4, 1e-4}},
    {"SoundBlock", makeUnitBlock, std::vector<double>(12, 0.0)},
};

TEST(edge_gap, MeasuresTheKnownFaultOfEachFixture) {
  for (const GapCase& c : kGaps) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    const std::vector<EDGE*> edges = xtorv::test::listedEdges(body);
    // The sizes must agree before the loop indexes the gaps by edge.
    ASSERT_EQ(edges.size(), c.gaps.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
      EXPECT_NEAR(edge_gap(edges[i]), c.gaps[i], 1e-9) << "edge " << i;
    }
    api_del_entity(body);
  }
}

// A parameter curve that runs at another pace than its edge strays most between the samples of
// the edge: the square sheet's first coedge gets a parameter curve along the same side whose pace
// has a bump (one cubic B-spline basis function) lying between two of the edge's 17 samples. The
// gap is what 20,000 samples of the same distance find.
TEST(edge_gap, FindsTheLargestGapBetweenTheSamples) {
  BODY* body = makeSquareSheet();
  EDGE* edge = xtorv::test::listedEdges(body).front();
  COEDGE* coedge = edge->coedge();
  const surface& sf = coedge->loop()->face()->geometry()->equation();
  const curve& cu = edge->geometry()->equation();
  const VELinterval range = coedge->param_range();
  const double t0 = range.start_pt();
  const double t1 = range.end_pt();
  // The step between neighbours when 17 samples divide the range into 16 equal parts.
  const double h = (t1 - t0) / 16.0;
  // The inner knots run from 8.1 h to 8.9 h, strictly between sample 8 at 8 h and sample 9 at 9 h.
  const double a = t0 + 8.1 * h;
  // Nine control points of degree 3 need 9 + 3 + 1 = 13 knots, and the fourfold end knots make the
  // curve start and end at its outer control points. The fifth basis function is nonzero only
  // between knots[4] and knots[8], so moving its control point changes nothing outside that span.
  const double knots[] = {t0, t0, t0, t0, a, a + 0.2 * h, a + 0.4 * h, a + 0.6 * h, a + 0.8 * h, t1, t1, t1, t1};
  const VELpar_pos from = sf.param(coedge->start()->position());
  const VELpar_pos to = sf.param(coedge->end()->position());
  constexpr double kBump = 0.05;
  VELpar_pos controls[9];
  for (int i = 0; i < 9; ++i) {
    // The identity's control points are the knots' Greville points; the bump raises the fifth.
    const double g = (knots[i + 1] + knots[i + 2] + knots[i + 3]) / 3.0 + (i == 4 ? kBump * (t1 - t0) : 0.0);
    // Turns the value g into a fraction of the range and places the control point that far along
    // the straight line between the two ends. The fifth one is pushed on by 0.05 of the range, and
    // as its basis function peaks at 2/3, the curve runs ahead by at most about 0.033 of the side.
    const double f = (g - t0) / (t1 - t0);
    controls[i] = VELpar_pos(from.u + f * (to.u - from.u), from.v + f * (to.v - from.v));
  }
  bs2_curve paced = bs2_curve_from_par_pos(3, 0, 0, 0, 9, controls, nullptr, 0.0, 13, knots, 0.0);
  ASSERT_NE(paced, nullptr);
  coedge->set_geometry(new PCURVE(pcurve(paced, 0.0, sf)));
  const pcurve& pc = coedge->geometry()->equation();
  // Both points are taken at the same coedge parameter, with the sign turned for a reversed
  // coedge, because the gap sought is one of pace: the curve never leaves the line of the side.
  const auto gapAt = [&](double t) {
    const double edgeParam = coedge->sense() == FORWARD ? t : -t;
    return (sf.eval_position(pc.eval_position(t)) - cu.eval_position(edge->curve_param(edgeParam))).len();
  };
  double dense = 0.0;
  double coarse = 0.0;
  // The bump spans 0.8 of a step, which is 0.05 of the range, so about 1,000 of these samples fall
  // on it.
  for (int i = 0; i <= 20000; ++i) dense = std::fmax(dense, gapAt(t0 + (t1 - t0) * i / 20000.0));
  for (int i = 0; i <= 16; ++i) coarse = std::fmax(coarse, gapAt(t0 + i * h));
  // The bump hides between the 17 samples.
  ASSERT_LT(coarse, 1e-9);
  // Together with the check above this makes sure that the test has something to find: a search
  // that looked only at the 17 samples would return nearly 0.
  ASSERT_GT(dense, 1e-3);
  // The match is relative to 1e-6, so edge_gap has to close in on the peak between samples and not
  // merely notice it.
  EXPECT_NEAR(edge_gap(edge), dense, 1e-6 * dense);
  api_del_entity(body);
}

TEST(api_check_edge_errors, ListsAndMendsExactlyTheEdgesBeyondTheTolerance) {
  for (const GapCase& c : kGaps) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    const std::vector<EDGE*> edges = xtorv::test::listedEdges(body);
    const ENTITY_LIST all = listOf(edges);
    // The edges whose known gap exceeds the tolerance, in listing order: the first of
    // CurveMissesItsVertices, whose gap is ten times the tolerance, and none of SoundBlock.
    std::vector<EDGE*> expected;
    for (std::size_t i = 0; i < edges.size(); ++i) {
      if (c.gaps[i] > VELresabs) expected.push_back(edges[i]);
    }
    ENTITY_LIST needing;
    // Two ways of finding the bad edges are run before anything is mended and must give the same
    // edges in the same order. Neither may change the body, as the mending below starts from the
    // same list.
    ASSERT_TRUE(api_get_edges_needing_tolerization(all, VELresabs, needing).ok());
    ENTITY_LIST listed, worstList;
    ENTITY* worst = nullptr;
    double worstError = 0.0;
    check_edge_error(all, listed, worst, worstError, VELresabs);
    ASSERT_EQ(needing.count(), static_cast<int>(expected.size()));
    ASSERT_EQ(listed.count(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(needing[static_cast<int>(i)], expected[i]);
      EXPECT_EQ(listed[static_cast<int>(i)], expected[i]);
    }
    double largest = 0.0;
    // The worst error is the largest gap of all the edges, so it is 0 for the sound block even
    // though no edge is listed.
    for (double g : c.gaps) largest = std::fmax(largest, g);
    EXPECT_NEAR(worstError, largest, 1e-9);

    ENTITY_LIST bad, made;
    // This call mends as well as lists: each bad edge is replaced by a tolerant one, which is
    // returned in `made`.
    ASSERT_TRUE(api_check_edge_errors(all, bad, worst, worstError, VELresabs, false, made).ok());
    EXPECT_EQ(bad.count(), static_cast<int>(expected.size()));
    ASSERT_EQ(made.count(), static_cast<int>(expected.size()));
    for (int i = 0; i < made.count(); ++i) {
      ASSERT_TRUE(is_TEDGE(made[i]));
      const double tol = static_cast<TEDGE*>(made[i])->get_tolerance();
      const double gap = edge_gap(static_cast<EDGE*>(made[i]));
      // The tolerance covers the measured gap and is not far above it.
      EXPECT_GE(tol, gap);
      EXPECT_LE(tol, 1.01 * gap);
      // The replaced edges are gone by now, so the pointers left in `bad` may be looked up with
      // live_entity but no longer followed.
      EXPECT_EQ(live_entity(bad[i]), nullptr);
    }
    // The checker finds no fault afterwards because the new tolerances cover the gaps, although
    // the curves still lie where they did.
    const std::vector<Fault> faults = checkBody(body);
    EXPECT_TRUE(faults.empty()) << describe(faults);
    api_del_entity(body);
  }
}

TEST(check_edge_error, StopsAtTheFirstBadEdgeWhenAskedAndRefusesBadInput) {
  BODY* body = liftedSheet();
  const ENTITY_LIST all = listOf(xtorv::test::listedEdges(body));
  ENTITY_LIST bad;
  ENTITY* worst = nullptr;
  double worstError = 0.0;
  // The last argument asks for a stop at the first bad edge, so only one of the sheet's four is
  // listed.
  check_edge_error(all, bad, worst, worstError, VELresabs, true);
  EXPECT_EQ(bad.count(), 1);
  ENTITY_LIST notEdges;
  // A body among the edges must be refused as the wrong type, and below a negative tolerance as a
  // bad argument. The list of results stays empty through both calls.
  notEdges.add(body);
  ENTITY_LIST needing;
  EXPECT_EQ(api_get_edges_needing_tolerization(notEdges, VELresabs, needing).error_number(),
            veltorv::error_number(veltorv::ApiError::WrongType));
  EXPECT_EQ(api_get_edges_needing_tolerization(all, -1.0, needing).error_number(),
            veltorv::error_number(veltorv::ApiError::BadArgument));
  EXPECT_EQ(needing.count(), 0);
  api_del_entity(body);
}

TEST(update_edge_tolerance, BringsATolerantEdgeToItsGapAndLeavesAPlainOneAlone) {
  BODY* body = liftedSheet();
  EDGE* edge = xtorv::test::listedEdges(body)[0];
  // For a plain edge the measured gap is returned but not stored, so its own tolerance stays 0.
  EXPECT_NEAR(update_edge_tolerance(edge), 1e-4, 1e-9);
  EXPECT_EQ(edge->get_tolerance(), 0.0);
  TEDGE* tedge = nullptr;
  ASSERT_TRUE(api_replace_edge_with_tedge(edge, tedge).ok());
  // The tolerance starts far above the gap to show that the update also lowers it: 1.0 has to come
  // down to 1e-4.
  tedge->set_tolerance(1.0);
  update_edge_tolerance(tedge);
  EXPECT_NEAR(tedge->get_tolerance(), 1e-4, 1e-9);
  // A face-wide update also reaches tolerant edges set too high.
  tedge->set_tolerance(0.5);
  update_tolerance(body->lump()->shell()->face());
  EXPECT_NEAR(tedge->get_tolerance(), 1e-4, 1e-9);
  api_del_entity(body);
}

TEST(replace_edge_with_tedge, RemakesOnlyTheParameterCurvesBeyondTheRequiredTolerance) {
  for (bool withOptions : {false, true}) {
    SCOPED_TRACE(withOptions ? "WithOptions" : "WithoutOptions");
    BODY* body = makeSquareSheet();
    EDGE* edge = xtorv::test::listedEdges(body)[0];
    COEDGE* coedge = edge->coedge();
    // Shift the coedge's parameter curve 1e-3 off its edge.
    bs2_curve shifted = bs2_curve_copy(coedge->geometry()->equation().cur());
    // On a plane a step in parameter space is the same step in space, so moving the copy by 1e-3
    // opens a gap of 1e-3. The shift is made on a copy and leaves the curve held by the coedge
    // untouched.
    bs2_curve_shift(shifted, VELpar_vec(0.0, 1e-3));
    coedge->set_geometry(new PCURVE(pcurve(shifted, 0.0, plane())));
    // Kept to compare by address later, which tells whether the parameter curve was remade or left
    // in place.
    const PCURVE* before = coedge->geometry();
    tolerize_options options;
    options.set_make_C2_pcurves(1);
    // The shifted curve has to lie further off than this limit, or nothing would call for remaking
    // it.
    options.set_pcurve_req_tol(0.15 * VELresfit);
    TEDGE* tedge = nullptr;
    ASSERT_TRUE(replace_edge_with_tedge(edge, 1, 0, tedge, nullptr, withOptions ? &options : nullptr).ok());
    ASSERT_NE(tedge, nullptr);
    const COEDGE* now = tedge->coedge();
    // With the options the parameter curve is remade and the gap closes. Without them the shifted
    // curve stays and the edge's tolerance takes up the 1e-3 instead.
    if (withOptions) {
      EXPECT_NE(now->geometry(), before);
      EXPECT_NEAR(edge_gap(tedge), 0.0, 1e-9);
    } else {
      EXPECT_EQ(now->geometry(), before);
      EXPECT_NEAR(tedge->get_tolerance(), 1e-3, 1e-9);
    }
    api_del_entity(body);
  }
}

TEST(api_replace_tedge_with_edge, TakesTheTolerantEdgeBackToAPlainOne) {
  BODY* body = makeUnitBlock();
  EDGE* edge = xtorv::test::listedEdges(body)[3];
  TEDGE* tedge = nullptr;
  ASSERT_TRUE(api_replace_edge_with_tedge(edge, tedge).ok());
  EDGE* plain = nullptr;
  ASSERT_TRUE(api_replace_tedge_with_edge(tedge, plain).ok());
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(is_TEDGE(plain));
  EXPECT_EQ(live_entity(tedge), nullptr);
  // An edge of a closed block lies between two faces, so it has exactly two coedges, reached here
  // through the partner pointer. Both must be plain again and still have parameter curves.
  std::vector<COEDGE*> ring = {plain->coedge(), plain->coedge()->partner()};
  for (COEDGE* c : ring) {
    EXPECT_FALSE(is_TCOEDGE(c));
    EXPECT_NE(c->geometry(), nullptr);
  }
  const std::vector<Fault> faults = checkBody(body);
  EXPECT_TRUE(faults.empty()) << describe(faults);
  EXPECT_EQ(api_replace_tedge_with_edge(nullptr, plain).error_number(), veltorv::error_number(veltorv::ApiError::NullInput));
  api_del_entity(body);
}

// A tolerant coedge carries its own curve on its face, also on a plane, where plain coedges go
// without: the replacement projects the ones missing and the tolerance covers them.
TEST(replace_edge_with_tedge, GivesTolerantCoedgesWithoutParameterCurveTheirProjection) {
  for (double lift : {0.0, 1e-3}) {
    SCOPED_TRACE(lift);
    BODY* body = makeUnitBlock();
    // The parameter curves are removed first so that the replacement has to make its own.
    ASSERT_TRUE(sg_rm_pcurves_from_entity(body, 0, 0, 1).ok());
    EDGE* edge = xtorv::test::listedEdges(body)[3];
    const straight& line = static_cast<const straight&>(edge->geometry()->equation());
    straight moved(line);
    // The cross product with (1, 1, 1) gives a direction across the edge without asking which axis
    // it follows. For the x axis it is (0, -1, 1), of length sqrt(2), so a lift of 1e-3 moves the
    // line by about 1.41e-3, and a lift of 0 leaves it in place.
    moved *= translate_transf(VELvector(VELvector(line.direction()) * VELvector(1, 1, 1)) * lift);
    edge->set_geometry(make_curve(moved), true);
    // Measured before the replacement, while no parameter curves exist. The tolerance must equal
    // this gap and also the one measured afterwards, so the projected curves may not add to it.
    const double gap = edge_gap(edge);
    TEDGE* tedge = nullptr;
    ASSERT_TRUE(api_replace_edge_with_tedge(edge, tedge).ok());
    for (COEDGE* c : {tedge->coedge(), tedge->coedge()->partner()}) {
      ASSERT_TRUE(is_TCOEDGE(c));
      EXPECT_NE(c->geometry(), nullptr);
    }
    EXPECT_NEAR(tedge->get_tolerance(), gap, 1e-9);
    EXPECT_NEAR(tedge->get_tolerance(), edge_gap(tedge), 1e-9);
    // The other coedges are left as they were.
    for (EDGE* other : xtorv::test::listedEdges(body)) {
      if (other != tedge) {
        EXPECT_EQ(other->coedge()->geometry(), nullptr);
      }
    }
    api_del_entity(body);
  }
}

// On a periodic surface the tolerant coedges of one loop get their curves in one period: the
// patch of the unit cylinder over the angles pi -+ 0.5 straddles the seam, and both of its
// straight sides, made tolerant one after the other, lie 1 apart in angle, not 2 pi - 1.
TEST(replace_edge_with_tedge, ProjectsTheTolerantCoedgesOfALoopInOnePeriod) {
  using xtorv::test::TopologyBuilder;
  const double kPi = 3.14159265358979323846;
  // Sine 0 and cosine 1 make this cone a cylinder of radius 1 about the z axis. In its parameters
  // u runs along the axis and v is the angle.
  CONE* side = new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0, 1.0));
  const cone& eq = side->def();
  const double v0 = kPi - 0.5, v1 = kPi + 0.5;
  VERTEX* a = TopologyBuilder::vertex(eq.eval_position({0, v0}));
  VERTEX* b = TopologyBuilder::vertex(eq.eval_position({0, v1}));
  VERTEX* c = TopologyBuilder::vertex(eq.eval_position({1, v1}));
  VERTEX* d = TopologyBuilder::vertex(eq.eval_position({1, v0}));
  std::unique_ptr<curve> bottom(eq.v_param_line(0.0)), top(eq.v_param_line(1.0));
  std::unique_ptr<curve> right(eq.u_param_line(v1)), left(eq.u_param_line(v0));
  // The edges cd and da run against their curves, so their ranges are the curve ranges negated and
  // swapped. On cd the edge parameter -v1 stands for the angle v1, which is where vertex c lies.
  const VELinterval arc(v0, v1), backArc(-v1, -v0), up(0.0, 1.0), down(-1.0, 0.0);
  EDGE* ab = TopologyBuilder::edge(a, b, make_curve(*bottom), FORWARD, &arc);
  EDGE* bc = TopologyBuilder::edge(b, c, make_curve(*right), FORWARD, &up);
  EDGE* cd = TopologyBuilder::edge(c, d, make_curve(*top), REVERSED, &backArc);
  EDGE* da = TopologyBuilder::edge(d, a, make_curve(*left), REVERSED, &down);
  FACE* face = TopologyBuilder::face(side, FORWARD,
                                     {{{ab, FORWARD, VELpar_pos(0, v0)}, {bc, FORWARD, VELpar_pos(0, v1)},
                                       {cd, FORWARD, VELpar_pos(1, v1)}, {da, FORWARD, VELpar_pos(1, v0)}}});
  BODY* body = TopologyBuilder::body({face}, true);
  // With the parameter curves gone, each straight side gets its angle from projection alone, which
  // is free to choose a period.
  ASSERT_TRUE(sg_rm_pcurves_from_entity(body, 0, 0, 1).ok());
  std::vector<double> angles;
  // The order matters: when da is replaced, bc already has its curve, and the new one has to land
  // in the same period.
  for (EDGE* edge : {bc, da}) {
    // Lifted 1e-3 off the cylinder, outwards.
    const VELposition mid = edge->mid_pos();
    straight moved(static_cast<const straight&>(edge->geometry()->equation()));
    // The middle of the side lies at distance 1 from the axis, so its x and y form a unit vector
    // pointing outwards, and 1e-3 of it is the whole offset.
    moved *= translate_transf(VELvector(mid.x(), mid.y(), 0.0) * 1e-3);
    edge->set_geometry(make_curve(moved), true);
    TEDGE* tedge = nullptr;
    ASSERT_TRUE(api_replace_edge_with_tedge(edge, tedge).ok());
    EXPECT_NEAR(tedge->get_tolerance(), 1e-3, 1e-6);
    COEDGE* coedge = tedge->coedge();
    ASSERT_NE(coedge->geometry(), nullptr);
    // The angle is the same all along a straight side, so the middle of the range is enough.
    angles.push_back(coedge->geometry()->equation().eval_position(coedge->param_range().mid_pt()).v);
  }
  // The sides lie at about 3.64 and 2.64. Had the first been placed a period lower, at -2.64, the
  // difference would be 5.28. Only the difference is tested, so both sides may sit in another
  // period together.
  EXPECT_NEAR(std::fabs(angles[0] - angles[1]), 1.0, 1e-6);
  // The plain coedges of the loop go without curves, as before.
  for (EDGE* edge : {ab, cd}) EXPECT_EQ(edge->coedge()->geometry(), nullptr);
  api_del_entity(body);
}

TEST(get_edge_box, HoldsTheCurveOverItsRangeAndNotAVertexItMisses) {
  BODY* broken = makeEdgeOffItsVertices();
  const std::vector<EDGE*> edges = xtorv::test::listedEdges(broken);
  // The box must come from the curve alone. Here the curve misses its vertices by ten times
  // VELresabs, so a box that took in the vertices would contain the start point.
  const VELbox missing = get_edge_box(edges[0]);
  EXPECT_FALSE(missing.contains(edges[0]->start_pos()));
  const VELbox sound = get_edge_box(edges[1]);
  // The vertices of a sound edge lie on the border of its box, so 1e-12 is allowed for rounding.
  EXPECT_TRUE(sound.contains(edges[1]->start_pos(), 1e-12));
  EXPECT_TRUE(sound.contains(edges[1]->end_pos(), 1e-12));
  double p0 = 0.0, p1 = 0.0;
  // The two values are parameters of the curve, not of the edge, and must equal what curve_param
  // returns for the ends of the edge's range exactly.
  sg_get_params(edges[1], p0, p1);
  EXPECT_EQ(p0, edges[1]->curve_param(edges[1]->start_param()));
  EXPECT_EQ(p1, edges[1]->curve_param(edges[1]->end_param()));
  api_del_entity(broken);
}

}  // namespace
