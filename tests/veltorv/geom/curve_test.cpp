/*
 * Checks the curve classes straight, ellipse, intcurve and degenerate_curve through their common
 * interface. The general tests loop over allCurves(), which builds a new curve for each use, and
 * check properties every kind must share: derivatives, projection, negation, transforms and
 * bounds. The other tests compare single kinds with closed forms or with values worked out by
 * hand. Between vectors, * is the cross product and % the dot product, and negating a curve also
 * negates its parameter, so C(t) becomes the point at -t.
 */
#include "veltorv/curve.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "veltorv/VELtolerance.h"
#include "veltorv/degenerate_curve.h"
#include "veltorv/ellipse.h"
#include "veltorv/geom/geom_fixtures.h"
#include "veltorv/intcurve.h"
#include "veltorv/straight.h"

using namespace geomtest;

namespace {

// Every kind of curve, with a finite stretch of parameters to sample.
struct CurveCase {
  std::string name;
  // Returns a new curve that the caller owns; the tests wrap it in a unique_ptr.
  std::function<curve*()> make;
  VELinterval sample;
};

// Circles and ellipses are sampled over -3 to 3, just inside one period of -pi to pi, so no sample
// crosses the seam. The reversed intcurve uses -2 to 0, the mirror image of the plain cubic's 0 to
// 2.
std::vector<CurveCase> allCurves() {
  return {
      {"Line", [] { return new straight(VELposition(1, -2, 0.5), VELunit_vector(1, 2, 2), 3.0); },
       VELinterval(-2.0, 2.0)},
      {"Circle", [] { return new ellipse(VELposition(1, 1, 1), VELunit_vector(0, 1, 1), VELvector(2, 0, 0)); },
       VELinterval(-3.0, 3.0)},
      {"Ellipse",
       [] { return new ellipse(VELposition(0, 0, 2), VELunit_vector(0, 0, 1), VELvector(3, 1, 0), 0.4, 0.3); },
       VELinterval(-3.0, 3.0)},
      {"WideEllipse",
       [] { return new ellipse(VELposition(), VELunit_vector(1, 0, 0), VELvector(0, 1, 0), 2.5); },
       VELinterval(-3.0, 3.0)},
      {"IntcurveCubic", [] { return new intcurve(wavyCubic(), 0.0); }, VELinterval(0.0, 2.0)},
      {"IntcurveReversed",
       [] {
         intcurve* c = new intcurve(wavyCubic(), 0.0);
         c->negate();
         return c;
       },
       VELinterval(-2.0, 0.0)},
      {"IntcurveCircle", [] { return new intcurve(fullCircle(), 0.0); }, VELinterval(0.0, 4.0)},
  };
}

TEST(curve, ClosedFormPositionsOfTheAnalyticKinds) {
  const straight line(VELposition(1, 2, 3), VELunit_vector(0, 0, 1), 2.0);
  expectNear(line.eval_position(1.5), VELposition(1, 2, 6), 1e-15);
  // C(t) = c + M cos(t - o) + r (N x M) sin(t - o).
  const ellipse ell(VELposition(1, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 0.5, 0.25);
  // At t equal to the offset 0.25 the cosine is 1 and the sine 0, leaving c + M = (3, 0, 0). A
  // quarter turn on, 0.5 * (N x M) = (0, 1, 0) is added to the centre instead.
  expectNear(ell.eval_position(0.25), VELposition(3, 0, 0), 1e-15);
  expectNear(ell.eval_position(0.25 + 0.5 * kPi), VELposition(1, 1, 0), 1e-15);
  expectNear(ell.eval_position(0.25 + kPi), VELposition(-1, 0, 0), 1e-15);
  // A major axis given off the plane is made perpendicular to the normal.
  const ellipse tilted(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 5));
  expectNear(tilted.eval_position(0.0), VELposition(1, 0, 0), 1e-15);
  const degenerate_curve dot(VELposition(4, 5, 6));
  expectNear(dot.eval_position(0.3), VELposition(4, 5, 6), 0.0);
  // All parameters give the same point, so the derivative is exactly zero.
  EXPECT_EQ(dot.eval_deriv(0.3).len(), 0.0);
}

TEST(curve, DerivativesMatchCentralDifferencesForEveryKind) {
  for (const CurveCase& c : allCurves()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<curve> cur(c.make());
    // A central difference errs by about h squared (1e-10) from truncation and 1e-16 / h (1e-11)
    // from rounding, which fits the 1e-8 tolerance. A much smaller h would let rounding win.
    const double h = 1e-5;
    for (int i = 1; i < 10; ++i) {
      // The shift of 0.013 keeps samples off knots. Without it i = 5 would put the cubic at t =
      // 1.0, its double knot, where the second derivative jumps and a central difference would mix
      // both sides; now it is 1.026.
      const double t = c.sample.interpolate(i / 10.0 + 0.013);
      VELposition p;
      VELvector d[3];
      ASSERT_EQ(cur->evaluate(t, p, d, 3), 3);
      const double scale = 1.0 + d[0].len();
      expectNear(d[0], (cur->eval_position(t + h) - cur->eval_position(t - h)) / (2 * h), 1e-8 * scale);
      VELvector dp[2], dm[2];
      VELposition q;
      cur->evaluate(t + h, q, dp, 2);
      cur->evaluate(t - h, q, dm, 2);
      // Higher orders difference the analytic derivative one order below. Second differences of
      // positions would divide rounding by h squared and lose about 1e-6.
      expectNear(d[1], (dp[0] - dm[0]) / (2 * h), 1e-6 * scale);
      expectNear(d[2], (dp[1] - dm[1]) / (2 * h), 1e-5 * scale);
    }
  }
}

TEST(curve, PointToParameterToPointForEveryKind) {
  for (const CurveCase& c : allCurves()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<curve> cur(c.make());
    for (int i = 0; i <= 12; ++i) {
      const double t = c.sample.interpolate(i / 12.0);
      const VELposition p = cur->eval_position(t);
      VELposition foot;
      // Starts as NaN so that a parameter left unwritten makes the checks below fail.
      double actual = kNaN;
      ASSERT_TRUE(cur->point_perp(p, foot, nullptr, &actual));
      EXPECT_LE((foot - p).len(), 1e-9);
      // Compares points, not parameters: on a closed curve the start and end of the sample are the
      // same point, and either parameter is a right answer.
      EXPECT_LE((cur->eval_position(actual) - p).len(), 1e-9);
      EXPECT_TRUE(cur->test_point(p));
    }
  }
}

TEST(curve, FootOfAnOffPointIsPerpendicular) {
  for (const CurveCase& c : allCurves()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<curve> cur(c.make());
    for (int i = 1; i < 8; ++i) {
      const double t = c.sample.interpolate(i / 8.0);
      VELposition p;
      VELvector d[2];
      cur->evaluate(t, p, d, 2);
      // Step off along the principal normal's opposite (away from the centre of curvature) by
      // less than the radius of curvature: the foot is back at t.
      VELvector side = d[0] * (d[0] * d[1]);
      // Where there is no curvature, as on the straight line, the cross product vanishes, and a
      // fixed vector supplies some direction perpendicular to the tangent.
      if (side.len() < 1e-12) side = d[0] * VELvector(0.3, -0.7, 0.2);
      // side points away from the centre of curvature and is subtracted, so the step goes towards
      // the centre. On a unit circle at (1, 0, 0), side is (1, 0, 0) and off is (0.95, 0, 0). That
      // is why 0.05 must stay below the radius of curvature: past the centre, the nearest point
      // would be elsewhere.
      const VELposition off = p - VELvector(VELunit_vector(side)) * 0.05;
      VELposition foot;
      double actual = 0.0;
      // The known t is passed as the guess, so the search starts at the foot that is expected and
      // not at another perpendicular one.
      ASSERT_TRUE(cur->point_perp(off, foot, &t, &actual));
      EXPECT_LE((foot - p).len(), 1e-9);
      EXPECT_NEAR((foot - off).len(), 0.05, 1e-9);
    }
  }
}

TEST(curve, NegationRunsTheCurveBackwards) {
  for (const CurveCase& c : allCurves()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<curve> cur(c.make());
    std::unique_ptr<curve> neg(cur->copy_curve());
    neg->negate();
    for (int i = 0; i <= 8; ++i) {
      const double t = c.sample.interpolate(i / 8.0);
      expectNear(neg->eval_position(-t), cur->eval_position(t), 1e-13);
      // The sign follows from the chain rule: differentiating C(-s) by s gives -C'.
      expectNear(neg->eval_deriv(-t), -cur->eval_deriv(t), 1e-12);
    }
    const VELinterval r = cur->param_range();
    // An unlimited line has no finite ends to compare. For the others, -r swaps and negates the
    // ends, so 0..2 becomes -2..0.
    if (r.finite()) {
      EXPECT_EQ(neg->param_range(), -r);
    }
  }
}

TEST(curve, TransformsKeepTheParameterisation) {
  // The mirror and the negative scale both flip orientation, which a curve that stores a normal
  // has to absorb without running backwards.
  const VELtransf transforms[] = {scale_transf(3.0), reflect_transf(VELvector(0, 1, 0)),
                                  rotate_transf(1.1, VELvector(1, 1, 0)) * translate_transf(VELvector(5, -1, 2)),
                                  scale_transf(-2.0)};
  for (const CurveCase& c : allCurves()) {
    SCOPED_TRACE(c.name);
    for (const VELtransf& tf : transforms) {
      std::unique_ptr<curve> cur(c.make());
      std::unique_ptr<curve> moved(cur->copy_curve());
      *moved *= tf;
      for (int i = 0; i <= 8; ++i) {
        const double t = c.sample.interpolate(i / 8.0);
        expectNear(moved->eval_position(t), cur->eval_position(t) * tf, 1e-12);
      }
    }
  }
  // A scale makes a circle's radius grow and keeps it a circle.
  ellipse circle(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0));
  circle *= scale_transf(4.0);
  EXPECT_TRUE(circle.is_circle());
  EXPECT_NEAR(circle.major_axis_perp().len(), 4.0, 1e-15);
}

