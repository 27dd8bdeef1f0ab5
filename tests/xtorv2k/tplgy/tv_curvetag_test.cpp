// The curve tag over kernel lines, circles, ellipses and intersection curves, against the closed
// forms of their equations; and the use counting of a kept curve.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROAffine3D.h"
#include "tplgy/tv_curvetag.h"
#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "veltorv/CURVE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/api_block.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/cone.h"
#include "veltorv/ellipse.h"
#include "veltorv/plane.h"
#include "veltorv/error_system.h"
#include "veltorv/torv_exception.h"
#include "veltorv/entity_registry.h"
#include "veltorv/intcurve.h"
#include "veltorv/straight.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using xtorv2k::test::tag;

constexpr double kTol = 1e-12;
const double kPi = std::acos(-1.0);

void expectPoint(const QIROPoint3D& p, double x, double y, double z, double tol = kTol) {
  EXPECT_NEAR(p[0], x, tol);
  EXPECT_NEAR(p[1], y, tol);
  EXPECT_NEAR(p[2], z, tol);
}

// Owns a kernel curve through one counted use, as an edge would; the use goes with the holder.
class HeldCurve {
public:
  explicit HeldCurve(CURVE* c) : curve_(c) { tag<Tv_CurveTag>(curve_)->raiseRef(); }
  ~HeldCurve() { tag<Tv_CurveTag>(curve_)->lowerRef(); }
  HeldCurve(const HeldCurve&) = delete;
  HeldCurve& operator=(const HeldCurve&) = delete;
  Tv_CurveTag* operator->() const { return tag<Tv_CurveTag>(curve_); }
  Tv_CurveTag* get() const { return tag<Tv_CurveTag>(curve_); }
  CURVE* entity() const { return curve_; }

private:
  CURVE* curve_;
};

CURVE* lineScaled(double scale) {
  return new STRAIGHT(straight(VELposition(1, 2, 3), VELunit_vector(1, 0, 0), scale));
}
// Centre (1, 1, 0), normal z, major axis (2, 0, 0): C(t) = (1 + 2 cos t, 1 + 2 r sin t, 0).
CURVE* ellipseWithRatio(double ratio) {
  return new ELLIPSE(VELposition(1, 1, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), ratio);
}

class CurveTagTest : public ::testing::Test {
protected:
  void SetUp() override { liveBefore_ = live_entity_count(); }
  // No test leaves a curve behind.
  void TearDown() override { EXPECT_EQ(live_entity_count(), liveBefore_); }

private:
  int liveBefore_ = 0;
};

struct TypeCase {
  std::string name;
  CURVE* (*make)();
  QIROCurveType::Enum expected;
};

TEST_F(CurveTagTest, TypeIdFollowsTheKernelKindAndTheExactRadiusRatio) {
  const std::vector<TypeCase> cases = {
      {"line", [] { return lineScaled(1.0); }, QIROCurveType::Line},
      {"circle", [] { return ellipseWithRatio(1.0); }, QIROCurveType::Circle},
      {"nearly a circle", [] { return ellipseWithRatio(0.999999); }, QIROCurveType::Ellipse},
      {"ellipse wider than long", [] { return ellipseWithRatio(2.0); }, QIROCurveType::Ellipse},
      {"intersection curve", []() -> CURVE* { return new INTCURVE(); }, QIROCurveType::BSpline},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeldCurve curve(c.make());
    EXPECT_EQ(curve->typeId(), c.expected);
  }
}

