// Source exporters hand knot vectors out as distinct knots with multiplicities; the partition
// made from them must give back the same full knot vector, and corrupt data must give the empty
// partition rather than a huge or garbled one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirogeometry/Gk_Partition.h"

namespace {
// One set of constructor input and the full knot vector it must expand to, with each knot repeated
// by its multiplicity.
struct Case {
  const char* name;
  int degree;
  std::vector<double> knots;
  std::vector<int> multiplicities;
  std::vector<double> expectedKnotList;  // empty: the empty partition
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A multiplicity may be at most degree + 1, and the limit applies after merging. In
// KnotsWithinFuzzMerge 2 + 1 = 3 is allowed for degree 2; in MergeAboveDegreePlusOne the same sum
// exceeds 2 for degree 1. The huge multiplicity has to be refused against the limit of 4, not
// expanded into two billion knots.
const Case kCases[] = {
    {"ClampedCubic", 3, {0.0, 0.5, 1.0}, {4, 1, 4}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}},
    {"InteriorDoubleKnot", 2, {0.0, 1.0, 2.0}, {3, 2, 3}, {0, 0, 0, 1, 1, 2, 2, 2}},
    {"KnotsWithinFuzzMerge", 2, {0.0, 1e-12, 1.0}, {2, 1, 3}, {0, 0, 0, 1, 1, 1}},
    {"Decreasing", 2, {0.0, 1.0, 0.5}, {3, 1, 3}, {}},
    {"NotANumber", 2, {0.0, kNaN, 1.0}, {3, 1, 3}, {}},
    {"ZeroMultiplicity", 2, {0.0, 0.5, 1.0}, {3, 0, 3}, {}},
    {"MultiplicityAboveDegreePlusOne", 2, {0.0, 1.0}, {4, 3}, {}},
    {"MergeAboveDegreePlusOne", 1, {0.0, 1e-12, 1.0}, {2, 1, 2}, {}},
    {"CorruptHugeMultiplicity", 3, {0.0, 1.0}, {2000000000, 4}, {}},
};

TEST(Gk_PartitionFromMultiplicities, GivesBackTheFullKnotVectorOrTheEmptyPartition) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Gk_Partition partition(c.degree, c.knots.data(), c.multiplicities.data(),
                                 static_cast<int>(c.knots.size()), true, Gk_Def::FuzzKnot);
    const std::vector<double> list = partition.knotList(true);
    // The assertion stops the test on a size mismatch, so the loop below cannot index past the end
    // of the expected list.
    ASSERT_EQ(list.size(), c.expectedKnotList.size());
    // Values are compared exactly: merged knots take the first knot's value, so 1e-12 must come
    // back as 0.
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], c.expectedKnotList[i]);
    if (c.expectedKnotList.empty()) {
      // Refused input leaves neither breaks nor the requested degree behind, so a caller can
      // detect it from either.
      EXPECT_EQ(partition.n_brk(), 0);
      EXPECT_EQ(partition.degree(), 0);
    } else {
      EXPECT_EQ(partition.degree(), c.degree);
      EXPECT_TRUE(partition.isClampedStart());
    }
  }
}

TEST(Gk_PartitionFromMultiplicities, MatchesThePartitionOfTheExpandedKnotVector) {
  const double distinct[] = {-1.0, 0.25, 2.0, 3.5};
  const int multiplicities[] = {3, 1, 2, 3};
  // The multiplicities add up to 3 + 1 + 2 + 3 = 9, the length of the full vector below. Both
  // constructors must agree break by break.
  const Gk_Partition fromDistinct(2, distinct, multiplicities, 4, true, Gk_Def::FuzzKnot);
  const double full[] = {-1, -1, -1, 0.25, 2, 2, 3.5, 3.5, 3.5};
  const Gk_Partition fromFull(2, full, 9, true, Gk_Def::FuzzKnot);
  ASSERT_EQ(fromDistinct.n_brk(), fromFull.n_brk());
  for (int i = 0; i < fromFull.n_brk(); ++i) {
    EXPECT_EQ(fromDistinct.brk(i), fromFull.brk(i));
    EXPECT_EQ(fromDistinct.multiplicity(i), fromFull.multiplicity(i));
  }
  // Both ends have multiplicity 3 = degree + 1, so the domain covers the entire range of the
  // knots.
  EXPECT_EQ(fromDistinct.domain().low(), -1.0);
  EXPECT_EQ(fromDistinct.domain().high(), 3.5);
}

TEST(Gk_PartitionFromMultiplicities, MissingArraysAndBadCountsGiveTheEmptyPartition) {
  const double knots[] = {0.0, 1.0};
  const int multiplicities[] = {2, 2};
  // Each line spoils one argument and keeps the others usable, so a failure points to the check
  // concerned. The last passes a count of zero with no arrays, which is empty too and must not
  // read through the null pointers.
  EXPECT_EQ(Gk_Partition(1, nullptr, multiplicities, 2, true, Gk_Def::FuzzKnot).n_brk(), 0);
  EXPECT_EQ(Gk_Partition(1, knots, nullptr, 2, true, Gk_Def::FuzzKnot).n_brk(), 0);
  EXPECT_EQ(Gk_Partition(1, knots, multiplicities, -1, true, Gk_Def::FuzzKnot).n_brk(), 0);
  EXPECT_EQ(Gk_Partition(-1, knots, multiplicities, 2, true, Gk_Def::FuzzKnot).n_brk(), 0);
  EXPECT_EQ(Gk_Partition(1, nullptr, nullptr, 0, true, Gk_Def::FuzzKnot).n_brk(), 0);
}
}  // namespace
