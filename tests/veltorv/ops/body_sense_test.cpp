// Points against bodies and bodies turned inside out. The expected sides come from the fixtures'
// closed forms (unit block, cylinder of radius 1 and height 2, unit sphere, torus 3/1); reversed
// bodies are judged by the independent checker and by OCCT, whose signed volume must flip.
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
#include "veltorv/BODY.h"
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
                               {"Sphere", makeSphere}, {"Torus", makeTorus}};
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
