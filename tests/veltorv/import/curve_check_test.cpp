// Curve checks, the self-intersection search and the curve repairs the geometry import asks for.
#include "veltorv/curve_check.h"

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "veltorv/geom/geom_fixtures.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/ellipse.h"
#include "veltorv/intcurve.h"
#include "veltorv/straight.h"

namespace {

using geomtest::expectNear;

// Builds curves whose crossings, stalls, knots and planes can be worked out by hand, then runs the
// self-intersection search, the checkers and the repairs on them. Two helpers turn point lists
// into degree 1 or clamped cubic curves with whole-number knots, which makes the expected
// parameters easy to read off. Repairs change their arguments in place, so the tests copy a curve
// first and compare old and new at equal parameters. Curves, result lists and knot arrays are
// released by the tests.
bs3_curve polyline(const std::vector<VELposition>& pts) {
  // The end knots are doubled: five points give 0, 0, 1, 2, 3, 4, 4, that is 5 + 1 + 1 knots.
  // Point k is then reached at parameter k, and halfway along a leg is k + 0.5.
  std::vector<double> knots{0.0};
  for (std::size_t i = 0; i < pts.size(); ++i) knots.push_back(static_cast<double>(i));
  knots.push_back(static_cast<double>(pts.size() - 1));
  return bs3_curve_from_ctrlpts(1, 0, 0, 0, static_cast<int>(pts.size()), pts.data(), nullptr,
                                VELresabs, static_cast<int>(knots.size()), knots.data(),
                                bs3_curve_knottol());
}

bs3_curve clampedCubic(const std::vector<VELposition>& pts) {
  const int n = static_cast<int>(pts.size());
  // Four equal knots at each end make the curve start and end on its outer control points. At
  // least four points are needed: four give 0 and 1 four times each, five add one inner knot at 1
  // and end at 2, so the range is 0 to n - 3.
  std::vector<double> knots(4, 0.0);
  for (int i = 1; i <= n - 4; ++i) knots.push_back(i);
  knots.insert(knots.end(), 4, static_cast<double>(n - 3));
  return bs3_curve_from_ctrlpts(3, 0, 0, 0, n, pts.data(), nullptr, VELresabs,
                                static_cast<int>(knots.size()), knots.data(), bs3_curve_knottol());
}

// (0,0) to (2,0), up to (2,1), back to (1,1) and down through the first leg to (1,-1): the legs
// cross at (1, 0, 0), at parameter 0.5 of the first and 3.5 of the last.
std::vector<VELposition> crossingLegs() {
  return {VELposition(0, 0, 0), VELposition(2, 0, 0), VELposition(2, 1, 0), VELposition(1, 1, 0),
          VELposition(1, -1, 0)};
}

TEST(bs3_curve_self_int, FindsEachCrossingOnceWithItsParameters) {
  bs3_curve legs = polyline(crossingLegs());
  curve_curve_int* found = bs3_curve_self_int(legs, VELresabs);
  ASSERT_NE(found, nullptr);
  // A null next means that the crossing is listed once and not again with its two parameters
  // swapped.
  EXPECT_EQ(found->next, nullptr);
  EXPECT_NEAR(found->param1, 0.5, 1e-7);
  EXPECT_NEAR(found->param2, 3.5, 1e-7);
  expectNear(found->point, VELposition(1, 0, 0), 1e-7);
  curve_curve_int::delete_list(found);

  // A smooth curve close to the legs, through points a quarter apart along them: where it
  // crosses itself, both parameters give one point.
  std::vector<VELposition> loopPts;
  const std::vector<VELposition> corners = crossingLegs();
  for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
    // The legs measure 2, 1, 1 and 2, giving 8, 4, 4 and 8 steps; rounding keeps a length slightly
    // under a whole number from losing a step.
    const int steps = static_cast<int>(std::lround(4.0 * (corners[k + 1] - corners[k]).len()));
    // The loop stops before the end of its leg because the next leg starts with that corner. Only
    // the very last corner has to be added afterwards, for 25 points in all.
    for (int s = 0; s < steps; ++s) {
      loopPts.push_back(corners[k] + (corners[k + 1] - corners[k]) * (static_cast<double>(s) / steps));
    }
  }
  loopPts.push_back(corners.back());
  bs3_curve loop = bs3_curve_interp(static_cast<int>(loopPts.size()), loopPts.data(), VELvector(),
                                    VELvector(), VELresabs);
  found = bs3_curve_self_int(loop, VELresabs);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->next, nullptr);
  // The crossing parameters of the interpolated curve are not known beforehand, so the two points
  // they give are compared with each other.
  EXPECT_LT((bs3_curve_position(found->param1, loop) - bs3_curve_position(found->param2, loop)).len(),
            1e-5);
  curve_curve_int::delete_list(found);
  bs3_curve_delete(legs);
  bs3_curve_delete(loop);
}

