/*
 * Tests the bs3_curve functions, from building and evaluating to cutting, joining, measuring and
 * fitting. Curves are raw handles that the caller must delete, so the tests keep them in
 * CurveDeleter, and a refused request shows as a null handle. Results are held against an
 * independent answer where there is one: a closed form, a difference quotient or the curve that a
 * piece was taken from. Two fixtures recur: wavyCubic, on [0, 2] with a double knot at 1, and
 * fullCircle, with period 4 and one unit for each quarter turn.
 */
#include "veltorv/bs3_curve.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "veltorv/geom/geom_fixtures.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/ellipse.h"
#include "veltorv/straight.h"

using namespace geomtest;

namespace {

// Owns one handle and deletes it at scope end, also when an ASSERT leaves the test early. The
// handle is read at that moment, so functions that change c in place work with it. A null handle
// is allowed. An instance must not be copied, as both would delete the same curve.
struct CurveDeleter {
  bs3_curve c;
  ~CurveDeleter() { bs3_curve_delete(c); }
};

// One row of the table for bs3_curve_from_ctrlpts. The counts passed to the call come from the
// sizes of pts and knots, so a row can make them disagree.
struct BuildCase {
  const char* name;
  int degree;
  std::vector<VELposition> pts;
  std::vector<double> weights;  // empty: not rational
  std::vector<double> knots;
  int dimension;
  bool accepted;
};

TEST(bs3_curve_from_ctrlpts, AcceptsOnlyConsistentFiniteInput) {
  const std::vector<VELposition> three = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  // A curve needs points + degree + 1 knots, so three points of degree 2 take 6, and the rows with
  // 5 and 7 are refused. InteriorKnotTooOften has the right count, 4 + 1 + 1 = 6, but its knot 1
  // appears twice at degree 1, which would let the curve break apart there. DegreeAbovePoints also
  // has a matching count, 3 + 3 + 1 = 7, so only the degree can be the reason.
  const BuildCase cases[] = {
      {"Clamped", 2, three, {}, {0, 0, 0, 1, 1, 1}, 3, true},
      {"Rational", 2, three, {1, 0.5, 1}, {0, 0, 0, 1, 1, 1}, 3, true},
      {"DecreasingKnots", 2, three, {}, {0, 0, 1, 0.5, 1, 1}, 3, false},
      {"TooFewKnots", 2, three, {}, {0, 0, 1, 1, 1}, 3, false},
      {"TooManyKnots", 2, three, {}, {0, 0, 0, 0.5, 1, 1, 1}, 3, false},
      {"NaNKnot", 2, three, {}, {0, 0, 0, kNaN, 1, 1}, 3, false},
      {"AllKnotsEqual", 2, three, {}, {1, 1, 1, 1, 1, 1}, 3, false},
      {"InteriorKnotTooOften", 1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {}, {0, 0, 1, 1, 2, 2}, 3, false},
      {"NaNPoint", 2, {{0, 0, 0}, {kNaN, 1, 0}, {2, 0, 0}}, {}, {0, 0, 0, 1, 1, 1}, 3, false},
      {"ZeroWeight", 2, three, {1, 0, 1}, {0, 0, 0, 1, 1, 1}, 3, false},
      {"NegativeWeight", 2, three, {1, -1, 1}, {0, 0, 0, 1, 1, 1}, 3, false},
      {"DegreeZero", 0, three, {}, {0, 1, 2}, 3, false},
      {"DegreeAbovePoints", 3, three, {}, {0, 0, 0, 0, 1, 1, 1}, 3, false},
      {"WrongDimension", 2, three, {}, {0, 0, 0, 1, 1, 1}, 2, false},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.name);
    bs3_curve b = bs3_curve_from_ctrlpts(
        c.degree, c.weights.empty() ? 0 : 1, 0, 0, static_cast<int>(c.pts.size()), c.pts.data(),
        c.weights.empty() ? nullptr : c.weights.data(), 0.0, static_cast<int>(c.knots.size()),
        c.knots.data(), 0.0, c.dimension);
    EXPECT_EQ(b != nullptr, c.accepted);
    // Runs for refused rows too, where b is null.
    bs3_curve_delete(b);
  }
  // Missing arrays.
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  EXPECT_EQ(bs3_curve_from_ctrlpts(2, 0, 0, 0, 3, nullptr, nullptr, 0, 6, knots, 0), nullptr);
  // The points are given this time, but the rational flag is set and there are no weights.
  EXPECT_EQ(bs3_curve_from_ctrlpts(2, 1, 0, 0, 3, three.data(), nullptr, 0, 6, knots, 0), nullptr);
}