TEST(curve, ShearedEllipseIsStillTheImage) {
  ellipse ell(VELposition(1, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 0.5);
  const ellipse before = ell;
  // The shear turns the perpendicular semi-axes into two vectors that are no longer perpendicular.
  // The ellipse must find new axes for the same image and shift its parameter offset so that each
  // s still gives the same point.
  const VELmatrix shear(VELvector(1, 0, 0), VELvector(0.7, 1, 0), VELvector(0, 0, 1));
  const VELtransf t = restore_transf(shear, VELvector(), 1.0, true, false, true);
  ell *= t;
  for (double s = -3; s <= 3; s += 0.25) expectNear(ell.eval_position(s), before.eval_position(s) * t, 1e-12);
  EXPECT_NEAR(ell.major_axis_perp() % ell.minor_axis(), 0.0, 1e-12);
}

// The perimeter of an ellipse with semi-axes a and b by the arithmetic-geometric mean, an oracle
// that shares nothing with quadrature.
double perimeterByAgm(double a, double b) {
  double x = a, y = b, power = 0.5;
  // Sums 2^(n-1) * c_n^2, starting from c_0^2 = a^2 - b^2. For a = 3, b = 1.2 the first term is
  // 0.5 * 7.56 = 3.78; the first round has c = 0.9 and power 1, making it 4.59. For a = b the sum
  // stays 0 and the result is 2 pi a.
  double sum = power * (a * a - b * b);
  for (int i = 0; i < 20; ++i) {
    // The new means and c all need the old x and y, so they are computed before either is
    // overwritten.
    const double nx = 0.5 * (x + y);
    const double ny = std::sqrt(x * y);
    const double c = 0.5 * (x - y);
    power *= 2.0;
    sum += power * c * c;
    x = nx;
    y = ny;
  }
  return 2.0 * kPi * (a * a - sum) / x;
}

TEST(curve, LengthsMatchClosedFormsToOnePartInABillion) {
  const straight line(VELposition(), VELunit_vector(1, 1, 0), 2.5);
  EXPECT_NEAR(line.length(-1.0, 3.0), 10.0, 1e-14);
  // Length is signed: swapping the limits negates it. Its size is 4 parameter units at speed 2.5.
  EXPECT_NEAR(line.length(3.0, -1.0), -10.0, 1e-14);
  const ellipse circle(VELposition(), VELunit_vector(0, 0, 1), VELvector(0, 3, 0));
  EXPECT_NEAR(circle.length(0.2, 1.7), 4.5, 1e-13);
  const ellipse ell(VELposition(), VELunit_vector(0, 0, 1), VELvector(3, 0, 0), 0.4);
  // The minor semi-axis is 3 * 0.4 = 1.2. The error allowed below is relative to this perimeter.
  const double exact = perimeterByAgm(3.0, 1.2);
  EXPECT_NEAR(ell.length(-kPi, kPi), exact, 1e-9 * exact);
  // From 0 to pi / 2 runs from a major axis end to a minor one, a quarter of the perimeter by
  // symmetry.
  EXPECT_NEAR(ell.length(0.0, 0.5 * kPi), exact / 4, 1e-9 * exact);
  const intcurve arc(quarterCircle(), 0.0);
  EXPECT_NEAR(arc.length(0.0, 1.0), 0.5 * kPi, 1e-9);
  intcurve back(quarterCircle(), 0.0);
  back.negate();
  EXPECT_NEAR(back.length(-1.0, 0.0), 0.5 * kPi, 1e-9);
  const Helix helix(1.0, 0.25);
  // The speed is constant at sqrt(1 + 0.25^2), so the length is that times the parameter span.
  EXPECT_NEAR(helix.length(0.0, 2 * kPi), 2 * kPi * std::sqrt(1.0 + 0.0625), 1e-9);
}

TEST(curve, PeriodicFootComesOnTheBranchOfTheGuess) {
  const ellipse circle(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0));
  const VELposition p(0, 5, 0);
  EXPECT_NEAR(circle.param(p), 0.5 * kPi, 1e-12);
  // The guess is 0.3 past the foot one period up, so the answer must be 2.5 pi and not the base
  // value 0.5 pi.
  const double guess = 0.5 * kPi + 2 * kPi + 0.3;
  EXPECT_NEAR(circle.param(p, &guess), 0.5 * kPi + 2 * kPi, 1e-12);
  const ellipse ell(VELposition(), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 0.5);
  const double g2 = -2 * kPi - 0.1;
  EXPECT_NEAR(ell.param(VELposition(3, 0, 0), &g2), -2 * kPi, 1e-9);
  EXPECT_DOUBLE_EQ(circle.param_period(), 2 * kPi);
  EXPECT_EQ(straight().param_period(), 0.0);
}