TEST(bs3_curve_self_int, CurvesThatDoNotMeetThemselvesGiveNothing) {
  // The arch turns one way without coming back over itself, so it has no crossing.
  bs3_curve arch = clampedCubic({VELposition(0, 0, 0), VELposition(1, 2, 0), VELposition(3, 2, 0),
                                 VELposition(4, 0, 0)});
  bs3_curve circle = geomtest::fullCircle();
  // The legs lifted apart where they cross: the nearest approach is 0.1.
  std::vector<VELposition> lifted = crossingLegs();
  // Raising the last two points puts the whole last leg at z = 0.1, straight above the first leg
  // where they used to cross.
  lifted[3] = VELposition(1, 1, 0.1);
  lifted[4] = VELposition(1, -1, 0.1);
  bs3_curve apart = polyline(lifted);
  for (bs3_curve c : {arch, circle, apart}) EXPECT_EQ(bs3_curve_self_int(c, VELresabs), nullptr);
  // Measured with a tolerance above the gap, the lifted legs do meet.
  curve_curve_int* loose = bs3_curve_self_int(apart, 0.2);
  EXPECT_NE(loose, nullptr);
  curve_curve_int::delete_list(loose);
  for (bs3_curve c : {arch, circle, apart}) bs3_curve_delete(c);
}

// The curve checker takes a list of wanted statuses and returns a list of those found. The cases
// pair each curve with a request and the exact statuses expected back, in order.
TEST(d3_cu_check, ReportsIrregularAndSelfIntersectingCurves) {
  // A cubic whose first two control points coincide: its derivative vanishes at the start.
  bs3_curve stalls = clampedCubic({VELposition(0, 0, 0), VELposition(0, 0, 0), VELposition(2, 1, 0),
                                   VELposition(3, 0, 0)});
  const intcurve stalling(stalls, VELresabs);
  const intcurve crossing(polyline(crossingLegs()), VELresabs);
  const intcurve smooth(geomtest::wavyCubic(), VELresabs);
  const straight line;
  const ellipse circle;
  struct Case {
    const char* name;
    const curve* cu;
    // An empty list asks for every check, as the last case shows, while a list with entries limits
    // the report: the crossing legs asked about irregularity give nothing.
    std::vector<check_status> wanted;
    std::vector<check_status> reported;
  };
  const Case cases[] = {
      {"Line", &line, {}, {}},
      {"Circle", &circle, {}, {}},
      {"SmoothCubic", &smooth, {}, {}},
      {"StallingCubic", &stalling, {check_irregular}, {check_irregular}},
      // An irregular curve cannot be searched for crossings: asked for them, it is reported
      // irregular.
      {"StallingCubicAskedForCrossings", &stalling, {check_self_intersects}, {check_irregular}},
      {"CrossingLegs", &crossing, {check_self_intersects}, {check_self_intersects}},
      {"CrossingLegsAskedForIrregularity", &crossing, {check_irregular}, {}},
      {"CrossingLegsEveryCheck", &crossing, {}, {check_self_intersects}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays null for a case without requests, which is how the checker is asked for everything.
    check_status_list* wanted = nullptr;
    for (check_status s : c.wanted) wanted = check_status_list::add_error(wanted, s);
    check_fix in;
    check_fix out;
    check_status_list* found = d3_cu_check(c.cu, in, out, wanted);
    std::vector<check_status> reported;
    // The statuses are copied out before the list is freed, so one comparison covers both their
    // number and their order.
    for (const check_status_list* at = found; at != nullptr; at = at->next()) {
      reported.push_back(at->status());
    }
    EXPECT_EQ(reported, c.reported);
    check_status_list::delete_list(found);
    check_status_list::delete_list(wanted);
  }
}

TEST(bs3_curve_check, ReportsCoincidentControlPoints) {
  // The second and third control points are equal. The plain curve is the same list without the
  // repeat, so the doubled point is what separates the two results.
  bs3_curve doubled = clampedCubic({VELposition(0, 0, 0), VELposition(1, 2, 0), VELposition(1, 2, 0),
                                    VELposition(3, 2, 0), VELposition(4, 0, 0)});
  bs3_curve plain = clampedCubic({VELposition(0, 0, 0), VELposition(1, 2, 0), VELposition(3, 2, 0),
                                  VELposition(4, 0, 0)});
  // The request serves both calls and is therefore freed after the second one.
  check_status_list* wanted = check_status_list::add_error(nullptr, check_coincident_ctrlpts);
  check_fix in;
  check_fix out;
  check_status_list* found = bs3_curve_check(doubled, nullptr, in, out, wanted);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->status(), check_coincident_ctrlpts);
  check_status_list::delete_list(found);
  EXPECT_EQ(bs3_curve_check(plain, nullptr, in, out, wanted), nullptr);
  check_status_list::delete_list(wanted);
  bs3_curve_delete(doubled);
  bs3_curve_delete(plain);
}

