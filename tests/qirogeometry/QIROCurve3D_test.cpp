// A framework curve presents its base through a parameter map; every consumer reads points,
// derivatives, domains and definitions through it, so each must be the base's, moved by the
// same map. The laws run over a table of maps on closed-form bases.
#include "qirogeometry/QIROCurve3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fixtures/TestGeometry.h"
#include "qirobase/QIROBox3D.h"
#include "qirogeometry/QIROCurve3DHandle.h"
#include "qirogeometry/QIROCurveCallback3D.h"
#include "qirogeometry/QIROCurveDerivatives3D.h"
#include "qirogeometry/QIROLine3D.h"
#include "qirogeometry/QIROLineDef3D.h"

namespace {
using xtorv::test::Parabola;

struct MapCase {
  const char* name;
  Gk_LinMap map;
};

// Each map leads from the base's parameter to the curve's. The rows cover both signs and scales
// above and below 1, because a missing inverse or a lost sign would not show under the identity.
const MapCase kMaps[] = {
    {"Identity", Gk_LinMap()},
    {"Reversal", Gk_LinMap(-1.0, 0.0, true, true)},
    {"ScaleAndShift", Gk_LinMap(2.0, 1.0)},
    {"ReversedHalfSpeed", Gk_LinMap(-0.5, 3.0, true, true)},
};

void expectNear(const QIROPoint3D& a, const QIROPoint3D& b, double tolerance) {
  EXPECT_LE((a - b).Length(), tolerance) << "(" << a[0] << ", " << a[1] << ", " << a[2] << ") vs ("
                                         << b[0] << ", " << b[1] << ", " << b[2] << ")";
}

TEST(QIROCurve3D, PointsAreTheBasePointsAtTheUnmappedParameter) {
  for (const MapCase& c : kMaps) {
    SCOPED_TRACE(c.name);
    const QIROBaseCurve3DHandle base(new Parabola);
    const QIROCurve3DHandle curve = QIROCurve3D::Create(base, &c.map);
    for (const double t : {-1.5, 0.0, 0.75}) {
      // The base parameter is mapped forward and the curve has to go back: ReversedHalfSpeed takes
      // t = 0.75 to s = 2.625, and evaluating there must give the base point at 0.75.
      const double s = c.map.apply(t);
      expectNear(curve->eval(s, nullptr), base->eval(t, nullptr), 1e-12);
    }
  }
}

TEST(QIROCurve3D, DerivativesMatchCentralDifferencesOfItsOwnPoints) {
  for (const MapCase& c : kMaps) {
    SCOPED_TRACE(c.name);
    const QIROCurve3DHandle curve =
        QIROCurve3D::Create(QIROBaseCurve3DHandle(new Parabola), &c.map);
    // Starting from the base parameter 0.6 keeps the point and its neighbours at s - h and s + h
    // well inside the parabola's domain under each map.
    const double s = c.map.apply(0.6);
    // Three entries: the point and the first two derivatives.
    QIROCurveDerivatives3D d(3);
    curve->eval(s, &d);
    const double h = 1e-3;
    const QIROPoint3D before = curve->eval(s - h, nullptr);
    const QIROPoint3D at = curve->eval(s, nullptr);
    const QIROPoint3D after = curve->eval(s + h, nullptr);
    expectNear(d[0], at, 1e-12);
    // The chain rule through the inverse map is at work here. For ReversedHalfSpeed t = 6 - 2 s,
    // so the first derivative is -2 times the base's and the second 4 times.
    expectNear(d[1], (after - before) * (1.0 / (2.0 * h)), 1e-8);
    expectNear(d[2], (after - at * 2.0 + before) * (1.0 / (h * h)), 1e-6);
  }
}

TEST(QIROCurve3D, DomainAndRangesAreTheBasesMapped) {
  for (const MapCase& c : kMaps) {
    SCOPED_TRACE(c.name);
    const QIROCurve3DHandle curve =
        QIROCurve3D::Create(QIROBaseCurve3DHandle(new Parabola), &c.map);
    const Gk_Domain domain = curve->getDomain();
    ASSERT_TRUE(domain.isFinite());
    // The parabola's own domain is [-2, 2]. A reversing map swaps the ends, for ReversedHalfSpeed
    // a = 4 and b = 2, hence the min and max below.
    const double a = c.map.apply(-2.0);
    const double b = c.map.apply(2.0);
    EXPECT_DOUBLE_EQ(domain.low(), std::min(a, b));
    EXPECT_DOUBLE_EQ(domain.high(), std::max(a, b));
    Gk_LinMap map;
    ASSERT_TRUE(curve->GetParamMap(map));
    EXPECT_EQ(map.scale(), c.map.scale());
    EXPECT_EQ(map.offset(), c.map.offset());
    // The reversing flag is checked next to the scale because the map carries it as separate data.
    EXPECT_EQ(map.isReversing(), c.map.isReversing());
  }
}

TEST(QIROCurve3D, InvertGivesTheParameterOfThePointInTheCurvesOwnParameter) {
  // The direction has length 2 on purpose: an inversion that takes distance for parameter would be
  // off by that factor.
  const QIROLineDef3D line(QIROPoint3D(1, 0, 0), QIROPoint3D(0, 0, 2));
  for (const MapCase& c : kMaps) {
    SCOPED_TRACE(c.name);
    const QIROCurve3DHandle curve = QIROCurve3D::Create(
        QIROBaseCurve3DHandle(new QIROLine3D(line, Gk_Domain(0.0, 5.0, 1e-10))), &c.map);
    // Both ends of the line's domain are included, so a foot point exactly on a bound must be
    // found as well.
    for (const double s : {c.map.apply(0.0), c.map.apply(1.25), c.map.apply(5.0)}) {
      QIROCurveDerivatives3D d(2);
      EXPECT_NEAR(curve->invert(curve->eval(s, nullptr), &d), s, 1e-12);
      // The derivative delivered with the foot point is the curve's, not the base's.
      QIROCurveDerivatives3D direct(2);
      curve->eval(s, &direct);
      expectNear(d[1], direct[1], 1e-12);
    }
    // A point off the line finds the foot of its perpendicular.
    const double s = curve->invert(QIROPoint3D(4, 7, 3), nullptr);
    expectNear(curve->eval(s, nullptr), QIROPoint3D(1, 0, 3), 1e-12);
  }
}

TEST(QIROCurve3D, ParamScaleIsTheSpeedInTheCurvesOwnParameter) {
  const QIROBaseCurve3DHandle line(new QIROLine3D(QIROPoint3D(), QIROPoint3D(0, 0, 2)));
  // With s = -0.5 t the base parameter is -2 s, so the base speed of 2 doubles to 4. The result is
  // a magnitude and stays positive although the map reverses.
  const Gk_LinMap halfSpeed(-0.5, 0.0, true, true);
  const QIROCurve3DHandle curve = QIROCurve3D::Create(line, &halfSpeed);
  double scale = 0.0;
  ASSERT_TRUE(curve->GetParamScale(scale));
  EXPECT_DOUBLE_EQ(scale, 4.0);
  const QIROCurve3DHandle parabola =
      QIROCurve3D::Create(QIROBaseCurve3DHandle(new Parabola), nullptr);
  // The 7 is a marker: when no scale can be given, the output must be left untouched.
  scale = 7.0;
  EXPECT_FALSE(parabola->GetParamScale(scale));
  EXPECT_EQ(scale, 7.0);
}

TEST(QIROCurve3D, BSplineOverADomainRunsAsTheCurveDoes) {
  const QIROBaseCurve3DHandle line(new QIROLine3D(
      QIROLineDef3D(QIROPoint3D(0, 1, 0), QIROPoint3D(1, 0, 0)), Gk_Domain(0.0, 4.0, 1e-10)));
  for (const MapCase& c : kMaps) {
    SCOPED_TRACE(c.name);
    const QIROCurve3DHandle curve = QIROCurve3D::Create(line, &c.map);
    const Gk_Domain domain = curve->getDomain();
    // Starts at a value no error can have, so the 0 below shows that the call wrote it. A straight
    // line is reproduced exactly, whatever tolerance is asked for.
    double achieved = -1.0;
    // The domain is given in the curve's own parameter and has to be taken back to the base before
    // the line is cut.
    const QIROBSplineDef3D definition = curve->bspline(domain, 1e-6, &achieved);
    ASSERT_TRUE(definition.isDefined());
    EXPECT_EQ(achieved, 0.0);
    EXPECT_DOUBLE_EQ(definition.domain().low(), domain.low());
    EXPECT_DOUBLE_EQ(definition.domain().high(), domain.high());
    // The first control point is where the curve starts in its own parameter.
    expectNear(definition.getPolygon()[0].GetCoords(), curve->eval(domain.low(), nullptr), 1e-12);
    // With ReversedHalfSpeed the curve runs from s = 1 to s = 3, which is t = 4 down to t = 0. Its
    // first control point is thus (4, 1, 0), the far end of the base line, and the last one is (0,
    // 1, 0).
    expectNear(definition.getPolygon()[1].GetCoords(), curve->eval(domain.high(), nullptr), 1e-12);
  }
}

// Tells the two outcomes of a traversal apart: a line definition is copied and counted, while a
// base that has none arrives as a pointer.
class LineCatcher : public QIROCurveCallback3D {
public:
  void doCallback(const QIROLineDef3D& definition) override {
    ++lines;
    line = definition;
  }
  // The pointer is only borrowed; it stays usable as long as someone else holds the base.
  void doDefaultCallback(const QIROBaseCurve3D* curve) override { defaultCurve = curve; }

