// The test kit's judges must see faults: one field of a sound fixture is corrupted at a time, and
// the body checker (and, for geometric faults, OCCT's checker) must report it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/cone.h"
#include "veltorv/curve.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"
#include "veltorv/entity_registry.h"

namespace {

using namespace xtorv::test;

FACE* firstFace(BODY* b) { return b->lump()->shell()->face(); }
COEDGE* firstCoedge(BODY* b) { return firstFace(b)->loop()->start(); }

struct Corruption {
  const char* name;
  std::function<void(BODY*)> corrupt;
  BodyFault expected;
  bool occtSeesIt;
};

const Corruption kCorruptions[] = {
    {"NextBroken", [](BODY* b) { firstCoedge(b)->set_next(nullptr); }, BodyFault::LoopNotClosed, true},
    {"PreviousWrong", [](BODY* b) { firstCoedge(b)->set_previous(firstCoedge(b)); }, BodyFault::LinkMismatch, false},
    {"PartnerDropped", [](BODY* b) { firstCoedge(b)->set_partner(nullptr); }, BodyFault::PartnerRing, false},
    // Open at the coedge the edge does not start its ring from: every coedge is still in the ring.
    {"PartnerRingOpenAtItsSecondCoedge", [](BODY* b) { firstCoedge(b)->edge()->coedge()->partner()->set_partner(nullptr); },
     BodyFault::PartnerRing, false},
    {"SenseFlipped", [](BODY* b) { firstCoedge(b)->set_sense(reversed_sense(firstCoedge(b)->sense())); },
     BodyFault::CoedgeEndsApart, true},
    {"VertexForgetsItsEdges", [](BODY* b) { firstCoedge(b)->start()->set_edge(nullptr); }, BodyFault::VertexEdgeList,
     false},
    {"PcurveShifted",
     [](BODY* b) { firstCoedge(b)->geometry()->equation_for_update().set_offset(VELpar_vec(0.01, 0.0)); },
     BodyFault::PcurveOffCurve, true},
    {"RangeCutShort",
     [](BODY* b) {
       const VELinterval half(0.0, 0.5);
       firstCoedge(b)->edge()->set_param_range(&half);
     },
     BodyFault::EdgeEndsOffVertices, true},
    {"VertexMoved",
     [](BODY* b) { firstCoedge(b)->start()->geometry()->set_coords(VELposition(0.0, 0.0, 0.001)); },
     BodyFault::VertexOffCurve, true},
    {"SurfaceRemoved", [](BODY* b) { firstFace(b)->set_geometry(nullptr); }, BodyFault::FaceWithoutSurface, true},
    {"LoopForgetsItsFace", [](BODY* b) { firstFace(b)->loop()->set_face(nullptr); }, BodyFault::BackPointer, false},
    {"UseCountTooLow", [](BODY* b) { firstFace(b)->geometry()->set_use_count(0); }, BodyFault::UseCount, false},
    {"FaceChainInACircle",
     [](BODY* b) {
       FACE* last = firstFace(b);
       while (last->next() != nullptr) last = last->next();
       last->set_next(firstFace(b));
     },
     BodyFault::BrokenChain, false},
    {"PcurveMissing", [](BODY* b) { firstCoedge(b)->set_geometry(nullptr); }, BodyFault::MissingPcurve, true},
};

TEST(BodyChecker, EachCorruptedFieldIsReportedForWhatItBroke) {
  for (const Corruption& c : kCorruptions) {
    SCOPED_TRACE(c.name);
    BODY* body = makeUnitBlock();
    ASSERT_TRUE(checkBody(body).empty());
    c.corrupt(body);
    const std::vector<Fault> faults = checkBody(body);
    EXPECT_TRUE(hasFault(faults, c.expected)) << describe(faults);
    if (c.occtSeesIt) {
      OcctBody shape(body);
      EXPECT_FALSE(shape.converted() && shape.valid()) << "OCCT took the corrupted body";
    }
    // Losing a corrupted body must neither crash nor leave its parts behind.
    api_del_entity(body);
    EXPECT_EQ(live_entity_count(), 0);
  }
}

// Wires link their coedges round vertices: an open end may link to the coedge itself, and a
// link to a coedge that does not meet the vertex is a fault.
TEST(BodyChecker, WireCoedgesMustMeetAtTheVertexTheyLinkRound) {
  BODY* body = makeTriangleWire();
  WIRE* wire = body->wire() != nullptr ? body->wire() : body->lump()->shell()->wire();
  COEDGE* first = wire->coedge();
  ASSERT_TRUE(checkBody(body).empty()) << describe(checkBody(body));
  COEDGE* second = first->next();
  COEDGE* third = second->next();
  // Open at the first coedge's start: it is its own previous, and the third one its own next.
  first->set_previous(first);
  third->set_next(third);
  EXPECT_TRUE(checkBody(body).empty()) << describe(checkBody(body));
  // The third coedge does not meet the first one's end.
  first->set_next(third);
  EXPECT_TRUE(hasFault(checkBody(body), BodyFault::CoedgeEndsApart)) << describe(checkBody(body));
  first->set_next(second);
  third->set_next(first);
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

// The vertex of the block at the origin.
VERTEX* originVertex(BODY* b) {
  ENTITY_LIST vertices;
  api_get_vertices(b, vertices);
  for (int i = 0; i < vertices.count(); ++i) {
    VERTEX* v = static_cast<VERTEX*>(vertices[i]);
    if ((v->position() - VELposition(0, 0, 0)).len() == 0.0) return v;
  }
  return nullptr;
}

// Moves the vertex at the origin down by gap: off the two edges along x and y, and away from the
// ends of all three edges' curves.
void lowerOriginVertex(BODY* b, double gap) { originVertex(b)->geometry()->set_coords(VELposition(0, 0, -gap)); }

// Shifts the first coedge's parameter curve so that its image leaves the edge by gap (the face's
// plane is parameterised along the edges at constant speed).
void shiftFirstPcurve(BODY* b, double gap) {
  COEDGE* c = firstCoedge(b);
  const surface& sf = firstFace(b)->geometry()->equation();
  const double speed = (sf.eval_position(VELpar_pos(1, 0)) - sf.eval_position(VELpar_pos(0, 0))).len();
  c->geometry()->equation_for_update().set_offset(VELpar_vec(gap / speed, 0.0));
}

// Stores a range for the first coedge's edge that runs on past its end vertex by gap.
void lengthenFirstEdge(BODY* b, double gap) {
  EDGE* e = firstCoedge(b)->edge();
  const VELinterval range = e->param_range();
  const double speed = (e->end_pos() - e->start_pos()).len() / range.length();
  const VELinterval longer(range.start_pt(), range.end_pt() + gap / speed);
  e->set_param_range(&longer);
}

// Cuts the first coedge's parameter curve short of its coedge's end by gap along the edge (the
// straight parameter curve is extrapolated beyond its end exactly, so its image still follows).
void shortenFirstPcurve(BODY* b, double gap) {
  COEDGE* c = firstCoedge(b);
  pcurve& p = c->geometry()->equation_for_update();
  const VELinterval range = p.param_range();
  const double speed = (c->end_pos() - c->start_pos()).len() / range.length();
  ASSERT_TRUE(p.trim(VELinterval(range.start_pt(), range.end_pt() - gap / speed)));
}

struct ToleranceEdge {
  const char* name;
  double tolerance;                             // what the checker must allow
  std::function<void(BODY*, double)> prepare;   // given the tolerance
  std::function<void(BODY*, double)> break_;    // given the gap
  std::set<BodyFault> outside;                  // the verdict just past the tolerance
};

TEST(BodyChecker, EachToleranceHoldsUpToItsEdgeAndNoFurther) {
  const ToleranceEdge cases[] = {
      {"VertexOffItsEdges", VELresabs, [](BODY*, double) {}, lowerOriginVertex,
       {BodyFault::VertexOffCurve, BodyFault::EdgeEndsOffVertices}},
      {"TolerantVertexOffItsEdges", 1000 * VELresabs,
       [](BODY* b, double tol) {
         TVERTEX* tolerant = nullptr;
         ASSERT_TRUE(api_replace_vertex_with_tvertex(originVertex(b), tolerant).ok());
         tolerant->set_tolerance(tol);
       },
       lowerOriginVertex, {BodyFault::VertexOffCurve, BodyFault::EdgeEndsOffVertices}},
      // The coedges' parameter curves stop at the vertex: they fall short of the longer range too.
      {"EdgeRangePastItsVertex", VELresabs, [](BODY*, double) {}, lengthenFirstEdge,
       {BodyFault::EdgeEndsOffVertices, BodyFault::PcurveShort}},
      {"PcurveAwayFromItsEdge", VELresfit, [](BODY*, double) {}, shiftFirstPcurve, {BodyFault::PcurveOffCurve}},
      {"PcurveShortOfItsCoedge", VELresabs, [](BODY*, double) {}, shortenFirstPcurve, {BodyFault::PcurveShort}},
      {"PcurveAwayFromItsTolerantEdge", 2 * VELresfit,
       [](BODY* b, double tol) {
         TEDGE* tolerant = nullptr;
         ASSERT_TRUE(api_replace_edge_with_tedge(firstCoedge(b)->edge(), tolerant).ok());
         tolerant->set_tolerance(tol);
       },
       shiftFirstPcurve, {BodyFault::PcurveOffCurve}},
  };
  for (const ToleranceEdge& c : cases) {
    for (const double factor : {0.9, 1.1}) {
      SCOPED_TRACE(std::string(c.name) + (factor < 1.0 ? " just inside" : " just outside"));
      BODY* body = makeUnitBlock();
      c.prepare(body, c.tolerance);
      ASSERT_TRUE(checkBody(body).empty()) << describe(checkBody(body));
      c.break_(body, factor * c.tolerance);
      const std::vector<Fault> faults = checkBody(body);
      std::set<BodyFault> kinds;
      for (const Fault& f : faults) kinds.insert(f.kind);
      EXPECT_EQ(kinds, factor < 1.0 ? std::set<BodyFault>() : c.outside) << describe(faults);
      api_del_entity(body);
      EXPECT_EQ(live_entity_count(), 0);
    }
  }
}

// On a closed surface a parameter curve a period away from its coedge's range still has its image
// on the edge, evaluated beyond its ends, but its loop no longer joins up in (u, v): OCCT turns
// the face down, and the checker must see it too.
TEST(BodyChecker, AParameterCurveAPeriodAwayFromItsCoedgeIsReported) {
  constexpr double kPi = 3.14159265358979323846;
  BODY* body = makeFullCylinder();
  ASSERT_TRUE(checkBody(body).empty()) << describe(checkBody(body));
  // The side face's first coedge: its bottom circle.
  COEDGE* circle = firstCoedge(body);
  ASSERT_TRUE(circle->edge()->closed());
  pcurve& p = circle->geometry()->equation_for_update();
  const VELinterval range = p.param_range();
  p.reparam(range.start_pt() - 2 * kPi, range.end_pt() - 2 * kPi);
  const std::vector<Fault> faults = checkBody(body);
  std::set<BodyFault> kinds;
  for (const Fault& f : faults) kinds.insert(f.kind);
  // Short of its own range, and a period off its neighbours' ends on both sides.
  EXPECT_EQ(kinds, (std::set<BodyFault>{BodyFault::PcurveShort, BodyFault::LoopTornInParameters})) << describe(faults);
  {
    OcctBody shape(body);
    EXPECT_FALSE(shape.converted() && shape.valid()) << "OCCT took the face";
  }
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

// The cylinder's seam with both of its sides on one line in (u, v): every image still lies on
// its edge, but the loop wraps round twice in v and no longer bounds the band.
TEST(BodyChecker, ASeamWithBothSidesOnOneLineIsReported) {
  constexpr double kPi = 3.14159265358979323846;
  BODY* body = makeFullCylinder();
  ASSERT_TRUE(checkBody(body).empty()) << describe(checkBody(body));
  // The side face's loop: bottom circle, seam up at v = pi, top circle, seam down at v = -pi.
  COEDGE* down = firstCoedge(body)->next()->next()->next();
  ASSERT_EQ(down->edge(), firstCoedge(body)->next()->edge());
  down->geometry()->equation_for_update().set_offset(VELpar_vec(0.0, 2 * kPi));
  const std::vector<Fault> faults = checkBody(body);
  std::set<BodyFault> kinds;
  for (const Fault& f : faults) kinds.insert(f.kind);
  EXPECT_EQ(kinds, std::set<BodyFault>{BodyFault::LoopTornInParameters}) << describe(faults);
  {
    OcctBody shape(body);
    EXPECT_FALSE(shape.converted() && shape.valid()) << "OCCT took the face";
  }
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

// The bridge gives OCCT's edges and vertices ten times the kernel's resolution: room for fitted
// parameter curves, and small enough that any real gap shows.
constexpr double kBridgeTolerance = 10 * VELresabs;

TEST(OcctBody, GapsAreAcceptedUpToTheBridgeToleranceAndNoFurther) {
  struct Case {
    const char* name;
    std::function<void(BODY*, double)> break_;
  };
  const Case cases[] = {
      {"VertexOffItsEdges", lowerOriginVertex},
      {"PcurveAwayFromItsEdge", shiftFirstPcurve},
  };
  for (const Case& c : cases) {
    for (const double factor : {0.9, 1.1}) {
      SCOPED_TRACE(std::string(c.name) + (factor < 1.0 ? " just inside" : " just outside"));
      BODY* body = makeUnitBlock();
      c.break_(body, factor * kBridgeTolerance);
      {
        OcctBody shape(body);
        ASSERT_TRUE(shape.converted()) << shape.error();
        std::string report;
        EXPECT_EQ(shape.valid(&report), factor < 1.0) << report;
      }
      api_del_entity(body);
    }
  }
}

TEST(OcctBody, ClosedShellOfDoubleSidedFacesIsASheetNotASolid) {
  for (const bool doubleSided : {false, true}) {
    SCOPED_TRACE(doubleSided ? "double-sided" : "single-sided");
    BODY* body = makeUnitBlock();
    if (doubleSided) {
      for (FACE* f = firstFace(body); f != nullptr; f = f->next()) f->set_sides(DOUBLE_SIDED);
    }
    {
      OcctBody shape(body);
      ASSERT_TRUE(shape.converted()) << shape.error();
      EXPECT_TRUE(shape.valid());
      EXPECT_EQ(shape.faceCount(), 6);
      EXPECT_EQ(shape.solidCount(), doubleSided ? 0 : 1);
      EXPECT_NEAR(shape.volume(), doubleSided ? 0.0 : 1.0, 1e-9);
      EXPECT_NEAR(shape.area(), 6.0, 1e-9);
    }
    api_del_entity(body);
  }
}

// The cone of the fixtures (base radius 1, apex at (0, 0, 2)) with its side bounded by one loop:
// the base circle, the seam up to the apex, the apex's edge without curve and the seam down, as a
// cut of the side along its seam leaves it.
BODY* makeConeWithApexInSeamLoop() {
  constexpr double kPi = 3.14159265358979323846;
  const double slant = std::sqrt(5.0);
  CONE* side = new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0,
                             -1.0 / slant, 2.0 / slant, 1.0));
  const cone& eq = side->def();
  VERTEX* baseVertex = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0.0, kPi)));
  VERTEX* apexVertex = TopologyBuilder::vertex(eq.get_apex());
  const VELinterval turn(-kPi, kPi);
  std::unique_ptr<curve> baseCircle(eq.v_param_line(0.0));
  EDGE* base = TopologyBuilder::edge(baseVertex, baseVertex, make_curve(*baseCircle), FORWARD, &turn);
  EDGE* seam = TopologyBuilder::line(baseVertex, apexVertex);
  EDGE* apex = TopologyBuilder::curveless(apexVertex, turn);
  FACE* sideFace = TopologyBuilder::face(side, FORWARD,
                                         {{{base, FORWARD, VELpar_pos(0.0, -kPi)},
                                           {seam, FORWARD, VELpar_pos(0.0, kPi)},
                                           {apex, FORWARD, VELpar_pos(slant, kPi), VELpar_pos(slant, -kPi)},
                                           {seam, REVERSED, VELpar_pos(slant, -kPi)}}});
  FACE* bottom = TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, -1)), FORWARD,
                                       {{{base, REVERSED}}});
  return TopologyBuilder::body({sideFace, bottom});
}