TEST_F(CurveTagTest, LineKeepsItsParameterScaleInTheFrameworkDefinition) {
  HeldCurve line(lineScaled(2.0));
  const QIROLineDef3D def = line->getLine();
  expectPoint(def.getRoot(), 1, 2, 3);
  expectPoint(def.getDirection(), 2, 0, 0);
  double s = 0.0;
  EXPECT_TRUE(line->GetParamScale(s));
  EXPECT_EQ(s, 2.0);

  // C(t) = (1 + 2t, 2, 3).
  expectPoint(line->eval(1.5, nullptr), 4, 2, 3);
  QIROCurveDerivatives3D d(3);
  expectPoint(line->eval(-0.5, &d), 0, 2, 3);
  expectPoint(d[0], 0, 2, 3);
  expectPoint(d[1], 2, 0, 0);
  expectPoint(d[2], 0, 0, 0);
  EXPECT_NEAR(line->invert(QIROPoint3D(5, 7, -1), nullptr), 2.0, kTol);
  EXPECT_NEAR(line->length(Gk_Domain(0.0, 1.5, 0.0)), 3.0, 1e-9);

  const Gk_Domain range = line->principalRange();
  EXPECT_EQ(range.endCondition(), Gk_Domain::Unbounded);
  EXPECT_EQ(range.low(), 0.0);
  EXPECT_EQ(range.high(), 0.0);

  // Only a line has an exact line definition and a parameter scale.
  HeldCurve circle(ellipseWithRatio(1.0));
  EXPECT_FALSE(circle->getLine().isDefined());
  double untouched = 7.0;
  EXPECT_FALSE(circle->GetParamScale(untouched));
  EXPECT_EQ(untouched, 7.0);
  EXPECT_FALSE(line->getEllipse().isDefined());
}

TEST_F(CurveTagTest, EllipseEvaluatesWithAnyNumberOfDerivatives) {
  HeldCurve e(ellipseWithRatio(0.5));  // C(t) = (1 + 2 cos t, 1 + sin t, 0)
  for (double t : {-2.5, 0.0, 0.7, 3.0}) {
    SCOPED_TRACE(t);
    const double c = std::cos(t), s = std::sin(t);
    expectPoint(e->eval(t, nullptr), 1 + 2 * c, 1 + s, 0);
    QIROCurveDerivatives3D one(1);
    expectPoint(e->eval(t, &one), 1 + 2 * c, 1 + s, 0);
    expectPoint(one[0], 1 + 2 * c, 1 + s, 0);
    QIROCurveDerivatives3D d(5);  // four derivatives through one kernel call
    expectPoint(e->eval(t, &d), 1 + 2 * c, 1 + s, 0);
    expectPoint(d[1], -2 * s, c, 0);
    expectPoint(d[2], -2 * c, -s, 0);
    expectPoint(d[3], 2 * s, -c, 0);
    expectPoint(d[4], 2 * c, s, 0);
    QIROCurveDerivatives3D two(3);
    e->eval(t, &two);
    expectPoint(two[2], -2 * c, -s, 0);
  }
  // A NaN parameter or point is no crash: the kernel computes nothing and the foot is 0.0.
  const double nan = std::nan("");
  QIROCurveDerivatives3D many(4);
  e->eval(nan, nullptr);
  e->eval(nan, &many);
  EXPECT_EQ(e->invert(QIROPoint3D(nan, 0, 0), nullptr), 0.0);

  // A point off the curve along the normal direction at t = 0.7 has its foot at 0.7.
  const double t = 0.7;
  const QIROPoint3D onCurve(1 + 2 * std::cos(t), 1 + std::sin(t), 0);
  const QIROPoint3D normal(std::cos(t), 2 * std::sin(t), 0);  // perpendicular to C'(t)
  QIROCurveDerivatives3D d(2);
  EXPECT_NEAR(e->invert(onCurve + normal * 0.1, &d), t, 1e-9);
  expectPoint(d[0], onCurve[0], onCurve[1], 0, 1e-9);
  expectPoint(d[1], -2 * std::sin(t), std::cos(t), 0, 1e-9);
}