TEST(curve, LimitedCurvesClampTheirClosestPoint) {
  straight line(VELposition(), VELunit_vector(1, 0, 0));
  line.limit(VELinterval(0.0, 1.0));
  VELposition foot;
  double t = 0.0;
  ASSERT_TRUE(line.closest_point(VELposition(3, 1, 0), foot, nullptr, &t));
  EXPECT_EQ(t, 1.0);
  // The point is on the unlimited line but beyond the limit of 1. The next point lies off the line
  // by half of VELresabs and still counts as on it.
  EXPECT_FALSE(line.test_point(VELposition(2, 0, 0)));
  EXPECT_TRUE(line.test_point(VELposition(0.5, 0, 0.5 * VELresabs)));
  // point_perp ignores the limit.
  EXPECT_NEAR(line.param(VELposition(3, 1, 0)), 3.0, 1e-15);

  ellipse arc(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0));
  arc.limit(VELinterval(0.0, 0.5 * kPi));
  EXPECT_FALSE(arc.periodic());
  EXPECT_EQ(arc.param_period(), 0.0);
  EXPECT_FALSE(arc.closed());
  // The foot on the full circle is near angle -3.04, and clamping that number to 0..pi/2 would
  // give 0. But the point is about 1.49 from the end at pi / 2 and 2.00 from the one at 0, so the
  // ends must be compared by distance.
  ASSERT_TRUE(arc.closest_point(VELposition(-1, -0.1, 0), foot, nullptr, &t));
  EXPECT_NEAR(t, 0.5 * kPi, 1e-12);
}