// An apex's edge without curve is used once, whether it is a loop of its own or sits in the loop
// with the seam; OCCT takes both cones, and the checker must too.
TEST(BodyChecker, AnApexEdgeUsedOnceClosesTheSolidWhereverItsLoopHoldsIt) {
  constexpr double kPi = 3.14159265358979323846;
  struct Case {
    const char* name;
    BODY* (*make)();
  };
  const Case cases[] = {{"apex loop of its own", [] { return makeCone(true); }},
                        {"apex edge between the seam's uses", makeConeWithApexInSeamLoop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    const std::vector<Fault> faults = checkBody(body);
    EXPECT_TRUE(faults.empty()) << describe(faults);
    OcctBody shape(body);
    std::string report;
    EXPECT_TRUE(shape.valid(&report)) << report << shape.error();
    EXPECT_NEAR(shape.volume(), 2.0 * kPi / 3.0, 1e-6);
    api_del_entity(body);
  }
}

// The side face left out of its shell leaves the circles it shares used once.
TEST(BodyChecker, AFaceLeftOutOfItsShellOpensTheSolid) {
  for (BODY* (*make)() : {makeFullCylinder, makeConeWithApexInSeamLoop}) {
    BODY* body = make();
    FACE* side = firstFace(body);
    body->lump()->shell()->set_face(side->next());
    EXPECT_TRUE(hasFault(checkBody(body), BodyFault::OpenSolid));
    side->lose();
    api_del_entity(body);
    EXPECT_EQ(live_entity_count(), 0);
  }
}

TEST(BodyChecker, NoBodyIsAFault) { EXPECT_FALSE(checkBody(nullptr).empty()); }

}  // namespace
