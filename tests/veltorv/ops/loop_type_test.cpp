// Loop kinds and external loops, worked out from the loops' paths in parameter space, over small
// planar, cylindrical, conical and spline faces whose expected kinds are known by construction.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "support/kernel/TopologyLists.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_loop.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

namespace {

using namespace xtorv::test;

// Builds faces whose loops have a known kind and compares the answers of api_loop_type and
// api_loop_external with it, loop by loop in chain order. The cases go from nested squares on a
// plane, through orientation flips and loops that run round a periodic direction, to paths that
// bound nothing and input that must be refused. Small builders supply the faces the shared
// fixtures do not cover. The tests delete what they build and then expect a live entity count of
// zero.
constexpr double kPi = 3.14159265358979323846;

// Holds one entry per loop in the order of the face's chain. A failed call is reported and leaves
// its preset -1 in the list, so later entries keep their places.
std::vector<int> typesOf(FACE* face) {
  std::vector<int> types;
  for (LOOP* l : loopsOf(face)) {
    int type = -1;
    EXPECT_TRUE(api_loop_type(l, type).ok());
    types.push_back(type);
  }
  return types;
}

// Works like typesOf, with the external flag kept as an int so that the preset -1 stays distinct
// from 0 and 1.
std::vector<int> externalsOf(FACE* face) {
  std::vector<int> flags;
  for (LOOP* l : loopsOf(face)) {
    int flag = -1;
    EXPECT_TRUE(api_loop_external(l, flag).ok());
    flags.push_back(flag);
  }
  return flags;
}

// Without parameter curves the path of a loop can only be worked out from the curves of its edges
// and the surface. The edges and the order of the coedges stay as they are.
void dropPcurves(FACE* face) {
  for (LOOP* l : loopsOf(face)) {
    COEDGE* c = l->start();
    do {
      c->set_geometry(nullptr);
      c = c->next();
    } while (c != nullptr && c != l->start());
  }
}

// The two result lists run parallel to the squares, in chain order.
struct PlanarCase {
  const char* name;
  std::vector<SquareLoop> squares;
  std::vector<int> types;
  std::vector<int> externals;
};

// The kind follows from the turn alone, the external flag also from nesting. The island from 2 to
// 3 turns like an outer loop and is a periphery, but it lies inside the square from 0 to 5, so its
// flag is 0. Two squares side by side are both external. Chain order has no influence, as the case
// with the hole first shows.
const PlanarCase kPlanarCases[] = {
    {"SingleSquare", {{0, 0, 1, 1, false}}, {loop_periphery}, {1}},
    {"ClockwiseSquareAlone", {{0, 0, 1, 1, true}}, {loop_hole}, {0}},
    {"SquareWithHole", {{0, 0, 3, 3, false}, {1, 1, 2, 2, true}}, {loop_periphery, loop_hole}, {1, 0}},
    {"HoleFirstInChain", {{1, 1, 2, 2, true}, {0, 0, 3, 3, false}}, {loop_hole, loop_periphery}, {0, 1}},
    {"IslandInHole",
     {{0, 0, 5, 5, false}, {1, 1, 4, 4, true}, {2, 2, 3, 3, false}},
     {loop_periphery, loop_hole, loop_periphery},
     {1, 0, 0}},
    {"TwoRegions", {{0, 0, 1, 1, false}, {2, 0, 3, 1, false}}, {loop_periphery, loop_periphery}, {1, 1}},
};

TEST(ApiLoopType, PlanarLoopsAreClassifiedByTurnAndNesting) {
  for (const bool withPcurves : {true, false}) {
    for (const PlanarCase& c : kPlanarCases) {
      SCOPED_TRACE(std::string(c.name) + (withPcurves ? " with parameter curves" : " from edge curves"));
      BODY* body = makePlanarSheet(c.squares);
      // Each case is built anew for both rounds, since this strips the body for good.
      if (!withPcurves) dropPcurves(firstFace(body));
      EXPECT_EQ(typesOf(firstFace(body)), c.types);
      EXPECT_EQ(externalsOf(firstFace(body)), c.externals);
      api_del_entity(body);
    }
  }
  EXPECT_EQ(live_entity_count(), 0);
}

// The side the loop's face is on comes from three things at once: the turn of the path in
// (u, v), the face's sense and the handedness of (u, v) about the true normal.
TEST(ApiLoopType, FaceSenseAndSurfaceHandednessBothTurnAPeripheryIntoAHole) {
  struct OrientationCase {
    const char* name;
    bool negateSurface;
    bool reverseFace;
    int type;
  };
  // Either flip alone puts the face on the other side of the path and makes the loop a hole. Both
  // together cancel out.
  const OrientationCase cases[] = {{"AsBuilt", false, false, loop_periphery},
                                   {"SurfaceNegated", true, false, loop_hole},
                                   {"FaceReversed", false, true, loop_hole},
                                   {"Both", true, true, loop_periphery}};
  for (const OrientationCase& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = makeSquareSheet();
    FACE* face = firstFace(body);
    // The surface is negated in place while loop, edges and face sense stay untouched, so only the
    // handedness of (u, v) changes.
    if (c.negateSurface) face->geometry()->equation_for_update().negate();
    if (c.reverseFace) face->set_sense(REVERSED);
    EXPECT_EQ(typesOf(face), std::vector<int>{c.type});
    api_del_entity(body);
  }
  EXPECT_EQ(live_entity_count(), 0);
}

BODY* coneWithApexLoop() { return makeCone(true); }
BODY* coneWithoutApexLoop() { return makeCone(false); }
// The apex loop as a face operation builds it: a coedge without parameter curve on an edge
// without curve at the apex.
BODY* coneWithBareApexLoop() {
  BODY* body = makeCone(true);
  // The apex loop is the second in the chain, after the base circle.
  firstFace(body)->loop()->next()->start()->set_geometry(nullptr);
  return body;
}

// The side face of a cylinder bounded by its two circles alone (no seam): v runs round the axis.
BODY* cylinderBetweenCircles() {
  CONE* side = new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0, 1.0));
  const cone& eq = side->def();
  // One whole turn, so each circle is a closed edge with the same vertex at both ends.
  const VELinterval turn(-kPi, kPi);
  std::unique_ptr<curve> low(eq.v_param_line(0.0));
  std::unique_ptr<curve> high(eq.v_param_line(1.0));
  // The vertices sit at v = -pi, where the range of the circles starts.
  VERTEX* lowVertex = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0.0, -kPi)));
  VERTEX* highVertex = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(1.0, -kPi)));
  EDGE* lowEdge = TopologyBuilder::edge(lowVertex, lowVertex, make_curve(*low), FORWARD, &turn);
  EDGE* highEdge = TopologyBuilder::edge(highVertex, highVertex, make_curve(*high), FORWARD, &turn);
  // The two circles run in opposite directions round the axis, so the face lies between them. The
  // lower coedge starts at v = -pi; the upper one is reversed and so starts at the end of its
  // range, v = pi, which is the same point in space as its vertex.
  FACE* face = TopologyBuilder::face(side, FORWARD,
                                     {{{lowEdge, FORWARD, VELpar_pos(0.0, -kPi), std::nullopt}},
                                      {{highEdge, REVERSED, VELpar_pos(1.0, kPi), std::nullopt}}});
  return TopologyBuilder::body({face}, true);
}

