/*
 * Checks a parameter interval whose ends may each be bounded or not, together with its tolerance,
 * the fuzz. The end condition is a pair of bits, 1 for a bounded low end and 2 for a bounded high
 * end, and it governs how the stored end values count in the other operations. The tests cover
 * construction from bad numbers, membership of points and intervals, and operations that move
 * bounds: negation, linear maps and intersection. Periodic reduction is tested on a domain one
 * period long.
 */
#include "qirogeometry/Gk_Domain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qirobase/Gk_Def.h"
#include "qirogeometry/Gk_LinMap.h"

namespace {
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Gk_Domain, DefaultIsUnboundedAtZeroWithKnotFuzz) {
  // The zeros stored at both ends do not bound anything, since the end condition is 0.
  const Gk_Domain d;
  EXPECT_EQ(d.endCondition(), 0);
  EXPECT_FALSE(d.isFinite());
  EXPECT_EQ(d.low(), 0.0);
  EXPECT_EQ(d.high(), 0.0);
  EXPECT_EQ(d.fuzz(), Gk_Def::FuzzKnot);
}

struct EndCase {
  const char* name;
  int condition;
  double low;
  double high;
  int expected;
};

// A non-finite end loses its own bit and leaves the other alone: 3 with a NaN low end becomes 2. A
// condition outside 0 to 3 is rejected whole and not masked; 7 would otherwise give 3, but 0 is
// expected.
const EndCase kEndCases[] = {
    {"Finite", 3, 0.0, 1.0, 3},
    {"BoundedBelowOnly", 1, 0.0, 1.0, 1},
    {"BoundedAboveOnly", 2, 0.0, 1.0, 2},
    {"Infinite", 0, 0.0, 1.0, 0},
    {"NaNLowDropsLowerBound", 3, kNaN, 1.0, 2},
    {"InfiniteHighDropsUpperBound", 3, 0.0, kInf, 1},
    {"ConditionAboveThreeIsUnbounded", 7, 0.0, 1.0, 0},
    {"NegativeConditionIsUnbounded", -1, 0.0, 1.0, 0},
};

TEST(Gk_Domain, EndConditionHoldsOnlyForFiniteEnds) {
  for (const EndCase& c : kEndCases) {
    SCOPED_TRACE(c.name);
    const Gk_Domain d(c.condition, c.low, c.high, Gk_Def::FuzzKnot);
    EXPECT_EQ(d.endCondition(), c.expected);
    EXPECT_EQ(d.isFinite(), c.expected == 3);
    EXPECT_EQ(d.isBoundedBelow(), (c.expected & 1) != 0);
    EXPECT_EQ(d.isBoundedAbove(), (c.expected & 2) != 0);
  }
}

TEST(Gk_Domain, ThreeValueFormBoundsEachFiniteEnd) {
  EXPECT_TRUE(Gk_Domain(0.0, 1.0, Gk_Def::FuzzKnot).isFinite());
  // This form takes no condition and derives it from the values, so -infinity at the low end
  // leaves just bit 2.
  EXPECT_EQ(Gk_Domain(-kInf, 1.0, Gk_Def::FuzzKnot).endCondition(), 2);
  EXPECT_EQ(Gk_Domain(kNaN, kNaN, Gk_Def::FuzzKnot).endCondition(), 0);
  // Ends are kept as given, even the wrong way round.
  const Gk_Domain reversed(2.0, 1.0, Gk_Def::FuzzKnot);
  EXPECT_EQ(reversed.low(), 2.0);
  EXPECT_EQ(reversed.length(), -1.0);
}

// A negative or NaN fuzz would make tolerance comparisons fail even for equal values, so it is
// replaced by the default.
TEST(Gk_Domain, BadFuzzFallsBackToKnotFuzz) {
  EXPECT_EQ(Gk_Domain(0.0, 1.0, -1.0).fuzz(), Gk_Def::FuzzKnot);
  EXPECT_EQ(Gk_Domain(3, 0.0, 1.0, kNaN).fuzz(), Gk_Def::FuzzKnot);
  EXPECT_EQ(Gk_Domain(0.0, 1.0, 0.25).fuzz(), 0.25);
}

struct PointCase {
  const char* name;
  double x;
  bool inside;
  bool contained;
};

