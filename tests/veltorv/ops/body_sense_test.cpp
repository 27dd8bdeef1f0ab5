// Points against bodies and bodies turned inside out. The expected sides come from the fixtures'
// closed forms (unit block, cylinder of radius 1 and height 2, unit sphere, torus 3/1, a half
// lemon on the torus 1/2); reversed bodies are judged by the independent checker and by OCCT,
// whose signed volume must flip.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelTest.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/BODY.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/PLANE.h"
#include "veltorv/TORUS.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_body_sense.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_transf.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/torus.h"

namespace {

using namespace xtorv::test;

class BodySense : public LeakCheckedTest {};

point_containment classify(BODY* body, const VELposition& p, bool useBoxes = true) {
  point_containment where = point_unknown;
  EXPECT_TRUE(api_point_in_body(p, body, where, useBoxes).ok());
  return where;
}

BODY* makeReversed(BODY* (*make)()) {
  BODY* body = make();
  EXPECT_TRUE(api_reverse_body(body).ok());
  return body;
}
BODY* reversedCylinder() { return makeReversed(makeFullCylinder); }
BODY* reversedSphere() { return makeReversed(makeSphere); }
BODY* reversedTorus() { return makeReversed(makeTorus); }
BODY* coneWithApex() { return makeCone(true); }

constexpr double kPi = 3.14159265358979323846;

// The upper half of a lemon, z from 0 to its apex at sqrt 3, on a plane base: the dome lies on
// the part of the torus of major radius 1 and minor radius 2 that reaches across its axis
// (u from pi to 4 pi / 3), where the surface's normal points into the tube, so the dome's face is
// reversed. Its radius at height z is sqrt(4 - z^2) - 1; its volume is pi (3 sqrt 3 - 4 pi / 3).
// A head of this shape made the foot points on the torus miss the dome (the screw's head).
BODY* makeLemonDome() {
  TORUS* side = new TORUS(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), 1.0, 2.0);
  const torus& eq = side->def();
  const VELinterval turn(-kPi, kPi);
  const double top = 4.0 * kPi / 3.0;
  VERTEX* rim = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(kPi, kPi)));
  std::unique_ptr<curve> equator(eq.v_param_line(kPi));
  EDGE* base = TopologyBuilder::edge(rim, rim, make_curve(*equator), FORWARD, &turn);
  EDGE* apex = TopologyBuilder::curveless(TopologyBuilder::vertex(eq.eval_position(VELpar_pos(top, 0.0))), turn);
  FACE* dome = TopologyBuilder::face(side, REVERSED,
                                     {{{base, FORWARD, VELpar_pos(kPi, -kPi), std::nullopt}},
                                      {{apex, FORWARD, VELpar_pos(top, kPi), VELpar_pos(top, -kPi)}}});
  FACE* bottom = TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, -1)), FORWARD,
                                       {{{base, REVERSED}}});
  return TopologyBuilder::body(std::vector<FACE*>{dome, bottom});
}
BODY* reversedLemonDome() { return makeReversed(makeLemonDome); }

// The unit block without its top: a model with a gap, through which a ray meets the inside of
// the bottom alone.
BODY* makeOpenBox() {
  std::vector<VELposition> corners;
  for (int i = 0; i < 8; ++i) corners.emplace_back(i & 1 ? 1 : 0, i & 2 ? 1 : 0, i & 4 ? 1 : 0);
  return TopologyBuilder::body(
      TopologyBuilder::polyhedron(corners, {{0, 2, 3, 1}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}));
}

struct PointCase {
  const char* name;
  BODY* (*make)();
  VELposition point;
  point_containment expected;
};