TEST(straight, RangeInsideABoxIsClipped) {
  const straight line(VELposition(0, 0.5, 0.5), VELunit_vector(1, 0, 0), 2.0);
  const VELbox box(VELposition(0, 0, 0), VELposition(1, 1, 1));
  // Here x = 2t with y and z inside the box throughout, so x from 0 to 1 gives t from 0 to 0.5.
  const VELinterval r = line.param_range(&box);
  EXPECT_NEAR(r.start_pt(), 0.0, 1e-15);
  EXPECT_NEAR(r.end_pt(), 0.5, 1e-15);
  const straight miss(VELposition(0, 2, 0), VELunit_vector(1, 0, 0));
  EXPECT_TRUE(miss.param_range(&box).empty());
  EXPECT_EQ(line.param_range().type(), interval_infinite);
}

TEST(curve, BoundHoldsTheCurve) {
  for (const CurveCase& c : allCurves()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<curve> cur(c.make());
    // For the circles this is -2.4 to 1.8, an arc that can bulge past its end points, so a box
    // around the ends alone would fail.
    const VELinterval part(c.sample.interpolate(0.1), c.sample.interpolate(0.8));
    const VELbox box = cur->bound(part);
    for (int i = 0; i <= 100; ++i)
      EXPECT_TRUE(box.contains(cur->eval_position(part.interpolate(i / 100.0)), 1e-12));
  }
  // The ellipse box is exact: a full circle of radius 2 about the origin.
  const ellipse circle(VELposition(), VELunit_vector(0, 0, 1), VELvector(2, 0, 0));
  const VELbox b = circle.bound(VELinterval(-kPi, kPi));
  expectNear(b.low(), VELposition(-2, -2, 0), 1e-15);
  expectNear(b.high(), VELposition(2, 2, 0), 1e-15);
}

