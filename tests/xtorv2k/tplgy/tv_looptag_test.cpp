// The loop tag's outer and degenerate loops and reversal, and the lump tag's solid test, over
// planar faces with holes and islands, cone faces with loops at and near the apex, and
// hand-made loops of tolerant coedges.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "support/kernel/TopologyLists.h"
#include "tplgy/tv_looptag.h"
#include "tplgy/tv_lumptag.h"
#include "tplgy/tv_vertextag.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "veltorv/straight.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using namespace xtorv2k::test;
using namespace xtorv::test;

constexpr double kPi = 3.14159265358979323846;

std::vector<COEDGE*> ringOf(LOOP* loop) {
  std::vector<COEDGE*> ring;
  COEDGE* c = loop->start();
  do {
    ring.push_back(c);
    c = c->next();
  } while (c != nullptr && c != loop->start());
  return ring;
}

// ---- outer loops -------------------------------------------------------------------------------

struct OuterCase {
  const char* name;
  BODY* (*make)();
  std::vector<bool> outer;  // per loop of the first face
};

BODY* square() { return makePlanarSheet({{0, 0, 1, 1, false}}); }
BODY* withHole() { return makePlanarSheet({{0, 0, 3, 3, false}, {1, 1, 2, 2, true}}); }
BODY* holeFirst() { return makePlanarSheet({{1, 1, 2, 2, true}, {0, 0, 3, 3, false}}); }
BODY* island() { return makePlanarSheet({{0, 0, 5, 5, false}, {1, 1, 4, 4, true}, {2, 2, 3, 3, false}}); }
BODY* twoRegions() { return makePlanarSheet({{0, 0, 1, 1, false}, {2, 0, 3, 1, false}}); }
// A lone clockwise loop: a hole in kernel terms, still the outer loop of its one-loop face.
BODY* clockwiseAlone() { return makePlanarSheet({{0, 0, 1, 1, true}}); }
BODY* coneWithApex() { return makeCone(true); }
BODY* coneWithoutApex() { return makeCone(false); }

TEST(Tv_LoopTag, OuterLoopsOfOneAndManyLoopFaces) {
  const OuterCase cases[] = {
      {"SingleSquare", square, {true}},
      {"ClockwiseAlone", clockwiseAlone, {true}},
      {"SquareWithHole", withHole, {true, false}},
      {"HoleFirstInChain", holeFirst, {false, true}},
      {"IslandInHole", island, {true, false, false}},
      {"TwoRegions", twoRegions, {true, true}},
      {"ConeBaseCircleAlone", coneWithoutApex, {true}},
      // Both loops go round the cone's axis: neither is a periphery loop.
      {"ConeWithApexLoop", coneWithApex, {false, false}},
  };
  for (const OuterCase& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    std::vector<bool> outer;
    for (LOOP* l : loopsOf(firstFace(body))) outer.push_back(tag<Tv_LoopTag>(l)->isOuterLoop());
    EXPECT_EQ(outer, c.outer);
    api_del_entity(body);
  }
}

TEST(Tv_LoopTag, LoopsTheKernelCannotClassifyAreNotOuter) {
  const int liveBefore = live_entity_count();
  // Without a surface the kernel cannot classify: a two-loop face then has no outer loop, while
  // the only loop of a face is outer without asking the kernel.
  BODY* two = withHole();
  BODY* one = square();
  firstFace(two)->set_geometry(nullptr);
  firstFace(one)->set_geometry(nullptr);
  for (LOOP* l : loopsOf(firstFace(two))) EXPECT_FALSE(tag<Tv_LoopTag>(l)->isOuterLoop());
  EXPECT_TRUE(tag<Tv_LoopTag>(firstFace(one)->loop())->isOuterLoop());

  BODY* failing = withHole();
  test_hook_fail_api_function("api_loop_type", veltorv::error_number(veltorv::ApiError::Failed));
  EXPECT_FALSE(tag<Tv_LoopTag>(firstFace(failing)->loop())->isOuterLoop());
  test_hook_clear_failures();
  EXPECT_TRUE(tag<Tv_LoopTag>(firstFace(failing)->loop())->isOuterLoop());

  LOOP* faceless = new LOOP();
  EXPECT_FALSE(tag<Tv_LoopTag>(faceless)->isOuterLoop());
  faceless->lose();
  for (BODY* b : {two, one, failing}) api_del_entity(b);
  EXPECT_EQ(live_entity_count(), liveBefore);
}