const PointCase kPoints[] = {
    {"BlockCentre", makeUnitBlock, {0.5, 0.5, 0.5}, point_inside},
    {"BlockNearCorner", makeUnitBlock, {0.99, 0.98, 0.97}, point_inside},
    {"BlockBeyondCorner", makeUnitBlock, {2.2345, 3.3456, 4.4567}, point_outside},
    {"BlockOnFace", makeUnitBlock, {0.5, 0.5, 1.0}, point_boundary},
    {"BlockOnEdge", makeUnitBlock, {1.0, 0.5, 1.0}, point_boundary},
    {"ReversedBlockCentre", makeReversedBlock, {0.5, 0.5, 0.5}, point_outside},
    {"ReversedBlockFarAway", makeReversedBlock, {2.2345, 3.3456, 4.4567}, point_inside},
    {"CylinderAxis", makeFullCylinder, {0.0, 0.0, 1.0}, point_inside},
    {"CylinderBesideWall", makeFullCylinder, {0.0, 0.999, 1.0}, point_inside},
    {"CylinderOutsideWall", makeFullCylinder, {0.0, 1.001, 1.0}, point_outside},
    {"CylinderAboveCap", makeFullCylinder, {0.0, 0.0, 2.5}, point_outside},
    {"ReversedCylinderFar", reversedCylinder, {2.0, 3.0, 4.0}, point_inside},
    {"ReversedCylinderAxis", reversedCylinder, {0.0, 0.0, 1.0}, point_outside},
    {"SphereCentre", makeSphere, {0.1, -0.2, 0.3}, point_inside},
    {"SphereOutside", makeSphere, {0.8, 0.8, 0.1}, point_outside},
    {"SphereOnSurface", makeSphere, {0.0, 0.6, 0.8}, point_boundary},
    {"ReversedSphereFar", reversedSphere, {2.2, 3.3, 4.4}, point_inside},
    {"ReversedSphereCentre", reversedSphere, {0.0, 0.0, 0.0}, point_outside},
    {"TorusTube", makeTorus, {3.0, 0.0, 0.5}, point_inside},
    {"TorusHole", makeTorus, {0.0, 0.0, 0.0}, point_outside},
    {"ReversedTorusHole", reversedTorus, {0.0, 0.0, 0.0}, point_inside},
    {"ConeBelowApex", coneWithApex, {0.0, 0.1, 1.5}, point_inside},
    {"ConeBesideApex", coneWithApex, {0.3, 0.0, 1.5}, point_outside},
    {"DomeInside", makeLemonDome, {0.2, 0.1, 0.5}, point_inside},
    {"DomeBesideItsSide", makeLemonDome, {0.95, 0.0, 0.5}, point_outside},
    {"DomeAboveApex", makeLemonDome, {0.0, 0.0, 1.9}, point_outside},
    {"DomeBeyondCorner", makeLemonDome, {2.2345, 3.3456, 5.1888}, point_outside},
    {"DomeOnItsSide", makeLemonDome, {std::sqrt(3.0) - 1.0, 0.0, 1.0}, point_boundary},
    {"ReversedDomeBeyondCorner", reversedLemonDome, {2.2345, 3.3456, 5.1888}, point_inside},
    {"ReversedDomeInside", reversedLemonDome, {0.2, 0.1, 0.5}, point_outside},
    // Rays through the gap find the bottom's inside and nothing to enter by; those that cross the
    // walls twice say where the far point is.
    {"OpenBoxBeyondCorner", makeOpenBox, {2.2345, 3.3456, 4.4567}, point_outside},
    {"OpenBoxAboveItsGap", makeOpenBox, {0.5, 0.5, 5.0}, point_unknown},
    {"SheetHasNoInside", makeSquareSheet, {0.5, 0.5, -0.5}, point_outside},
    {"WireHasNoInside", makeLineWire, {0.5, 0.0, 0.0}, point_outside},
};

TEST_F(BodySense, PointsAgainstBodiesEitherWayRound) {
  for (const PointCase& c : kPoints) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    // Without the box shortcut, which cannot know a void from a solid.
    EXPECT_EQ(classify(body.get(), c.point, false), c.expected);
  }
}

