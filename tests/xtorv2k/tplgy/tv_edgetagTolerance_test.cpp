// Edge tolerizing by both roads over fixtures with a measured fault (a curve that misses its
// vertices, edges off their face, a sound block), the announcements and the tolerant edge handed
// back, and the curve rebuilt from the intersection of an edge's two faces.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qiroovrel/QIROEndProcessEntityEvent.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelLists.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/TopologyBuilder.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "tplgy/tv_edgetag.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/cone.h"
#include "veltorv/curve.h"
#include "veltorv/ellipse.h"
#include "veltorv/entity_registry.h"
#include "veltorv/exact_int_cur.h"
#include "veltorv/int_int_cur.h"
#include "veltorv/intcurve.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/straight.h"

namespace {

using namespace xtorv2k::test;
using xtorv::test::EventRecorder;
using xtorv::test::TopologyBuilder;

constexpr double kPi = 3.14159265358979323846;

// The edge of the body through point (at its middle), whatever replaced it.
EDGE* edgeThrough(BODY* body, const VELposition& point) {
  for (EDGE* e : xtorv::test::listedEdges(body)) {
    if ((e->mid_pos(false) - point).len() < 1e-3) return e;
  }
  return nullptr;
}

Tv_EdgeTag* etag(EDGE* e) { return tag<Tv_EdgeTag>(e); }

BODY* liftedSheet() { return xtorv::test::makeSheetOffItsEdges(1e-4); }

// The lifted sheet whose first edge runs on an intcurve that approximates its line within a fit
// tolerance and lies on the plane through a parameter curve: not exact, not an intersection.
BODY* liftedSheetOnApproximatedCurve() {
  BODY* body = liftedSheet();
  EDGE* edge = xtorv::test::listedEdges(body)[0];
  const VELinterval range = edge->param_range();
  const VELposition a = edge->start_pos(), b = edge->end_pos();
  const VELposition pts[2] = {a, b};
  const double knots[4] = {range.start_pt(), range.start_pt(), range.end_pt(), range.end_pt()};
  bs3_curve line = bs3_curve_from_ctrlpts(1, 0, 0, 0, 2, pts, nullptr, 0.0, 4, knots, 0.0);
  const plane floor;
  const VELpar_pos uv[2] = {VELpar_pos(a.x(), a.y()), VELpar_pos(b.x(), b.y())};
  bs2_curve onFloor = bs2_curve_from_par_pos(1, 0, 0, 0, 2, uv, nullptr, 0.0, 4, knots, 0.0);
  edge->set_geometry(new INTCURVE(intcurve(line, 1e-3, &floor, nullptr, onFloor)));
  return body;
}

struct RoadCase {
  const char* name;
  BODY* (*make)();
  VELposition edgeMiddle;
  double gap;            // the edge's measured gap; 0 for a sound edge
  bool oldResult, newResult;
};

const RoadCase kRoads[] = {
    {"CurveMissesItsVertices", xtorv::test::makeEdgeOffItsVertices, VELposition(0.5, 10 * VELresabs, 0),
     10 * VELresabs, true, true},
    {"EdgeOffItsFace", liftedSheet, VELposition(0.5, 0, 0), 1e-4, true, true},
    {"ApproximatedCurveOffItsFace", liftedSheetOnApproximatedCurve, VELposition(0.5, 0, 0), 1e-4, true, true},
    // Old: nothing to do, false; new: only the vertex check, true.
    {"SoundEdge", xtorv::test::makeUnitBlock, VELposition(0.5, 0, 0), 0.0, false, true},
};

class Tv_EdgeTagToleranceTest : public CachesEmpty {};

TEST_F(Tv_EdgeTagToleranceTest, BothRoadsCoverTheMeasuredGapAndLeaveSoundEdgesAlone) {
  for (bool useNew : {false, true}) {
    for (const RoadCase& c : kRoads) {
      SCOPED_TRACE(std::string(c.name) + (useNew ? " new" : " old"));
      BODY* body = c.make();
      EDGE* edge = edgeThrough(body, c.edgeMiddle);
      ASSERT_NE(edge, nullptr);
      const std::string before = xtorv::test::modelText(body);
      EventRecorder recorder;
      EDGE* replacement = reinterpret_cast<EDGE*>(&recorder);  // must be overwritten when made
      const bool answer = etag(edge)->setTolerance(&replacement, useNew);
      EXPECT_EQ(answer, useNew ? c.newResult : c.oldResult);
      EDGE* now = edgeThrough(body, c.edgeMiddle);
      ASSERT_NE(now, nullptr);
      if (c.gap == 0.0) {
        EXPECT_EQ(now, edge);
        EXPECT_EQ(xtorv::test::modelText(body), before);
        EXPECT_EQ(recorder.count<QIROEndProcessEntityEvent>(), 0u);
        api_del_entity(body);
        continue;
      }
      ASSERT_TRUE(is_TEDGE(now));
      EXPECT_EQ(replacement, now);
      EXPECT_EQ(live_entity(edge), nullptr);
      EXPECT_GE(now->get_tolerance(), c.gap - 1e-12);
      EXPECT_LE(now->get_tolerance(), 1.01 * c.gap);
      // On the old road a curve that only approximated its line is now exact over the same
      // B-spline; the new road hands it to the kernel as it is.
      if (!useNew && is_INTCURVE(now->geometry())) {
        EXPECT_EQ(static_cast<const intcurve&>(now->geometry()->equation()).get_int_cur()->type(), exact_int_cur::id());
      }
      const auto events = recorder.ofType<QIROEndProcessEntityEvent>();
      bool edgeAnnounced = false;
      for (const QIROEndProcessEntityEvent* e : events) {
        edgeAnnounced |= e->GetOldEntity().GetNativePointer() == edge && e->GetNewEntity().GetNativePointer() == now;
      }
      EXPECT_TRUE(edgeAnnounced);
      const std::vector<xtorv::test::Fault> faults = xtorv::test::checkBody(body);
      EXPECT_TRUE(faults.empty()) << xtorv::test::describe(faults);
      api_del_entity(body);
    }
  }
}

TEST_F(Tv_EdgeTagToleranceTest, TheNewRoadMakesVerticesOffTheFaceTolerant) {
  BODY* body = liftedSheet();
  EDGE* edge = xtorv::test::listedEdges(body)[0];
  EDGE* replacement = nullptr;
  ASSERT_TRUE(etag(edge)->setTolerance_New(&replacement));
  ASSERT_NE(replacement, nullptr);
  for (const VERTEX* v : {replacement->start(), replacement->end()}) {
    ASSERT_TRUE(is_TVERTEX(v));
    EXPECT_GE(v->get_tolerance(), 1e-4 - 1e-12);
  }
  api_del_entity(body);
}

TEST_F(Tv_EdgeTagToleranceTest, WireAndTolerantEdgesTakeTheirShortRoads) {
  BODY* wire = xtorv::test::makeLineWire();
  EDGE* wireEdge = xtorv::test::listedEdges(wire)[0];
  const std::string wireText = xtorv::test::modelText(wire);
  EDGE* untouched = nullptr;
  EXPECT_FALSE(etag(wireEdge)->setTolerance_New(&untouched));
  EXPECT_FALSE(etag(wireEdge)->setTolerance_Old(&untouched));
  EXPECT_EQ(untouched, nullptr);
  EXPECT_EQ(xtorv::test::modelText(wire), wireText);
  api_del_entity(wire);

  BODY* body = liftedSheet();
  TEDGE* tedge = nullptr;
  ASSERT_TRUE(api_replace_edge_with_tedge(xtorv::test::listedEdges(body)[0], tedge).ok());
  EDGE* replacement = nullptr;
  EXPECT_TRUE(etag(tedge)->setTolerance_New(&replacement));
  EXPECT_EQ(replacement, nullptr);
  EXPECT_EQ(xtorv::test::listedEdges(body)[0], tedge);
  // The vertex check still ran: the vertices off the face are tolerant now.
  EXPECT_TRUE(is_TVERTEX(tedge->start()));
  api_del_entity(body);
}

// Two faces meeting along a circle at z = 2: the side of the unit cylinder from z = 0 and a cap
// on the sphere of radius 2 about (0, 0, 2 - sqrt 3), which cuts the cylinder there.
BODY* cylinderUnderSphereCap() {
  CONE* side = new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0, 1.0));
  SPHERE* ball = new SPHERE(sphere(VELposition(0, 0, 2.0 - std::sqrt(3.0)), 2.0));
  // The circles start and end at angle pi.
  VERTEX* low = TopologyBuilder::vertex(VELposition(-1, 0, 0));
  VERTEX* high = TopologyBuilder::vertex(VELposition(-1, 0, 2));
  const VELinterval turn(-kPi, kPi);
  ELLIPSE* bottomCircle = new ELLIPSE(ellipse(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0)));
  ELLIPSE* topCircle = new ELLIPSE(ellipse(VELposition(0, 0, 2), VELunit_vector(0, 0, 1), VELvector(1, 0, 0)));
  EDGE* bottom = TopologyBuilder::edge(low, low, bottomCircle, FORWARD, &turn);
  EDGE* top = TopologyBuilder::edge(high, high, topCircle, FORWARD, &turn);
  FACE* band = TopologyBuilder::face(side, FORWARD, {{{bottom, FORWARD}}, {{top, REVERSED}}});
  FACE* cap = TopologyBuilder::face(ball, FORWARD, {{{top, FORWARD}}});
  return TopologyBuilder::body({band, cap}, true);
}

