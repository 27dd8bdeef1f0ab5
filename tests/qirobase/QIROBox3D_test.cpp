/*
 * Checks how the 3D and 2D boxes keep low at or below high in each coordinate, whatever order the
 * corners come in. Calls that take corners or points answer 0 on success and 0x100000b for refused
 * input, and a refused call must leave the earlier state in place.
 */
#include "qirobase/QIROBox3D.h"

#include <gtest/gtest.h>

#include <limits>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROBox2D.h"

namespace {
bool samePoint(const QIROPoint3D& a, const QIROPoint3D& b) { return a == b; }

TEST(QIROBox3D, SetSortsTheCornersPerCoordinate) {
  QIROBox3D box;
  // Each axis is sorted on its own, so low and high can mix both corners: x gives 0 and 1, y gives
  // 2 and 5, z gives -1 and 3.
  EXPECT_EQ(box.Set(QIROPoint3D(1, 5, -1), QIROPoint3D(0, 2, 3), Gk_Def::FuzzKnot), 0u);
  EXPECT_TRUE(samePoint(box.low(), QIROPoint3D(0, 2, -1)));
  EXPECT_TRUE(samePoint(box.high(), QIROPoint3D(1, 5, 3)));
  EXPECT_EQ(box.tolerance(), Gk_Def::FuzzKnot);
}

TEST(QIROBox3D, RefusedArgumentsLeaveTheBoxAsItWas) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct BadCase {
    const char* name;
    QIROPoint3D low;
    QIROPoint3D high;
    double tolerance;
  };
  const BadCase cases[] = {
      {"NaNCorner", {nan, 0, 0}, {1, 1, 1}, 0.0},
      {"InfiniteCorner", {0, 0, 0}, {1, inf, 1}, 0.0},
      {"NegativeTolerance", {0, 0, 0}, {1, 1, 1}, -1e-6},
      {"NaNTolerance", {0, 0, 0}, {1, 1, 1}, nan},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Non-default corners and tolerance make a partial write by the refused Set visible.
    QIROBox3D box(QIROPoint3D(-1, -1, -1), QIROPoint3D(2, 2, 2), 0.5);
    EXPECT_EQ(box.Set(c.low, c.high, c.tolerance), 0x100000bu);
    EXPECT_TRUE(samePoint(box.low(), QIROPoint3D(-1, -1, -1)));
    EXPECT_TRUE(samePoint(box.high(), QIROPoint3D(2, 2, 2)));
    EXPECT_EQ(box.tolerance(), 0.5);

    // The constructor has no return code; with refused arguments its corners equal a default
    // point.
    QIROBox3D made(c.low, c.high, c.tolerance);
    EXPECT_TRUE(samePoint(made.low(), QIROPoint3D()));
    EXPECT_TRUE(samePoint(made.high(), QIROPoint3D()));
  }
}

TEST(QIROBox3D, ExtendToGrowsOnlyWhereThePointIsOutside) {
  QIROBox3D box(QIROPoint3D(0, 0, 0), QIROPoint3D(1, 1, 1), 0.0);
  // x = 2 raises high, z = -3 lowers low, and y = 0.5 lies inside and moves neither.
  EXPECT_EQ(box.ExtendTo(QIROPoint3D(2, 0.5, -3)), 0u);
  EXPECT_TRUE(samePoint(box.low(), QIROPoint3D(0, 0, -3)));
  EXPECT_TRUE(samePoint(box.high(), QIROPoint3D(2, 1, 1)));
  EXPECT_EQ(box.ExtendTo(QIROPoint3D(std::numeric_limits<double>::quiet_NaN(), 0, 0)), 0x100000bu);
  EXPECT_TRUE(samePoint(box.high(), QIROPoint3D(2, 1, 1)));
}

TEST(QIROBox2D, SetSortsTheCornersAndRefusesNaN) {
  QIROBox2D box;
  EXPECT_EQ(box.Set(QIROPoint2D(3, -1), QIROPoint2D(1, 2)), 0u);
  EXPECT_EQ(box.low(), QIROPoint2D(1, -1));
  EXPECT_EQ(box.high(), QIROPoint2D(3, 2));
  EXPECT_EQ(box.Set(QIROPoint2D(std::numeric_limits<double>::quiet_NaN(), 0), QIROPoint2D(1, 1)),
            0x100000bu);
  EXPECT_EQ(box.low(), QIROPoint2D(1, -1));
}
}  // namespace
