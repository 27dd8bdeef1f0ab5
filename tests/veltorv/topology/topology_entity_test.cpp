// The topology and geometry entities: identities, derived edge ranges, set-methods under a failed
// API block, use counts of shared geometry, save and restore, and losing topology.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/DEGENERATE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TORUS.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/error_system.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/api_transf.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/degenerate_curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/straight.h"
#include "veltorv/torus.h"
#include "veltorv/cone.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

namespace {

using namespace xtorv::test;

// Exercises the entity classes singly and as whole bodies, with the number of live entities as the
// main witness: it must come back to zero or to its earlier value, so an entity left over by one
// test can make a later one fail. The rollback tests change a model inside runFailingBlock and
// compare its text, links or use counts with those from before. The save tests send the output of
// modelText through restoreModelText, whole or with a token or link broken, and expect either an
// equal model or a failure that leaves nothing alive.
constexpr double kPi = 3.14159265358979323846;

// Runs work inside an API block that then fails; answers the block's outcome.
outcome runFailingBlock(const std::function<void()>& work) {
  // The macros supply the variable result that is returned after API_END. The sys_error call
  // follows work, so the block fails even when work itself succeeds, and the error comes out as
  // the outcome instead of passing on to the caller.
  API_BEGIN
    work();
    sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  return result;
}

// Needs a body with a lump and a shell; a wire body does not have to have a face here.
FACE* firstFace(BODY* body) { return body->lump()->shell()->face(); }

// The types are held as pointers to variables, so they are read when the test runs and not while
// this table is being initialised.
struct IdentityCase {
  const char* name;
  ENTITY* (*make)();
  int* level0;
  int* level1;
};

// Where both pointers are the same, the class stands directly at the kind level. The tolerant
// classes name the plain class as their kind, and curves and surfaces name CURVE_TYPE or
// SURFACE_TYPE.
const IdentityCase kIdentities[] = {
    {"Body", [] { return static_cast<ENTITY*>(new BODY()); }, &BODY_TYPE, &BODY_TYPE},
    {"Lump", [] { return static_cast<ENTITY*>(new LUMP()); }, &LUMP_TYPE, &LUMP_TYPE},
    {"Shell", [] { return static_cast<ENTITY*>(new SHELL()); }, &SHELL_TYPE, &SHELL_TYPE},
    {"Face", [] { return static_cast<ENTITY*>(new FACE()); }, &FACE_TYPE, &FACE_TYPE},
    {"Loop", [] { return static_cast<ENTITY*>(new LOOP()); }, &LOOP_TYPE, &LOOP_TYPE},
    {"Coedge", [] { return static_cast<ENTITY*>(new COEDGE()); }, &COEDGE_TYPE, &COEDGE_TYPE},
    {"Edge", [] { return static_cast<ENTITY*>(new EDGE()); }, &EDGE_TYPE, &EDGE_TYPE},
    {"Vertex", [] { return static_cast<ENTITY*>(new VERTEX()); }, &VERTEX_TYPE, &VERTEX_TYPE},
    {"Wire", [] { return static_cast<ENTITY*>(new WIRE()); }, &WIRE_TYPE, &WIRE_TYPE},
    {"TolerantEdge", [] { return static_cast<ENTITY*>(new TEDGE()); }, &TEDGE_TYPE, &EDGE_TYPE},
    {"TolerantVertex", [] { return static_cast<ENTITY*>(new TVERTEX()); }, &TVERTEX_TYPE, &VERTEX_TYPE},
    {"TolerantCoedge", [] { return static_cast<ENTITY*>(new TCOEDGE()); }, &TCOEDGE_TYPE, &COEDGE_TYPE},
    {"Straight", [] { return static_cast<ENTITY*>(new STRAIGHT()); }, &STRAIGHT_TYPE, &CURVE_TYPE},
    {"Ellipse", [] { return static_cast<ENTITY*>(new ELLIPSE()); }, &ELLIPSE_TYPE, &CURVE_TYPE},
    {"Intcurve", [] { return static_cast<ENTITY*>(new INTCURVE()); }, &INTCURVE_TYPE, &CURVE_TYPE},
    {"Degenerate", [] { return static_cast<ENTITY*>(new DEGENERATE()); }, &DEGENERATE_TYPE, &CURVE_TYPE},
    {"Pcurve", [] { return static_cast<ENTITY*>(new PCURVE()); }, &PCURVE_TYPE, &PCURVE_TYPE},
    {"Plane", [] { return static_cast<ENTITY*>(new PLANE()); }, &PLANE_TYPE, &SURFACE_TYPE},
    {"Cone", [] { return static_cast<ENTITY*>(new CONE()); }, &CONE_TYPE, &SURFACE_TYPE},
    {"Sphere", [] { return static_cast<ENTITY*>(new SPHERE()); }, &SPHERE_TYPE, &SURFACE_TYPE},
    {"Torus", [] { return static_cast<ENTITY*>(new TORUS()); }, &TORUS_TYPE, &SURFACE_TYPE},
    {"Spline", [] { return static_cast<ENTITY*>(new SPLINE()); }, &SPLINE_TYPE, &SURFACE_TYPE},
};

// Level 0 is the entity's own class, and higher levels count down from the kind. A TEDGE answers
// TEDGE at 0, EDGE at 1, TEDGE at 2 and -1 at 3, with EDGE at level -1. A BODY answers BODY at 0
// and 1, and -1 from level 2 on.
TEST(TopologyIdentity, EveryClassAnswersItsOwnTypeAtLevelZeroAndItsKindAtLevelOne) {
  std::vector<int> levelZero;
  for (const IdentityCase& c : kIdentities) {
    SCOPED_TRACE(c.name);
    ENTITY* e = c.make();
    // Checked first, because a type still at 0 would make the comparisons below say little.
    EXPECT_NE(*c.level0, 0);
    EXPECT_EQ(e->identity(0), *c.level0);
    EXPECT_EQ(e->identity(1), *c.level1);
    const bool derived = *c.level0 != *c.level1;
    EXPECT_EQ(e->identity(2), derived ? *c.level0 : -1);
    EXPECT_EQ(e->identity(3), -1);
    if (derived) {
      EXPECT_EQ(e->identity(-1), *c.level1);
    }
    levelZero.push_back(e->identity(0));
    delete e;
  }
  // No two classes share a level-0 type: a tolerant edge is not taken for a plain one.
  std::sort(levelZero.begin(), levelZero.end());
  // Equal values stand side by side after sorting, so finding no adjacent pair proves that the
  // types differ.
  EXPECT_EQ(std::adjacent_find(levelZero.begin(), levelZero.end()), levelZero.end());
}

TEST(TopologyIdentity, KindTestsSeeTolerantEntitiesAsTheirKindButNotTheOtherWayRound) {
  // These entities live on the stack and are linked to nothing, so they need no lose.
  TEDGE tedge;
  EDGE edge;
  TVERTEX tvertex;
  TCOEDGE tcoedge;
  EXPECT_TRUE(is_EDGE(&tedge));
  EXPECT_TRUE(is_TEDGE(&tedge));
  EXPECT_FALSE(is_TEDGE(&edge));
  EXPECT_TRUE(is_VERTEX(&tvertex));
  EXPECT_TRUE(is_COEDGE(&tcoedge));
  EXPECT_FALSE(is_TVERTEX(&edge));
  // The kind tests accept null and answer false, so callers need no check of their own.
  EXPECT_FALSE(is_EDGE(nullptr));
}

// --- EDGE::param_range ---------------------------------------------------------------------

struct RangeCase {
  const char* name;
  CURVE* (*curve)();
  VELposition start;
  VELposition end;
  REVBIT sense;
  double low;
  double high;
};

CURVE* xAxis() { return new STRAIGHT(VELposition(0, 0, 0), VELunit_vector(1, 0, 0)); }
// The scale 2 makes the point at parameter t lie at x = 2t, so an edge from x = 2 to x = 6 has the
// range [1, 3].
CURVE* fastXAxis() { return make_curve(straight(VELposition(0, 0, 0), VELunit_vector(1, 0, 0), 2.0)); }
CURVE* unitCircle() { return new ELLIPSE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0)); }
// The circle's major axis is the x axis and its ratio is 1, so the angle is also the curve
// parameter.
VELposition onCircle(double angle) { return VELposition(std::cos(angle), std::sin(angle), 0); }

