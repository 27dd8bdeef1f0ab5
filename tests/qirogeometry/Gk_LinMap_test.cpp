/*
 * Checks the map t -> scale * t + offset, which carries two flags beside its numbers: regular,
 * meaning it can be inverted, and reversing. Composition and inversion must treat numbers and
 * flags together, so both are tested. Results are compared with applying the maps one after the
 * other.
 */
#include "qirogeometry/Gk_LinMap.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
const double kSamples[] = {-3.0, -0.5, 0.0, 0.25, 2.0, 10.0};

TEST(Gk_LinMap, DefaultIsTheRegularIdentity) {
  const Gk_LinMap map;
  EXPECT_EQ(map.scale(), 1.0);
  EXPECT_EQ(map.offset(), 0.0);
  EXPECT_TRUE(map.isRegular());
  EXPECT_FALSE(map.isReversing());
  EXPECT_EQ(map.apply(4.5), 4.5);
}

TEST(Gk_LinMap, NegativeScaleIsMarkedReversingOnlyWhenAsked) {
  // The reversing flag is not derived from the sign of the scale; the caller sets it through the
  // fourth argument, after the regular flag.
  EXPECT_FALSE(Gk_LinMap(-1.0, 0.0).isReversing());
  const Gk_LinMap reversal(-1.0, 0.0, true, true);
  EXPECT_TRUE(reversal.isReversing());
  EXPECT_EQ(reversal.apply(2.0), -2.0);
}

TEST(Gk_LinMap, ComposeOrderFollowsTheFlag) {
  const Gk_LinMap a(2.0, 1.0);
  const Gk_LinMap b(3.0, -1.0);
  Gk_LinMap aThenB = a;
  aThenB.compose(b, true);
  Gk_LinMap bThenA = a;
  bThenA.compose(b, false);
  // a then b is 3(2t + 1) - 1 = 6t + 2, while b then a is 2(3t - 1) + 1 = 6t - 1. The scale is the
  // same either way, so the offset is what reveals a wrong order.
  EXPECT_EQ(aThenB.scale(), 6.0);
  EXPECT_EQ(aThenB.offset(), 2.0);
  EXPECT_EQ(bThenA.offset(), -1.0);
  for (double t : kSamples) {
    EXPECT_DOUBLE_EQ(aThenB.apply(t), b.apply(a.apply(t)));
    EXPECT_DOUBLE_EQ(bThenA.apply(t), a.apply(b.apply(t)));
  }
}

TEST(Gk_LinMap, ComposeCombinesFlags) {
  Gk_LinMap reversing(-1.0, 0.0, true, true);
  reversing.compose(Gk_LinMap(-1.0, 0.0, true, true), false);
  EXPECT_FALSE(reversing.isReversing());  // two reversals cancel
  Gk_LinMap irregular(1.0, 0.0, false, false);
  irregular.compose(Gk_LinMap(2.0, 0.0), true);
  // One irregular map makes the whole composition irregular, even though the combined scale of 2
  // looks invertible.
  EXPECT_FALSE(irregular.isRegular());
}

TEST(Gk_LinMap, InverseUndoesTheMap) {
  const Gk_LinMap maps[] = {Gk_LinMap(2.0, 1.0), Gk_LinMap(-0.5, 3.0), Gk_LinMap(1e-3, -7.0),
                            Gk_LinMap(-1.0, 0.0, true, true)};
  for (const Gk_LinMap& map : maps) {
    const Gk_LinMap back = map.inverse();
    EXPECT_TRUE(back.isRegular());
    EXPECT_EQ(back.isReversing(), map.isReversing());
    // The tolerance grows with t because rounding errors do; at t = 10 it is about 1e-10.
    for (double t : kSamples) EXPECT_NEAR(back.apply(map.apply(t)), t, 1e-12 * (1.0 + t * t));
  }
}

TEST(Gk_LinMap, DegenerateMapsAreIrregularAndHaveNoInverse) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A zero scale or a non-finite number clears the regular flag by itself. The inverse is then the
  // irregular zero map, which keeps infinities and NaN out of later calculations.
  const Gk_LinMap degenerate[] = {Gk_LinMap(0.0, 1.0), Gk_LinMap(nan, 0.0),
                                  Gk_LinMap(1.0, std::numeric_limits<double>::infinity())};
  for (const Gk_LinMap& map : degenerate) {
    EXPECT_FALSE(map.isRegular());
    const Gk_LinMap back = map.inverse();
    EXPECT_FALSE(back.isRegular());
    EXPECT_EQ(back.scale(), 0.0);
    EXPECT_EQ(back.offset(), 0.0);
  }
}
}  // namespace