TEST(bs3_curve_eval, RationalArcLiesOnTheCircleWithClosedFormTangents) {
  CurveDeleter arc{quarterCircle()};
  ASSERT_NE(arc.c, nullptr);
  for (int i = 0; i <= 20; ++i) {
    // Dividing an integer counter gives exactly 1.0 at the last step, where repeated addition of
    // 0.05 could end beside it.
    const double t = i / 20.0;
    VELposition p;
    VELvector d1, d2;
    bs3_curve_eval(t, arc.c, p, &d1, &d2);
    EXPECT_NEAR((p - VELposition()).len(), 1.0, 1e-14);
    // The tangent of a circle is perpendicular to the radius.
    EXPECT_NEAR((p - VELposition()) % d1, 0.0, 1e-13);
  }
  // The standard rational quadratic quarter circle passes (1/sqrt 2)(1, 1) at t = 1/2.
  expectNear(bs3_curve_position(0.5, arc.c), VELposition(std::sqrt(0.5), std::sqrt(0.5), 0), 1e-15);
}

TEST(bs3_curve_evaluate, DerivativesMatchCentralDifferences) {
  CurveDeleter c{wavyCubic()};
  // The error of a central difference shrinks with h squared, while rounding grows as h gets
  // smaller, and 1e-5 keeps both low. The sampled parameters stay clear of the knot at 1, so t - h
  // and t + h lie in the same span.
  const double h = 1e-5;
  for (double t : {0.1, 0.37, 0.8, 1.3, 1.77}) {
    SCOPED_TRACE(t);
    VELposition p;
    VELvector d[3];
    ASSERT_EQ(bs3_curve_evaluate(t, c.c, p, d, 3), 3);
    const VELvector fd1 = (bs3_curve_position(t + h, c.c) - bs3_curve_position(t - h, c.c)) / (2 * h);
    expectNear(d[0], fd1, 1e-8);
    VELposition pp, pm;
    // Each higher derivative is checked as the difference of the one below it, so the second comes
    // from first derivatives and the third from second ones. The tolerance widens with the order.
    VELvector dp[2], dm[2];
    bs3_curve_evaluate(t + h, c.c, pp, dp, 2);
    bs3_curve_evaluate(t - h, c.c, pm, dm, 2);
    expectNear(d[1], (dp[0] - dm[0]) / (2 * h), 1e-6);
    expectNear(d[2], (dp[1] - dm[1]) / (2 * h), 1e-5);
  }
}

TEST(bs3_curve_evaluate, OneSidedAtADoubleKnot) {
  CurveDeleter c{wavyCubic()};
  VELposition p;
  VELvector above[2], below[2];
  // Parameter 1.0 belongs to two spans. The last argument chooses the one that begins there or the
  // one that ends there.
  bs3_curve_evaluate(1.0, c.c, p, above, 2, evaluate_curve_above);
  bs3_curve_evaluate(1.0, c.c, p, below, 2, evaluate_curve_below);
  // A double knot in a cubic keeps C1 but breaks C2.
  expectNear(above[0], below[0], 1e-12);
  EXPECT_GT((above[1] - below[1]).len(), 1e-3);
  // Each side agrees with its own span's limit.
  VELposition q;
  VELvector near[2];
  // A step of 1e-9 lands inside the upper span, where no side has to be named. The second
  // derivative hardly changes over that distance, so the limit 1e-5 is ample.
  bs3_curve_evaluate(1.0 + 1e-9, c.c, q, near, 2);
  expectNear(above[1], near[1], 1e-5);
  bs3_curve_evaluate(1.0 - 1e-9, c.c, q, near, 2);
  expectNear(below[1], near[1], 1e-5);
}