struct RebuildCase {
  const char* name;
  BODY* (*make)();
  VELposition onEdge;
  double radius;  // the rebuilt circle's radius about the z axis
  double height;  // and its height
};

TEST_F(Tv_EdgeTagToleranceTest, ACurvelessEdgeGetsTheIntersectionOfItsFacesSurfaces) {
  const RebuildCase cases[] = {
      {"PlaneAndCylinder", xtorv::test::makeFullCylinder, VELposition(-1, 0, 2), 1.0, 2.0},
      {"CylinderAndSphere", cylinderUnderSphereCap, VELposition(-1, 0, 2), 1.0, 2.0},
  };
  for (const RebuildCase& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    EDGE* edge = nullptr;
    for (EDGE* e : xtorv::test::listedEdges(body)) {
      if (e->start() == e->end() && (e->start_pos() - c.onEdge).len() < 1e-9) edge = e;
    }
    ASSERT_NE(edge, nullptr);
    edge->set_geometry(nullptr);
    ASSERT_TRUE(replaceEdgeCurveBySurfaceIntersection(edge));
    ASSERT_NE(edge->geometry(), nullptr);
    const curve& cu = edge->geometry()->equation();
    const VELinterval range = edge->param_range();
    ASSERT_TRUE(range.finite());
    for (int k = 0; k <= 32; ++k) {
      const VELposition p = cu.eval_position(edge->curve_param(range.interpolate(k / 32.0)));
      EXPECT_NEAR(std::hypot(p.x(), p.y()), c.radius, VELresfit);
      EXPECT_NEAR(p.z(), c.height, VELresfit);
    }
    const std::vector<xtorv::test::Fault> faults = xtorv::test::checkBody(body);
    EXPECT_TRUE(faults.empty()) << xtorv::test::describe(faults);
    api_del_entity(body);
  }
}

