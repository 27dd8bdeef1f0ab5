// The non-rational refit of kernel curves through the kernel's interpolator: the ten samples it
// seeds, its per-point answer, and refits of every curve kind checked against the true curve at
// points the fit never saw.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "util/tv_interpnonrational.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/ellipse.h"
#include "veltorv/intcurve.h"
#include "veltorv/straight.h"

namespace {

const double kPi = std::acos(-1.0);

// The largest distance from the curve at 200 evenly spread parameters of the range to the
// B-spline at the same parameters (the refit must keep the curve's parameterisation) and to its
// nearest point (the shape).
struct Deviation {
  double atSameParameter = 0.0;
  double toNearest = 0.0;
};

// Both ends are measured, since i runs from 0 to 200 inclusive. The two distances forgive
// different things: a spline of the right shape whose parameter has shifted gives a large
// atSameParameter and a small toNearest.
Deviation deviation(const curve& cu, const VELinterval& range, bs3_curve fit) {
  Deviation d;
  for (int i = 0; i <= 200; ++i) {
    const double t = range.interpolate(i / 200.0);
    const VELposition p = cu.eval_position(t);
    d.atSameParameter = std::max(d.atSameParameter, (p - bs3_curve_position(t, fit)).len());
    const double u = bs3_curve_invert(p, VELresabs, fit);
    d.toNearest = std::max(d.toNearest, (p - bs3_curve_position(u, fit)).len());
  }
  return d;
}

// Gives point i the parameter i, so five points make a spline over 0 to 4 that passes the middle
// point at 2. The ranges used in the tests depend on this.
bs3_curve cubicThrough(const std::vector<VELposition>& pts) {
  std::vector<double> params(pts.size());
  for (std::size_t i = 0; i < pts.size(); ++i) params[i] = static_cast<double>(i);
  return bs3_curve_interp_knots(static_cast<int>(pts.size()), pts.data(), params.data(), VELvector(), VELvector());
}

// The spline is the same whatever fitol is; the value is what the intcurve states about its own
// accuracy, and it decides between reuse and refit. Negating turns the parameters 0 to 4 into -4
// to 0, so the reversed case asks for -3.5 to -0.5.
std::unique_ptr<curve> wave(double fitol, bool reversed) {
  auto ic = std::make_unique<intcurve>(cubicThrough({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, -1, 0.5}, {4, 0, 1}}), fitol);
  if (reversed) ic->negate();
  return ic;
}

struct RefitCase {
  const char* name;
  std::unique_ptr<curve> (*make)();
  VELinterval range;
};

// The closed ellipse ends where it starts, and 3 pi on the circle covers its first half twice, so
// for these two the check at equal parameters says more than the shape. The table reads kPi while
// it is being initialised, so kPi must stay defined above it.
const RefitCase kRefits[] = {
    {"Line", [] { return std::unique_ptr<curve>(new straight({1, 2, 3}, VELunit_vector(1, 1, 0))); }, {-2.0, 5.0}},
    {"QuarterCircle", [] { return std::unique_ptr<curve>(new ellipse({0, 0, 0}, {0, 0, 1}, {2, 0, 0})); }, {0.0, kPi / 2}},
    {"WholeEllipse",
     [] { return std::unique_ptr<curve>(new ellipse({1, 0, 0}, {0, 1, 1}, {3, 0, 0}, 0.4)); }, {0.0, 2 * kPi}},
    {"CircleOverOneAndAHalfTurns",
     [] { return std::unique_ptr<curve>(new ellipse({1, 1, 0}, {0, 0, 1}, {2, 0, 0})); }, {0.0, 3 * kPi}},
    {"ExactIntcurve", [] { return wave(0.0, false); }, {0.5, 3.5}},
    {"ReversedExactIntcurve", [] { return wave(0.0, true); }, {-3.5, -0.5}},
    {"CoarseIntcurve", [] { return wave(0.1, false); }, {0.0, 4.0}},
};

TEST(refitNonRational, GivesAPolynomialSplineOnTheCurveWithItsParameterisation) {
  for (const RefitCase& c : kRefits) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<curve> cu = c.make();
    bs3_curve fit = refitNonRational(*cu, c.range, VELresfit);
    ASSERT_NE(fit, nullptr);
    EXPECT_FALSE(isTrulyRational(fit));
    const Deviation d = deviation(*cu, c.range, fit);
    EXPECT_LT(d.toNearest, VELresfit);
    EXPECT_LT(d.atSameParameter, 10 * VELresfit);
    // The spline is read at the ends of its own range, not at those of c.range, so a fit that
    // stops short or runs on shows up here.
    EXPECT_LT((bs3_curve_position(bs3_curve_range(fit).start_pt(), fit) - cu->eval_position(c.range.start_pt())).len(),
              VELresabs);
    EXPECT_LT((bs3_curve_position(bs3_curve_range(fit).end_pt(), fit) - cu->eval_position(c.range.end_pt())).len(),
              VELresabs);
    bs3_curve_delete(fit);
  }
}