// Across the seam the end is moved on by a period to keep the range ascending: from 3 pi / 4 to -3
// pi / 4 + 2 pi = 5 pi / 4. Run the other way, the same arc is negated and its ends change places,
// giving [-5 pi / 4, -3 pi / 4]. Equal end points on the circle mean the full period, not an empty
// range.
const RangeCase kRanges[] = {
    {"ForwardLine", xAxis, VELposition(2, 0, 0), VELposition(5, 0, 0), FORWARD, 2, 5},
    // Reversed: the edge runs from x = 5 to x = 2 against the curve; its own parameter is the
    // negated curve parameter.
    {"ReversedLine", xAxis, VELposition(5, 0, 0), VELposition(2, 0, 0), REVERSED, -5, -2},
    {"ScaledLine", fastXAxis, VELposition(2, 0, 0), VELposition(6, 0, 0), FORWARD, 1, 3},
    {"ClosedCircleFromItsVertex", unitCircle, onCircle(1.0), onCircle(1.0), FORWARD, 1.0, 1.0 + 2 * kPi},
    {"ArcAcrossTheSeam", unitCircle, onCircle(3 * kPi / 4), onCircle(-3 * kPi / 4), FORWARD, 3 * kPi / 4, 5 * kPi / 4},
    {"ReversedArcAcrossTheSeam", unitCircle, onCircle(-3 * kPi / 4), onCircle(3 * kPi / 4), REVERSED, -5 * kPi / 4,
     -3 * kPi / 4},
};

TEST(EdgeParamRange, DerivedFromTheVertexPointsAlongTheEdgeSense) {
  for (const RangeCase& c : kRanges) {
    SCOPED_TRACE(c.name);
    VERTEX* start = TopologyBuilder::vertex(c.start);
    // Coincident ends must be one vertex and not two at the same place; this is what makes the
    // edge closed.
    VERTEX* end = same_point(c.start, c.end) ? start : TopologyBuilder::vertex(c.end);
    EDGE* edge = TopologyBuilder::edge(start, end, c.curve(), c.sense);
    const VELinterval range = edge->param_range();
    // Asking for the range computes it without storing it on the edge.
    EXPECT_FALSE(edge->has_stored_range());
    EXPECT_NEAR(range.start_pt(), c.low, 1e-9);
    EXPECT_NEAR(range.end_pt(), c.high, 1e-9);
    EXPECT_DOUBLE_EQ(edge->start_param(), range.start_pt());
    // The curve at the ends of the range is at the vertices.
    EXPECT_LT((edge->geometry()->equation().eval_position(edge->curve_param(range.start_pt())) - c.start).len(), 1e-9);
    // curve_param turns an edge parameter into one of the curve. For the reversed line the range
    // ends at -2, which becomes 2 on the curve, and x = 2 is where the edge's end vertex lies.
    EXPECT_LT((edge->geometry()->equation().eval_position(edge->curve_param(range.end_pt())) - c.end).len(), 1e-9);
    edge->lose();
  }
  // Losing the edge must also have released its curve and its vertices.
  EXPECT_EQ(live_entity_count(), 0);
}