// Pieces keep the parameters of the curve they come from, which is why each comparison uses the
// same t on both sides.
TEST(bs3_curve_subset, SubsetSplitAndJoinReproduceTheCurve) {
  CurveDeleter c{wavyCubic()};
  CurveDeleter piece{bs3_curve_subset(c.c, VELinterval(0.3, 1.6))};
  ASSERT_NE(piece.c, nullptr);
  EXPECT_EQ(bs3_curve_range(piece.c), VELinterval(0.3, 1.6));
  for (double t = 0.3; t <= 1.6; t += 0.05)
    expectNear(bs3_curve_position(t, piece.c), bs3_curve_position(t, c.c), 1e-13);

  CurveDeleter rest{bs3_curve_copy(c.c)};
  // The split returns the part below 0.7 and leaves the part above it in rest, so both handles
  // need an owner.
  CurveDeleter low{bs3_curve_split(rest.c, 0.7)};
  ASSERT_NE(low.c, nullptr);
  EXPECT_EQ(bs3_curve_range(low.c), VELinterval(0.0, 0.7));
  EXPECT_EQ(bs3_curve_range(rest.c), VELinterval(0.7, 2.0));
  // The join makes a new curve. The two halves still belong to low and rest, which delete them.
  CurveDeleter joined{bs3_curve_join(low.c, rest.c)};
  ASSERT_NE(joined.c, nullptr);
  EXPECT_EQ(bs3_curve_range(joined.c), VELinterval(0.0, 2.0));
  for (double t = 0.0; t <= 2.0; t += 0.05)
    expectNear(bs3_curve_position(t, joined.c), bs3_curve_position(t, c.c), 1e-13);
}

TEST(bs3_curve_subset, RefusesRangesOutsideTheCurve) {
  CurveDeleter c{wavyCubic()};
  // In order: starts before the curve, ends after it, runs backwards, has a NaN end, has no finite
  // lower end, and has no length.
  const VELinterval bad[] = {VELinterval(-0.5, 1.0), VELinterval(1.0, 2.5), VELinterval(1.0, 0.5),
                             VELinterval(kNaN, 1.0), VELinterval(interval_infinite, 0, 1),
                             VELinterval(1.0, 1.0)};
  for (const VELinterval& r : bad) EXPECT_EQ(bs3_curve_subset(c.c, r), nullptr);
  // The whole range is a copy; so is a range within the knot tolerance of it.
  CurveDeleter whole{bs3_curve_subset(c.c, VELinterval(-1e-12, 2.0 + 1e-12))};
  ASSERT_NE(whole.c, nullptr);
  // The range is exactly [0, 2], so the small excess of 1e-12 at both ends was dropped and not
  // kept as new ends.
  EXPECT_EQ(bs3_curve_range(whole.c), VELinterval(0.0, 2.0));
}

// The seam is at 4. The piece from 3.5 to 4.5 keeps its parameters past the seam, and the circle
// itself answers 4.4 as it would 0.4.
TEST(bs3_curve_subset, PeriodicCurveWrapsAcrossItsSeam) {
  CurveDeleter circle{fullCircle()};
  ASSERT_EQ(bs3_curve_periodic(circle.c), 1);
  CurveDeleter across{bs3_curve_subset(circle.c, VELinterval(3.5, 4.5))};
  ASSERT_NE(across.c, nullptr);
  EXPECT_EQ(bs3_curve_range(across.c), VELinterval(3.5, 4.5));
  for (double t = 3.5; t <= 4.5; t += 0.1)
    expectNear(bs3_curve_position(t, across.c), bs3_curve_position(t, circle.c), 1e-13);
  // More than a period is not a subset.
  EXPECT_EQ(bs3_curve_subset(circle.c, VELinterval(0.0, 4.5)), nullptr);
  // Opening a periodic curve at t gives the whole circle starting there.
  CurveDeleter opened{bs3_curve_copy(circle.c)};
  // For a periodic curve there is no second part to return, so null is the right result here and
  // the handle is changed in place. Its range becomes one period from the new start, [1, 5].
  EXPECT_EQ(bs3_curve_split(opened.c, 1.0), nullptr);
  EXPECT_EQ(bs3_curve_range(opened.c), VELinterval(1.0, 5.0));
  expectNear(bs3_curve_position(1.0, opened.c), VELposition(0, 1, 0), 1e-14);
}

