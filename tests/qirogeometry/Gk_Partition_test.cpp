/*
 * Checks the reduction of a full knot vector to distinct breaks with multiplicities, and the way
 * back through knotList. Knots closer than the fuzz share a break, and the degree together with
 * the multiplicities decides the domain and whether the start is clamped. Input that is not a
 * valid knot vector yields a partition with no breaks and degree 0. Reversal is tested as a change
 * in place that must also bring the clamped flag up to date.
 */
#include "qirogeometry/Gk_Partition.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "qirobase/Gk_Def.h"

namespace {
Gk_Partition partitionOf(int degree, const std::vector<double>& knots, bool clampedStart = true) {
  return Gk_Partition(degree, knots.data(), static_cast<int>(knots.size()), clampedStart,
                      Gk_Def::FuzzKnot);
}

TEST(Gk_Partition, ClampedCubicKeepsBreaksMultiplicitiesAndKnots) {
  const std::vector<double> knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  const Gk_Partition p = partitionOf(3, knots);
  EXPECT_EQ(p.degree(), 3);
  EXPECT_TRUE(p.isClampedStart());
  ASSERT_EQ(p.n_brk(), 3);
  EXPECT_EQ(p.brk(0), 0.0);
  EXPECT_EQ(p.brk(1), 0.5);
  EXPECT_EQ(p.brk(2), 1.0);
  // The four equal knots at each end are degree + 1, which clamps the ends and makes the domain
  // reach from the first break to the last.
  EXPECT_EQ(p.multiplicity(0), 4);
  EXPECT_EQ(p.multiplicity(1), 1);
  EXPECT_EQ(p.multiplicity(2), 4);
  EXPECT_EQ(p.knotList(true), knots);
  EXPECT_EQ(p.knotList(false), knots);
  const Gk_Domain d = p.domain();
  EXPECT_TRUE(d.isFinite());
  EXPECT_EQ(d.low(), 0.0);
  EXPECT_EQ(d.high(), 1.0);
}

TEST(Gk_Partition, KnotsWithinFuzzMergeIntoTheFirstOnesBreak) {
  const double f = Gk_Def::FuzzKnot;
  // The fourth knot is f / 4 below the first of its group. A step back within the fuzz is not
  // treated as a decreasing vector, and the break keeps the value 0.5 of the knot that opened it.
  const Gk_Partition p = partitionOf(1, {0.0, 0.5, 0.5 + f / 2, 0.5 - f / 4, 1.0});
  ASSERT_EQ(p.n_brk(), 3);
  EXPECT_EQ(p.brk(1), 0.5);
  EXPECT_EQ(p.multiplicity(1), 3);
  EXPECT_EQ(p.knotList(true), (std::vector<double>{0.0, 0.5, 0.5, 0.5, 1.0}));
}

TEST(Gk_Partition, UnclampedKnotsSupportOnlyTheInnerRange) {
  // Degree 2 with 6 knots: 3 control points, defined over [t2, t3].
  const Gk_Partition p = partitionOf(2, {0, 1, 2, 3, 4, 5}, false);
  const Gk_Domain d = p.domain();
  EXPECT_EQ(d.low(), 2.0);
  EXPECT_EQ(d.high(), 3.0);
}

TEST(Gk_Partition, TooFewKnotsForTheDegreeGiveTheRangeOfTheBreaks) {
  // Degree 3 would start the domain at knot 3, but there are just two knots, so the first and last
  // breaks are used instead.
  const Gk_Domain d = partitionOf(3, {0.0, 1.0}).domain();
  EXPECT_EQ(d.low(), 0.0);
  EXPECT_EQ(d.high(), 1.0);
}

// The count is held apart from the vector so that a negative count, or a positive one with a null
// pointer, can be passed.
struct BadCase {
  const char* name;
  int degree;
  std::vector<double> knots;
  int count;
  bool nullKnots;
};

TEST(Gk_Partition, BadInputGivesTheEmptyPartition) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const BadCase cases[] = {
      {"NegativeDegree", -1, {0, 0, 1, 1}, 4, false},
      {"NegativeCount", 1, {0, 0, 1, 1}, -2, false},
      {"NullKnots", 1, {}, 4, true},
      {"Decreasing", 1, {0, 1, 0.5, 1}, 4, false},
      {"NotANumber", 1, {0, nan, 1, 1}, 4, false},
      {"Infinite", 1, {0, 0, 1, inf}, 4, false},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Gk_Partition p(c.degree, c.nullKnots ? nullptr : c.knots.data(), c.count, true,
                         Gk_Def::FuzzKnot);
    EXPECT_EQ(p.n_brk(), 0);
    EXPECT_EQ(p.degree(), 0);
    EXPECT_TRUE(p.knotList(true).empty());
    // Without breaks there is no range, and the domain must not pass for the finite interval [0,
    // 0].
    EXPECT_FALSE(p.domain().isFinite());
  }
}

TEST(Gk_Partition, IndexOutsideTheBreaksGivesZero) {
  const Gk_Partition p = partitionOf(1, {0, 0, 1, 1});
  // There are two breaks, so -1 and 2 are the nearest invalid indices. The value 0 is also that of
  // a real break here; the multiplicity of 0 tells them apart, since a break made from knots has
  // at least 1.
  EXPECT_EQ(p.brk(-1), 0.0);
  EXPECT_EQ(p.brk(2), 0.0);
  EXPECT_EQ(p.multiplicity(2), 0);
  EXPECT_EQ(p.breakPt(99).multiplicity(), 0);
}

TEST(Gk_Partition, ReverseNegatesAndReordersTheBreaks) {
  Gk_Partition p = partitionOf(2, {0, 0, 0, 1, 2, 2}, true);
  p.reverse();
  EXPECT_EQ(p.knotList(true), (std::vector<double>{-2, -2, -1, 0, 0, 0}));
  // A clamped start needs degree + 1 = 3 equal knots, and the new first break -2 has two.
  EXPECT_FALSE(p.isClampedStart());  // the old end had multiplicity 2 only
  p.reverse();
  EXPECT_EQ(p.knotList(true), (std::vector<double>{0, 0, 0, 1, 2, 2}));
  // The flag returns after the second reversal, so it has to be worked out from the first break's
  // multiplicity each time and not just cleared once.
  EXPECT_TRUE(p.isClampedStart());

  Gk_Partition clampedBothEnds = partitionOf(2, {0, 0, 0, 1, 1, 1}, true);
  // Both ends have multiplicity 3, so the start stays clamped and the domain [0, 1] becomes [-1,
  // 0].
  clampedBothEnds.reverse();
  EXPECT_TRUE(clampedBothEnds.isClampedStart());
  EXPECT_EQ(clampedBothEnds.domain().low(), -1.0);
  EXPECT_EQ(clampedBothEnds.domain().high(), 0.0);
}
}  // namespace
