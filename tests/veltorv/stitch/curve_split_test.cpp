// Curves cut in two at a parameter, and the curve check that mends coincident control points.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/check_status.h"
#include "veltorv/curve.h"
#include "veltorv/ellipse.h"
#include "veltorv/intcurve.h"
#include "veltorv/straight.h"

namespace {

// Checks two ways of changing a curve in place: split, which returns the part below a parameter
// and leaves the part above in the curve itself, and check, which reports faults and mends them
// when its input flags ask for it. Since both alter the object they are called on, the tests copy
// the curve first and compare evaluated points with that copy. The sample curves come from small
// makers, among them a cubic without coincident control points and a quadratic with two equal
// ones.
constexpr double kPi = 3.14159265358979323846;

// Takes ownership of c, after narrowing it to [lo, hi].
std::unique_ptr<curve> limited(curve* c, double lo, double hi) {
  c->limit(VELinterval(lo, hi));
  return std::unique_ptr<curve>(c);
}

// A cubic with 6 control points needs 6 + 3 + 1 = 10 knots. The end knots are fourfold, so the
// curve starts and ends at its outer control points and its range is [0, 3].
bs3_curve cubicWave() {
  const VELposition pts[6] = {{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 1, 1}, {4, 0, 0}, {5, 2, 0}};
  const double knots[10] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
  return bs3_curve_from_ctrlpts(3, 0, 0, 0, 6, pts, nullptr, VELresabs, 10, knots, bs3_curve_knottol());
}

struct SplitCase {
  const char* name;
  std::unique_ptr<curve> c;
  double t;
};

// Neither piece is reparameterised: a parameter gives the same point on a piece as it did on the
// whole curve. For the line over [-1, 2] cut at 0.5, the returned part covers [-1, 0.5] and the
// curve keeps [0.5, 2].
TEST(curve_split, HandsOutThePartBelowAndKeepsThePartAbove) {
  std::vector<SplitCase> cases;
  cases.push_back({"Line", limited(new straight(VELposition(0, 0, 0), VELunit_vector(1, 0, 0)), -1.0, 2.0), 0.5});
  cases.push_back({"Arc", limited(new ellipse(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 0.5),
                                  0.0, 2.0),
                   1.2});
  cases.push_back({"Intcurve", std::unique_ptr<curve>(new intcurve(cubicWave(), 0.0)), 1.5});
  std::unique_ptr<curve> reversed(new intcurve(cubicWave(), 0.0));
  reversed->negate();
  // Negating turns the range [0, 3] into [-3, 0], so the cut at -1 lies where the forward curve
  // has parameter 2.
  cases.push_back({"ReversedIntcurve", std::move(reversed), -1.0});
  for (SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<curve> original(c.c->copy_curve());
    const VELinterval range = original->param_range();
    std::unique_ptr<curve> part(c.c->split(c.t));
    ASSERT_NE(part, nullptr);
    EXPECT_NEAR(part->param_range().start_pt(), range.start_pt(), 1e-12);
    EXPECT_NEAR(part->param_range().end_pt(), c.t, 1e-12);
    EXPECT_NEAR(c.c->param_range().start_pt(), c.t, 1e-12);
    EXPECT_NEAR(c.c->param_range().end_pt(), range.end_pt(), 1e-12);
    for (int i = 0; i <= 8; ++i) {
      // Nine samples on each side, with both ends included, so the cut point itself is tested on
      // both pieces.
      const double below = range.start_pt() + (c.t - range.start_pt()) * i / 8.0;
      const double above = c.t + (range.end_pt() - c.t) * i / 8.0;
      EXPECT_TRUE(same_point(part->eval_position(below), original->eval_position(below), 1e-12));
      EXPECT_TRUE(same_point(c.c->eval_position(above), original->eval_position(above), 1e-12));
    }
  }
}

// The unlimited circle loses nothing by the cut: it still spans a full period, now [1, 1 + 2 pi],
// and stays periodic, while the returned part ends at 1.
TEST(curve_split, APeriodicCurveKeepsThePeriodThatStartsAtTheCut) {
  ellipse circle(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0);
  std::unique_ptr<curve> part(circle.split(1.0));
  ASSERT_NE(part, nullptr);
  EXPECT_NEAR(circle.param_range().start_pt(), 1.0, 1e-12);
  EXPECT_NEAR(circle.param_range().length(), 2 * kPi, 1e-12);
  EXPECT_TRUE(circle.periodic());
  EXPECT_NEAR(part->param_range().end_pt(), 1.0, 1e-12);
}

TEST(curve_split, AParameterOutsideTheRangeChangesNothing) {
  std::unique_ptr<curve> line = limited(new straight(VELposition(0, 0, 0), VELunit_vector(0, 1, 0)), 0.0, 1.0);
  // The two ends of the range count as outside, since a cut there would leave a piece without
  // length; NaN is refused too.
  for (double t : {0.0, 1.0, -3.0, 7.0, double(NAN)}) {
    EXPECT_EQ(line->split(t), nullptr);
    EXPECT_EQ(line->param_range().start_pt(), 0.0);
    EXPECT_EQ(line->param_range().end_pt(), 1.0);
  }
}

// The quadratic that runs from a out to m and back to a, written with a knot in the middle: its
// two middle control points are the same point (the one halfway to m), and removing the knot
// gives back the single quadratic a, m, a.
bs3_curve spike() {
  // With a at the origin and half at (1, 1, 0), m is (2, 2, 0). Four control points of degree 2
  // take 4 + 2 + 1 = 7 knots, and the single inner knot at 1 is the removable one.
  const VELposition a(0, 0, 0);
  const VELposition half(1, 1, 0);
  const VELposition pts[4] = {a, half, half, a};
  const double knots[7] = {0, 0, 0, 1, 2, 2, 2};
  return bs3_curve_from_ctrlpts(2, 0, 0, 0, 4, pts, nullptr, VELresabs, 7, knots, bs3_curve_knottol());
}

TEST(curve_check, CoincidentControlPointsAreReportedAndMendedWhenAsked) {
  // Lists the faults to look for. add_error returns the list to go on with, so its result has to
  // be kept; the list serves all three blocks and is freed at the end.
  check_status_list* wanted = check_status_list::add_error(nullptr, check_bad_closure);
  wanted = check_status_list::add_error(wanted, check_coincident_ctrlpts);
  {
    intcurve c(spike(), 0.0);
    // With input flags 0 the check only reports: the fault is listed and all 4 control points
    // stay.
    check_fix input(0);
    check_fix result(0);
    check_status_list* found = c.check(input, result, wanted);
    EXPECT_TRUE(check_status_list::contains(found, check_coincident_ctrlpts));
    EXPECT_EQ(bs3_curve_num_ctrlpts(c.cur()), 4);
    check_status_list::delete_list(found);
  }
  {
    intcurve c(spike(), 0.0);
    std::unique_ptr<curve> before(c.copy_curve());
    // Flag 1 asks for mending. A mended fault is no longer listed, but shows in result.fix_flags,
    // and the count falls from 4 to 3.
    check_fix input(1);
    input.fit_tol = 10 * VELresabs;
    check_fix result(0);
    check_status_list* found = c.check(input, result, wanted);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(result.fix_flags, 1);
    EXPECT_EQ(bs3_curve_num_ctrlpts(c.cur()), 3);
    for (int i = 0; i <= 10; ++i) {
      // Runs from 0 to 2 in steps of 0.2, the whole range, and so passes through the removed knot
      // at 1.
      const double t = 0.2 * i;
      EXPECT_TRUE(same_point(c.eval_position(t), before->eval_position(t), 10 * VELresabs));
    }
    check_status_list::delete_list(found);
  }
  {
    // A wavy cubic has no coincidence: nothing found, nothing changed.
    intcurve c(cubicWave(), 0.0);
    check_fix input(1);
    check_fix result(0);
    EXPECT_EQ(c.check(input, result, wanted), nullptr);
    EXPECT_EQ(result.fix_flags, 0);
    EXPECT_EQ(bs3_curve_num_ctrlpts(c.cur()), 6);
  }
  check_status_list::delete_list(wanted);
}

}  // namespace