  int lines = 0;
  QIROLineDef3D line;
  const QIROBaseCurve3D* defaultCurve = nullptr;
};

TEST(QIROCurve3D, TraverseHandsOverTheDefinitionWithTheMapComposedIn) {
  const QIROLineDef3D definition(QIROPoint3D(1, 2, 3), QIROPoint3D(0, 1, 0));
  const Gk_LinMap reversal(-1.0, 0.0, true, true);
  const QIROCurve3DHandle curve = QIROCurve3D::Create(
      QIROBaseCurve3DHandle(new QIROLine3D(definition, Gk_Domain())), &reversal);
  LineCatcher catcher;
  // The map set beforehand must be composed with the curve's and not overwritten.
  catcher.setMap(Gk_LinMap(3.0, 1.0));
  curve->traverse(&catcher);
  EXPECT_EQ(catcher.lines, 1);
  // The definition arrives unchanged: the reversal is reported through the map and not worked into
  // root or direction.
  EXPECT_EQ(catcher.line.getRoot(), definition.getRoot());
  EXPECT_EQ(catcher.line.getDirection(), definition.getDirection());
  // The curve's map first, then the callback's: t -> 3 (-t) + 1.
  EXPECT_EQ(catcher.getMap().scale(), -3.0);
  // The offset settles the order of composition. The other way round, -(3 t + 1) would give -1,
  // while the scale is -3 in both orders.
  EXPECT_EQ(catcher.getMap().offset(), 1.0);
  EXPECT_TRUE(catcher.getMap().isReversing());

  // A base without a definition hands itself to the default callback.
  const QIROBaseCurve3DHandle parabola(new Parabola);
  LineCatcher other;
  // The curve is a temporary and gone after this statement; the handle above keeps the base alive
  // for the comparison below.
  QIROCurve3D::Create(parabola, nullptr)->traverse(&other);
  EXPECT_EQ(other.lines, 0);
  EXPECT_EQ(other.defaultCurve, parabola.Get());
  curve->traverse(nullptr);
}

TEST(QIROCurve3D, CreateNeedsABaseAndCopyClonesItWithTheSameMap) {
  EXPECT_FALSE(QIROCurve3D::Create(QIROBaseCurve3DHandle(), nullptr).IsValid());
  EXPECT_FALSE(QIROCurve3D::Copy(QIROCurve3DHandle()).IsValid());
  // A map that cannot be inverted gives no curve rather than one with infinite derivatives.
  const QIROBaseCurve3DHandle parabolaBase(new Parabola);
  // The first two have a scale that cannot be divided by. The third has a scale of 1 and is
  // refused because of its flags, so testing the scale alone would not be enough.
  for (const Gk_LinMap& bad :
       {Gk_LinMap(0.0, 1.0), Gk_LinMap(std::nan(""), 0.0), Gk_LinMap(1.0, 0.0, false, false)}) {
    EXPECT_FALSE(QIROCurve3D::Create(parabolaBase, &bad).IsValid());
  }

  const Gk_LinMap map(2.0, -1.0);
  const QIROCurve3DHandle curve = QIROCurve3D::Create(
      QIROBaseCurve3DHandle(new QIROLine3D(QIROPoint3D(), QIROPoint3D(1, 0, 0))), &map);
  const QIROCurve3DHandle copy = QIROCurve3D::Copy(curve);
  ASSERT_TRUE(copy.IsValid());
  EXPECT_NE(copy->getBase().Get(), curve->getBase().Get());
  // The copy is an object of its own and needs its own identifier, or a lookup by identifier could
  // not tell the two apart.
  EXPECT_NE(copy->GetPersistentIdentifier(), curve->GetPersistentIdentifier());
  EXPECT_EQ(copy->getMap().scale(), 2.0);
  expectNear(copy->eval(3.0, nullptr), curve->eval(3.0, nullptr), 1e-15);

  // A base that cannot be cloned is shared by the copy.
  const QIROCurve3DHandle parabola =
      QIROCurve3D::Create(QIROBaseCurve3DHandle(new Parabola), nullptr);
  EXPECT_EQ(QIROCurve3D::Copy(parabola)->getBase().Get(), parabola->getBase().Get());
}

TEST(QIROLine3D, BoundsAndLengthNeedAFiniteDomain) {
  const QIROLine3D line(QIROPoint3D(1, 1, 1), QIROPoint3D(3, 4, 0));
  // The direction (3, 4, 0) has length 5, so a parameter range of 2 measures 10.
  EXPECT_DOUBLE_EQ(line.length(Gk_Domain(0.0, 2.0, 1e-10)), 10.0);
  EXPECT_TRUE(std::isinf(line.length(Gk_Domain())));
  QIROBox3D box;
  ASSERT_EQ(line.GetBoundingBox(Gk_Domain(-1.0, 1.0, 1e-10), box), QIROResult::Ok);
  // At t = -1 the line is at (-2, -3, 1) and at t = 1 at (4, 5, 1); the box is flat in z, which is
  // still a valid result.
  EXPECT_EQ(box.low(), QIROPoint3D(-2, -3, 1));
  EXPECT_EQ(box.high(), QIROPoint3D(4, 5, 1));
  EXPECT_EQ(line.GetBoundingBox(Gk_Domain(), box), QIROResult::InvalidArgument);
  EXPECT_FALSE(line.bspline(Gk_Domain(), 0.1, nullptr).isDefined());
  // A domain of zero width is finite but leaves no interval between the first and last knot, so no
  // definition can be made.
  EXPECT_FALSE(line.bspline(Gk_Domain(1.0, 1.0, 1e-10), 0.1, nullptr).isDefined());
}
}  // namespace