TEST_F(Tv_EdgeTagToleranceTest, ACurvelessEdgeWithoutTwoMeetingFacesIsLeftAsItWas) {
  struct Case {
    const char* name;
    BODY* (*make)();
    bool moveAFace;
  };
  const Case cases[] = {{"OneFace", xtorv::test::makeSquareSheet, false},
                        {"FacesApartInTheBox", xtorv::test::makeUnitBlock, true}};
  for (bool useNew : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (useNew ? " new" : " old"));
      BODY* body = c.make();
      EDGE* edge = xtorv::test::listedEdges(body)[0];
      if (c.moveAFace) {
        // The faces of the edge become parallel: one of them moves onto a plane parallel to
        // the other.
        ENTITY_LIST faces;
        api_get_faces(edge, faces);
        FACE* moved = static_cast<FACE*>(faces[1]);
        const FACE* kept = static_cast<FACE*>(faces[0]);
        const plane& p = static_cast<const plane&>(kept->geometry()->equation());
        moved->set_geometry(new PLANE(plane(p.root_point() + VELvector(p.normal()) * 5.0, p.normal())));
      }
      edge->set_geometry(nullptr);
      const std::string before = xtorv::test::modelText(body);
      EXPECT_FALSE(replaceEdgeCurveBySurfaceIntersection(edge));
      EDGE* replacement = nullptr;
      EXPECT_FALSE(etag(edge)->setTolerance(&replacement, useNew));
      EXPECT_EQ(replacement, nullptr);
      EXPECT_EQ(xtorv::test::modelText(body), before);
      api_del_entity(body);
    }
  }
}