// The dome is the body its closed forms say, by OCCT's measure: the reversed face on the part
// of the torus across its axis is the right way round.
TEST_F(BodySense, LemonDomeFixtureHasItsClosedFormVolume) {
  BodyPtr dome(makeLemonDome());
  EXPECT_TRUE(checkBody(dome.get()).empty()) << describe(checkBody(dome.get()));
  OcctBody occt(dome.get());
  ASSERT_TRUE(occt.converted()) << occt.error();
  std::string report;
  EXPECT_TRUE(occt.valid(&report)) << report;
  const double volume = kPi * (3.0 * std::sqrt(3.0) - 4.0 * kPi / 3.0);
  EXPECT_NEAR(occt.volume(), volume, 1e-6 * volume);
}

TEST_F(BodySense, BoxShortcutTakesFarPointsAsOutside) {
  BodyPtr block(makeReversedBlock());
  EXPECT_EQ(classify(block.get(), VELposition(5, 5, 5), true), point_outside);
  EXPECT_EQ(classify(block.get(), VELposition(5, 5, 5), false), point_inside);
}

TEST_F(BodySense, PointsAreTakenWhereTheBodyIsPlaced) {
  BodyPtr block(makeUnitBlock());
  ASSERT_TRUE(api_apply_transf(block.get(), translate_transf(VELvector(10, 0, 0))).ok());
  EXPECT_EQ(classify(block.get(), VELposition(10.5, 0.5, 0.5)), point_inside);
  EXPECT_EQ(classify(block.get(), VELposition(0.5, 0.5, 0.5)), point_outside);
}

TEST_F(BodySense, BadInputFailsAndLeavesTheAnswerAlone) {
  BodyPtr block(makeUnitBlock());
  point_containment where = point_boundary;
  EXPECT_FALSE(api_point_in_body(VELposition(0, 0, 0), nullptr, where).ok());
  EXPECT_FALSE(api_point_in_body(VELposition(NAN, 0, 0), block.get(), where).ok());
  ENTITY* face = block->lump()->shell()->face();
  EXPECT_FALSE(api_point_in_body(VELposition(0, 0, 0), reinterpret_cast<BODY*>(face), where).ok());
  EXPECT_EQ(where, point_boundary);
  EXPECT_FALSE(api_reverse_body(nullptr).ok());
}

struct ReverseCase {
  const char* name;
  BODY* (*make)();
};

TEST_F(BodySense, ReversedBodiesStaySoundAndTheirVolumeFlips) {
  const ReverseCase cases[] = {{"Block", makeUnitBlock}, {"Cylinder", makeFullCylinder},
                               {"Sphere", makeSphere}, {"Torus", makeTorus}, {"LemonDome", makeLemonDome}};
  for (const ReverseCase& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    const double volume = OcctBody(body.get()).volume();
    const std::string original = modelText(body.get());
    ASSERT_TRUE(api_reverse_body(body.get()).ok());
    const std::vector<Fault> faults = checkBody(body.get());
    EXPECT_TRUE(faults.empty()) << describe(faults);
    OcctBody reversed(body.get());
    ASSERT_TRUE(reversed.converted()) << reversed.error();
    std::string report;
    EXPECT_TRUE(reversed.valid(&report)) << report;
    EXPECT_NEAR(reversed.volume(), -volume, 1e-6 * std::fabs(volume));
    ASSERT_TRUE(api_reverse_body(body.get()).ok());
    EXPECT_EQ(modelText(body.get()), original) << "reversing twice gives the body back";
  }
}

TEST_F(BodySense, FailedReversalChangesNothing) {
  BodyPtr block(makeUnitBlock());
  const std::string original = modelText(block.get());
  test_hook_fail_api_function("api_reverse_body", veltorv::error_number(veltorv::ApiError::Failed));
  EXPECT_FALSE(api_reverse_body(block.get()).ok());
  test_hook_clear_failures();
  EXPECT_EQ(modelText(block.get()), original);
}

}  // namespace