// Reversal negates the parameters, which turns [0, 2] into [-2, 0] and puts the old point of t at
// -t.
TEST(bs3_curve_reverse, ReversedCurveAtMinusTIsTheOriginalAtT) {
  CurveDeleter c{wavyCubic()};
  CurveDeleter r{bs3_curve_copy(c.c)};
  bs3_curve_reverse(r.c);
  EXPECT_EQ(bs3_curve_range(r.c), VELinterval(-2.0, 0.0));
  for (double t = 0.0; t <= 2.0; t += 0.1)
    expectNear(bs3_curve_position(-t, r.c), bs3_curve_position(t, c.c), 1e-13);
  // Reparameterising maps the range linearly and keeps the shape.
  bs3_curve_reparam(10.0, 14.0, r.c);
  EXPECT_EQ(bs3_curve_range(r.c), VELinterval(10.0, 14.0));
  expectNear(bs3_curve_position(12.0, r.c), bs3_curve_position(1.0, c.c), 1e-13);
}

TEST(bs3_curve_to_array, RoundTripKeepsEveryValue) {
  CurveDeleter c{fullCircle()};
  int dim, degree, rational, n, nk;
  // The call allocates these three arrays and the caller frees them with delete[].
  VELposition* pts = nullptr;
  double* w = nullptr;
  double* knots = nullptr;
  bs3_curve_to_array(c.c, dim, degree, rational, n, pts, w, nk, knots);
  EXPECT_EQ(dim, 3);
  EXPECT_EQ(degree, 2);
  EXPECT_EQ(rational, 1);
  // Four quarter arcs of degree 2 share their end points, which gives 4 * 2 + 1 = 9 points and 9 +
  // 2 + 1 = 12 knots.
  ASSERT_EQ(n, 9);
  ASSERT_EQ(nk, 12);
  const double expected[12] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(knots[i], expected[i]);
  // Point 1 is the corner of the first quarter, whose weight is the cosine of 45 degrees.
  EXPECT_DOUBLE_EQ(w[1], std::sqrt(0.5));
  CurveDeleter back{bs3_curve_from_ctrlpts(degree, rational, 1, 1, n, pts, w, 0, nk, knots, 0)};
  // The arrays go before back is evaluated, so the new curve must hold its own copy of them.
  delete[] pts;
  delete[] w;
  delete[] knots;
  ASSERT_NE(back.c, nullptr);
  EXPECT_EQ(bs3_curve_periodic(back.c), 1);
  // Tolerance 0 asks for equal bits, which is possible because nothing was recomputed on the way.
  // Steps of 0.25 are exact in binary.
  for (double t = 0; t <= 4; t += 0.25)
    expectNear(bs3_curve_position(t, back.c), bs3_curve_position(t, c.c), 0.0);
}

TEST(bs3_curve_form, FormsFollowTheGeometry) {
  CurveDeleter circle{fullCircle()};
  CurveDeleter open{wavyCubic()};
  EXPECT_EQ(bs3_curve_determine_form(circle.c), bs_periodic);
  EXPECT_EQ(bs3_curve_determine_form(open.c), bs_open);
  // The ends of this curve do not meet, so the request to close it is turned down with 0 and the
  // curve stays open.
  EXPECT_EQ(bs3_curve_set_closed(open.c), 0);
  EXPECT_EQ(bs3_curve_open(open.c), 1);
  // A closed curve with a corner at its seam is closed, not periodic.
  const VELposition pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
  const double knots[6] = {0, 0, 1, 2, 3, 3};
  CurveDeleter triangle{bs3_curve_from_ctrlpts(1, 0, 0, 0, 4, pts, nullptr, 0, 6, knots, 0)};
  EXPECT_EQ(bs3_curve_determine_form(triangle.c), bs_closed);
  // A periodic request on a curve whose ends do not meet gives an open curve.
  const double k2[10] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
  // The first and last points, (0, 0, 0) and (5, 1, 0), lie apart. The counts fit, 6 + 3 + 1 = 10,
  // so the curve is built and only the periodic request is dropped.
  const VELposition wavy[6] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 0, 2}, {4, 3, 1}, {5, 1, 0}};
  CurveDeleter refused{bs3_curve_from_ctrlpts(3, 0, 1, 1, 6, wavy, nullptr, 0, 10, k2, 0)};
  ASSERT_NE(refused.c, nullptr);
  EXPECT_EQ(bs3_curve_form(refused.c), bs_open);
}