TEST(Gk_Domain, InsideIsToleranceWideAndContainedIsStrictlyWithin) {
  // With fuzz 0.01 on [0, 1], isInside reaches from about -0.01 to 1.01, while isContained needs a
  // point between about 0.01 and 0.99. So 0.005 is inside but not contained.
  const double f = 0.01;
  const Gk_Domain d(0.0, 1.0, f);
  const PointCase cases[] = {
      {"WellBelow", -2 * f, false, false},   {"BelowWithinFuzz", -f / 2, true, false},
      {"AtLow", 0.0, true, false},           {"AboveLowWithinFuzz", f / 2, true, false},
      {"JustInteriorAtLow", 2 * f, true, true}, {"Middle", 0.5, true, true},
      {"AtHigh", 1.0, true, false},          {"AboveHighWithinFuzz", 1.0 + f / 2, true, false},
      {"WellAbove", 1.0 + 2 * f, false, false}, {"NotANumber", kNaN, false, false},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(d.isInside(c.x), c.inside);
    EXPECT_EQ(d.isContained(c.x), c.contained);
  }
}

TEST(Gk_Domain, UnboundedEndLimitsNothing) {
  // The high end stores 0, yet it must not limit anything because bit 2 is not set.
  const Gk_Domain below(1, 0.0, 0.0, Gk_Def::FuzzKnot);  // [0, +inf)
  EXPECT_TRUE(below.isInside(1e300));
  EXPECT_TRUE(below.isContained(kInf));
  EXPECT_FALSE(below.isInside(-1.0));
  const Gk_Domain whole;
  EXPECT_TRUE(whole.isContained(-kInf));
  // With no bounds there is no comparison for NaN to fail, so it has to be refused explicitly.
  EXPECT_FALSE(whole.isInside(kNaN));
}

struct NestCase {
  const char* name;
  Gk_Domain outer;
  Gk_Domain inner;
  bool inside;
  bool contained;
};

TEST(Gk_Domain, DomainTestsCheckBothEndsOfTheInnerDomain) {
  const double f = Gk_Def::FuzzKnot;
  const Gk_Domain unit(0.0, 1.0, f);
  // An inner domain must satisfy the test at both ends, so sharing one end is enough to lose
  // isContained. The default domain stores 0 at both ends, which lies within [0, 1], but being
  // unbounded it does not fit in a bounded domain.
  const NestCase cases[] = {
      {"Equal", unit, unit, true, false},
      {"StrictlyInside", unit, Gk_Domain(0.25, 0.75, f), true, true},
      {"SharesLowEnd", unit, Gk_Domain(0.0, 0.5, f), true, false},
      {"StartsOutside", unit, Gk_Domain(-0.1, 0.5, f), false, false},
      {"EndsOutside", unit, Gk_Domain(0.5, 1.1, f), false, false},
      {"UnboundedInsideBounded", unit, Gk_Domain(), false, false},
      {"BoundedInsideUnbounded", Gk_Domain(), unit, true, true},
      {"HalfBoundedInsideSameSide", Gk_Domain(1, 0.0, 0.0, f), Gk_Domain(1, 0.5, 0.0, f), true,
       true},
  };
  for (const NestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.outer.isInside(c.inner), c.inside);
    EXPECT_EQ(c.outer.isContained(c.inner), c.contained);
  }
}

TEST(Gk_Domain, SameComparesConditionsAndBoundedEnds) {
  const Gk_Domain a(0.0, 1.0, 0.01);
  // The low ends differ by 0.005, which is within the fuzz of 0.01 but beyond the explicit
  // tolerance of 0.001.
  EXPECT_TRUE(a.isSame(Gk_Domain(0.005, 1.0, 0.01)));       // own fuzz
  EXPECT_FALSE(a.isSame(Gk_Domain(0.005, 1.0, 0.01), 0.001));  // explicit tolerance
  EXPECT_FALSE(a.isSame(Gk_Domain(1, 0.0, 1.0, 0.01)));     // upper end not bounded
  // Unbounded ends carry no value worth comparing.
  EXPECT_TRUE(Gk_Domain(1, 0.0, 5.0, 0.01).isSame(Gk_Domain(1, 0.0, 9.0, 0.01)));
}

TEST(Gk_Domain, NegationReversesEndsAndTheirConditions) {
  const Gk_Domain d(1, 1.0, 3.0, 0.5);
  // The low bound 1 becomes the high bound -1, so bit 1 turns into bit 2. The stored but unbounded
  // 3 travels along as -3, which lets a second negation restore everything.
  const Gk_Domain n = -d;
  EXPECT_EQ(n.low(), -3.0);
  EXPECT_EQ(n.high(), -1.0);
  EXPECT_EQ(n.endCondition(), 2);
  EXPECT_EQ(n.fuzz(), 0.5);
  const Gk_Domain back = -n;
  EXPECT_EQ(back.low(), 1.0);
  EXPECT_EQ(back.high(), 3.0);
  EXPECT_EQ(back.endCondition(), 1);
}