// The spline band's surface (periodic in u) bounded by its two iso-circles alone.
BODY* splineBetweenCircles() {
  BODY* band = makeSplineBand();
  // The new face uses the surface of the band rather than a copy. It has to be attached before the
  // band is deleted at the end, and eq refers into it until then.
  SURFACE* surfaceEntity = firstFace(band)->geometry();
  const surface& eq = surfaceEntity->equation();
  const VELinterval turn(0.0, 2 * kPi);
  std::unique_ptr<curve> low(eq.u_param_line(0.0));
  std::unique_ptr<curve> high(eq.u_param_line(1.0));
  VERTEX* lowVertex = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0, 0)));
  VERTEX* highVertex = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0, 1)));
  EDGE* lowEdge = TopologyBuilder::edge(lowVertex, lowVertex, make_curve(*low), FORWARD, &turn);
  EDGE* highEdge = TopologyBuilder::edge(highVertex, highVertex, make_curve(*high), FORWARD, &turn);
  // Here u goes round, so the reversed upper circle starts at u = 2 pi and runs back to 0.
  FACE* face = TopologyBuilder::face(surfaceEntity, FORWARD,
                                     {{{lowEdge, FORWARD, VELpar_pos(0, 0), std::nullopt}},
                                      {{highEdge, REVERSED, VELpar_pos(2 * kPi, 1), std::nullopt}}});
  BODY* body = TopologyBuilder::body({face}, true);
  api_del_entity(band);
  return body;
}