// Compares at 21 equal steps over the range of the first curve. Equal parameters must give equal
// points, so a curve of the same outline but different speed fails; both curves need the same
// range.
void expectSameShape(bs3_curve a, bs3_curve b, double tol) {
  const VELinterval r = bs3_curve_range(a);
  for (int i = 0; i <= 20; ++i) {
    const double t = r.interpolate(i / 20.0);
    expectNear(bs3_curve_position(t, a), bs3_curve_position(t, b), tol);
  }
}

TEST(bs3_curve_compat, GivesBothCurvesOneDegreeAndOneKnotVector) {
  bs3_curve quarter = geomtest::quarterCircle();
  bs3_curve cubic = clampedCubic({VELposition(0, 0, 0), VELposition(1, 2, 0), VELposition(2, 2, 1),
                                  VELposition(3, 1, 0), VELposition(4, 0, 0)});
  // Five control points give the range 0 to 2 with a knot at 1; mapping it to 0 to 1 moves that
  // knot to 0.5 and gives both curves the one range they need.
  bs3_curve_reparam(0.0, 1.0, cubic);
  // The call rewrites both curves in place, so the originals are copied for the shape comparison.
  bs3_curve quarterBefore = bs3_curve_copy(quarter);
  bs3_curve cubicBefore = bs3_curve_copy(cubic);
  ASSERT_EQ(bs3_curve_compat(quarter, cubic), 1);
  EXPECT_EQ(bs3_curve_degree(quarter), 3);
  EXPECT_EQ(bs3_curve_num_ctrlpts(quarter), bs3_curve_num_ctrlpts(cubic));
  int nq = 0, nc = 0;
  double* kq = nullptr;
  double* kc = nullptr;
  bs3_curve_knots(quarter, nq, kq);
  bs3_curve_knots(cubic, nc, kc);
  // The loop below indexes both arrays with one count, so a difference must end the test here.
  ASSERT_EQ(nq, nc);
  for (int i = 0; i < nq; ++i) EXPECT_NEAR(kq[i], kc[i], 1e-12);
  // The knot arrays are handed over to the caller, who frees them with the array form of delete.
  delete[] kq;
  delete[] kc;
  expectSameShape(quarter, quarterBefore, 1e-12);
  expectSameShape(cubic, cubicBefore, 1e-12);
  // Curves over different ranges are left alone.
  bs3_curve other = geomtest::wavyCubic();
  EXPECT_EQ(bs3_curve_compat(quarterBefore, other), 0);
  for (bs3_curve c : {quarter, cubic, quarterBefore, cubicBefore, other}) bs3_curve_delete(c);
}

