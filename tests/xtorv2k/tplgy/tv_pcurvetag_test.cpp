// The parameter-curve tag over B-spline parameter curves on a plane, against their control
// polygons; and the use counting of a kept parameter curve.
#include <cmath>

#include <gtest/gtest.h>

#include "tplgy/tv_pcurvetag.h"
#include "veltorv/PCURVE.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/VELpar_vec.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using xtorv2k::test::tag;

// Runs hand-built parameter curves through Tv_PCurveTag and compares points, derivatives, boxes,
// ranges and B-spline definitions with values worked out by hand. Each test gets the tag from a
// PCURVE, takes a use with raiseRef and returns it with lowerRef; the last lowerRef deletes the
// entity. The fixture compares the live entity count before and after each test, so raises and
// lowers must balance, for copies too.
constexpr double kTol = 1e-12;

// The straight parameter line p(t) = (1, 2) + t (2, -1) + offset over [0, 1].
PCURVE* linePCurve(const VELpar_vec& offset = VELpar_vec(0, 0)) {
  pcurve def(bs2_curve_make_line(VELpar_pos(1, 2), VELpar_pos(3, 1), 0.0, 1.0), 1e-6,
             plane(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)));
  // The offset shifts points but not derivatives: with (1, 0) the line runs from (2, 2) to (4, 1)
  // and its derivative stays (2, -1).
  def.set_offset(offset);
  return new PCURVE(def);
}

// A closed degree-1 loop round the unit square, periodic with period 4.
PCURVE* squarePCurve() {
  const VELposition pts[5] = {VELposition(0, 0, 0), VELposition(1, 0, 0), VELposition(1, 1, 0),
                              VELposition(0, 1, 0), VELposition(0, 0, 0)};
  // Five control points of degree 1 need 5 + 1 + 1 = 7 knots. Each side of the square takes one
  // unit of parameter, which gives the period 4.
  const double knots[7] = {0, 0, 1, 2, 3, 4, 4};
  bs2_curve b = bs2_curve_from_ctrlpts(1, 0, 1, 1, 5, pts, nullptr, 1e-10, 7, knots, 1e-10);
  return new PCURVE(pcurve(b, 1e-6, plane(VELposition(0, 0, 0), VELunit_vector(0, 0, 1))));
}

class PCurveTagTest : public ::testing::Test {
protected:
  void SetUp() override { liveBefore_ = live_entity_count(); }
  // Runs even when an ASSERT leaves a test early; the skipped lowerRef can then make this count
  // fail as well.
  void TearDown() override { EXPECT_EQ(live_entity_count(), liveBefore_); }

private:
  int liveBefore_ = 0;
};

TEST_F(PCurveTagTest, EvaluatesPointAndFirstDerivativeAndZeroBeyond) {
  PCURVE* p = linePCurve(VELpar_vec(1.0, 0.0));
  Tv_PCurveTag* t = tag<Tv_PCurveTag>(p);
  t->raiseRef();
  EXPECT_EQ(t->typeId(), QIROCurveType::BSpline);
  // Entry 0 receives the point, entry 1 the first derivative and entry 2 the next order, expected
  // to be exactly zero.
  QIROCurveDerivatives2D d(3);
  const QIROPoint2D at = t->eval(0.25, &d);  // (1, 2) + 0.25 (2, -1), shifted by 1 in u
  EXPECT_NEAR(at[0], 2.5, kTol);
  EXPECT_NEAR(at[1], 1.75, kTol);
  EXPECT_NEAR(d[0][0], 2.5, kTol);
  EXPECT_NEAR(d[1][0], 2.0, kTol);
  EXPECT_NEAR(d[1][1], -1.0, kTol);
  EXPECT_EQ(d[2][0], 0.0);
  EXPECT_EQ(d[2][1], 0.0);

  QIROBox2D box;
  // v falls along the line from (2, 2) to (4, 1), so the low corner (2, 1) mixes the start's u
  // with the end's v.
  ASSERT_TRUE(t->GetBoundingBox(Gk_Domain(0.0, 1.0, 0.0), box).isSuccess());
  EXPECT_NEAR(box.low()[0], 2.0, 1e-9);
  EXPECT_NEAR(box.low()[1], 1.0, 1e-9);
  EXPECT_NEAR(box.high()[0], 4.0, 1e-9);
  EXPECT_NEAR(box.high()[1], 2.0, 1e-9);
  const QIROBox2D before = box;
  // A NaN bound or a low end above the high end must fail and leave the caller's box as it was.
  EXPECT_TRUE(t->GetBoundingBox(Gk_Domain(std::nan(""), 1.0, 0.0), box).isFailure());
  EXPECT_TRUE(t->GetBoundingBox(Gk_Domain(1.0, 0.0, 0.0), box).isFailure());
  EXPECT_EQ(box.low()[0], before.low()[0]);
  EXPECT_EQ(box.high()[1], before.high()[1]);

  // Reversed, the curve at -t is the old curve at t.
  t->negate();
  const QIROPoint2D back = t->eval(-0.25, nullptr);
  EXPECT_NEAR(back[0], 2.5, kTol);
  EXPECT_NEAR(back[1], 1.75, kTol);

  const Gk_Domain range = t->principalRange();  // not periodic
  EXPECT_EQ(range.low(), 0.0);
  EXPECT_EQ(range.high(), 0.0);
  // This was the only use, so p dangles from here on and only its address may be passed on.
  t->lowerRef();
  EXPECT_FALSE(is_live_entity(p));
}

