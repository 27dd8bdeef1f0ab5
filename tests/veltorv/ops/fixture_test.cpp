// The test kit's fixtures against two judges: the kit's own body checker and OCCT's checker and
// integrators on the converted shape, with closed-form volumes and areas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/BODY.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"

namespace {

using namespace xtorv::test;

// Runs a table of fixture makers through checkBody and then through OcctBody, which converts the
// same body so that its validity, solid count and measures can be compared with the table. A
// second test works the other way round: a body built with a gap must yield the two faults of that
// gap and no others. Bodies are deleted at the end of their turn, which is what lets the first
// test expect no live entities at the end.
constexpr double kPi = 3.14159265358979323846;
constexpr double kNone = -1.0;

struct FixtureCase {
  const char* name;
  BODY* (*make)();
  double volume;  // closed form; kNone when the body has no solid
  double area;    // closed form; kNone when the body has no face
  int solids;
};

// The table holds plain function pointers without arguments, so the flag of makeCone is bound
// here.
BODY* coneWithApexLoop() { return makeCone(true); }
BODY* coneWithoutApexLoop() { return makeCone(false); }

// The closed forms follow from small dimensions. A cylinder of radius 1 and height 2 has volume 2
// pi and area 4 pi + 2 pi = 6 pi; a cone of that size has slant height sqrt(5), hence pi sqrt(5) +
// pi; a torus with radii 3 and 1 has 6 pi^2 and 12 pi^2.
const FixtureCase kFixtures[] = {
    {"UnitBlock", makeUnitBlock, 1.0, 6.0, 1},
    {"ReversedBlock", makeReversedBlock, -1.0, 6.0, 1},
    {"SquareSheet", makeSquareSheet, kNone, 1.0, 0},
    {"SheetWithHole", makeSheetWithHole, kNone, 8.0, 0},
    {"FullCylinder", makeFullCylinder, 2.0 * kPi, 6.0 * kPi, 1},
    {"CylinderBand", makeCylinderBand, kNone, 4.0 * kPi, 0},
    {"ConeWithApexLoop", coneWithApexLoop, 2.0 * kPi / 3.0, kPi * std::sqrt(5.0) + kPi, 1},
    {"ConeWithoutApexLoop", coneWithoutApexLoop, 2.0 * kPi / 3.0, kPi * std::sqrt(5.0) + kPi, 1},
    {"Sphere", makeSphere, 4.0 * kPi / 3.0, 4.0 * kPi, 1},
    {"Torus", makeTorus, 6.0 * kPi * kPi, 12.0 * kPi * kPi, 1},
    {"SplineBand", makeSplineBand, kNone, 2.0 * kPi, 0},
    {"LineWire", makeLineWire, kNone, kNone, 0},
    {"TriangleWire", makeTriangleWire, kNone, kNone, 0},
    {"Acorn", makeAcorn, kNone, kNone, 0},
    {"TwoLumpBlocks", makeTwoLumpBlocks, 2.0, 12.0, 2},
    {"BlocksSharingEdge", makeBlocksSharingEdge, 2.0, 12.0, 2},
};

// The tolerance scales with the expected value, and fabs keeps it positive when that value is
// negative. An expected 0 would leave no tolerance at all.
void expectRelativelyNear(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-6 * std::fabs(expected)) << what;
}

TEST(BodyFixtures, EveryFixturePassesBothCheckersAndMatchesItsClosedForms) {
  for (const FixtureCase& c : kFixtures) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    ASSERT_NE(body, nullptr);
    const std::vector<Fault> faults = checkBody(body);
    EXPECT_TRUE(faults.empty()) << describe(faults);
    OcctBody shape(body);
    // This assertion ends the whole test, not just this fixture, because the queries below need a
    // converted shape.
    ASSERT_TRUE(shape.converted()) << shape.error();
    std::string report;
    EXPECT_TRUE(shape.valid(&report)) << report;
    EXPECT_EQ(shape.solidCount(), c.solids);
    if (c.volume != kNone) expectRelativelyNear(shape.volume(), c.volume, "volume");
    if (c.area != kNone) expectRelativelyNear(shape.area(), c.area, "area");
    EXPECT_TRUE(api_del_entity(body).ok());
  }
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(BodyFixtures, BrokenEdgeFailsTheCheckerForTheGapItWasBuiltWith) {
  BODY* body = makeEdgeOffItsVertices();
  const std::vector<Fault> faults = checkBody(body);
  EXPECT_TRUE(hasFault(faults, BodyFault::EdgeEndsOffVertices)) << describe(faults);
  EXPECT_TRUE(hasFault(faults, BodyFault::VertexOffCurve)) << describe(faults);
  // The two checks above demand both faults; this loop rejects any further kind, so the fixture
  // stays broken in one respect only.
  for (const Fault& f : faults) {
    EXPECT_TRUE(f.kind == BodyFault::EdgeEndsOffVertices || f.kind == BodyFault::VertexOffCurve) << describe({f});
  }
  api_del_entity(body);
}

}  // namespace
