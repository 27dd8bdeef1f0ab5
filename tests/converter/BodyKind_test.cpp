// What the converter calls a body: the kinds of the kernel fixtures, whose shapes are known.
#include <gtest/gtest.h>

#include "ImportRoad.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelTest.h"

namespace xtorv::test {
namespace {

class BodyKinds : public LeakCheckedTest {};

BODY* coneWithApexLoop() { return makeCone(true); }
BODY* coneWithoutApexLoop() { return makeCone(false); }

TEST_F(BodyKinds, ClosedShellsAreSolidsAndOpenOnesSheets) {
  const struct {
    const char* name;
    BODY* (*make)();
    BodyKind kind;
  } cases[] = {
      {"UnitBlock", makeUnitBlock, BodyKind::Solid},
      {"ReversedBlock", makeReversedBlock, BodyKind::Solid},
      {"Sphere", makeSphere, BodyKind::Solid},
      // The apex loop's edge has no curve and one coedge: a point, not an opening.
      {"ConeWithApexLoop", coneWithApexLoop, BodyKind::Solid},
      {"ConeWithoutApexLoop", coneWithoutApexLoop, BodyKind::Solid},
      {"CylinderBand", makeCylinderBand, BodyKind::Sheet},
      {"SquareSheet", makeSquareSheet, BodyKind::Sheet},
      {"LineWire", makeLineWire, BodyKind::Wire},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    EXPECT_EQ(bodyKindName(kindOf(body.get())), std::string(bodyKindName(c.kind)));
  }
}

}  // namespace
}  // namespace xtorv::test