TEST_F(PCurveTagTest, PeriodicCurveRangeIsZeroToItsPeriod) {
  PCURVE* p = squarePCurve();
  Tv_PCurveTag* t = tag<Tv_PCurveTag>(p);
  t->raiseRef();
  ASSERT_EQ(p->equation().param_period(), 4.0);
  const Gk_Domain range = t->principalRange();
  EXPECT_EQ(range.low(), 0.0);
  EXPECT_EQ(range.high(), 4.0);
  EXPECT_EQ(range.endCondition(), Gk_Domain::Bounded);
  t->lowerRef();
}

TEST_F(PCurveTagTest, CopyIsAnUncountedEntityOfItsOwn) {
  PCURVE* p = linePCurve();
  Tv_PCurveTag* t = tag<Tv_PCurveTag>(p);
  t->raiseRef();
  t->raiseRef();
  EXPECT_EQ(p->use_count(), 2);
  Tv_PCurveTag* dup = t->copy();
  ASSERT_NE(static_cast<void*>(dup), static_cast<void*>(p));
  // A tag pointer is the entity's own address seen as another type, hence the cast. The copy
  // starts with no uses and needs its own raiseRef and lowerRef to be deleted.
  EXPECT_EQ(reinterpret_cast<PCURVE*>(dup)->use_count(), 0);
  dup->negate();
  // Negating the copy must leave the source alone: u = 3 is still at t = 1 here, but at t = -1 on
  // the copy.
  EXPECT_NEAR(t->eval(1.0, nullptr)[0], 3.0, kTol);
  EXPECT_NEAR(dup->eval(-1.0, nullptr)[0], 3.0, kTol);
  dup->raiseRef();
  dup->lowerRef();
  t->lowerRef();
  EXPECT_TRUE(is_live_entity(p));
  t->lowerRef();
  EXPECT_FALSE(is_live_entity(p));
}

TEST_F(PCurveTagTest, BSplineOverADomainCarriesOffsetAndDirection) {
  PCURVE* p = linePCurve(VELpar_vec(1.0, 0.0));  // from (2, 2) to (4, 1) over [0, 1]
  Tv_PCurveTag* t = tag<Tv_PCurveTag>(p);
  t->raiseRef();
  struct Case {
    const char* name;
    double low, high;
    double start[2], end[2];
  };
  // The second half starts at (2, 2) + 0.5 (2, -1) = (3, 1.5).
  const Case cases[] = {
      {"whole", 0.0, 1.0, {2, 2}, {4, 1}},
      {"second half", 0.5, 1.0, {3, 1.5}, {4, 1}},
      {"past the end gives the whole curve", 0.0, 5.0, {2, 2}, {4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a value no error can have, so reading 0.0 later proves that bspline wrote it.
    double achieved = -1.0;
    const QIROBSplineDef2D def = t->bspline(Gk_Domain(c.low, c.high, 0.0), 1e-3, &achieved);
    EXPECT_EQ(achieved, 0.0);
    EXPECT_EQ(def.degree(), 1);
    EXPECT_TRUE(def.getPartition().isClampedStart());
    ASSERT_EQ(def.getPolygon().size(), 2);
    EXPECT_NEAR(def.getPolygon()[0].GetCoords()[0], c.start[0], 1e-9);
    EXPECT_NEAR(def.getPolygon()[0].GetCoords()[1], c.start[1], 1e-9);
    EXPECT_NEAR(def.getPolygon()[1].GetCoords()[0], c.end[0], 1e-9);
    EXPECT_NEAR(def.getPolygon()[1].GetCoords()[1], c.end[1], 1e-9);
    EXPECT_FALSE(def.isPeriodic());
  }
  // Reversed, the B-spline runs from the old end over the negated range.
  t->negate();
  // After negation t = -1 is the old t = 1, so the first control point has u = 4 and the last u =
  // 2.
  const QIROBSplineDef2D back = t->bspline(Gk_Domain(-1.0, 0.0, 0.0), 0.0, nullptr);
  ASSERT_EQ(back.getPolygon().size(), 2);
  EXPECT_NEAR(back.getPolygon()[0].GetCoords()[0], 4.0, 1e-9);
  EXPECT_NEAR(back.getPolygon()[1].GetCoords()[0], 2.0, 1e-9);
  EXPECT_NEAR(back.domain().low(), -1.0, 1e-9);
  t->lowerRef();
}

TEST_F(PCurveTagTest, ClosedCurveGivesAClosedDefinition) {
  PCURVE* p = squarePCurve();
  Tv_PCurveTag* t = tag<Tv_PCurveTag>(p);
  t->raiseRef();
  // The domain covers one full period, from the corner (0, 0) back to itself.
  const QIROBSplineDef2D def = t->bspline(Gk_Domain(0.0, 4.0, 0.0), 0.0, nullptr);
  EXPECT_TRUE(def.isPeriodic());
  EXPECT_NEAR(def.domain().high(), 4.0, 1e-9);
  t->lowerRef();
}

}  // namespace