TEST_F(Tv_EdgeTagToleranceTest, TheDebugOptionPrintsWhenAnIntersectionCurveIsTolerized) {
  BODY* body = xtorv::test::makeFullCylinder();
  EDGE* edge = nullptr;
  for (EDGE* e : xtorv::test::listedEdges(body)) {
    if (e->start() == e->end() && std::fabs(e->start_pos().z() - 2.0) < 1e-9) edge = e;
  }
  ASSERT_NE(edge, nullptr);
  // The top circle as an intersection curve of the side and the cap, and the cap lifted a
  // little so that the curve strays from it.
  ENTITY_LIST faces;
  api_get_faces(edge, faces);
  const surface* side = nullptr;
  FACE* capFace = nullptr;
  for (ENTITY* f : entries(faces)) {
    FACE* face = static_cast<FACE*>(f);
    if (face->geometry()->equation().type() == plane_type_number) capFace = face;
    else side = &face->geometry()->equation();
  }
  ASSERT_TRUE(side != nullptr && capFace != nullptr);
  const ellipse& circle = static_cast<const ellipse&>(edge->geometry()->equation());
  const VELinterval range = edge->curve_range();
  const plane lifted(VELposition(0, 0, 2.0 + 1e-4), VELunit_vector(0, 0, 1));
  edge->set_geometry(new INTCURVE(intcurve(bs3_curve_make_ell(circle, range.start_pt(), range.end_pt(), 0.0), 0.0,
                                           side, &lifted)));
  capFace->set_geometry(new PLANE(lifted));
  Tv_OptionDoc::Reset();
  Tv_OptionDoc::Set(QIROString("EnableDebugPrintfs"), QIROValue(true));
  testing::internal::CaptureStdout();
  EDGE* replacement = nullptr;
  const bool answer = etag(edge)->setTolerance_Old(&replacement);
  const std::string printed = testing::internal::GetCapturedStdout();
  Tv_OptionDoc::Reset();
  EXPECT_TRUE(answer);
  ASSERT_NE(replacement, nullptr);
  EXPECT_NE(printed.find("Tolerizing an intersection curve : healing\n"), std::string::npos);
  EXPECT_GE(replacement->get_tolerance(), 1e-4 - 1e-9);
  // The intersection curve is kept as it is.
  EXPECT_EQ(static_cast<const intcurve&>(replacement->geometry()->equation()).get_int_cur()->type(), int_int_cur::id());
  api_del_entity(body);
}

}  // namespace