TEST(Gk_Domain, LocateMapsFractionsLinearly) {
  const Gk_Domain d(2.0, 6.0, Gk_Def::FuzzKnot);
  EXPECT_EQ(d.locate(0.0), 2.0);
  EXPECT_EQ(d.locate(0.25), 3.0);
  EXPECT_EQ(d.locate(1.0), 6.0);
  // The negated domain is [-6, -2]; a quarter of its length of 4 above -6 is -5.
  EXPECT_EQ((-d).locate(0.25), -5.0);
}

TEST(Gk_Domain, PrincipalParamShiftsByWholePeriodsIntoTheDomain) {
  const double period = 2.0 * QIROPI;
  // The domain runs from -1 to about 5.283, so its length serves as the period. A sample of 5.5
  // comes back as about -0.783.
  const Gk_Domain d(-1.0, -1.0 + period, Gk_Def::FuzzKnot);
  const double samples[] = {-50.0, -7.5, -1.0 - 1e-3, 0.0, 5.0, 5.5, 100.25, 1e4};
  for (double x : samples) {
    SCOPED_TRACE(x);
    const double p = d.principalParam(x);
    EXPECT_TRUE(d.isInside(p));
    const double turns = (x - p) / period;
    // The shift must be a whole number of periods, otherwise the result would name a different
    // point on a closed curve.
    EXPECT_NEAR(turns, std::round(turns), 1e-9);
    // A value already inside is returned exactly, without rounding from a shift by zero periods.
    if (d.isInside(x)) {
      EXPECT_EQ(p, x);
    }
  }
  EXPECT_NEAR(d.principalParam(-1.0 + period + 0.5), -0.5, 1e-12);
  EXPECT_NEAR(d.principalParam(-1.5), -1.5 + period, 1e-12);
}

TEST(Gk_Domain, PrincipalParamLeavesValuesAloneWithoutAPeriod) {
  // A half-bounded domain has no length to use as a period, and a length of zero would mean
  // dividing by zero. NaN passes through unchanged.
  EXPECT_EQ(Gk_Domain(1, 0.0, 1.0, Gk_Def::FuzzKnot).principalParam(7.0), 7.0);
  EXPECT_EQ(Gk_Domain(2.0, 2.0, Gk_Def::FuzzKnot).principalParam(7.0), 7.0);
  EXPECT_TRUE(std::isnan(Gk_Domain(0.0, 1.0, Gk_Def::FuzzKnot).principalParam(kNaN)));
}

TEST(Gk_Domain, IntersectionTakesTheTighterBoundAtEachEnd) {
  // The larger low end and the smaller high end win, along with the larger of the two fuzz values.
  const Gk_Domain overlap = Gk_Domain(0.0, 2.0, 0.1).intersection(Gk_Domain(1.0, 3.0, 0.2));
  EXPECT_TRUE(overlap.isFinite());
  EXPECT_EQ(overlap.low(), 1.0);
  EXPECT_EQ(overlap.high(), 2.0);
  EXPECT_EQ(overlap.fuzz(), 0.2);

  const Gk_Domain disjoint = Gk_Domain(0.0, 1.0, 0.1).intersection(Gk_Domain(2.0, 3.0, 0.1));
  // The result runs from 2 down to 1. A negative length is how a caller recognises that the
  // domains do not meet.
  EXPECT_LT(disjoint.length(), 0.0);

  // A bounded end wins over an unbounded one, whatever value the unbounded end stores.
  const Gk_Domain halves =
      Gk_Domain(1, 0.0, -10.0, 0.1).intersection(Gk_Domain(2, 50.0, 5.0, 0.1));
  EXPECT_TRUE(halves.isFinite());
  EXPECT_EQ(halves.low(), 0.0);
  EXPECT_EQ(halves.high(), 5.0);
}

TEST(Gk_Domain, ApplyMapsEndsAndSwapsThemForANegativeScale) {
  Gk_Domain d(1, 1.0, 2.0, Gk_Def::FuzzKnot);
  // The ends 1 and 2 map to -1 and -3 and are exchanged to stay in order. The bound moves with its
  // value: the bounded end 1 is now the high end -1, hence condition 2.
  d.apply(Gk_LinMap(-2.0, 1.0));
  EXPECT_EQ(d.low(), -3.0);
  EXPECT_EQ(d.high(), -1.0);
  EXPECT_EQ(d.endCondition(), 2);

  const Gk_LinMap map(3.0, 1.0);
  Gk_Domain e(1.0, 2.0, Gk_Def::FuzzKnot);
  e.apply(map);
  EXPECT_EQ(e.low(), 4.0);
  EXPECT_EQ(e.high(), 7.0);
  e.apply(map.inverse());
  // The inverse scale of 1/3 has no exact double, so the round trip is compared with the fuzz and
  // not for equality.
  EXPECT_TRUE(e.isSame(Gk_Domain(1.0, 2.0, Gk_Def::FuzzKnot)));
}
}  // namespace