TEST(refitNonRational, ReusesAnIntcurveSplineThatIsCloseEnoughAndRefitsACoarseOne) {
  // An exact intcurve's own B-spline is cut to the range (two cubic spans of the original, so
  // fewer control points than the interpolator's ten samples give); a fit tolerance coarser than
  // asked makes the interpolator run through at least its ten samples.
  std::unique_ptr<curve> exact = wave(0.0, false);
  bs3_curve reused = refitNonRational(*exact, {1.0, 3.0}, VELresfit);
  ASSERT_NE(reused, nullptr);
  // A cubic over 1 to 3 with one inner knot at 2 has 5 control points if that knot is simple and 7
  // at multiplicity three, both below ten.
  EXPECT_LT(bs3_curve_num_ctrlpts(reused), Tv_InterpNonRational::kSampleCount);
  EXPECT_LT(deviation(*exact, {1.0, 3.0}, reused).atSameParameter, 1e-9);
  bs3_curve_delete(reused);

  std::unique_ptr<curve> coarse = wave(0.1, false);
  bs3_curve refitted = refitNonRational(*coarse, {1.0, 3.0}, VELresfit);
  ASSERT_NE(refitted, nullptr);
  EXPECT_GE(bs3_curve_num_ctrlpts(refitted), Tv_InterpNonRational::kSampleCount);
  bs3_curve_delete(refitted);
}

TEST(refitNonRational, EmptyOrEndlessRangeGivesNothing) {
  straight line({0, 0, 0}, VELunit_vector(1, 0, 0));
  // A line has a point at every parameter, so the null must come from the range: first one whose
  // low end lies above its high end, then a default one with no ends given.
  EXPECT_EQ(refitNonRational(line, VELinterval(2.0, 1.0), VELresfit), nullptr);
  EXPECT_EQ(refitNonRational(line, VELinterval(), VELresfit), nullptr);
}

TEST(isTrulyRational, OnlyWeightsAwayFromOneCount) {
  const VELposition pts[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  const double knots[] = {0, 0, 0, 1, 1, 1};
  const double unit[] = {1, 1, 1};
  const double bent[] = {1, 0.7, 1};
  // Degree 2 with three control points needs 3 + 2 + 1 = 6 knots, here one span from 0 to 1. The
  // second spline is flagged rational with weights of 1, so the flag alone must not decide the
  // answer.
  bs3_curve plain = bs3_curve_from_ctrlpts(2, 0, 0, 0, 3, pts, nullptr, VELresabs, 6, knots, VELresnor);
  bs3_curve unitWeights = bs3_curve_from_ctrlpts(2, 1, 0, 0, 3, pts, unit, VELresabs, 6, knots, VELresnor);
  bs3_curve weighted = bs3_curve_from_ctrlpts(2, 1, 0, 0, 3, pts, bent, VELresabs, 6, knots, VELresnor);
  EXPECT_FALSE(isTrulyRational(plain));
  EXPECT_FALSE(isTrulyRational(unitWeights));
  EXPECT_TRUE(isTrulyRational(weighted));
  EXPECT_FALSE(isTrulyRational(nullptr));
  bs3_curve_delete(plain);
  bs3_curve_delete(unitWeights);
  bs3_curve_delete(weighted);
}

TEST(Tv_InterpNonRational, SamplesTenParametersAndTellsAPeriodicCurve) {
  ellipse circle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
  straight line({0, 0, 0}, VELunit_vector(0, 1, 0));
  Tv_InterpNonRational whole(circle, VELinterval(0.0, 2 * kPi), VELresfit);
  Tv_InterpNonRational piece(line, VELinterval(1.0, 10.0), VELresfit);
  EXPECT_EQ(whole.sampleCount(), -Tv_InterpNonRational::kSampleCount);
  EXPECT_EQ(piece.sampleCount(), Tv_InterpNonRational::kSampleCount);
  for (int i = 0; i < Tv_InterpNonRational::kSampleCount; ++i) {
    // Ten samples leave nine equal steps: (10 - 1) / 9 = 1 on the line and 2 pi / 9 on the circle,
    // whose last sample falls on the first point again.
    EXPECT_NEAR(piece.sampleParams()[i], 1.0 + i, 1e-12);
    EXPECT_NEAR(whole.sampleParams()[i], 2 * kPi * i / 9.0, 1e-12);
  }
}

TEST(Tv_InterpNonRational, AnswersTheFootOnTheCurveWithWeightOne) {
  ellipse circle({0, 0, 0}, {0, 0, 1}, {2, 0, 0});
  Tv_InterpNonRational interp(circle, VELinterval(0.0, kPi), VELresfit);
  interp_point off;
  off.param = 1.0;
  // The point lies at radius 3 and height 0.5, at angle 1.0. The answer overwrites it in place
  // with its foot, at the same angle on radius 2 and height 0.
  off.data.pos = VELposition(3 * std::cos(1.0), 3 * std::sin(1.0), 0.5);
  interp.true_point(off);
  EXPECT_NEAR(off.data.pos.x(), 2 * std::cos(1.0), 1e-9);
  EXPECT_NEAR(off.data.pos.y(), 2 * std::sin(1.0), 1e-9);
  EXPECT_NEAR(off.data.pos.z(), 0.0, 1e-9);
  EXPECT_NEAR(off.data.dir % VELvector(-std::sin(1.0), std::cos(1.0), 0), 1.0, 1e-9);
  EXPECT_EQ(off.data.extra, 1.0);

  interp_point on;
  on.param = 0.3;
  on.data.pos = circle.eval_position(0.3);
  interp.true_point(on);
  EXPECT_NEAR((on.data.pos - circle.eval_position(0.3)).len(), 0.0, 1e-9);
  EXPECT_EQ(on.data.extra, 1.0);
}

}  // namespace