TEST_F(CurveTagTest, EllipseDefinitionTakesTheLongerAxisAsMajor) {
  struct Case {
    double ratio;
    std::vector<double> major, minor;
  };
  // Major axis (2, 0, 0) about z: the minor axis is r (z x M) = (0, 2r, 0).
  const std::vector<Case> cases = {
      {0.5, {2, 0, 0}, {0, 1, 0}},
      {1.0, {2, 0, 0}, {0, 2, 0}},
      {2.0, {0, 4, 0}, {-2, 0, 0}},  // the sense of the curve is kept: major x minor is still +z
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    HeldCurve e(ellipseWithRatio(c.ratio));
    const QIROEllipseDef3D def = e->getEllipse();
    expectPoint(def.getCentre(), 1, 1, 0);
    expectPoint(def.getMajorAxis(), c.major[0], c.major[1], c.major[2]);
    expectPoint(def.getMinorAxis(), c.minor[0], c.minor[1], c.minor[2]);
    expectPoint(def.getNormal(), 0, 0, 1);
  }
  // A major axis leaning out of the plane is made perpendicular to the normal first.
  HeldCurve leaning(new ELLIPSE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(3, 0, 5), 1.0));
  expectPoint(leaning->getEllipse().getMajorAxis(), 3, 0, 0);
}

TEST_F(CurveTagTest, CircleRangeIsItsPeriodAndItsBoxHoldsIt) {
  HeldCurve circle(ellipseWithRatio(1.0));  // centre (1, 1, 0), radius 2
  const Gk_Domain range = circle->principalRange();
  EXPECT_EQ(range.endCondition(), Gk_Domain::Bounded);
  EXPECT_NEAR(range.low(), -kPi, kTol);
  EXPECT_NEAR(range.high(), kPi, kTol);
  EXPECT_NEAR(circle->length(range), 4 * kPi, 1e-9);

  QIROBox3D box;
  EXPECT_EQ(circle->GetBoundingBox(Gk_Domain(-kPi, kPi, 0.0), box), VELIResult(QIROResult::Ok));
  EXPECT_LE(box.low()[0], -1.0 + 1e-9);
  EXPECT_LE(box.low()[1], -1.0 + 1e-9);
  EXPECT_GE(box.high()[0], 3.0 - 1e-9);
  EXPECT_GE(box.high()[1], 3.0 - 1e-9);
  EXPECT_LT(box.high()[0] - box.low()[0], 4.5);  // not a box of the whole model space

  // A quarter arc from (3, 1) to (1, 3).
  QIROBox3D quarter;
  ASSERT_TRUE(circle->GetBoundingBox(Gk_Domain(0.0, kPi / 2, 0.0), quarter).isSuccess());
  EXPECT_GE(quarter.low()[0], 1.0 - 1e-6);
  EXPECT_GE(quarter.low()[1], 1.0 - 1e-6);
}

TEST_F(CurveTagTest, BoundingBoxOfAnUnboundableRangeFailsAndKeepsTheBox) {
  HeldCurve line(lineScaled(1.0));
  const QIROBox3D before(QIROPoint3D(1, 2, 3), QIROPoint3D(4, 5, 6), 0.0);
  // An endless range of a line, a NaN end, and ends the wrong way round.
  for (const Gk_Domain& d : {Gk_Domain(Gk_Domain::Unbounded, -INFINITY, INFINITY, 0.0),
                             Gk_Domain(std::nan(""), 1.0, 0.0), Gk_Domain(2.0, 1.0, 0.0)}) {
    QIROBox3D box = before;
    EXPECT_EQ(line->GetBoundingBox(d, box), VELIResult(QIROResult::Failure));
    expectPoint(box.low(), 1, 2, 3);
    expectPoint(box.high(), 4, 5, 6);
  }
}

TEST_F(CurveTagTest, NegateAndApplyChangeTheCurveInPlace) {
  HeldCurve e(ellipseWithRatio(0.5));
  e->negate();  // now C'(t) = C(-t)
  expectPoint(e->eval(0.7, nullptr), 1 + 2 * std::cos(0.7), 1 - std::sin(0.7), 0);

  HeldCurve line(lineScaled(1.0));
  line->apply(QIROMorph3D(QIROAffine3D(), QIROPoint3D(0, 0, 10), 1.0));
  expectPoint(line->eval(0.0, nullptr), 1, 2, 13);
}