TEST(intcurve, DiscontinuitiesComeFromKnotMultiplicities) {
  const intcurve c(wavyCubic(), 0.0);
  // A double knot in a cubic: continuous tangent, curvature may jump.
  EXPECT_TRUE(c.all_discontinuities(1).empty());
  // A knot of multiplicity m in a cubic leaves 3 - m continuous derivatives. With m = 2 the first
  // to jump is the second, which is also the order discontinuous_at reports; 0 means no break.
  ASSERT_EQ(c.all_discontinuities(2).size(), 1u);
  EXPECT_EQ(c.all_discontinuities(2)[0], 1.0);
  EXPECT_EQ(c.discontinuous_at(1.0), 2);
  EXPECT_EQ(c.discontinuous_at(0.5), 0);
  intcurve r(wavyCubic(), 0.0);
  r.negate();
  ASSERT_EQ(r.all_discontinuities(3).size(), 1u);
  EXPECT_EQ(r.all_discontinuities(3)[0], -1.0);
  EXPECT_TRUE(ellipse().all_discontinuities(1).empty());
}

TEST(intcurve, SubsetIsExactAndKeepsTheDirection) {
  intcurve c(wavyCubic(), 0.0);
  c.negate();
  // The range is given in the reversed parameters. It covers 0.5 to 1.5 of the B-spline, so the
  // piece contains the double knot at 1.
  std::unique_ptr<curve> part(c.subset(VELinterval(-1.5, -0.5)));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->param_range(), VELinterval(-1.5, -0.5));
  for (double t = -1.5; t <= -0.5; t += 0.1) expectNear(part->eval_position(t), c.eval_position(t), 1e-13);
  // -3.0 lies outside the curve's range of -2 to 0, and the request gives null instead of a
  // shortened piece.
  EXPECT_EQ(c.subset(VELinterval(-3.0, -0.5)), nullptr);
}

TEST(intcurve, ReversedEvaluationSwapsTheSides) {
  intcurve c(wavyCubic(), 0.0);
  c.negate();
  VELposition p;
  VELvector above[2], below[2], plainAbove[2];
  c.evaluate(-1.0, p, above, 2, evaluate_curve_above);
  c.evaluate(-1.0, p, below, 2, evaluate_curve_below);
  const intcurve plain(wavyCubic(), 0.0);
  plain.evaluate(1.0, p, plainAbove, 2, evaluate_curve_above);
  // Above -1 on the reversed curve is below 1 on the B-spline, and the other way round.
  expectNear(below[1], plainAbove[1], 1e-12);
  // Shows that the two sides really differ at this knot; if they agreed, the comparison above
  // would pass without any swap.
  EXPECT_GT((above[1] - below[1]).len(), 1e-3);
}
}  // namespace
