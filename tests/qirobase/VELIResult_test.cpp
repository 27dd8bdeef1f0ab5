/*
 * Checks how &= merges two result codes into the worse one, and which codes count as failures.
 */
#include "qirobase/VELIResult.h"

#include <gtest/gtest.h>

namespace {
struct AccumulateCase {
  const char* name;
  std::uint32_t first;
  std::uint32_t second;
  std::uint32_t expected;
};

// Worse does not mean numerically greater: the order rises from 0 through 3, 2 and 1 to the
// failures. Between two failures the earlier one stays, even if the later code is larger, as with
// 0x1000001 followed by 0x2000003.
const AccumulateCase kAccumulateCases[] = {
    {"SuccessKeepsSuccess", 0, 0, 0},
    {"NothingToDoBeatsSuccess", 0, 2, 2},
    {"SuccessDoesNotHideNothingToDo", 2, 0, 2},
    {"PartialBeatsNothingToDo", 2, 1, 1},
    {"NothingToDoDoesNotHidePartial", 1, 2, 1},
    {"FailureBeatsPartial", 1, 0x1000001, 0x1000001},
    {"FailureBeatsSuccess", 0, 0x100000b, 0x100000b},
    {"SuccessAfterFailureKeepsFailure", 0x1000002, 0, 0x1000002},
    {"FirstOfTwoFailuresStays", 0x1000002, 0x1000001, 0x1000002},
    {"AbortAfterFailureKeepsFirst", 0x1000001, 0x2000003, 0x1000001},
    {"NoTranslatableGeometryBelowNothingToDo", 3, 2, 2},
    {"NoTranslatableGeometryAboveSuccess", 0, 3, 3},
};

TEST(VELIResult, AccumulatesTheWorseResult) {
  for (const AccumulateCase& c : kAccumulateCases) {
    SCOPED_TRACE(c.name);
    VELIResult r = c.first;
    r &= c.second;
    EXPECT_EQ(static_cast<std::uint32_t>(r), c.expected);
  }
}

TEST(VELIResult, FailureIsAnyCodeWithAHighByte) {
  EXPECT_FALSE(VELIResult(0).isFailure());
  EXPECT_FALSE(VELIResult(1).isFailure());
  EXPECT_FALSE(VELIResult(2).isFailure());
  // 0x1000001 has 1 in its top byte; the codes 0, 1 and 2 above have 0 there.
  EXPECT_TRUE(VELIResult(0x1000001).isFailure());
  EXPECT_TRUE(VELIResult(0x3000006).isFailure());
}
}  // namespace
