// The STEP healer's face-loop pass: wire loops removed (with a shared vertex split off), faces of
// no area removed, inside-out faces turned right without turning the faces that share their
// surface, and the decisions on closed faces by the kernel's loop counts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "loop_repair_test_kit.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelTest.h"
#include "support/kernel/TopologyBuilder.h"
#include "support/kernel/TopologyLists.h"
#include "util/QIROStepTorvHealer.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PLANE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_topology.h"
#include "veltorv/ent_area.h"
#include "veltorv/CURVE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/curve.h"
#include "veltorv/exact_int_cur.h"
#include "veltorv/fit_pcurve.h"
#include "veltorv/insanity_list.h"
#include "veltorv/int_cur.h"
#include "veltorv/intcurve.h"
#include "veltorv/par_int_cur.h"
#include "veltorv/surface.h"

namespace {

using namespace xtorv::test;

class StepFaceLoops : public LeakCheckedTest {};

// The area is signed: a face whose loop runs against its normal comes out negative, which the
// inside-out test relies on.
double areaOf(FACE* face) { return ent_area_prop(face, 1e-6).area(); }

// With v given counterclockwise about +z, the edges run v[0] to v[1] and so on round. The
// clockwise loop uses the same edges reversed and in opposite order, so that each use still starts
// where the last one ended: v[0] to v[3], v[3] to v[2], and on.
std::vector<EdgeUse> squareLoop(VERTEX* v[4], bool clockwise) {
  std::vector<EDGE*> e;
  for (int i = 0; i < 4; ++i) e.push_back(TopologyBuilder::line(v[i], v[(i + 1) % 4]));
  if (!clockwise) return {{e[0]}, {e[1]}, {e[2]}, {e[3]}};
  return {{e[3], REVERSED}, {e[2], REVERSED}, {e[1], REVERSED}, {e[0], REVERSED}};
}

// Out along a straight edge and back along another.
std::vector<EdgeUse> slitLoop(VERTEX* from, VERTEX* to) {
  // Two separate edges lie over the same segment, so the loop closes but bounds no area.
  return {{TopologyBuilder::line(from, to)}, {TopologyBuilder::line(to, from)}};
}

VERTEX* at(double x, double y) { return TopologyBuilder::vertex({x, y, 0}); }
// Each call makes a new plane, so a test that wants faces to share one must keep the pointer.
SURFACE* plane() { return new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)); }

TEST_F(StepFaceLoops, SlitFromACornerIsRemovedAndTheCornerKeepsItsOwnEdges) {
  VERTEX* v[4] = {at(0, 0), at(3, 0), at(3, 3), at(0, 3)};
  // Passing v[0] to both loops makes four edges meet at that corner, two of the square and two of
  // the slit.
  FACE* face = TopologyBuilder::face(plane(), FORWARD, {squareLoop(v, false), slitLoop(v[0], at(1, 1))});
  BodyPtr body(TopologyBuilder::body({face}, true));
  const double area = areaOf(face);
  // The inner check tests that a loop was removed, the outer one that the block itself succeeded.
  EXPECT_TRUE(xtorv2k::detail::inApiBlock([&] { EXPECT_TRUE(QIROStepTorvHealer::checkAndRemoveWireLoops(face)); }));
  EXPECT_EQ(loopsOf(face).size(), 1u);
  EXPECT_EQ(describe(checkBody(body.get())), "");
  EXPECT_NEAR(areaOf(face), area, 1e-9);
  ENTITY_LIST corner;
  api_get_edges(v[0], corner);
  // Only the two sides of the square may still be reached from the corner; a count of 4 would mean
  // the slit still hangs on it.
  EXPECT_EQ(corner.count(), 2);
}

TEST_F(StepFaceLoops, FaceOfWireLoopsOnlyKeepsThem) {
  FACE* face = TopologyBuilder::face(plane(), FORWARD, {slitLoop(at(0, 0), at(1, 0))});
  BodyPtr body(TopologyBuilder::body({face}, true));
  // The slit is the only boundary this face has, so taking it away would leave the plane
  // unbounded. The call reports no change instead.
  EXPECT_FALSE(QIROStepTorvHealer::checkAndRemoveWireLoops(face));
  EXPECT_EQ(loopsOf(face).size(), 1u);
}

