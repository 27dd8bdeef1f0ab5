// The STEP healer's face-loop pass: wire loops removed (with a shared vertex split off), faces of
// no area removed, inside-out faces turned right without turning the faces that share their
// surface, and the decisions on closed faces by the kernel's loop counts.
#include <gtest/gtest.h>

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

namespace {

using namespace xtorv::test;

class StepFaceLoops : public LeakCheckedTest {};

double areaOf(FACE* face) { return ent_area_prop(face, 1e-6).area(); }

std::vector<EdgeUse> squareLoop(VERTEX* v[4], bool clockwise) {
  std::vector<EDGE*> e;
  for (int i = 0; i < 4; ++i) e.push_back(TopologyBuilder::line(v[i], v[(i + 1) % 4]));
  if (!clockwise) return {{e[0]}, {e[1]}, {e[2]}, {e[3]}};
  return {{e[3], REVERSED}, {e[2], REVERSED}, {e[1], REVERSED}, {e[0], REVERSED}};
}

// Out along a straight edge and back along another.
std::vector<EdgeUse> slitLoop(VERTEX* from, VERTEX* to) {
  return {{TopologyBuilder::line(from, to)}, {TopologyBuilder::line(to, from)}};
}

VERTEX* at(double x, double y) { return TopologyBuilder::vertex({x, y, 0}); }
SURFACE* plane() { return new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)); }

TEST_F(StepFaceLoops, SlitFromACornerIsRemovedAndTheCornerKeepsItsOwnEdges) {
  VERTEX* v[4] = {at(0, 0), at(3, 0), at(3, 3), at(0, 3)};
  FACE* face = TopologyBuilder::face(plane(), FORWARD, {squareLoop(v, false), slitLoop(v[0], at(1, 1))});
  BodyPtr body(TopologyBuilder::body({face}, true));
  const double area = areaOf(face);
  EXPECT_TRUE(xtorv2k::detail::inApiBlock([&] { EXPECT_TRUE(QIROStepTorvHealer::checkAndRemoveWireLoops(face)); }));
  EXPECT_EQ(loopsOf(face).size(), 1u);
  EXPECT_EQ(describe(checkBody(body.get())), "");
  EXPECT_NEAR(areaOf(face), area, 1e-9);
  ENTITY_LIST corner;
  api_get_edges(v[0], corner);
  EXPECT_EQ(corner.count(), 2);
}

TEST_F(StepFaceLoops, FaceOfWireLoopsOnlyKeepsThem) {
  FACE* face = TopologyBuilder::face(plane(), FORWARD, {slitLoop(at(0, 0), at(1, 0))});
  BodyPtr body(TopologyBuilder::body({face}, true));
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
  ASSERT_LT(areaOf(wrong), 0.0);
  EXPECT_TRUE(xtorv2k::detail::inApiBlock([&] { QIROStepTorvHealer::tv_repair_face_loops(body.get()); }));
  const std::vector<FACE*> faces = facesOf(body.get());
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_NEAR(areaOf(faces[0]), 1.0, 1e-9);
  EXPECT_NEAR(areaOf(faces[1]), 1.0, 1e-9);
  EXPECT_NE(faces[0]->geometry(), faces[1]->geometry());
  EXPECT_EQ(faces[1]->geometry(), shared);
  for (LOOP* l : loopsOf(faces[0])) EXPECT_EQ(l->get_classification(), loop_unknown);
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
    BodyPtr body(sheetWithLoops(s, {}));
    FACE* face = firstFace(body.get());
    EXPECT_EQ(QIROStepTorvHealer::removeFaceIfNeeded(face, c.counts), c.remove) << c.name;
    EXPECT_EQ(QIROStepTorvHealer::needsSplineFaceSplit(face, c.counts), c.split) << c.name;
  }
  const int none[5] = {0, 0, 1, 0, 0};
  EXPECT_FALSE(QIROStepTorvHealer::removeFaceIfNeeded(nullptr, none));
  EXPECT_FALSE(QIROStepTorvHealer::needsSplineFaceSplit(nullptr, none));
}

}  // namespace
