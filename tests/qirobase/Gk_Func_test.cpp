/*
 * Runs a table of value pairs through the two tolerance comparisons, pinning that a difference
 * equal to the tolerance still counts and that a NaN argument or tolerance makes both answers
 * false.
 */
#include "qirobase/Gk_Func.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
struct CompareCase {
  const char* name;
  double a, b, tolerance;
  bool equal, lesseq;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The boundary rows use 0.5, 1.0 and 1.5, which a double holds exactly, so no rounding blurs the
// edge.
const CompareCase kCompareCases[] = {
    {"Same", 1.0, 1.0, 0.0, true, true},
    {"AtTheToleranceAbove", 1.5, 1.0, 0.5, true, true},
    {"AtTheToleranceBelow", 0.5, 1.0, 0.5, true, true},
    {"BeyondAbove", 1.6, 1.0, 0.5, false, false},
    {"FarBelow", -3.0, 1.0, 0.5, false, true},
    {"ZeroToleranceOrdered", 0.999, 1.0, 0.0, false, true},
    {"NaNArgument", kNaN, 1.0, 1.0, false, false},
    {"NaNTolerance", 1.0, 1.0, kNaN, false, false},
};

TEST(Gk_Func, ComparisonsIncludeTheToleranceBoundaryAndRejectNaN) {
  for (const CompareCase& c : kCompareCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Gk_Func::equal(c.a, c.b, c.tolerance), c.equal);
    EXPECT_EQ(Gk_Func::lesseq(c.a, c.b, c.tolerance), c.lesseq);
  }
}
}  // namespace