// Far out on a periodic curve one turn is lost in rounding; the knots of the turns are counted,
// not stepped through.
TEST(bs3_curve_length, FarFromItsOriginAPeriodicCurveStillEnds) {
  CurveDeleter circle{fullCircle()};
  ASSERT_EQ(bs3_curve_periodic(circle.c), 1);
  // Doubles near 1e29 are about 1.8e13 apart, far more than the period of 4, so a loop that adds
  // one turn at a time would stand still.
  EXPECT_EQ(bs3_curve_length(circle.c, VELinterval(1e29, 1e29)), 0.0);
  EXPECT_GE(bs3_curve_length(circle.c, VELinterval(-1e29, -1e29)), 0.0);
}

// The circle has radius 1, so a quarter measures pi / 2 and the whole 2 pi. The tolerance is
// multiplied by the expected length to make it relative.
TEST(bs3_curve_length, MatchesClosedFormsToOnePartInABillion) {
  CurveDeleter arc{quarterCircle()};
  EXPECT_NEAR(bs3_curve_length(arc.c), 0.5 * kPi, 1e-9 * 0.5 * kPi);
  CurveDeleter circle{fullCircle()};
  EXPECT_NEAR(bs3_curve_length(circle.c), 2 * kPi, 1e-9 * 2 * kPi);
  // Across the seam of a periodic curve, and signed by direction.
  EXPECT_NEAR(bs3_curve_length(circle.c, VELinterval(3.0, 5.0)), kPi, 1e-9 * kPi);
  // The interval runs from 1 down to 0, one quarter turn backwards, so the length is negative.
  EXPECT_NEAR(bs3_curve_length(circle.c, VELinterval(1.0, 0.0)), -0.5 * kPi, 1e-9);
}

TEST(bs3_curve_invert, FindsTheFootAndThePeriodicBranchNearTheGuess) {
  CurveDeleter c{wavyCubic()};
  // The samples include the double knot at 1, where two spans meet and the foot lies on the border
  // of both.
  for (double t : {0.05, 0.5, 1.0, 1.4, 1.95}) {
    const VELposition p = bs3_curve_position(t, c.c);
    EXPECT_NEAR(bs3_curve_invert(p, VELresabs, c.c), t, 1e-9);
  }
  CurveDeleter circle{fullCircle()};
  const VELposition onTop(0, 2, 0);  // above the point at t = 1
  EXPECT_NEAR(bs3_curve_invert(onTop, VELresabs, circle.c), 1.0, 1e-9);
  // The foot has parameter 1 and, one period on, 5. The guess 4.9 is nearer to 5, so that branch
  // is returned.
  const double guess = 4.9;
  EXPECT_NEAR(bs3_curve_invert(onTop, VELresabs, circle.c, &guess), 5.0, 1e-9);
  // A point with NaN has no foot, and the answer is NaN because any ordinary number could be taken
  // for a parameter.
  EXPECT_TRUE(std::isnan(bs3_curve_invert(VELposition(kNaN, 0, 0), VELresabs, circle.c)));
}