TEST(bs3_curve_fix_extra_knots, RemovesOnlyKnotsTheCurveDoesNotNeed) {
  // The arch gets a knot at 0.5 from its compatible partner; it needs none inside.
  bs3_curve arch = clampedCubic({VELposition(0, 0, 0), VELposition(1, 2, 0), VELposition(3, 2, 0),
                                 VELposition(4, 0, 0)});
  bs3_curve partner = clampedCubic({VELposition(0, 0, 0), VELposition(1, 1, 0), VELposition(2, 1, 1),
                                    VELposition(3, 1, 0), VELposition(4, 0, 0)});
  // Without this the partner would run from 0 to 2 and the arch from 0 to 1, and curves over
  // different ranges are left alone.
  bs3_curve_reparam(0.0, 1.0, partner);
  bs3_curve before = bs3_curve_copy(arch);
  ASSERT_EQ(bs3_curve_compat(arch, partner), 1);
  // Makes sure that the extra knot really arrived; otherwise the removal below would have nothing
  // to prove.
  ASSERT_EQ(bs3_curve_num_ctrlpts(arch), 5);
  // The result counts removed knots, and each one takes a control point with it: five become four.
  EXPECT_EQ(bs3_curve_fix_extra_knots(arch), 1);
  EXPECT_EQ(bs3_curve_num_ctrlpts(arch), 4);
  expectSameShape(arch, before, 1e-9);
  // A curve of two different cubic pieces keeps its knots.
  bs3_curve wavy = geomtest::wavyCubic();
  EXPECT_EQ(bs3_curve_fix_extra_knots(wavy), 0);
  EXPECT_EQ(bs3_curve_num_ctrlpts(wavy), 6);
  for (bs3_curve c : {arch, partner, before, wavy}) bs3_curve_delete(c);
}

TEST(bs3_curve_planar, FindsThePlaneOfThePoints) {
  // Each point has z equal to x, so the plane's normal runs along (1, 0, -1).
  bs3_curve tilted = clampedCubic({VELposition(0, 0, 0), VELposition(1, 2, 1), VELposition(3, 1, 3),
                                   VELposition(4, 0, 4)});
  // Three of the points lie in z = 0 and the third one is a unit above it, so no plane holds them
  // all.
  bs3_curve twisted = clampedCubic({VELposition(0, 0, 0), VELposition(1, 2, 0), VELposition(3, 1, 1),
                                    VELposition(4, 0, 0)});
  bs3_curve straightOne = polyline({VELposition(0, 0, 0), VELposition(1, 1, 1), VELposition(3, 3, 3)});
  VELvector normal(9, 9, 9);
  ASSERT_EQ(bs3_curve_planar(tilted, normal), 1);
  // A unit normal gives a dot product of plus or minus the square root of 2 with (1, 0, -1).
  // Dividing by that root gives 1, and the absolute value accepts either side of the plane.
  EXPECT_NEAR(std::fabs(normal % VELvector(1, 0, -1)) / std::sqrt(2.0), 1.0, 1e-12);
  normal = VELvector(9, 9, 9);
  EXPECT_EQ(bs3_curve_planar(twisted, normal), 0);
  // On failure the normal keeps what the caller put in, here the 9 set just before.
  EXPECT_EQ(normal.x(), 9.0);
  ASSERT_EQ(bs3_curve_planar(straightOne, normal), 1);
  // Points on one line fit many planes: the call succeeds but answers with a zero normal, which
  // callers must test for before using it as a direction.
  EXPECT_EQ(normal.len(), 0.0);
  for (bs3_curve c : {tilted, twisted, straightOne}) bs3_curve_delete(c);
}

TEST(bs3_curve_tangents, StartAndEndTangentsRunWithTheCurve) {
  bs3_curve legs = polyline(crossingLegs());
  // The first leg covers 2 units per parameter step, yet the expected vector has length 1:
  // tangents are unit directions, not derivatives.
  expectNear(VELvector(bs3_curve_start_tangent(legs)), VELvector(1, 0, 0), 1e-12);
  expectNear(VELvector(bs3_curve_end_tangent(legs)), VELvector(0, -1, 0), 1e-12);
  bs3_curve_delete(legs);
}

}  // namespace