// ---- degenerate loops --------------------------------------------------------------------------

// The cone of the fixtures (apex (0, 0, 2) at u = sqrt 5, one unit of u per unit of length along a
// generator) with its base circle and a one-coedge loop round the circle at distance
// apexDistance from the apex, optionally used by a second coedge too.
struct NearApex {
  BODY* body;
  LOOP* loop;
  VERTEX* vertex;
  COEDGE* partner;
};

NearApex coneWithLoopNearApex(double apexDistance, bool withPartner) {
  const double slant = std::sqrt(5.0);
  CONE* side = new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, -1.0 / slant,
                             2.0 / slant, 1.0));
  const cone& eq = side->def();
  const VELinterval turn(-kPi, kPi);
  const double u = slant - apexDistance;
  std::unique_ptr<curve> baseCircle(eq.v_param_line(0.0));
  std::unique_ptr<curve> smallCircle(eq.v_param_line(u));
  VERTEX* baseVertex = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0.0, kPi)));
  VERTEX* nearVertex = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(u, kPi)));
  EDGE* base = TopologyBuilder::edge(baseVertex, baseVertex, make_curve(*baseCircle), FORWARD, &turn);
  EDGE* near = TopologyBuilder::edge(nearVertex, nearVertex, make_curve(*smallCircle), FORWARD, &turn);
  FACE* face = TopologyBuilder::face(side, FORWARD,
                                     {{{base, FORWARD, VELpar_pos(0.0, -kPi), VELpar_pos(0.0, kPi)}},
                                      {{near, REVERSED, VELpar_pos(u, kPi), VELpar_pos(u, -kPi)}}});
  BODY* body = TopologyBuilder::body({face}, true);
  COEDGE* partner = withPartner ? new COEDGE(near, FORWARD, nullptr, nullptr) : nullptr;
  return {body, face->loop()->next(), nearVertex, partner};
}

// A loop of one coedge on the edge, owned by no face.
LOOP* facelessLoop(EDGE* edge) {
  COEDGE* c = new COEDGE(edge, FORWARD, nullptr, nullptr);
  c->set_next(c);
  c->set_previous(c);
  return new LOOP(c, nullptr);
}