TEST(bs3_curve_make, LinesAndEllipsesComeOutExact) {
  const straight line(VELposition(1, 2, 3), VELunit_vector(0, 1, 0), 2.0);
  CurveDeleter seg{bs3_curve_make_str(line, -1.0, 3.0)};
  ASSERT_NE(seg.c, nullptr);
  EXPECT_EQ(bs3_curve_range(seg.c), VELinterval(-1.0, 3.0));
  for (double t = -1.0; t <= 3.0; t += 0.5)
    expectNear(bs3_curve_position(t, seg.c), line.eval_position(t), 1e-14);

  // Major radius 3 along x, ratio 0.5, about z: every point satisfies (x/3)^2 + (y/1.5)^2 = 1.
  const ellipse ell(VELposition(1, 1, 0), VELunit_vector(0, 0, 1), VELvector(3, 0, 0), 0.5);
  CurveDeleter arc{bs3_curve_make_ell(ell, -1.0, 2.0)};
  ASSERT_NE(arc.c, nullptr);
  EXPECT_EQ(bs3_curve_range(arc.c), VELinterval(-1.0, 2.0));
  // Only the two ends are compared by parameter. A rational curve does not run through the ellipse
  // at the same pace as sine and cosine, so points in between are tested against the equation of
  // the ellipse instead.
  expectNear(bs3_curve_position(-1.0, arc.c), ell.eval_position(-1.0), 1e-13);
  expectNear(bs3_curve_position(2.0, arc.c), ell.eval_position(2.0), 1e-13);
  for (double t = -1.0; t <= 2.0; t += 0.1) {
    const VELposition p = bs3_curve_position(t, arc.c);
    // The centre (1, 1) is taken off first. The minor radius is 3 * 0.5 = 1.5.
    const double x = (p.x() - 1) / 3.0, y = (p.y() - 1) / 1.5;
    EXPECT_NEAR(x * x + y * y, 1.0, 1e-13);
  }
  // A full turn is about 6.28, so the range of 7 would cover part of the ellipse twice.
  EXPECT_EQ(bs3_curve_make_ell(ell, 0.0, 7.0), nullptr);  // more than one turn
}

// The fit is given the general curve interface and a tolerance, and must keep the parameters as
// well as the shape, since both curves are compared at the same t.
TEST(bs3_curve_make_cur, FitsACurveKnownOnlyByEvaluationWithinTheTolerance) {
  const Helix helix(2.0, 0.5);
  for (double tol : {1e-3, 1e-6}) {
    SCOPED_TRACE(tol);
    double achieved = -1.0;
    CurveDeleter fit{bs3_curve_make_cur(helix, 0.5, 6.0, tol, &achieved)};
    ASSERT_NE(fit.c, nullptr);
    EXPECT_LE(achieved, tol);
    EXPECT_EQ(bs3_curve_range(fit.c), VELinterval(0.5, 6.0));
    // Measures the error at 201 places, both ends included, so the result does not rest on the
    // figure that the fit reports about itself.
    for (int i = 0; i <= 200; ++i) {
      const double t = 0.5 + 5.5 * i / 200.0;
      EXPECT_LE((bs3_curve_position(t, fit.c) - helix.eval_position(t)).len(), tol);
    }
  }
}

TEST(bs3_curve_interp, PassesThroughThePointsWithTheAskedEndTangents) {
  const VELposition pts[5] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, -1, 0}, {4, 0, 0}};
  // Only the direction of these end vectors is promised, so both sides are made unit length before
  // they are compared below.
  CurveDeleter c{bs3_curve_interp(5, pts, VELvector(0, 1, 0), VELvector(1, 1, 0), 0.0)};
  ASSERT_NE(c.c, nullptr);
  // Each point is on the curve; the end tangents point the asked way.
  for (const VELposition& p : pts) {
    // The interpolation chooses its own parameters, so the parameter of each point has to be found
    // before the distance can be measured.
    const double t = bs3_curve_invert(p, VELresabs, c.c);
    EXPECT_LE((bs3_curve_position(t, c.c) - p).len(), 1e-12);
  }
  const VELinterval r = bs3_curve_range(c.c);
  VELposition p;
  VELvector d;
  bs3_curve_eval(r.start_pt(), c.c, p, &d);
  EXPECT_NEAR((VELvector(VELunit_vector(d)) - VELvector(0, 1, 0)).len(), 0.0, 1e-12);
  bs3_curve_eval(r.end_pt(), c.c, p, &d);
  EXPECT_NEAR((VELvector(VELunit_vector(d)) - VELvector(VELunit_vector(1, 1, 0))).len(), 0.0, 1e-12);

  const double params[5] = {0.0, 0.5, 1.5, 2.0, 3.0};
  // Here the caller sets the parameters, so point i must lie at params[i]. The start derivative
  // must match (2, 0, 0) in length as well as direction.
  CurveDeleter k{bs3_curve_interp_knots(5, pts, params, VELvector(2, 0, 0), VELvector())};
  ASSERT_NE(k.c, nullptr);
  for (int i = 0; i < 5; ++i) expectNear(bs3_curve_position(params[i], k.c), pts[i], 1e-12);
  bs3_curve_eval(0.0, k.c, p, &d);
  expectNear(d, VELvector(2, 0, 0), 1e-12);
  // The step from 0.5 back to 0.4 breaks the increasing order that the parameters need.
  const double unordered[5] = {0.0, 0.5, 0.4, 2.0, 3.0};
  EXPECT_EQ(bs3_curve_interp_knots(5, pts, unordered, VELvector(), VELvector()), nullptr);
}

