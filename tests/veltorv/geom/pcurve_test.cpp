/*
 * Checks 2D B-spline curves in a parameter plane, and the pcurve objects built on them, by
 * comparing each operation with the curve as it was before. A pcurve answers with its underlying
 * curve evaluated at t, or at -t once reversed, plus a fixed (u, v) offset, so the expected values
 * come straight from the underlying bs2_curve. Splitting, joining, reversing and trimming change
 * their object in place, which is why the tests keep an untouched copy or a second handle to
 * compare with. Handles that stay with a test are freed by it, while curves passed to a pcurve or
 * intcurve constructor are not freed here.
 */
#include "veltorv/pcurve.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "veltorv/bs2_curve.h"
#include "veltorv/geom/geom_fixtures.h"
#include "veltorv/intcurve.h"
#include "veltorv/plane.h"

using namespace geomtest;

namespace {

// A 2D cubic over [0, 3] with an interior knot at 1 and one at 2.
bs2_curve sCurve() {
  // Six poles of degree 3 need 6 + 3 + 1 = 10 knots. The fourfold end knots pin the curve to its
  // end poles, (0, 0) at t = 0 and (5, 1) at t = 3.
  const VELpar_pos pts[6] = {{0, 0}, {1, 2}, {2, -1}, {3, 0}, {4, 2}, {5, 1}};
  const double knots[10] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
  return bs2_curve_from_par_pos(3, 0, 0, 0, 6, pts, nullptr, 0, 10, knots, 0);
}

void expectNear2(const VELpar_pos& a, const VELpar_pos& b, double tol) {
  EXPECT_NEAR(a.u, b.u, tol);
  EXPECT_NEAR(a.v, b.v, tol);
}

TEST(bs2_curve_from_ctrlpts, PositionsMustLieInTheParameterPlane) {
  const VELposition flat[2] = {{0, 0, 0}, {1, 1, 0}};
  const VELposition lifted[2] = {{0, 0, 0}, {1, 1, 0.5}};
  const double knots[4] = {0, 0, 1, 1};
  bs2_curve ok = bs2_curve_from_ctrlpts(1, 0, 0, 0, 2, flat, nullptr, 0, 4, knots, 0);
  EXPECT_NE(ok, nullptr);
  EXPECT_EQ(bs2_curve_from_ctrlpts(1, 0, 0, 0, 2, lifted, nullptr, 0, 4, knots, 0), nullptr);
  // The third knot drops from 1 to 0.5. The poles are the ones accepted above, so the refusal can
  // come only from the knot order.
  const double decreasing[4] = {0, 1, 0.5, 1};
  EXPECT_EQ(bs2_curve_from_ctrlpts(1, 0, 0, 0, 2, flat, nullptr, 0, 4, decreasing, 0), nullptr);
  bs2_curve_delete(ok);
  EXPECT_EQ(ok, nullptr);
}

TEST(bs2_curve, SplitJoinReverseAndParameterTransform) {
  bs2_curve c = sCurve();
  // The split works on a copy because it changes its argument: rest keeps the part above 1.5 and
  // the part below is returned. The original c stays whole as the reference.
  bs2_curve rest = bs2_curve_copy(c);
  bs2_curve low = bs2_curve_split(rest, 1.5);
  ASSERT_NE(low, nullptr);
  bs2_curve joined = bs2_curve_join(low, rest);
  ASSERT_NE(joined, nullptr);
  for (double t = 0; t <= 3; t += 0.125) expectNear2(bs2_curve_position(t, joined), bs2_curve_position(t, c), 1e-13);
  bs2_curve_reverse(joined);
  // Reversal negates the parameter, so [0, 3] becomes [-3, 0] and the point once at 0.5 is now
  // found at -0.5.
  EXPECT_EQ(bs2_curve_range(joined), VELinterval(-3, 0));
  expectNear2(bs2_curve_position(-0.5, joined), bs2_curve_position(0.5, c), 1e-13);
  bs2_curve_par_trans(joined, VELpar_transf(false, 2.0, -1.0, 1.0, 0.5));
  const VELpar_pos before = bs2_curve_position(0.5, c);
  expectNear2(bs2_curve_position(-0.5, joined), VELpar_pos(2 * before.u + 1, -before.v + 0.5), 1e-13);
  // One-sided derivatives at an interior knot of a cubic with single knots agree (C2).
  VELpar_pos p;
  VELpar_vec a[2], b[2];
  bs2_curve_evaluate(1.0, c, p, a, 2, 1);
  bs2_curve_evaluate(1.0, c, p, b, 2, -1);
  EXPECT_NEAR((a[1] - b[1]).len(), 0.0, 1e-12);
  // The lowest pole has v = -1 and the leftmost has u = 0, so (-0.1, -1.1) is the corner of a box
  // round the poles widened by 0.1. The curve itself need not come that near.
  const VELpar_box box = bs2_curve_box(c, 0.1);
  EXPECT_TRUE(box >> VELpar_pos(-0.1, -1.1));
  for (bs2_curve* x : {&c, &rest, &low, &joined}) bs2_curve_delete(*x);
}

TEST(pcurve, ReversedPcurveWithAnOffsetEvaluatesB_OfMinusTPlusTheOffset) {
  const plane pl;
  pcurve pc(sCurve(), 1e-6, pl);
  // The offset is set before the reversal to show that negate leaves it alone: at t = -1 the
  // result is the curve's point at 1 plus (10, -1).
  pc.set_offset(VELpar_vec(10.0, -1.0));
  pc.negate();
  EXPECT_TRUE(pc.reversed());
  EXPECT_EQ(pc.param_range(), VELinterval(-3, 0));
  for (double t = -3.0; t <= 0.0; t += 0.25) {
    const VELpar_pos b = bs2_curve_position(-t, pc.cur());
    expectNear2(pc.eval_position(t), VELpar_pos(b.u + 10.0, b.v - 1.0), 1e-13);
    VELpar_pos q;
    VELpar_vec d;
    bs2_curve_eval(-t, pc.cur(), q, &d);
    const VELpar_vec derivative = pc.eval_deriv(t);
    // The chain rule on B(-t) flips the sign of the first derivative, and the constant offset
    // drops out.
    EXPECT_NEAR(derivative.du, -d.du, 1e-13);
    EXPECT_NEAR(derivative.dv, -d.dv, 1e-13);
  }
  const VELpar_box box = pc.bound(VELinterval(-2.0, -1.0));
  for (double t = -2.0; t <= -1.0; t += 0.05) EXPECT_TRUE(box >> pc.eval_position(t));
  EXPECT_EQ(pc.param_period(), 0.0);
}

TEST(pcurve, SplitTrimAndReparamKeepThePoints) {
  const plane pl;
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    pcurve pc(sCurve(), 0.0, pl);
    if (reversed) pc.negate();
    const pcurve whole(pc);
    const VELinterval r = pc.param_range();
    // The cut is at 1.2 on the forward range [0, 3] and at -1.8 on the reversed range [-3, 0]. In
    // both directions split must return the part with the smaller pcurve parameters.
    const double cut = r.interpolate(0.4);
    std::unique_ptr<pcurve> below(pc.split(cut));
    ASSERT_NE(below, nullptr);
    EXPECT_NEAR(below->param_range().end_pt(), cut, 1e-15);
    EXPECT_NEAR(pc.param_range().start_pt(), cut, 1e-15);
    for (int i = 0; i <= 10; ++i) {
      const double t = r.interpolate(i / 10.0);
      const pcurve& part = t <= cut ? *below : pc;
      expectNear2(part.eval_position(t), whole.eval_position(t), 1e-13);
    }
    // pc now starts at cut, so the old start lies outside its range and there is nothing to split
    // off.
    EXPECT_EQ(pc.split(r.start_pt()), nullptr);
    pcurve trimmed(whole);
    ASSERT_TRUE(trimmed.trim(VELinterval(r.interpolate(0.2), r.interpolate(0.6))));
    // A range reaching past the curve is refused, and the next check shows that the refused call
    // left the trimmed curve usable.
    EXPECT_FALSE(trimmed.trim(VELinterval(r.start_pt() - 1, r.end_pt())));
    expectNear2(trimmed.eval_position(r.interpolate(0.5)), whole.eval_position(r.interpolate(0.5)), 1e-13);
    pcurve moved(whole);
    moved.reparam(0.0, 1.0);
    EXPECT_EQ(moved.param_range(), VELinterval(0.0, 1.0));
    expectNear2(moved.eval_position(0.0), whole.eval_position(r.start_pt()), 1e-13);
  }
}

TEST(pcurve, FromAnIntcurveRunsWithIt) {
  const plane pl;
  const bs3_curve spline = quarterCircle();
  const VELpar_pos pts[2] = {{1, 0}, {0, 1}};
  const double knots[4] = {0, 0, 1, 1};
  intcurve ic(spline, 1e-3, &pl, nullptr, bs2_curve_from_par_pos(1, 0, 0, 0, 2, pts, nullptr, 0, 4, knots, 0), nullptr);
  EXPECT_TRUE(ic.pcur_present(1));
  EXPECT_FALSE(ic.pcur_present(2));
  const pcurve forward(ic, 1);
  // The sign of the second argument gives the direction and its size picks the first or second
  // parameter curve. Backward, t = -0.25 reads the line from (1, 0) to (0, 1) at 0.25, which is
  // (0.75, 0.25).
  const pcurve backward(ic, -1);
  expectNear2(forward.eval_position(0.25), VELpar_pos(0.75, 0.25), 1e-15);
  expectNear2(backward.eval_position(-0.25), VELpar_pos(0.75, 0.25), 1e-15);
  EXPECT_TRUE(pcurve(ic, 2).empty());
}
}  // namespace