TEST_F(CurveTagTest, UsesAreCountedAndTheLastOneLosesTheCurve) {
  CURVE* c = ellipseWithRatio(1.0);
  Tv_CurveTag* t = tag<Tv_CurveTag>(c);
  t->raiseRef();
  t->raiseRef();
  EXPECT_EQ(c->use_count(), 2);
  t->lowerRef();
  EXPECT_EQ(c->use_count(), 1);
  EXPECT_TRUE(is_live_entity(c));

  // A copy is its own entity with no uses yet, and the same geometry.
  Tv_CurveTag* dup = t->copy();
  ASSERT_NE(dup, nullptr);
  EXPECT_NE(static_cast<void*>(dup), static_cast<void*>(c));
  EXPECT_EQ(reinterpret_cast<CURVE*>(dup)->use_count(), 0);
  EXPECT_EQ(dup->typeId(), QIROCurveType::Circle);
  expectPoint(dup->eval(1.0, nullptr), 1 + 2 * std::cos(1.0), 1 + 2 * std::sin(1.0), 0);
  dup->negate();  // changes the copy only
  expectPoint(t->eval(1.0, nullptr), 1 + 2 * std::cos(1.0), 1 + 2 * std::sin(1.0), 0);
  dup->raiseRef();
  dup->lowerRef();
  EXPECT_FALSE(is_live_entity(dup));

  t->lowerRef();
  EXPECT_FALSE(is_live_entity(c));
}

// A quadratic Bezier arc from (0, 0, 0) through the control point (1, 2, 0) to (2, 0, 1), as an
// intersection curve with fit tolerance 0.01.
CURVE* bezierIntcurve() {
  const VELposition pts[3] = {VELposition(0, 0, 0), VELposition(1, 2, 0), VELposition(2, 0, 1)};
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  bs3_curve b = bs3_curve_from_ctrlpts(2, 0, 0, 0, 3, pts, nullptr, 1e-10, 6, knots, 1e-10);
  return new INTCURVE(intcurve(b, 0.01));
}

TEST_F(CurveTagTest, IntersectionCurveGivesItsBSplineInTheCurvesDirection) {
  HeldCurve c(bezierIntcurve());
  // B(t) = (1-t)^2 P0 + 2t(1-t) P1 + t^2 P2.
  expectPoint(c->eval(0.5, nullptr), 1.0, 1.0, 0.25);

  const QIROBSplineDef3D def = c->getBSpline();
  ASSERT_TRUE(def.isDefined());
  EXPECT_EQ(def.degree(), 2);
  EXPECT_TRUE(def.getPartition().isClampedStart());
  EXPECT_FALSE(def.isPeriodic());
  EXPECT_NEAR(def.domain().low(), 0.0, kTol);
  EXPECT_NEAR(def.domain().high(), 1.0, kTol);
  ASSERT_EQ(def.getPolygon().size(), 3);
  expectPoint(def.getPolygon()[0].GetCoords(), 0, 0, 0);
  expectPoint(def.getPolygon()[1].GetCoords(), 1, 2, 0);
  expectPoint(def.getPolygon()[2].GetCoords(), 2, 0, 1);
  EXPECT_EQ(def.getPolygon()[1].GetWeight(), 1.0);

  // Reversed, the definition runs the other way over the negated range, as the curve does.
  c->negate();
  expectPoint(c->eval(-0.25, nullptr), 0.5, 0.75, 0.0625);
  const QIROBSplineDef3D back = c->getBSpline();
  ASSERT_EQ(back.getPolygon().size(), 3);
  expectPoint(back.getPolygon()[0].GetCoords(), 2, 0, 1);
  expectPoint(back.getPolygon()[2].GetCoords(), 0, 0, 0);
  EXPECT_NEAR(back.domain().low(), -1.0, kTol);
  EXPECT_NEAR(back.domain().high(), 0.0, kTol);

  // Analytic curves have no B-spline definition of their own.
  HeldCurve line(lineScaled(1.0));
  EXPECT_FALSE(line->getBSpline().isDefined());
}