// Far from the curve's origin a period is lost in rounding: the range is told to be unknown
// instead of being looked for for ever.
TEST(EdgeParamRange, CircleParameterisedFarFromItsOriginGivesAnEmptyRangeAtOnce) {
  // Near 1e29 neighbouring doubles are about 1.8e13 apart, so adding 2 pi gives the same number
  // back, and a search that steps by periods would never move.
  for (const double offset : {1e29, -1e29, 1e300}) {
    SCOPED_TRACE(offset);
    ELLIPSE* circle = new ELLIPSE(ellipse(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, offset));
    EDGE* edge = TopologyBuilder::edge(TopologyBuilder::vertex(VELposition(1, 0, 0)),
                                       TopologyBuilder::vertex(VELposition(0, 1, 0)), circle);
    EXPECT_TRUE(edge->param_range().empty());
    edge->lose();
  }
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(EdgeParamRange, StoredRangeHoldsUntilClearedAndCurvelessEdgesAreEmpty) {
  EDGE* edge = TopologyBuilder::edge(TopologyBuilder::vertex(VELposition(2, 0, 0)),
                                     TopologyBuilder::vertex(VELposition(5, 0, 0)), xAxis());
  const VELinterval stored(2.5, 4.0);
  // Narrower than the [2, 5] that the vertices give, so a derived range could not be mistaken for
  // the stored one.
  edge->set_param_range(&stored);
  EXPECT_EQ(edge->param_range(), stored);
  // Null removes the stored range, after which the vertices decide again: 2 to 5, length 3.
  edge->set_param_range(nullptr);
  EXPECT_NEAR(edge->param_range().start_pt(), 2.0, 1e-12);
  EXPECT_NEAR(edge->length(), 3.0, 1e-12);
  // Uses the other edge's start vertex at both ends. It is lost first, and the other edge must
  // still be able to release that vertex afterwards.
  EDGE* bare = TopologyBuilder::edge(edge->start(), edge->start(), nullptr);
  EXPECT_TRUE(bare->param_range().empty());
  EXPECT_DOUBLE_EQ(bare->length(), 0.0);
  bare->lose();
  edge->lose();
  EXPECT_EQ(live_entity_count(), 0);
}

// --- navigation ----------------------------------------------------------------------------

TEST(CoedgeNavigation, ReversedCoedgeRunsFromTheEdgeEndAndJoinsThePartnerRing) {
  VERTEX* a = TopologyBuilder::vertex(VELposition(0, 0, 0));
  VERTEX* b = TopologyBuilder::vertex(VELposition(1, 0, 0));
  EDGE* edge = TopologyBuilder::line(a, b);
  // Constructing a coedge on an edge already links it: the first becomes the edge's coedge, and
  // later ones join the partner ring.
  COEDGE* first = new COEDGE(edge, FORWARD, nullptr, nullptr);
  EXPECT_EQ(edge->coedge(), first);
  // A lone coedge answers null and not itself, so code walking the ring has to allow for null.
  EXPECT_EQ(first->partner(), nullptr);
  COEDGE* second = new COEDGE(edge, REVERSED, nullptr, nullptr);
  EXPECT_EQ(second->start(), b);
  EXPECT_EQ(second->end(), a);
  EXPECT_EQ(first->partner(), second);
  EXPECT_EQ(second->partner(), first);
  COEDGE* third = new COEDGE(edge, FORWARD, nullptr, nullptr);
  // A ring of three, entered at the edge's coedge.
  EXPECT_EQ(first->partner(), third);
  EXPECT_EQ(third->partner(), second);
  EXPECT_EQ(second->partner(), first);
  // The edge runs over [0, 1], so the reversed coedge runs over [-1, 0].
  EXPECT_EQ(second->param_range(), -edge->param_range());
  // Losing a coedge closes the ring behind it; losing the last one loses the edge and its
  // vertices.
  third->lose();
  // The ring goes back to the pair, then to a lone coedge with a null partner, while the edge
  // keeps pointing at first throughout.
  EXPECT_EQ(first->partner(), second);
  second->lose();
  EXPECT_EQ(first->partner(), nullptr);
  EXPECT_EQ(edge->coedge(), first);
  first->lose();
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(TopologyOwners, OwnersClimbFromAVertexToItsBody) {
  // A block vertex climbs through faces and a wire vertex through a wire, so the two bodies try
  // different chains of owners.
  for (BODY* (*make)() : {makeUnitBlock, makeTriangleWire}) {
    BODY* body = make();
    ENTITY_LIST vertices;
    api_get_vertices(body, vertices);
    ENTITY* e = vertices[0];
    int steps = 0;
    // The bound of 10 steps turns a circle of owners into a failed expectation and not an endless
    // loop.
    while (e != nullptr && !is_BODY(e) && steps < 10) {
      e = e->owner();
      ++steps;
    }
    EXPECT_EQ(e, body);
    api_del_entity(body);
  }
}

// --- set-methods under a failed block -------------------------------------------------------

TEST(TopologySetMethods, AFailedBlockRestoresEveryChangedLinkAndField) {
  BODY* body = makeUnitBlock();
  // The text stands for the whole model, so one comparison covers the links and fields that are
  // saved.
  const std::string before = modelText(body);
  const int entitiesBefore = live_entity_count();
  FACE* face = firstFace(body);
  LOOP* loop = face->loop();
  COEDGE* coedge = loop->start();
  EDGE* edge = coedge->edge();
  VERTEX* vertex = edge->start();
  // The changes leave the model badly broken on purpose: a coedge that follows itself, a shell
  // without faces, a body without lumps. Inner links go first and the body's lump last, since the
  // shell is still reached through the lump. The new geometry made on the way has to vanish as
  // well.
  const outcome failed = runFailingBlock([&] {
    face->set_sense(REVERSED);
    face->set_sides(DOUBLE_SIDED);
    face->set_cont(BOTH_INSIDE);
    face->set_bound(new VELbox(VELposition(0, 0, 0), VELposition(1, 1, 1)));
    face->set_geometry(new PLANE(VELposition(0, 0, 5), VELunit_vector(0, 0, 1)));
    face->set_next(nullptr);
    loop->set_start(coedge->next());
    loop->set_classification(loop_hole);
    coedge->set_sense(REVERSED);
    coedge->set_next(coedge);
    coedge->set_partner(nullptr);
    coedge->set_geometry(nullptr);
    edge->set_sense(REVERSED);
    edge->set_geometry(xAxis());
    const VELinterval range(-3, 3);
    edge->set_param_range(&range);
    edge->set_convexity(1);
    vertex->set_edge(nullptr);
    vertex->set_geometry(new APOINT(VELposition(9, 9, 9)));
    body->lump()->shell()->set_face(nullptr);
    body->set_lump(nullptr);
  });
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(modelText(body), before);
  // The bound and the loop's classification are asked for directly, apart from the text
  // comparison.
  EXPECT_EQ(face->bound(), nullptr);
  EXPECT_EQ(loop->get_classification(), loop_unknown);
  // Equal counts mean that the new plane, line and point are gone and that nothing belonging to
  // the block was lost.
  EXPECT_EQ(live_entity_count(), entitiesBefore);
  const std::vector<Fault> faults = checkBody(body);
  EXPECT_TRUE(faults.empty()) << describe(faults);
  api_del_entity(body);
}

TEST(TopologySetMethods, TolerancesAreKeptNonNegativeAndRollBack) {
  TVERTEX* vertex = new TVERTEX(new APOINT(VELposition(0, 0, 0)), 1e-4);
  // Made with a tolerance of -1, which is stored as 0. One vertex at both ends and no curve are
  // enough for this test.
  TEDGE* edge = new TEDGE(vertex, vertex, nullptr, FORWARD, kEdgeConvexityUnknown, nullptr, -1.0);
  EXPECT_DOUBLE_EQ(edge->get_tolerance(), 0.0);
  EXPECT_DOUBLE_EQ(vertex->get_tolerance(), 1e-4);
  runFailingBlock([&] {
    vertex->set_tolerance(0.5);
    vertex->set_update(true);
    edge->set_tolerance(0.25);
  });
  // The value from the constructor comes back, not a default, and the update flag set in the same
  // block is undone too.
  EXPECT_DOUBLE_EQ(vertex->get_tolerance(), 1e-4);
  EXPECT_FALSE(vertex->get_update());
  EXPECT_DOUBLE_EQ(edge->get_tolerance(), 0.0);
  // NaN is neither negative nor positive, yet it must end up as 0 like a negative tolerance. This
  // runs outside a failing block, so the change stays.
  vertex->set_tolerance(std::nan(""));
  EXPECT_DOUBLE_EQ(vertex->get_tolerance(), 0.0);
  edge->lose();
  EXPECT_EQ(live_entity_count(), 0);
}

// --- use counts ----------------------------------------------------------------------------

TEST(GeometryUseCounts, SharedGeometryLivesUntilItsLastHolderLetsGo) {
  // Each face made on the plane takes one use, so two faces give 2 and losing one gives 1. The
  // plane dies with its last use, without a lose of its own.
  SURFACE* plane = new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
  FACE* a = new FACE(nullptr, nullptr, plane, FORWARD);
  FACE* b = new FACE(nullptr, nullptr, plane, REVERSED);
  EXPECT_EQ(plane->use_count(), 2);
  a->lose();
  EXPECT_EQ(plane->use_count(), 1);
  EXPECT_NE(live_entity(plane), nullptr);
  // Setting the same surface again takes no second use; replacing it releases the last one.
  b->set_geometry(plane);
  EXPECT_EQ(plane->use_count(), 1);
  SURFACE* other = new SPHERE(VELposition(0, 0, 0), 1.0);
  b->set_geometry(other);
  // live_entity is asked by address and answers null once the plane is gone; the plane itself must
  // not be read any more.
  EXPECT_EQ(live_entity(plane), nullptr);
  EXPECT_EQ(other->use_count(), 1);
  b->lose();
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(GeometryUseCounts, ReplacedGeometryComesBackWithItsUseWhenTheBlockFails) {
  EDGE* edge = TopologyBuilder::edge(TopologyBuilder::vertex(VELposition(0, 0, 0)),
                                     TopologyBuilder::vertex(VELposition(1, 0, 0)), xAxis());
  // Kept so that the test can prove the very same entity returns, and not an equal copy.
  CURVE* curve = edge->geometry();
  runFailingBlock([&] { edge->set_geometry(unitCircle()); });
  EXPECT_EQ(edge->geometry(), curve);
  ASSERT_NE(live_entity(curve), nullptr);
  EXPECT_EQ(curve->use_count(), 1);
  // The circle made inside the block must not outlive it, although the edge held it for a while.
  EXPECT_EQ(live_entity_count("ellipse"), 0);
  edge->lose();
  EXPECT_EQ(live_entity_count(), 0);
}

// --- geometry entities ---------------------------------------------------------------------

TEST(GeometryEntities, MakersCopyTheEquationIntoTheMatchingClass) {
  // The scale is 2, so parameter 1.5 lies 3 along y from (1, 2, 3), at (1, 5, 3).
  const straight line(VELposition(1, 2, 3), VELunit_vector(0, 1, 0), 2.0);
  CURVE* c = make_curve(line);
  ASSERT_TRUE(is_STRAIGHT(c));
  // The entity holds its own equation, so the local line may go out of scope without harm.
  EXPECT_NE(&c->equation(), static_cast<const curve*>(&line));
  EXPECT_LT((c->equation().eval_position(1.5) - VELposition(1, 5, 3)).len(), 1e-15);
  const torus ring(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), 3.0, 1.0);
  SURFACE* s = make_surface(ring);
  EXPECT_TRUE(is_TORUS(s));
  EXPECT_TRUE(s->equation() == ring);
  // trans_curve moves a copy; the original stays.
  CURVE* moved = c->trans_curve(translate_transf(VELvector(10, 0, 0)), true);
  EXPECT_TRUE(is_STRAIGHT(moved));
  // The second argument of trans_curve also reverses the copy: its parameter -1.5 is the old 1.5,
  // and (1, 5, 3) moved by 10 along x is (11, 5, 3).
  EXPECT_LT((moved->equation().eval_position(-1.5) - VELposition(11, 5, 3)).len(), 1e-12);
  EXPECT_LT((c->equation().eval_position(1.5) - VELposition(1, 5, 3)).len(), 1e-15);
  // No topology holds these three, so no last holder will release them and each is lost by hand.
  for (ENTITY* e : {static_cast<ENTITY*>(c), static_cast<ENTITY*>(s), static_cast<ENTITY*>(moved)}) e->lose();
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(GeometryEntities, EquationChangesRollBackWithAFailedBlock) {
  SURFACE* s = new SPHERE(VELposition(0, 0, 0), 2.0);
  PCURVE* p = new PCURVE(pcurve(bs2_curve_make_line(VELpar_pos(0, 0), VELpar_pos(1, 1), 0, 1), 0.0, s->equation()));
  // Covers changes made inside an equation, where the entity and its links stay the same and only
  // the geometry it holds is altered.
  runFailingBlock([&] {
    *s *= scale_transf(3.0);
    p->negate();
  });
  EXPECT_DOUBLE_EQ(static_cast<const sphere&>(s->equation()).radius(), 2.0);
  EXPECT_FALSE(p->equation().reversed());
  s->lose();
  p->lose();
  EXPECT_EQ(live_entity_count(), 0);
}

// --- save and restore ----------------------------------------------------------------------

BODY* tolerantWire() {
  // Mixes a tolerant and a plain vertex on a tolerant edge with a stored range, so the save has to
  // carry tolerances and that range as well as the links.
  TVERTEX* a = new TVERTEX(new APOINT(VELposition(0, 0, 0)), 2e-5);
  VERTEX* b = TopologyBuilder::vertex(VELposition(1, 0, 0));
  const VELinterval range(0, 1);
  TEDGE* edge = new TEDGE(a, b, xAxis(), FORWARD, kEdgeConvexityUnknown, &range, 3e-5);
  EDGE* edges[1] = {edge};
  BODY* body = nullptr;
  // The body takes over the edge, and with it the vertices and the curve; the local array is only
  // used for the call.
  api_make_ewire(1, edges, body);
  return body;
}

struct RoundTripCase {
  const char* name;
  BODY* (*make)();
};

const RoundTripCase kRoundTrips[] = {
    {"UnitBlock", makeUnitBlock},           {"FullCylinder", makeFullCylinder},
    {"ConeWithApexLoop", [] { return makeCone(true); }}, {"Sphere", makeSphere},
    {"Torus", makeTorus},                   {"SplineBand", makeSplineBand},
    {"Acorn", makeAcorn},                   {"BlocksSharingEdge", makeBlocksSharingEdge},
    {"TolerantWire", tolerantWire},
};

// The second save must match the first letter for letter, which shows that the restore lost or
// changed nothing the text records. Soundness and OCCT's measures are tested besides, as a text
// could repeat itself and still describe a bad body.
TEST(TopologySaveRestore, RestoredBodiesAreSoundAndSaveToTheSameText) {
  for (const RoundTripCase& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    BODY* original = c.make();
    const std::string text = modelText(original);
    ASSERT_FALSE(text.empty());
    ENTITY_LIST restored;
    ASSERT_TRUE(restoreModelText(text, restored).ok());
    ASSERT_EQ(restored.count(), 1);
    BODY* copy = static_cast<BODY*>(restored[0]);
    ASSERT_TRUE(is_BODY(copy));
    const std::vector<Fault> faults = checkBody(copy);
    EXPECT_TRUE(faults.empty()) << describe(faults);
    EXPECT_EQ(modelText(copy), text);
    OcctBody before(original);
    OcctBody after(copy);
    EXPECT_TRUE(after.valid());
    // The added 1 keeps the tolerance above zero for bodies without volume, such as the wire.
    EXPECT_NEAR(after.volume(), before.volume(), 1e-9 * (1.0 + std::fabs(before.volume())));
    EXPECT_NEAR(after.area(), before.area(), 1e-9 * (1.0 + before.area()));
    api_del_entity(copy);
    api_del_entity(original);
  }
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(TopologySaveRestore, TolerantCoedgeKeepsItsRangeAndCurve) {
  EDGE* edge = TopologyBuilder::line(TopologyBuilder::vertex(VELposition(0, 0, 0)),
                                     TopologyBuilder::vertex(VELposition(2, 0, 0)));
  TCOEDGE* coedge = new TCOEDGE(edge, REVERSED, nullptr, nullptr);
  // Differs from the range the edge would give, [-2, 0] for a reversed coedge on a line of length
  // 2, so a restore that dropped the stored range would be seen.
  coedge->set_param_range(VELinterval(-1.5, -0.25));
  coedge->set_3D_curve(xAxis());
  const std::string text = modelText(coedge);
  ENTITY_LIST restored;
  ASSERT_TRUE(restoreModelText(text, restored).ok());
  ASSERT_TRUE(is_TCOEDGE(restored[0]));
  TCOEDGE* copy = static_cast<TCOEDGE*>(restored[0]);
  EXPECT_EQ(copy->param_range(), VELinterval(-1.5, -0.25));
  ASSERT_NE(copy->get_3D_curve(), nullptr);
  // The restored coedge must count as a holder of its curve; with a count of 0 the later lose
  // could not balance.
  EXPECT_EQ(copy->get_3D_curve()->use_count(), 1);
  EXPECT_EQ(copy->sense(), REVERSED);
  // Only the coedge was passed to the save, yet its edge comes back with it and points to the
  // restored coedge, not to the original.
  EXPECT_EQ(copy->edge()->coedge(), copy);
  EXPECT_EQ(modelText(copy), text);
  copy->lose();
  coedge->lose();
  EXPECT_EQ(live_entity_count(), 0);
}

struct EquationCase {
  const char* name;
  ENTITY* (*make)();
};

bs3_curve wavyCurve() {
  const VELposition pts[5] = {VELposition(0, 0, 0), VELposition(1, 2, 0), VELposition(2, -1, 1), VELposition(3, 1, 0),
                              VELposition(4, 0, 2)};
  return bs3_curve_interp(5, pts, VELvector(), VELvector(), 0.0);
}

// The makers set what a plain default would hide: limits, scales, parameter offsets, negative
// radii, reversed directions and chosen pole or seam directions. A field dropped by save or
// restore then shows as a shifted point, normal or range.
const EquationCase kEquations[] = {
    {"LimitedLine",
     [] {
       // The limits [-1, 2] hold all the parameters sampled below.
       straight line(VELposition(1, 2, 3), VELunit_vector(1, 1, 0), 3.0);
       line.limit(VELinterval(-1.0, 2.0));
       return static_cast<ENTITY*>(make_curve(line));
     }},
    {"OffsetEllipse",
     [] {
       return static_cast<ENTITY*>(
           new ELLIPSE(VELposition(1, 0, 0), VELunit_vector(0, 1, 1), VELvector(2, 0, 0), 0.5, 0.7));
     }},
    {"Degenerate",
     [] { return static_cast<ENTITY*>(make_curve(degenerate_curve(VELposition(4, 5, 6), VELinterval(-2.0, 3.0)))); }},
    {"ReversedIntcurveOnSurfaces",
     [] {
       const plane below(VELposition(0, 0, -1), VELunit_vector(0, 0, 1));
       const sphere round(VELposition(0, 0, 0), 5.0);
       intcurve ic(wavyCurve(), 1e-4, &below, &round, bs2_curve_make_line(VELpar_pos(0, 0), VELpar_pos(4, 1), 0, 1));
       // Negated after its surfaces and its parameter curve are in place, so the reversal has to
       // be saved along with them.
       ic.negate();
       return static_cast<ENTITY*>(make_curve(ic));
     }},
    {"SkewPlane",
     [] {
       return static_cast<ENTITY*>(
           make_surface(plane(VELposition(1, 1, 1), VELunit_vector(1, 0, 1), VELvector(0, 3, 0), 1)));
     }},
    {"EllipticReversedCone",
     [] {
       cone c(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 0.5, 0.3, -0.8, 1.5);
       c.set_reverse_u(1);
       c.limit_u(VELinterval(-1.0, 1.0));
       return static_cast<ENTITY*>(make_surface(c));
     }},
    {"InsideOutSphere",
     [] {
       sphere sp(VELposition(1, 2, 3), -2.0);
       sp.set_pole_dir(VELunit_vector(1, 0, 0));
       sp.set_uv_oridir(VELunit_vector(0, 1, 1));
       sp.set_reverse_v(1);
       return static_cast<ENTITY*>(make_surface(sp));
     }},
    {"InsideOutTorus",
     [] {
       torus t(VELposition(0, 1, 0), VELunit_vector(0, 1, 0), 4.0, -1.5);
       t.set_uv_oridir(VELunit_vector(0, 0, 1));
       return static_cast<ENTITY*>(make_surface(t));
     }},
    {"LimitedReversedSpline",
     [] {
       BODY* band = makeSplineBand();
       // A copy again, since the surface it is read from is deleted with the band on the next
       // line.
       spline sp(static_cast<const spline&>(band->lump()->shell()->face()->geometry()->equation()));
       api_del_entity(band);
       sp.negate();
       sp.limit(VELpar_box(VELinterval(0.5, 2.0), VELinterval(0.25, 0.75)));
       return static_cast<ENTITY*>(make_surface(sp));
     }},
};

TEST(GeometrySaveRestore, EveryEquationKindComesBackEvaluatingTheSame) {
  const int entitiesBefore = live_entity_count();
  for (const EquationCase& c : kEquations) {
    SCOPED_TRACE(c.name);
    ENTITY* original = c.make();
    const std::string text = modelText(original);
    ENTITY_LIST restored;
    ASSERT_TRUE(restoreModelText(text, restored).ok());
    ENTITY* copy = restored[0];
    EXPECT_EQ(copy->identity(0), original->identity(0));
    // (Directions are normalised again when read, so the text may differ in the last digit.)
    if (is_CURVE(original)) {
      const curve& a = static_cast<CURVE*>(original)->equation();
      const curve& b = static_cast<CURVE*>(copy)->equation();
      // Ranges are compared exactly, while points get a small tolerance because of the
      // renormalised directions.
      EXPECT_EQ(b.param_range(), a.param_range());
      for (double t : {-0.9, -0.3, 0.0, 0.45, 0.8}) {
        EXPECT_LT((a.eval_position(t) - b.eval_position(t)).len(), 1e-12) << t;
      }
    } else {
      const surface& a = static_cast<SURFACE*>(original)->equation();
      const surface& b = static_cast<SURFACE*>(copy)->equation();
      // A patch of equal shape with its parameters turned round would pass a comparison of shapes,
      // so the handedness is asked for by itself.
      EXPECT_EQ(b.left_handed_uv(), a.left_handed_uv());
      EXPECT_EQ(b.param_range_u(), a.param_range_u());
      for (const VELpar_pos& uv : {VELpar_pos(0.6, 0.3), VELpar_pos(-0.4, 0.5), VELpar_pos(1.1, 0.7)}) {
        EXPECT_LT((a.eval_position(uv) - b.eval_position(uv)).len(), 1e-12);
        // Unit normals are compared as plain vectors; opposite ones would differ by a length of 2.
        EXPECT_LT((VELvector(a.eval_normal(uv)) - VELvector(b.eval_normal(uv))).len(), 1e-12);
      }
    }
    copy->lose();
    original->lose();
  }
  EXPECT_EQ(live_entity_count(), entitiesBefore);
}

// Replaces the first occurrence of what after the first line starting with record.
std::string corrupt(std::string text, const std::string& record, const std::string& what, const std::string& by) {
  // The newline in front keeps the match to the start of a line, so "edge" is not found inside
  // "coedge". An empty string tells that the record or the text to replace was not there, and the
  // caller asserts against it.
  const std::size_t line = text.find("\n" + record);
  const std::size_t at = text.find(what, line);
  if (line == std::string::npos || at == std::string::npos) return std::string();
  return text.replace(at, what.size(), by);
}

TEST(TopologySaveRestore, CorruptRecordsFailTheRestoreAndLeaveNothingBehind) {
  BODY* body = makeFullCylinder();
  const std::string text = modelText(body);
  // Each case but the last breaks one token and keeps the rest readable. The misspelt curve kind
  // still has seven letters, so its length prefix s7 stays right and only the name is unknown.
  struct Corruption {
    const char* name;
    std::string text;
  };
  // The body record is "body $-1 $1 ...": its lump reference made to name the body itself.
  const Corruption cases[] = {
      {"LumpReferenceToABody", corrupt(text, "body", "$1", "$0")},
      {"UnknownCurveKind", corrupt(text, "ellipse-curve", "s7:ellipse", "s7:elliqse")},
      {"SenseOutOfRange", corrupt(text, "coedge", " i0 ", " i7 ")},
      {"FaceSidesOutOfRange", corrupt(text, "face", " i0 i0 i0", " i0 i5 i0")},
      {"Truncated", text.substr(0, text.size() / 2)},
  };
  const int entitiesBefore = live_entity_count();
  for (const Corruption& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.text.empty());
    ENTITY_LIST restored;
    EXPECT_FALSE(restoreModelText(c.text, restored).ok());
    // A failed restore must not hand out the part it had already read, nor leave it alive.
    EXPECT_EQ(restored.count(), 0);
    EXPECT_EQ(live_entity_count(), entitiesBefore);
  }
  api_del_entity(body);
}

// A saved model as records of tokens, to break one link at a time. Record r is line r + 1.
struct SavedRecords {
  std::string header;
  std::vector<std::vector<std::string>> records;

  // Keeps the first line as the header, then splits each line at single spaces until END. The line
  // "body $-1 $1" becomes the tokens body, $-1 and $1, so the type is token 0 and the fields count
  // from 1.
  explicit SavedRecords(const std::string& text) {
    std::size_t start = text.find('\n') + 1;
    header = text.substr(0, start);
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = text.substr(start, end - start);
      if (line == "END") break;
      std::vector<std::string> tokens;
      for (std::size_t p = 0, q; p < line.size(); p = q + 1) {
        q = line.find(' ', p);
        if (q == std::string::npos) q = line.size();
        tokens.push_back(line.substr(p, q - p));
      }
      records.push_back(tokens);
    }
  }
  // Undoes the constructor: joined with single spaces and closed by END, untouched records give a
  // text that restores again.
  std::string text() const {
    std::string out = header;
    for (const auto& tokens : records) {
      for (std::size_t i = 0; i < tokens.size(); ++i) out += (i == 0 ? "" : " ") + tokens[i];
      out += "\n";
    }
    return out + "END\n";
  }
  // The index of the n-th record whose chain starts with type.
  int find(const std::string& type, int n = 0) const {
    // n goes down only on a record that matches, because the comparison comes first in the
    // condition. The comparison is with the start of the token, so "edge" does not match a coedge.
    for (std::size_t r = 0; r < records.size(); ++r) {
      if (records[r][0].compare(0, type.size(), type) == 0 && n-- == 0) return static_cast<int>(r);
    }
    return -1;
  }
  // Drops the leading $ and reads the number, a record index or -1 for null. On a face, field 3 is
  // its loop and field 4 its shell.
  int ref(int r, int field) const { return std::stoi(records[static_cast<std::size_t>(r)][static_cast<std::size_t>(field)].substr(1)); }
  void set(int r, int field, int to) { records[static_cast<std::size_t>(r)][static_cast<std::size_t>(field)] = "$" + std::to_string(to); }
};

// Fields of the records used below: lump (attrib, next, shell, body), shell (attrib, next, face,
// wire, lump), face (attrib, next, loop, shell, surface), loop (attrib, start, next, face),
// coedge (attrib, next, previous, partner, edge, sense, owner, pcurve), vertex (attrib, point,
// count, edges), attribute (attrib, owner, next). Each break keeps every record reached.
TEST(TopologySaveRestore, LinksNoModelHasFailTheRestore) {
  BODY* block = makeUnitBlock();
  // One attribute on the body and one on a face, so that the face's first field names a record
  // whose owner link can be broken.
  api_add_generic_named_attribute(block, "ATTRIB_XTORV_NAME", "block");
  api_add_generic_named_attribute(firstFace(block), "ATTRIB_XTORV_NAME", "face");
  const SavedRecords one(modelText(block));
  BODY* twoLumps = makeTwoLumpBlocks();
  const SavedRecords two(modelText(twoLumps));
  // The model is held by reference and broken only in a copy; error is the exact failure expected.
  struct Case {
    const char* name;
    const SavedRecords& model;
    std::function<void(SavedRecords&)> corrupt;
    veltorv::SaveError error;
  };
  // The record of the coedge that the first loop starts at, from which the coedge cases reach
  // their neighbours.
  const auto start = [](const SavedRecords& m) { return m.ref(m.find("loop"), 2); };
  // Most cases expect BadLink. The last one removes the lump link from record 0, the body, and
  // expects UnreachedRecord.
  const Case cases[] = {
      {"FaceNamingNoShell", one, [](SavedRecords& m) { m.set(m.find("face"), 4, -1); }, veltorv::SaveError::BadLink},
      {"AttributeNamingNoOwner", one, [](SavedRecords& m) { m.set(m.ref(m.find("face"), 1), 2, -1); },
       veltorv::SaveError::BadLink},
      {"TwoEdgesShareOnePartnerRing", one,
       [&](SavedRecords& m) {
         // Take c, the next coedge n on another edge, and their partners p and q. The rings c, p
         // and n, q become the single ring c, p, n, q, which still closes but mixes two edges.
         const int c = start(m);
         const int n = m.ref(c, 2);
         const int p = m.ref(c, 4);
         const int q = m.ref(n, 4);
         m.set(p, 4, n);
         m.set(q, 4, c);
       },
       veltorv::SaveError::BadLink},
      {"LumpLinkedToItself", one, [](SavedRecords& m) { m.set(m.find("lump"), 2, m.find("lump")); }, veltorv::SaveError::BadLink},
      {"FaceLinkedToItself", one, [](SavedRecords& m) { m.set(m.find("face"), 2, m.find("face")); }, veltorv::SaveError::BadLink},
      {"FaceInTwoShellsChains", two,
       [](SavedRecords& m) {
         // The second shell's last face goes on into the first shell's faces.
         int face = m.ref(m.find("shell", 1), 3);
         while (m.ref(face, 2) >= 0) face = m.ref(face, 2);
         // The two chains of faces now run together: faces of the first shell are reached from
         // both shells, though each names only one of them.
         m.set(face, 2, m.ref(m.find("shell", 0), 3));
       },
       veltorv::SaveError::BadLink},
      {"CoedgeRingRunsIntoACircle", one,
       [&](SavedRecords& m) {
         const int next = m.ref(start(m), 2);
         // The ring now goes from the start to its next coedge and stays there, so a walk that
         // waits to meet the start again would not end.
         m.set(next, 2, next);
       },
       veltorv::SaveError::BadLink},
      {"PreviousLinkOutOfTheRing", one, [&](SavedRecords& m) { m.set(start(m), 3, start(m)); }, veltorv::SaveError::BadLink},
      {"PartnerOfAnotherEdge", one, [&](SavedRecords& m) { m.set(start(m), 4, m.ref(start(m), 2)); }, veltorv::SaveError::BadLink},
      {"CoedgeLeftOutOfItsEdgesRing", one, [&](SavedRecords& m) { m.set(start(m), 4, start(m)); }, veltorv::SaveError::BadLink},
      {"VertexListsAnEdgeNotAtIt", one,
       [](SavedRecords& m) {
         const int v = m.find("vertex");
         for (int e = 0; m.find("edge", e) >= 0; ++e) {
           const int edge = m.find("edge", e);
           // Looks for the first edge with neither its start nor its end at the vertex, and enters
           // it as the vertex's edge. Returning there keeps it to one broken link.
           if (m.ref(edge, 2) != v && m.ref(edge, 3) != v) {
             m.set(v, 4, edge);
             return;
           }
         }
       },
       veltorv::SaveError::BadLink},
      {"AttributeNamingAnotherOwner", one, [](SavedRecords& m) { m.set(m.ref(m.find("face"), 1), 2, 0); },
       veltorv::SaveError::BadLink},
      {"BodyLeavesItsLump", one, [](SavedRecords& m) { m.set(0, 2, -1); }, veltorv::SaveError::UnreachedRecord},
  };
  const int entitiesBefore = live_entity_count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because the same two models serve the other cases and are restored unbroken at the
    // end.
    SavedRecords broken = c.model;
    c.corrupt(broken);
    // Makes sure that the case did change something; otherwise an unbroken model would be expected
    // to fail.
    ASSERT_NE(broken.text(), c.model.text());
    ENTITY_LIST restored;
    const outcome result = restoreModelText(broken.text(), restored);
    EXPECT_EQ(result.error_number(), veltorv::error_number(c.error));
    EXPECT_EQ(restored.count(), 0);
    api_del_entity_list(restored);
    EXPECT_EQ(live_entity_count(), entitiesBefore);
  }
  // Unbroken, both come back whole.
  for (const SavedRecords* m : {&one, &two}) {
    ENTITY_LIST restored;
    ASSERT_TRUE(restoreModelText(m->text(), restored).ok());
    api_del_entity_list(restored);
    EXPECT_EQ(live_entity_count(), entitiesBefore);
  }
  api_del_entity(block);
  api_del_entity(twoLumps);
}

// A body saved alone while a group holds it: the group comes back after it in the restored list,
// so that deleting the list releases both.
TEST(TopologySaveRestore, EntitiesOnlyReferredToComeBackAfterTheSavedOnes) {
  BODY* body = makeUnitBlock();
  VELGROUP* group = new VELGROUP();
  // The group now holds the body, so the saved text of the body alone also leads to the group.
  ASSERT_TRUE(api_ct_add_to_group(body, group).ok());
  const std::string text = modelText(body);
  api_del_entity(body);
  api_del_entity(group);
  // Both originals must be gone before the restore, so that the count at the end speaks for the
  // restored pair alone.
  ASSERT_EQ(live_entity_count(), 0);
  ENTITY_LIST restored;
  ASSERT_TRUE(restoreModelText(text, restored).ok());
  ASSERT_EQ(restored.count(), 2);
  EXPECT_TRUE(is_BODY(restored[0]));
  EXPECT_TRUE(is_VELGROUP(restored[1]));
  // The membership survives too: the restored group counts the restored body as its member.
  EXPECT_EQ(static_cast<VELGROUP*>(restored[1])->member_count(), 1);
  api_del_entity_list(restored);
  EXPECT_EQ(live_entity_count(), 0);
}

// --- losing topology -----------------------------------------------------------------------

TEST(TopologyLose, LosingABodyLeavesNoEntityBehind) {
  // The bodies differ in what they share: closed rims, a seam, an edge between blocks, wires
  // without faces and a second lump.
  for (BODY* (*make)() : {makeUnitBlock, makeFullCylinder, makeSplineBand, makeBlocksSharingEdge, makeAcorn,
                          makeTriangleWire, makeTwoLumpBlocks}) {
    BODY* body = make();
    // Moved first, so that whatever the transformation adds to the body has to go with it.
    api_apply_transf(body, translate_transf(VELvector(1, 0, 0)));
    EXPECT_GT(live_entity_count(), 0);
    EXPECT_TRUE(api_del_entity(body).ok());
    EXPECT_EQ(live_entity_count(), 0);
  }
}

TEST(TopologyLose, LosingAFaceTakesItsLoopsAndCoedgesButKeepsSharedEdges) {
  BODY* body = makeUnitBlock();
  FACE* face = firstFace(body);
  // Read before the delete, since the first face cannot be asked for its next one afterwards.
  FACE* second = face->next();
  ASSERT_TRUE(api_del_entity(face).ok());
  EXPECT_EQ(body->lump()->shell()->face(), second);
  EXPECT_EQ(live_entity_count("face"), 5);
  EXPECT_EQ(live_entity_count("loop"), 5);
  // Six faces with four coedges each make 24, less the four of the lost face. All 12 edges stay,
  // because each edge of that face still has a coedge on a neighbour.
  EXPECT_EQ(live_entity_count("coedge"), 20);
  EXPECT_EQ(live_entity_count("edge"), 12);
  EXPECT_EQ(live_entity_count("plane-surface") + live_entity_count("plane"), 5);
  // The block is open now, and otherwise sound.
  const std::vector<Fault> faults = checkBody(body);
  EXPECT_TRUE(hasFault(faults, BodyFault::OpenSolid));
  // Each remaining fault has to be of this one kind, so a dangling link left by the removal would
  // not hide behind the expected opening.
  for (const Fault& f : faults) EXPECT_EQ(f.kind, BodyFault::OpenSolid) << describe({f});
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(TopologyLose, LosingALumpOfTwoLeavesTheOtherWhole) {
  BODY* body = makeTwoLumpBlocks();
  // Fetched while the first lump still exists; afterwards it must have moved up to be the body's
  // first lump and the end of the chain.
  LUMP* second = body->lump()->next();
  ASSERT_TRUE(api_del_entity(body->lump()).ok());
  EXPECT_EQ(body->lump(), second);
  EXPECT_EQ(second->next(), nullptr);
  // Only the eight corners of the remaining block are left.
  EXPECT_EQ(live_entity_count("vertex"), 8);
  EXPECT_TRUE(checkBody(body).empty()) << describe(checkBody(body));
  EXPECT_EQ(is_closed_solid_body(body), 1);
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(TopologyLose, ABodyLostInAFailedBlockComesBackAsItWas) {
  BODY* body = makeBlocksSharingEdge();
  const std::string before = modelText(body);
  const int entitiesBefore = live_entity_count();
  const outcome failed = runFailingBlock([&] {
    // check_outcome raises the error if the delete fails. The expectation after it confirms that
    // the body was really gone inside the block, so what is tested below is a return and not a
    // delete that did nothing.
    check_outcome(api_del_entity(body));
    EXPECT_EQ(live_entity(body), nullptr);
  });
  EXPECT_FALSE(failed.ok());
  // The body is alive again at the same address, so pointers taken before the block can be used
  // after it.
  ASSERT_NE(live_entity(body), nullptr);
  EXPECT_EQ(live_entity_count(), entitiesBefore);
  EXPECT_EQ(modelText(body), before);
  EXPECT_TRUE(checkBody(body).empty());
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

}  // namespace
