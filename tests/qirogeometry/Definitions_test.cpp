// The analytic definitions carry the derived quantities that consumers read (radius ratio,
// normals); degenerate data must answer "not defined" rather than NaN normals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qirogeometry/Gk_Plane3Def.h"
#include "qirogeometry/QIROEllipseDef3D.h"
#include "qirogeometry/QIROLineDef3D.h"

namespace {
TEST(QIROEllipseDef3D, RatioAndNormalComeFromTheSemiAxes) {
  // The semi-axes have lengths 2 and 1, so the ratio is 1 / 2. Their cross product is (0, 0, 2),
  // which scales to the unit normal (0, 0, 1).
  const QIROEllipseDef3D ellipse(QIROPoint3D(1, 1, 1), QIROPoint3D(0, 2, 0), QIROPoint3D(-1, 0, 0));
  EXPECT_DOUBLE_EQ(ellipse.getRadiusRatio(), 0.5);
  EXPECT_EQ(ellipse.getNormal(), QIROPoint3D(0, 0, 1));
  EXPECT_TRUE(ellipse.isDefined());

  // The order of the axes fixes the side of the normal: (3, 0, 0) x (0, 0, 3) = (0, -9, 0), hence
  // -y.
  const QIROEllipseDef3D circle(QIROPoint3D(), QIROPoint3D(3, 0, 0), QIROPoint3D(0, 0, 3));
  EXPECT_EQ(circle.getRadiusRatio(), 1.0);
  EXPECT_EQ(circle.getNormal(), QIROPoint3D(0, -1, 0));
}

TEST(QIROEllipseDef3D, ParallelOrZeroAxesAreNotDefined) {
  const QIROEllipseDef3D parallel(QIROPoint3D(), QIROPoint3D(1, 0, 0), QIROPoint3D(2, 0, 0));
  EXPECT_FALSE(parallel.isDefined());
  // The cross product of parallel axes is zero and has no direction, so the zero vector is
  // returned instead of a division by its length.
  EXPECT_EQ(parallel.getNormal(), QIROPoint3D());
  const QIROEllipseDef3D empty;
  EXPECT_FALSE(empty.isDefined());
  // With both axes zero the quotient would be 0 / 0; the ratio answers 0 instead.
  EXPECT_EQ(empty.getRadiusRatio(), 0.0);
}

TEST(Gk_Plane3Def, NormalIsTheUnitCrossProductOfTheAxes) {
  const Gk_Plane3Def plane(QIROPoint3D(0, 0, 5), QIROPoint3D(2, 0, 0), QIROPoint3D(0, 3, 0));
  EXPECT_EQ(plane.getNormal(), QIROPoint3D(0, 0, 1));
  EXPECT_TRUE(plane.isDefined());
  // Exchanging the axes turns the cross product from (0, 0, 6) into (0, 0, -6), so the normal
  // flips.
  const Gk_Plane3Def swapped(QIROPoint3D(), QIROPoint3D(0, 3, 0), QIROPoint3D(2, 0, 0));
  EXPECT_EQ(swapped.getNormal(), QIROPoint3D(0, 0, -1));
  EXPECT_FALSE(Gk_Plane3Def().isDefined());
}

TEST(QIROLineDef3D, NeedsAFiniteRootAndAFiniteNonZeroDirection) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The direction need not have unit length; (0, 0, 2) is accepted as it is.
  EXPECT_TRUE(QIROLineDef3D(QIROPoint3D(1, 2, 3), QIROPoint3D(0, 0, 2)).isDefined());
  EXPECT_FALSE(QIROLineDef3D(QIROPoint3D(1, 2, 3), QIROPoint3D()).isDefined());
  EXPECT_FALSE(QIROLineDef3D(QIROPoint3D(nan, 0, 0), QIROPoint3D(1, 0, 0)).isDefined());
  EXPECT_FALSE(QIROLineDef3D(QIROPoint3D(), QIROPoint3D(HUGE_VAL, 0, 0)).isDefined());
}
}  // namespace
