/*
 * Checks that weighted points give back Cartesian coordinates whichever form they were built from;
 * the last constructor argument is true when the input is already Cartesian.
 */
#include "qirobase/QIROWeightPoint3D.h"

#include <gtest/gtest.h>

#include "qirobase/QIROWeightPoint2D.h"

namespace {
TEST(QIROWeightPoint3D, HomogeneousInputIsDividedByItsWeight) {
  const QIROWeightPoint3D cartesian(QIROPoint3D(1, 2, 3), 0.5, true);
  // (0.5, 1, 1.5) divided by 0.5 is (1, 2, 3), the same point as above.
  const QIROWeightPoint3D homogeneous(QIROPoint3D(0.5, 1, 1.5), 0.5, false);
  EXPECT_EQ(cartesian.GetCoords(), QIROPoint3D(1, 2, 3));
  EXPECT_EQ(homogeneous.GetCoords(), QIROPoint3D(1, 2, 3));
  EXPECT_EQ(homogeneous.GetWeight(), 0.5);
  EXPECT_EQ((cartesian - homogeneous).Length(), 0.0);
  // A zero weight cannot be divided out; the coordinates stay as given.
  EXPECT_EQ(QIROWeightPoint3D(QIROPoint3D(4, 5, 6), 0.0, false).GetCoords(), QIROPoint3D(4, 5, 6));
}

TEST(QIROWeightPoint2D, DifferenceIsOfTheCartesianPoints) {
  const QIROWeightPoint2D a(QIROPoint2D(2, 4), 2.0, false);  // (1, 2)
  const QIROWeightPoint2D b(QIROPoint2D(4, 6), 1.0, true);
  // (4, 6) - (1, 2) = (3, 4), of length 5.
  EXPECT_DOUBLE_EQ((b - a).Length(), 5.0);
}
}  // namespace