// The quarter of the unit circle about the z axis in z = 0, C(t) = (cos(t pi/2), sin(t pi/2), 0)
// for t in [0, 1], whose stored approximation is the polyline through nine points of the arc: it
// sags up to 1 - cos(pi/32) (about 0.0048) between them, within its fit tolerance of 0.01. The
// data knows the true curve as a curve on the unit cylinder (u along z, v round it) or as the
// cylinder's intersection with the plane z = 0; as an exact kind it does not know it.
enum class ArcKind { Exact, OnCylinder, CylinderAndPlane };
const int kArcPoints = 9;
CURVE* quarterArc(ArcKind kind) {
  VELposition pts[kArcPoints];
  double knots[kArcPoints + 2];
  knots[0] = 0.0;
  for (int i = 0; i < kArcPoints; ++i) {
    const double t = static_cast<double>(i) / (kArcPoints - 1);
    pts[i] = VELposition(std::cos(t * kPi / 2), std::sin(t * kPi / 2), 0);
    knots[i + 1] = t;
  }
  knots[kArcPoints + 1] = 1.0;
  bs3_curve polyline = bs3_curve_from_ctrlpts(1, 0, 0, 0, kArcPoints, pts, nullptr, 1e-10, kArcPoints + 2, knots, 1e-10);
  const cone cylinder;
  const plane ground(VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
  switch (kind) {
    case ArcKind::Exact:
      return new INTCURVE(intcurve(polyline, 0.01));
    case ArcKind::OnCylinder:
      return new INTCURVE(intcurve(polyline, 0.01, &cylinder, nullptr,
                                   bs2_curve_make_line(VELpar_pos(0, 0), VELpar_pos(0, kPi / 2), 0.0, 1.0)));
    case ArcKind::CylinderAndPlane:
      return new INTCURVE(intcurve(polyline, 0.01, &cylinder, &ground));
  }
  return nullptr;
}

// Largest distance of the kernel B-spline from the unit circle in z = 0, sampled finely.
double offTheUnitCircle(bs3_curve b) {
  double worst = 0.0;
  for (int i = 0; i <= 400; ++i) {
    const VELposition p = bs3_curve_position(i / 400.0, b);
    worst = std::max(worst, std::fabs(std::hypot(p.x(), p.y()) - 1.0) + std::fabs(p.z()));
  }
  return worst;
}

class CurveTagRefit : public CurveTagTest {
protected:
  void SetUp() override {
    CurveTagTest::SetUp();
    Tv_OptionDoc::Reset();
  }
  void TearDown() override {
    Tv_OptionDoc::Reset();
    CurveTagTest::TearDown();
  }
};

TEST_F(CurveTagRefit, BSplineIsRefittedOnlyWhenTheOptionIsFinerThanTheFit) {
  struct RefitCase {
    const char* name;
    ArcKind kind;
    bool reversed;
    double option;  // < -1: no option object
    bool refitted;
  };
  const RefitCase cases[] = {
      {"OptionFinerThanTheFit", ArcKind::OnCylinder, false, 0.001, true},
      {"OptionFinerOnAReversedCurve", ArcKind::OnCylinder, true, 0.001, true},
      {"OptionFinerOnAnIntersection", ArcKind::CylinderAndPlane, false, 0.001, true},
      {"OptionCoarserThanTheFit", ArcKind::OnCylinder, false, 0.1, false},
      {"OptionEqualToTheFit", ArcKind::OnCylinder, false, 0.01, false},
      {"NoOption", ArcKind::OnCylinder, false, -2.0, false},
      {"OptionOfMinusOne", ArcKind::OnCylinder, false, -1.0, false},
      // Asked all the same, the kernel has no true curve to refit against.
      {"ExactKindWithTheOptionFiner", ArcKind::Exact, false, 0.001, false},
  };
  for (const RefitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tv_OptionDoc::Reset();
    if (c.option >= -1.0) {
      ASSERT_TRUE(Tv_OptionDoc::Set("_fitTolForSplineApprox", QIROValue(c.option)));
    }
    HeldCurve arc(quarterArc(c.kind));
    if (c.reversed) arc->negate();
    const intcurve& ic = static_cast<const intcurve&>(arc.entity()->equation());
    ASSERT_GT(offTheUnitCircle(ic.cur()), 0.004) << "the stored approximation is coarse";

    const QIROBSplineDef3D def = arc->getBSpline();
    ASSERT_TRUE(def.isDefined());
    const QIROPolygonWeight3D& polygon = def.getPolygon();
    ASSERT_GT(polygon.size(), 1);
    // The definition runs the way the curve does.
    const QIROPoint3D first = c.reversed ? QIROPoint3D(0, 1, 0) : QIROPoint3D(1, 0, 0);
    const QIROPoint3D last = c.reversed ? QIROPoint3D(1, 0, 0) : QIROPoint3D(0, 1, 0);
    expectPoint(polygon[0].GetCoords(), first[0], first[1], first[2], 1e-9);
    expectPoint(polygon[polygon.size() - 1].GetCoords(), last[0], last[1], last[2], 1e-9);
    if (c.refitted) {
      // The curve now carries the finer B-spline, and the definition is that one.
      EXPECT_LE(ic.fitol(), 0.001);
      EXPECT_LE(offTheUnitCircle(ic.cur()), 0.001);
      EXPECT_NE(polygon.size(), kArcPoints);
      EXPECT_EQ(polygon.size(), bs3_curve_num_ctrlpts(ic.cur()));
      EXPECT_EQ(def.degree(), bs3_curve_degree(ic.cur()));
    } else {
      EXPECT_DOUBLE_EQ(ic.fitol(), 0.01);
      EXPECT_EQ(def.degree(), 1);
      ASSERT_EQ(polygon.size(), kArcPoints);
      for (int i = 0; i < kArcPoints; ++i) {
        const double t = static_cast<double>(i) / (kArcPoints - 1);
        expectPoint(polygon[i].GetCoords(), std::cos(t * kPi / 2), std::sin(t * kPi / 2), 0);
      }
    }
  }
}

// A curve that cannot give more than two derivatives: the kernel raises an error for them. Like
// any long kernel computation it also checks for an interruption.
const int kNoHighDerivatives = veltorv::error_number(veltorv::KernelError::Unexpected);
class TwiceDifferentiableEllipse : public ellipse {
public:
  TwiceDifferentiableEllipse() : ellipse(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0)) {}
  curve* copy_curve() const override { return new TwiceDifferentiableEllipse(*this); }
  int evaluate(double t, VELposition& pos, VELvector* derivs, int nd, evaluate_curve_side side) const override {
    TORVExceptionCheck("evaluate");
    if (nd > 2) sys_error(kNoHighDerivatives);
    return ellipse::evaluate(t, pos, derivs, nd, side);
  }
};
// A curve entity over any equation.
class AnyCURVE : public CURVE {
public:
  explicit AnyCURVE(curve* equation) : CURVE(equation) {}
};