TEST(Tv_LoopTag, DegenerateLoopsAreLoneCoedgesAtTheApexOrOnEdgesWithoutCurve) {
  const int liveBefore = live_entity_count();
  struct DegenerateCase {
    const char* name;
    double apexDistance;
    bool withPartner;
    bool degenerate;
  };
  const DegenerateCase nearApex[] = {
      {"CurvedAt9Resabs", 9 * VELresabs, false, true},
      {"CurvedAt11Resabs", 11 * VELresabs, false, false},
      {"CurvedAt9ResabsWithPartner", 9 * VELresabs, true, false},
  };
  for (const DegenerateCase& c : nearApex) {
    SCOPED_TRACE(c.name);
    NearApex made = coneWithLoopNearApex(c.apexDistance, c.withPartner);
    const Tv_LoopTag* loop = tag<Tv_LoopTag>(made.loop);
    EXPECT_EQ(loop->isDegenerate(), c.degenerate);
    EXPECT_EQ(loop->getVertex(), c.degenerate ? tag<Tv_VertexTag>(made.vertex) : nullptr);
    // The base circle runs round the face once with a coedge of its own: never degenerate.
    EXPECT_FALSE(tag<Tv_LoopTag>(firstFace(made.body)->loop())->isDegenerate());
    if (made.partner != nullptr) made.partner->lose();
    api_del_entity(made.body);
  }

  // The fixture cone's apex loop: a lone coedge on an edge without curve at the apex; with a
  // partner it still is degenerate, because its edge has no curve.
  BODY* coneBody = makeCone(true);
  LOOP* apexLoop = firstFace(coneBody)->loop()->next();
  EXPECT_TRUE(tag<Tv_LoopTag>(apexLoop)->isDegenerate());
  const Tv_VertexTag* apexVertex = tag<Tv_LoopTag>(apexLoop)->getVertex();
  ASSERT_NE(apexVertex, nullptr);
  const VELposition apex = entity<VERTEX>(const_cast<Tv_VertexTag*>(apexVertex))->position();
  EXPECT_NEAR((apex - VELposition(0, 0, 2)).len(), 0.0, 1e-12);
  COEDGE* extra = new COEDGE(apexLoop->start()->edge(), REVERSED, nullptr, nullptr);
  EXPECT_TRUE(tag<Tv_LoopTag>(apexLoop)->isDegenerate());
  extra->lose();
  api_del_entity(coneBody);

  // Away from any cone, only the edge decides.
  VERTEX* dot = TopologyBuilder::vertex(VELposition(1, 2, 3));
  LOOP* curveless = facelessLoop(TopologyBuilder::curveless(dot, VELinterval(0.0, 1.0)));
  LOOP* straightLoop = facelessLoop(TopologyBuilder::line(TopologyBuilder::vertex(VELposition(0, 0, 0)),
                                                      TopologyBuilder::vertex(VELposition(1, 0, 0))));
  EXPECT_TRUE(tag<Tv_LoopTag>(curveless)->isDegenerate());
  EXPECT_EQ(tag<Tv_LoopTag>(curveless)->getVertex(), tag<Tv_VertexTag>(dot));
  EXPECT_FALSE(tag<Tv_LoopTag>(straightLoop)->isDegenerate());
  EXPECT_EQ(tag<Tv_LoopTag>(straightLoop)->getVertex(), nullptr);
  // A second coedge on an edge without curve makes a loop of two: never degenerate.
  COEDGE* first = curveless->start();
  COEDGE* second = new COEDGE(TopologyBuilder::curveless(dot, VELinterval(0.0, 1.0)), FORWARD, first, first);
  second->set_owner(curveless);
  EXPECT_FALSE(tag<Tv_LoopTag>(curveless)->isDegenerate());
  EXPECT_EQ(tag<Tv_LoopTag>(curveless)->getVertex(), nullptr);

  LOOP* empty = new LOOP();
  EXPECT_FALSE(tag<Tv_LoopTag>(empty)->isDegenerate());
  EXPECT_EQ(tag<Tv_LoopTag>(empty)->getVertex(), nullptr);
  for (LOOP* l : {curveless, straightLoop, empty}) l->lose();
  EXPECT_EQ(live_entity_count(), liveBefore);
}

// ---- reversal ----------------------------------------------------------------------------------

struct CoedgeState {
  COEDGE* next;
  COEDGE* previous;
  REVBIT sense;
  VELinterval range;
  std::vector<VELpar_pos> points;  // of the parameter curve at fractions of range
  REVBIT edgeSense;
  const CURVE* edgeCurve;
};

const double kFractions[] = {0.0, 0.3, 1.0};

CoedgeState stateOf(COEDGE* c) {
  CoedgeState s{c->next(), c->previous(), c->sense(), c->param_range(), {}, c->edge()->sense(), c->edge()->geometry()};
  for (double f : kFractions) s.points.push_back(c->geometry()->equation().eval_position(s.range.interpolate(f)));
  return s;
}

void expectSamePoint(const VELpar_pos& a, const VELpar_pos& b) {
  EXPECT_NEAR(a.u, b.u, 1e-12);
  EXPECT_NEAR(a.v, b.v, 1e-12);
}