// A copy is moved and the original is kept for comparison. Moving the curve must leave its
// parameters alone, so the point at s equals the original point at s times the transform. The
// mirror is included because it also flips handedness.
TEST(bs3_curve_trans, ScaleAndMirrorMoveEveryPoint) {
  const VELtransf transforms[] = {scale_transf(2.5), reflect_transf(VELvector(1, 1, 0)),
                                  rotate_transf(0.7, VELvector(0, 1, 1)) * translate_transf(VELvector(1, 2, 3))};
  for (const VELtransf& t : transforms) {
    CurveDeleter c{quarterCircle()};
    CurveDeleter moved{bs3_curve_copy(c.c)};
    bs3_curve_trans(moved.c, t);
    // Steps of 0.125 are exact in binary, so the loop does reach the end at 1.0.
    for (double s = 0; s <= 1.0; s += 0.125)
      expectNear(bs3_curve_position(s, moved.c), bs3_curve_position(s, c.c) * t, 1e-13);
  }
}

TEST(bs3_curve_box, HoldsTheCurve) {
  CurveDeleter c{wavyCubic()};
  const VELbox box = bs3_curve_box(c.c);
  // No tolerance is passed, so the box must hold each sampled point in full.
  for (double t = 0; t <= 2.0; t += 0.01) EXPECT_TRUE(box.contains(bs3_curve_position(t, c.c)));
}

TEST(bs3_curve, NullHandlesAnswerEmptyValues) {
  bs3_curve none = nullptr;
  // An evaluation that has nothing to evaluate must leave this value as it is.
  VELposition p(7, 7, 7);
  bs3_curve_eval(0.5, none, p);
  expectNear(p, VELposition(7, 7, 7), 0.0);
  EXPECT_EQ(bs3_curve_copy(none), nullptr);
  EXPECT_EQ(bs3_curve_subset(none, VELinterval(0, 1)), nullptr);
  EXPECT_EQ(bs3_curve_join(none, none), nullptr);
  EXPECT_EQ(bs3_curve_range(none).type(), interval_unknown);
  EXPECT_EQ(bs3_curve_length(none), 0.0);
  EXPECT_TRUE(bs3_curve_box(none).empty());
  // These three calls give no result to check. The test is that they return at all when the handle
  // is null.
  bs3_curve_reverse(none);
  bs3_curve_reparam(0, 1, none);
  bs3_curve_delete(none);
  CurveDeleter c{wavyCubic()};
  // From here the handle is good and the argument is bad: a NaN parameter, then a control point
  // index out of range, then a NaN control point. Each call answers 0.
  EXPECT_EQ(bs3_curve_evaluate(kNaN, c.c, p, nullptr, 0), 0);
  EXPECT_EQ(bs3_curve_set_ctrlpt(c.c, 99, VELposition()), 0);
  EXPECT_EQ(bs3_curve_set_ctrlpt(c.c, 0, VELposition(kNaN, 0, 0)), 0);
}
}  // namespace
