// B-spline definitions travel between connectors as arrays and are reparameterised by the
// importers' maps: the arrays must land in the right places, and a reversing map must keep the
// curve's points while turning it round.
#include <climits>

#include <gtest/gtest.h>

#include <vector>

#include "qirogeometry/Gk_LinMap.h"
#include "qirogeometry/QIROBSplineDef2D.h"
#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirogeometry/QIROBSplineNetDef3D.h"

namespace {
// A clamped quadratic with four control points on the knots 0, 0, 0, 1, 3, 3, 3.
QIROBSplineDef3D quadratic(const double* weights) {
  // Four points as consecutive x, y, z triples, with no weights mixed in.
  const double points[] = {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 1};
  const double knots[] = {0.0, 1.0, 3.0};
  // The multiplicities add up to 7, which is points + degree + 1 = 4 + 2 + 1. Three at each end,
  // degree + 1, clamp the curve to its first and last points.
  const int multiplicities[] = {3, 1, 3};
  return QIROBSplineDef3D(2, 4, points, 3, knots, multiplicities, weights, false);
}

std::vector<double> knotsOf(const QIROBSplineDef& definition) {
  // Passing true lists each knot as often as its multiplicity, so the tests can compare the full
  // knot vector.
  return definition.getPartition().knotList(true);
}

TEST(QIROBSplineDef3D, ArraysBecomePolygonPartitionAndRationalFlag) {
  const QIROBSplineDef3D plain = quadratic(nullptr);
  ASSERT_TRUE(plain.isDefined());
  EXPECT_EQ(plain.degree(), 2);
  EXPECT_EQ(plain.numberOfControlPoints(), 4);
  EXPECT_FALSE(plain.isRational());
  EXPECT_TRUE(plain.isClampedEnds());
  EXPECT_EQ(plain.getPolygon()[1].GetCoords(), QIROPoint3D(1, 2, 0));
  EXPECT_EQ(plain.getPolygon()[3].GetCoords(), QIROPoint3D(4, 0, 1));
  EXPECT_EQ(knotsOf(plain), (std::vector<double>{0, 0, 0, 1, 3, 3, 3}));

  // Weights given make the curve rational even when they are all 1.
  const double ones[] = {1, 1, 1, 1};
  EXPECT_TRUE(quadratic(ones).isRational());
  const double weights[] = {1, 0.5, 2, 1};
  const QIROBSplineDef3D rational = quadratic(weights);
  EXPECT_EQ(rational.getPolygon()[2].GetWeight(), 2.0);
  // The coordinates come back as they were given, not multiplied by the weight: with weight 2 the
  // point is still (3, 2, 0) and not (6, 4, 0).
  EXPECT_EQ(rational.getPolygon()[2].GetCoords(), QIROPoint3D(3, 2, 0));
}

TEST(QIROBSplineDef3D, DefinedOnlyWhenKnotsAndPointsFitTheDegree) {
  const double points[] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  const double knots[] = {0.0, 1.0};
  struct Case {
    const char* name;
    int degree;
    int n;
    std::vector<int> multiplicities;
    bool defined;
  };
  // The quadratic fits, as 3 + 3 = 3 + 2 + 1. The {3, 2} row also has the 5 knots that 3 + 1 + 1
  // asks for, but repeats its first knot three times, more than degree + 1 = 2. The single point
  // needs 3 knots and has 2, and the row of degree 0 needs 4 and has 2.
  const Case cases[] = {
      {"QuadraticBezier", 2, 3, {3, 3}, true},
      {"OneKnotTooMany", 1, 3, {3, 2}, false},
      {"SinglePoint", 1, 1, {1, 1}, false},
      {"DegreeZero", 0, 3, {1, 1}, false},
      // A bad source's degree: the knot count it asks for is past the largest int.
      {"DegreeNearTheLargestInt", INT_MAX - 1, 3, {3, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QIROBSplineDef3D definition(c.degree, c.n, points, 2, knots, c.multiplicities.data(),
                                      nullptr, false);
    EXPECT_EQ(definition.isDefined(), c.defined);
  }
  EXPECT_FALSE(QIROBSplineDef3D().isDefined());
  // With null arrays the announced count of 3 must be dropped, or a reader would trust points that
  // were never copied.
  EXPECT_EQ(
      QIROBSplineDef3D(2, 3, nullptr, 2, knots, nullptr, nullptr, false).numberOfControlPoints(),
      0);
}

TEST(QIROBSplineDef, ApplyTakesEveryKnotBackThroughTheMap) {
  // The new curve at t is the old one at 0.5 t - 0.5: the knot k moves to 2 k + 1.
  QIROBSplineDef3D definition = quadratic(nullptr);
  definition.apply(Gk_LinMap(0.5, -0.5));
  EXPECT_EQ(knotsOf(definition), (std::vector<double>{1, 1, 1, 3, 7, 7, 7}));
  // A map with positive scale relabels the parameter only, so the control points stay in place and
  // in order.
  EXPECT_EQ(definition.getPolygon()[0].GetCoords(), QIROPoint3D(0, 0, 0));
}

TEST(QIROBSplineDef, ReversingMapTurnsKnotsAndPointsRound) {
  QIROBSplineDef3D definition = quadratic(nullptr);
  // Negating the knots alone would leave them descending. Reversing their order, together with the
  // multiplicities and the points, makes them ascend again and keeps the shape: the new start t =
  // -3 is the old t = 3, where the curve ends at (4, 0, 1).
  definition.apply(Gk_LinMap(-1.0, 0.0, true, true));
  // t -> -t: the knots 0, 0, 0, 1, 3, 3, 3 become -3, -3, -3, -1, 0, 0, 0.
  EXPECT_EQ(knotsOf(definition), (std::vector<double>{-3, -3, -3, -1, 0, 0, 0}));
  EXPECT_EQ(definition.getPolygon()[0].GetCoords(), QIROPoint3D(4, 0, 1));
  EXPECT_EQ(definition.getPolygon()[3].GetCoords(), QIROPoint3D(0, 0, 0));
  EXPECT_TRUE(definition.isClampedEnds());
  EXPECT_TRUE(definition.isDefined());
}

TEST(QIROBSplineDef, IrregularMapChangesNothing) {
  QIROBSplineDef3D definition = quadratic(nullptr);
  // A scale of 0 sends every parameter to 5 and has no inverse to move the knots with, so the
  // definition has to stay as it was.
  definition.apply(Gk_LinMap(0.0, 5.0));
  EXPECT_EQ(knotsOf(definition), (std::vector<double>{0, 0, 0, 1, 3, 3, 3}));
}

TEST(QIROBSplineDef2D, ArraysHoldTwoNumbersPerPointAndKeepThePeriodicFlag) {
  const double points[] = {0, 0, 1, 0, 1, 1};
  const double knots[] = {0.0, 1.0};
  const int multiplicities[] = {3, 3};
  const double weights[] = {1, 0.7, 1};
  // The periodic flag is stored as given. It is not worked out from the knots, which are clamped
  // here with multiplicity 3 at both ends.
  const QIROBSplineDef2D definition(2, 3, points, 2, knots, multiplicities, weights, true);
  ASSERT_TRUE(definition.isDefined());
  EXPECT_TRUE(definition.isPeriodic());
  EXPECT_TRUE(definition.isRational());
  // With two numbers per point the second one starts at index 2; reading in threes would give (0,
  // 1) instead of (1, 0).
  EXPECT_EQ(definition.getPolygon()[1].GetCoords(), QIROPoint2D(1, 0));
  EXPECT_EQ(definition.getPolygon()[1].GetWeight(), 0.7);
  EXPECT_EQ(definition.getPolygon()[2].GetCoords(), QIROPoint2D(1, 1));
}

TEST(QIROBSplineNetDef3D, ArraysAreReadUMajor) {
  // 2 x 3 points: index iu * 3 + iv holds (iu, iv, 10 iu + iv).
  double points[18];
  double weights[6];
  for (int iu = 0; iu < 2; ++iu) {
    for (int iv = 0; iv < 3; ++iv) {
      const int index = iu * 3 + iv;
      points[3 * index] = iu;
      points[3 * index + 1] = iv;
      points[3 * index + 2] = 10 * iu + iv;
      weights[index] = 1.0 + index;
    }
  }
  const double uKnots[] = {0.0, 1.0};
  // Each direction has its own knot total: in u 2 + 2 = 2 points + degree 1 + 1, in v 3 + 3 = 3
  // points + degree 2 + 1.
  const int uMultiplicities[] = {2, 2};
  const double vKnots[] = {0.0, 2.0};
  const int vMultiplicities[] = {3, 3};
  const QIROBSplineNetDef3D net(1, 2, 2, 3, points, weights, 2, uKnots, uMultiplicities, 2, vKnots,
                                vMultiplicities, false, true, false);
  ASSERT_TRUE(net.isDefined());
  EXPECT_EQ(net.uSize(), 2);
  EXPECT_EQ(net.vSize(), 3);
  EXPECT_EQ(net.uDegree(), 1);
  EXPECT_EQ(net.vDegree(), 2);
  // Different flags for u and v, so that an exchange of the two directions would be noticed.
  EXPECT_FALSE(net.isUPeriodic());
  EXPECT_TRUE(net.isVPeriodic());
  EXPECT_TRUE(net.isRational());
  // The constructor does not look for a collapsed edge; the pole state says that the question is
  // still open.
  EXPECT_EQ(net.getUPole(), QIROBSplineNetDef3D::PoleNotChecked);
  for (int iu = 0; iu < 2; ++iu) {
    for (int iv = 0; iv < 3; ++iv) {
      EXPECT_EQ(net.getNet()[iu][iv].GetCoords(), QIROPoint3D(iu, iv, 10 * iu + iv));
      EXPECT_EQ(net.getNet()[iu][iv].GetWeight(), 1.0 + iu * 3 + iv);
    }
  }
}

TEST(QIROBSplineNetDef3D, KnotCountsThatDoNotFitTheNetAreNotDefined) {
  const double points[12] = {};
  const double knots[] = {0.0, 1.0};
  // Two points of degree 1 need 2 + 1 + 1 = 4 knots. These multiplicities add up to 2, and one bad
  // direction is enough to make the whole net undefined.
  const int tooFew[] = {1, 1};
  const int fit[] = {2, 2};
  EXPECT_TRUE(QIROBSplineNetDef3D(1, 1, 2, 2, points, nullptr, 2, knots, fit, 2, knots, fit, false,
                                  false, false)
                  .isDefined());
  EXPECT_FALSE(QIROBSplineNetDef3D(1, 1, 2, 2, points, nullptr, 2, knots, tooFew, 2, knots, fit,
                                   false, false, false)
                   .isDefined());
  // A negative point count has to be turned down before it is used as a size or to index the
  // arrays.
  EXPECT_FALSE(QIROBSplineNetDef3D(1, 1, -2, 2, points, nullptr, 2, knots, fit, 2, knots, fit,
                                   false, false, false)
                   .isDefined());
  EXPECT_FALSE(QIROBSplineNetDef3D().isDefined());
}
}  // namespace