// After one reversal each coedge has swapped neighbours, the other sense, and a parameter curve
// that at -t is where the old one was at t; edges stay as they were.
void expectReversed(COEDGE* c, const CoedgeState& before) {
  EXPECT_EQ(c->next(), before.previous);
  EXPECT_EQ(c->previous(), before.next);
  EXPECT_EQ(c->sense(), reversed_sense(before.sense));
  EXPECT_EQ(c->edge()->sense(), before.edgeSense);
  EXPECT_EQ(c->edge()->geometry(), before.edgeCurve);
  for (std::size_t i = 0; i < before.points.size(); ++i) {
    expectSamePoint(c->geometry()->equation().eval_position(-before.range.interpolate(kFractions[i])), before.points[i]);
  }
}

void expectRestored(COEDGE* c, const CoedgeState& before) {
  EXPECT_EQ(c->next(), before.next);
  EXPECT_EQ(c->previous(), before.previous);
  EXPECT_EQ(c->sense(), before.sense);
  for (std::size_t i = 0; i < before.points.size(); ++i) {
    expectSamePoint(c->geometry()->equation().eval_position(before.range.interpolate(kFractions[i])), before.points[i]);
  }
}

TEST(Tv_LoopTag, ReversingTwiceRestoresTheLoop) {
  const int liveBefore = live_entity_count();
  for (BODY* (*make)() : {withHole, coneWithApex}) {
    BODY* body = make();
    for (LOOP* loop : loopsOf(firstFace(body))) {
      const std::vector<COEDGE*> ring = ringOf(loop);
      std::vector<CoedgeState> before;
      for (COEDGE* c : ring) before.push_back(stateOf(c));
      COEDGE* start = loop->start();
      tag<Tv_LoopTag>(loop)->reverse();
      EXPECT_EQ(loop->start(), start);
      for (std::size_t i = 0; i < ring.size(); ++i) expectReversed(ring[i], before[i]);
      tag<Tv_LoopTag>(loop)->reverse();
      for (std::size_t i = 0; i < ring.size(); ++i) expectRestored(ring[i], before[i]);
    }
    EXPECT_TRUE(checkBody(body).empty()) << describe(checkBody(body));
    api_del_entity(body);
  }
  EXPECT_EQ(live_entity_count(), liveBefore);
}

TEST(Tv_LoopTag, ReversedSheetStillPassesTheChecker) {
  BODY* body = withHole();
  tag<Tv_LoopTag>(firstFace(body)->loop())->reverse();
  EXPECT_TRUE(checkBody(body).empty()) << describe(checkBody(body));
  api_del_entity(body);
}

TEST(Tv_LoopTag, ReversingASharedParameterCurveLeavesEachCoedgeReversedOnce) {
  const int liveBefore = live_entity_count();
  BODY* body = square();
  LOOP* loop = firstFace(body)->loop();
  COEDGE* a = loop->start();
  COEDGE* b = a->next();
  b->set_geometry(a->geometry());  // both now share a's parameter curve
  const CoedgeState beforeA = stateOf(a);
  const CoedgeState beforeB = stateOf(b);
  tag<Tv_LoopTag>(loop)->reverse();
  expectReversed(a, beforeA);
  expectReversed(b, beforeB);
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), liveBefore);
}

