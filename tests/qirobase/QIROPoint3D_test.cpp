/*
 * Checks the arithmetic of QIROPoint3D and the tolerance test it shares with QIROPoint2D. The main
 * transform cases use one morph whose turn, scale and translation all differ from the identity, so
 * a step left out or done in the wrong order changes the result. Other tests cover input without
 * an ordinary answer, such as vectors without a direction, bad indices, NaN and points of unequal
 * dimension.
 */
#include "qirobase/QIROPoint3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROAffine3D.h"
#include "qirobase/QIROMorph3D.h"
#include "qirobase/QIROPoint2D.h"

namespace {
void expectPoint(const QIROPoint3D& p, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(p[0], x);
  EXPECT_DOUBLE_EQ(p[1], y);
  EXPECT_DOUBLE_EQ(p[2], z);
}

// A quarter turn about z (x goes to y), then scale 2, then translation (1, 2, 3).
QIROMorph3D quarterTurnScaledAndMoved() {
  // The matrix is given row by row: the first row makes the new x equal to -y, the second makes
  // the new y equal to x.
  const QIROAffine3D turn(0, -1, 0, 1, 0, 0, 0, 0, 1);
  return QIROMorph3D(turn, QIROPoint3D(1, 2, 3), 2.0);
}

TEST(QIROPoint3D, TransformScalesTheTurnedPointThenTranslates) {
  QIROPoint3D point(1, 0, 0);
  point.Transform(quarterTurnScaledAndMoved(), false);
  expectPoint(point, 1, 4, 3);  // (0, 1, 0) x 2 + (1, 2, 3)

  QIROPoint3D general(1, 2, 3);
  general.Transform(quarterTurnScaledAndMoved(), false);
  // (1, 2, 3) turns to (-2, 1, 3), doubles to (-4, 2, 6) and moves to (-3, 4, 9).
  expectPoint(general, 1 - 4, 2 + 2, 3 + 6);
}

TEST(QIROPoint3D, TransformOfAVectorIgnoresTheTranslation) {
  QIROPoint3D vector(1, 0, 0);
  vector.Transform(quarterTurnScaledAndMoved(), true);
  expectPoint(vector, 0, 2, 0);

  QIROPoint3D unitScaled(1, -2, 0.5);
  unitScaled.Transform(QIROMorph3D(0.5), true);
  expectPoint(unitScaled, 0.5, -1, 0.25);
}

TEST(QIROPoint3D, VectorProductFollowsTheRightHandRule) {
  const QIROPoint3D x(1, 0, 0);
  const QIROPoint3D y(0, 1, 0);
  expectPoint(x.VectorProduct(y), 0, 0, 1);
  expectPoint(y.VectorProduct(x), 0, 0, -1);
  // Worked out: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
  expectPoint(QIROPoint3D(1, 2, 3).VectorProduct(QIROPoint3D(4, 5, 6)), -3, 6, -3);
  EXPECT_DOUBLE_EQ(QIROPoint3D(1, 2, 3).DotProduct(QIROPoint3D(4, 5, 6)), 32);
}

TEST(QIROPoint3D, NormalizeRefusesVectorsWithoutADirection) {
  QIROPoint3D v(0, 0, 2);
  EXPECT_TRUE(v.Normalize());
  expectPoint(v, 0, 0, 1);
  QIROPoint3D zero;
  EXPECT_FALSE(zero.Normalize());
  expectPoint(zero, 0, 0, 0);
  QIROPoint3D infinite(std::numeric_limits<double>::infinity(), 0, 0);
  EXPECT_FALSE(infinite.Normalize());
  EXPECT_TRUE(std::isinf(infinite[0]));
}

TEST(QIROPoint3D, OrthogonalizeGivesANonZeroPerpendicularVector) {
  // The last vector lies almost along z. A perpendicular made from its x and y alone would be
  // about 1e-9 long and fail the length check below.
  const QIROPoint3D vectors[] = {{1, 0, 0}, {0, 0, 5}, {1, 1, 1}, {-2, 0.5, 3}, {0, 1e-9, 1}};
  for (const QIROPoint3D& v : vectors) {
    const QIROPoint3D w = v.Orthogonalize();
    EXPECT_NEAR(v.DotProduct(w), 0.0, 1e-15 * v.Length());
    EXPECT_GT(w.Length(), 0.5 * v.Length());
  }
  expectPoint(QIROPoint3D().Orthogonalize(), 0, 0, 0);
}

TEST(QIROPoint3D, BadIndicesAreReportedAndTouchNoCoordinate) {
  int reports = 0;
  Gk_ErrMgr::Handler previous = Gk_ErrMgr::setHandler([&](const Gk_ErrMgr::Report&) { ++reports; });
  QIROPoint3D p(1, 2, 3);
  p[3] = 9;
  p[-1] = 9;
  const QIROPoint3D& constP = p;
  const double read = constP[7];
  // The handler refers to the local counter, so the previous one must be back before this test
  // returns.
  Gk_ErrMgr::setHandler(previous);
  EXPECT_EQ(reports, 3);
  EXPECT_EQ(read, 0.0);
  expectPoint(p, 1, 2, 3);
}

TEST(QIROPoint, IsWithinToleranceIncludesTheBoundaryAndRejectsNaN) {
  struct ToleranceCase {
    const char* name;
    QIROPoint3D other;
    double tolerance;
    bool within;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const QIROPoint3D origin;
  // (3, 4, 0) is exactly 5 from the origin. The negative tolerance must fail even at distance 0,
  // which a comparison of squares alone (0 <= 1) would let through.
  const ToleranceCase cases[] = {
      {"ExactlyAtTolerance", {3, 4, 0}, 5.0, true},
      {"JustOutside", {3, 4, 0}, 4.999999, false},
      {"SamePointZeroTolerance", {0, 0, 0}, 0.0, true},
      {"NegativeTolerance", {0, 0, 0}, -1.0, false},
      {"NaNCoordinate", {nan, 0, 0}, 1.0, false},
      {"NaNTolerance", {0, 0, 0}, nan, false},
  };
  for (const ToleranceCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(origin.IsWithinTolerance(c.other, c.tolerance), c.within);
    EXPECT_EQ(QIROPoint::IsWithinTolerance(c.other, origin, c.tolerance), c.within);
  }
}

TEST(QIROPoint, PointsOfDifferentDimensionsAreNeverWithinTolerance) {
  // The coordinates agree and the tolerance is generous, so the dimension alone decides.
  EXPECT_FALSE(QIROPoint3D(0, 0, 0).IsWithinTolerance(QIROPoint2D(0, 0), 1.0));
  EXPECT_TRUE(QIROPoint2D(1, 1).IsWithinTolerance(QIROPoint2D(1, 1.5), 0.5));
}
}  // namespace