TEST_F(CurveTagTest, KernelErrorsOfHigherDerivativesReachTheCaller) {
  HeldCurve c(new AnyCURVE(new TwiceDifferentiableEllipse()));
  const double t = 0.5;
  // Up to two derivatives the curve answers.
  QIROCurveDerivatives3D two(3);
  expectPoint(c->eval(t, &two), std::cos(t), std::sin(t), 0);
  expectPoint(two[2], -std::cos(t), -std::sin(t), 0);

  struct RaiseCase {
    const char* name;
    bool interrupted;
    int error;
  };
  const RaiseCase cases[] = {
      {"KernelError", false, kNoHighDerivatives},
      {"Interruption", true, veltorv::error_number(veltorv::KernelError::Interrupt)},
  };
  for (const RaiseCase& rc : cases) {
    SCOPED_TRACE(rc.name);
    QIROCurveDerivatives3D three(4);
    three[0] = QIROPoint3D(7, 7, 7);
    if (rc.interrupted) torv_request_interrupt();
    int raised = 0;
    try {
      c->eval(t, &three);
    } catch (const torv_exception& e) {
      raised = e.error_number();
    }
    torv_clear_interrupt();
    EXPECT_EQ(raised, rc.error);
    expectPoint(three[0], 7, 7, 7);
  }
  // Inside a caller's API block the error fails the block.
  QIROCurveDerivatives3D three(4);
  API_BEGIN
    c->eval(t, &three);
  API_END
  EXPECT_EQ(result.error_number(), kNoHighDerivatives);
}

}  // namespace