TEST_F(StepFaceLoops, PlanarFacesOfNoAreaGoAndInsideOutOnesTurnAlone) {
  // One plane shared by three faces: a square running the wrong way, one running right, and a
  // slit of no area.
  SURFACE* shared = plane();
  VERTEX* a[4] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
  VERTEX* b[4] = {at(2, 0), at(3, 0), at(3, 1), at(2, 1)};
  FACE* wrong = TopologyBuilder::face(shared, FORWARD, {squareLoop(a, true)});
  FACE* right = TopologyBuilder::face(shared, FORWARD, {squareLoop(b, false)});
  FACE* slit = TopologyBuilder::face(shared, FORWARD, {slitLoop(at(5, 0), at(6, 0))});
  BodyPtr body(TopologyBuilder::body({wrong, right, slit}, true));
  // Makes sure the fixture really starts inside out; otherwise the area checks below would pass
  // without any turning.
  ASSERT_LT(areaOf(wrong), 0.0);
  EXPECT_TRUE(xtorv2k::detail::inApiBlock([&] { QIROStepTorvHealer::tv_repair_face_loops(body.get()); }));
  const std::vector<FACE*> faces = facesOf(body.get());
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_NEAR(areaOf(faces[0]), 1.0, 1e-9);
  EXPECT_NEAR(areaOf(faces[1]), 1.0, 1e-9);
  // The turned face needs a surface of its own, since reversing the shared plane would turn its
  // neighbour too. The face that was already right keeps the shared one.
  EXPECT_NE(faces[0]->geometry(), faces[1]->geometry());
  EXPECT_EQ(faces[1]->geometry(), shared);
  // A classification worked out before the turn no longer fits the loop, so it has to be back at
  // unknown.
  for (LOOP* l : loopsOf(faces[0])) EXPECT_EQ(l->get_classification(), loop_unknown);
  EXPECT_EQ(describe(checkBody(body.get())), "");
}

// An edge along the generator of the cone at angle v from u0 to u1, on an approximate
// intersection curve (a B-spline with a parameter curve on the cone, of the non-exact kind).
EDGE* approximateGenerator(const surface& cone, double v, double u0, double u1, VERTEX* from, VERTEX* to) {
  // The line at fixed v is approximated twice over the same u range, as a space curve and as a
  // curve in the cone's parameters, so both describe the same stretch. The fit call also fills
  // fit, second and offset, which are not used here.
  std::unique_ptr<curve> line(cone.u_param_line(v));
  bs3_curve bs = bs3_curve_make_cur(*line, u0, u1, VELresabs);
  double fit = 0, second = 0;
  VELpar_vec offset;
  bs2_curve pc = fit_pcurve_bs2(*line, VELinterval(u0, u1), cone, VELresfit, fit, second, offset);
  const VELinterval range(u0, u1);
  return TopologyBuilder::edge(from, to, make_curve(intcurve(new par_int_cur(bs, VELresfit, cone, pc))), FORWARD,
                               &range);
}