TEST(Tv_LoopTag, ReversingTolerantCoedgesNegatesTheirRangesAndOwnCurves) {
  const int liveBefore = live_entity_count();
  struct TolerantCase {
    const char* name;
    bool storeRange;
    bool sharedCurve;
  };
  const TolerantCase cases[] = {{"StoredRange", true, false},
                                {"UsualRange", false, false},
                                {"SharedOwnCurve", true, true}};
  for (const TolerantCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A one-coedge loop along the x axis from 0 to 2.
    EDGE* edge = TopologyBuilder::line(TopologyBuilder::vertex(VELposition(0, 0, 0)),
                                       TopologyBuilder::vertex(VELposition(2, 0, 0)));
    TCOEDGE* tc = new TCOEDGE(edge, FORWARD, nullptr, nullptr);
    tc->set_next(tc);
    tc->set_previous(tc);
    tc->set_geometry(new PCURVE(pcurve(bs2_curve_make_line(VELpar_pos(0, 0), VELpar_pos(2, 0), 0.0, 2.0), 0.0, plane())));
    if (c.storeRange) tc->set_param_range(VELinterval(0.0, 2.0));
    CURVE* own = new STRAIGHT(straight(VELposition(0, 0, 0), VELunit_vector(1, 0, 0)));
    tc->set_3D_curve(own);
    if (c.sharedCurve) own->add();  // another holder
    LOOP* loop = new LOOP(tc, nullptr);

    tag<Tv_LoopTag>(loop)->reverse();
    EXPECT_EQ(tc->sense(), REVERSED);
    EXPECT_DOUBLE_EQ(tc->param_range().start_pt(), -2.0);
    EXPECT_DOUBLE_EQ(tc->param_range().end_pt(), 0.0);
    EXPECT_NEAR(tc->get_3D_curve()->equation().eval_position(-0.5).x(), 0.5, 1e-12);
    expectSamePoint(tc->geometry()->equation().eval_position(-0.5), VELpar_pos(0.5, 0));
    EXPECT_EQ(tc->get_3D_curve() != own, c.sharedCurve);
    // The other holder's curve runs as it did.
    if (c.sharedCurve) {
      EXPECT_NEAR(own->equation().eval_position(0.5).x(), 0.5, 1e-12);
    }

    tag<Tv_LoopTag>(loop)->reverse();
    EXPECT_EQ(tc->sense(), FORWARD);
    EXPECT_DOUBLE_EQ(tc->param_range().start_pt(), 0.0);
    EXPECT_DOUBLE_EQ(tc->param_range().end_pt(), 2.0);
    EXPECT_NEAR(tc->get_3D_curve()->equation().eval_position(0.5).x(), 0.5, 1e-12);
    expectSamePoint(tc->geometry()->equation().eval_position(0.5), VELpar_pos(0.5, 0));
    loop->lose();
    if (c.sharedCurve) own->remove();
  }
  EXPECT_EQ(live_entity_count(), liveBefore);
}

TEST(Tv_LoopTag, ReversingALoopWithoutCoedgesDoesNothing) {
  LOOP* empty = new LOOP();
  tag<Tv_LoopTag>(empty)->reverse();
  EXPECT_EQ(empty->start(), nullptr);
  empty->lose();
}

// ---- solid lumps -------------------------------------------------------------------------------

// A unit block lump beside a lump of one open single-sided square.
BODY* blockBesideOpenSquare() {
  std::vector<VELposition> corners;
  for (int i = 0; i < 8; ++i) corners.emplace_back((i & 1) ? 1 : 0, (i & 2) ? 1 : 0, (i & 4) ? 1 : 0);
  const std::vector<std::vector<int>> faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                               {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<VELposition> squareCorners = {VELposition(3, 0, 0), VELposition(4, 0, 0), VELposition(4, 1, 0),
                                            VELposition(3, 1, 0)};
  return TopologyBuilder::bodyOfLumps(
      {TopologyBuilder::polyhedron(corners, faces), TopologyBuilder::polyhedron(squareCorners, {{0, 1, 2, 3}})});
}

TEST(Tv_LumpTag, SolidnessIsTheBodysForEveryLump) {
  struct SolidCase {
    const char* name;
    BODY* (*make)();
    bool solid;
  };
  const SolidCase cases[] = {{"UnitBlock", makeUnitBlock, true},     {"TwoLumpBlocks", makeTwoLumpBlocks, true},
                             {"Sphere", makeSphere, true},           {"SquareSheet", makeSquareSheet, false},
                             {"CylinderBand", makeCylinderBand, false}, {"LineWire", makeLineWire, false},
                             {"BlockBesideOpenSquare", blockBesideOpenSquare, false}};
  for (const SolidCase& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    int lumps = 0;
    for (LUMP* l = body->lump(); l != nullptr; l = l->next(), ++lumps) EXPECT_EQ(tag<Tv_LumpTag>(l)->isSolid(), c.solid);
    EXPECT_GT(lumps, 0);
    api_del_entity(body);
  }
  LUMP* loose = new LUMP();
  EXPECT_FALSE(tag<Tv_LumpTag>(loose)->isSolid());
  loose->lose();
}

}  // namespace