struct CurvedCase {
  const char* name;
  BODY* (*make)();
  std::vector<int> types;
  std::vector<int> externals;
};

// The kind is named after the parameter that goes round: v on the cone and the cylinder, u on the
// spline surface. A loop of this kind encloses no region of its own in parameter space, yet counts
// as external. The apex loop must get the same answer with and without its parameter curve.
TEST(ApiLoopType, LoopsRoundAPeriodGetTheSeparationKindOfThatDirection) {
  const CurvedCase cases[] = {
      {"ConeBaseCircleAlone", coneWithoutApexLoop, {loop_v_separation}, {1}},
      {"ConeWithApexLoop", coneWithApexLoop, {loop_v_separation, loop_v_separation}, {1, 1}},
      {"ConeWithBareApexLoop", coneWithBareApexLoop, {loop_v_separation, loop_v_separation}, {1, 1}},
      {"CylinderBetweenCircles", cylinderBetweenCircles, {loop_v_separation, loop_v_separation}, {1, 1}},
      {"SplineBetweenCircles", splineBetweenCircles, {loop_u_separation, loop_u_separation}, {1, 1}},
      // With a seam the loop closes without going round: an ordinary periphery.
      {"CylinderBandWithSeam", makeCylinderBand, {loop_periphery}, {1}},
      {"SplineBandWithSeam", makeSplineBand, {loop_periphery}, {1}},
  };
  for (const CurvedCase& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    EXPECT_EQ(typesOf(firstFace(body)), c.types);
    EXPECT_EQ(externalsOf(firstFace(body)), c.externals);
    api_del_entity(body);
  }
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ApiLoopType, EveryFaceOfTheSolidFixturesHasOnePeripheryLoop) {
  // The side of the full cylinder belongs here too: it must answer as one ordinary periphery, not
  // as two separate circles.
  for (BODY* (*make)() : {makeUnitBlock, makeReversedBlock, makeFullCylinder}) {
    BODY* body = make();
    for (FACE* f = firstFace(body); f != nullptr; f = f->next()) {
      EXPECT_EQ(typesOf(f), std::vector<int>{loop_periphery});
      EXPECT_EQ(externalsOf(f), std::vector<int>{1});
    }
    api_del_entity(body);
  }
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ApiLoopType, PathsThatDoNotCloseOrEncloseNothingAreNotPeripheries) {
  // A square loop cut open after its third side: its path ends a side short of its start.
  BODY* open = makeSquareSheet();
  LOOP* loop = firstFace(open)->loop();
  COEDGE* third = loop->start()->next()->next();
  COEDGE* fourth = third->next();
  // Only the forward link is cut, so the walk from the start covers three sides and ends in null.
  third->set_next(nullptr);
  int type = -1;
  EXPECT_TRUE(api_loop_type(loop, type).ok());
  // A path that fails to close gets a kind of its own, different from that of a closed path
  // without area further down.
  EXPECT_EQ(type, loop_unknown_separation);
  int external = -1;
  EXPECT_TRUE(api_loop_external(loop, external).ok());
  EXPECT_EQ(external, 0);
  // The ring is closed again before deletion, so that the fourth coedge can be reached from the
  // start.
  third->set_next(fourth);
  api_del_entity(open);

  // A loop that runs along one edge and back bounds no area.
  VERTEX* a = TopologyBuilder::vertex(VELposition(0, 0, 0));
  VERTEX* b = TopologyBuilder::vertex(VELposition(1, 0, 0));
  EDGE* e = TopologyBuilder::line(a, b);
  // Both coedges use the same edge, once in each direction. The path closes, but the way back
  // cancels the area of the way out.
  BODY* slit = TopologyBuilder::body(
      {TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD, {{{e, FORWARD}, {e, REVERSED}}})},
      true);
  EXPECT_EQ(typesOf(firstFace(slit)), std::vector<int>{loop_unknown});
  EXPECT_EQ(externalsOf(firstFace(slit)), std::vector<int>{0});
  api_del_entity(slit);

  // A lone vertex on a plane, where no parameter line collapses, stands for nothing.
  BODY* dotted = makeSquareSheet();
  FACE* face = firstFace(dotted);
  VERTEX* dot = TopologyBuilder::vertex(VELposition(0.5, 0.5, 0));
  // The lone coedge is its own next and previous, so it forms a closed ring of one. Its edge has
  // no curve, as at a cone's apex; the difference is that the plane has no point where a parameter
  // line shrinks to nothing.
  COEDGE* lone = new COEDGE(TopologyBuilder::curveless(dot, VELinterval(0.0, 1.0)), FORWARD, nullptr, nullptr);
  lone->set_next(lone);
  lone->set_previous(lone);
  LOOP* dotLoop = new LOOP(lone, nullptr);
  // The loop is linked by hand in both directions: it needs its face for the query, and the chain
  // has to lead to it for typesOf and for the deletion.
  dotLoop->set_face(face);
  face->loop()->set_next(dotLoop);
  EXPECT_EQ(typesOf(face), (std::vector<int>{loop_periphery, loop_unknown}));
  EXPECT_EQ(externalsOf(face), (std::vector<int>{1, 0}));
  api_del_entity(dotted);
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ApiLoopType, BadInputFailsAndLeavesTheOutputAlone) {
  BODY* body = makeSquareSheet();
  // This loop belongs to no body, so it has to be released by itself at the end.
  LOOP* faceless = new LOOP();
  BODY* bare = makeSquareSheet();
  firstFace(bare)->set_geometry(nullptr);
  // Made last, so that no later entity takes over its memory.
  BODY* dead = makeSquareSheet();
  // The pointer is taken while the body still lives; afterwards only its address is of use.
  LOOP* deadLoop = firstFace(dead)->loop();
  api_del_entity(dead);
  struct BadCase {
    const char* name;
    LOOP* loop;
    veltorv::ApiError error;
  };
  const BadCase cases[] = {
      {"Null", nullptr, veltorv::ApiError::NullInput},
      {"Dead", deadLoop, veltorv::ApiError::NotLive},
      {"NotALoop", reinterpret_cast<LOOP*>(firstFace(body)), veltorv::ApiError::WrongType},
      {"WithoutFace", faceless, veltorv::ApiError::BadArgument},
      {"FaceWithoutSurface", firstFace(bare)->loop(), veltorv::ApiError::BadArgument},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The preset 77 must survive a refused call, so callers can rely on their old value after an
    // error.
    int type = 77;
    EXPECT_EQ(api_loop_type(c.loop, type).error_number(), veltorv::error_number(c.error));
    EXPECT_EQ(type, 77);
    int external = 77;
    EXPECT_EQ(api_loop_external(c.loop, external).error_number(), veltorv::error_number(c.error));
    EXPECT_EQ(external, 77);
  }
  // A failing block hands back nothing either.
  test_hook_fail_nth_api_block(1, veltorv::error_number(veltorv::ApiError::Failed));
  int type = 77;
  EXPECT_FALSE(api_loop_type(firstFace(body)->loop(), type).ok());
  // Cleared before the clean-up, so that the deletions below run without forced failures.
  test_hook_clear_failures();
  EXPECT_EQ(type, 77);
  faceless->lose();
  api_del_entity(bare);
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

}  // namespace