TEST_F(StepFaceLoops, ApproximateEdgesAtAConeApexBecomeExact) {
  SURFACE* s = makeSurface(SurfaceKind::Cone);
  const surface& cone = s->equation();
  // The generators meet at u = sqrt(5), about 2.236. Every v gives the same point there, so v = 0
  // serves for the apex vertex although the edges arrive at v = 1 and v = -1.
  const double slant = std::sqrt(5.0);
  VERTEX* apex = TopologyBuilder::vertex(cone.eval_position(VELpar_pos(slant, 0)));
  VERTEX* a = TopologyBuilder::vertex(cone.eval_position(VELpar_pos(0.1, -1)));
  VERTEX* b = TopologyBuilder::vertex(cone.eval_position(VELpar_pos(0.1, 1)));
  std::unique_ptr<curve> arcLine(cone.v_param_line(0.1));
  const VELinterval arcRange(-1, 1);
  EDGE* arc = TopologyBuilder::edge(a, b, make_curve(*arcLine), FORWARD, &arcRange);
  EDGE* up = approximateGenerator(cone, 1, 0.1, slant, b, apex);
  EDGE* down = approximateGenerator(cone, -1, 0.1, slant, a, apex);
  // Each parameter pair is where that use starts. The last use needs it most: at the apex the
  // point alone cannot tell v, and (slant, -1) picks the side on which the reversed edge runs
  // down.
  FACE* face = TopologyBuilder::face(s, FORWARD,
                                     {{{arc, FORWARD, VELpar_pos(0.1, -1)},
                                       {up, FORWARD, VELpar_pos(0.1, 1)},
                                       {down, REVERSED, VELpar_pos(slant, -1)}}});
  BodyPtr body(TopologyBuilder::body({face}, true));
  // A list means faults and null means none, so the test first proves that the approximate edges
  // are faulty. The list belongs to the caller and is deleted here.
  insanity_list* before = sg_check_conical_face(face);
  ASSERT_NE(before, nullptr);
  delete before;
  EXPECT_TRUE(xtorv2k::detail::inApiBlock([&] { QIROStepTorvHealer::checkAndFixNullEdgeAtApexProb(face); }));
  // The same edge pointers are read after the repair, so it must change the curves of these edges
  // and not replace the edges.
  for (EDGE* e : {up, down}) {
    const int_cur* data = static_cast<const intcurve&>(e->geometry()->equation()).get_int_cur();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->type(), exact_int_cur::id());
  }
  EXPECT_EQ(sg_check_conical_face(face), nullptr);
  EXPECT_EQ(describe(checkBody(body.get())), "");
}

TEST_F(StepFaceLoops, ClosedFacesAreDecidedByTheirLoopCounts) {
  struct Case {
    const char* name;
    SurfaceKind kind;
    int counts[5];
    bool remove;
    bool split;
  };
  // The same counts lead to different answers by surface: a lone 1 in the third place removes a
  // cylinder or torus face but not a cone or spline face. A 1 in the first place as well keeps the
  // cylinder, and the spline splits only when the third count is 2.
  const Case cases[] = {
      {"CylinderRoundOnce", SurfaceKind::Cylinder, {0, 0, 1, 0, 0}, true, false},
      {"CylinderWithPeriphery", SurfaceKind::Cylinder, {1, 0, 1, 0, 0}, false, false},
      {"TorusRoundV", SurfaceKind::Torus, {0, 0, 0, 1, 0}, true, false},
      {"TorusRoundU", SurfaceKind::Torus, {0, 0, 1, 0, 0}, true, false},
      {"ConeRoundOnce", SurfaceKind::Cone, {0, 0, 1, 0, 0}, false, false},
      {"SplineRoundOnceAlone", SurfaceKind::PeriodicSpline, {0, 0, 1, 0, 0}, false, false},
      {"SplineRoundTwice", SurfaceKind::PeriodicSpline, {0, 0, 2, 0, 0}, false, true},
  };
  for (const Case& c : cases) {
    SURFACE* s = makeSurface(c.kind);
    // The sheet is built without loops because the counts are passed in; the answers rest on them
    // and on the kind of surface.
    BodyPtr body(sheetWithLoops(s, {}));
    FACE* face = firstFace(body.get());
    EXPECT_EQ(QIROStepTorvHealer::removeFaceIfNeeded(face, c.counts), c.remove) << c.name;
    EXPECT_EQ(QIROStepTorvHealer::needsSplineFaceSplit(face, c.counts), c.split) << c.name;
  }
  // These counts would remove a cylinder face, so the false results come from the null face alone.
  const int none[5] = {0, 0, 1, 0, 0};
  EXPECT_FALSE(QIROStepTorvHealer::removeFaceIfNeeded(nullptr, none));
  EXPECT_FALSE(QIROStepTorvHealer::needsSplineFaceSplit(nullptr, none));
}

}  // namespace
