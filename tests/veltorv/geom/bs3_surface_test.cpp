/*
 * Exercises the bs3_surface functions: building surfaces from control nets and analytic surfaces,
 * evaluating and projecting onto them, cutting, reversing and transforming them, and reading them
 * back as arrays. Handles are raw pointers, so the tests mostly hand them to SurfaceDeleter, while
 * arrays returned through pointer arguments are released with delete[]. Expected values come from
 * a second route where there is one, such as a Bernstein evaluation of the same net, the analytic
 * surface itself or a brute-force grid. Reversal, reparameterisation and transforms act in place,
 * so those tests change a copy and keep the original as the reference.
 */
#include "veltorv/bs3_surface.h"

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "veltorv/VELtolerance.h"
#include "veltorv/cone.h"
#include "veltorv/geom/geom_fixtures.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/torus.h"

using namespace geomtest;

namespace {

// Owns one handle and deletes it on scope exit, also when an ASSERT returns early. The implicit
// copy would share the handle and delete it twice, so build it in place with braces and don't copy
// it.
struct SurfaceDeleter {
  bs3_surface s;
  ~SurfaceDeleter() { bs3_surface_delete(s); }
};

struct NetCase {
  const char* name;
  int nu, nv;
  std::vector<double> ku, kv;
  bool rational;
  double badWeight;  // used at one point when rational
  // Added to the z of one point: 0 leaves the net as it is, NaN spoils that point.
  double badCoordinate;
  bool accepted;
};

TEST(bs3_surface_from_ctrlpts, AcceptsOnlyConsistentFiniteInput) {
  const NetCase cases[] = {
      {"Bicubic", 4, 4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, false, 1, 0, true},
      {"RationalBicubic", 4, 4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, true, 2, 0, true},
      {"DecreasingU", 4, 4, {0, 0, 0, 1, 0, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, false, 1, 0, false},
      {"WrongKnotCountV", 4, 4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 1, 1}, false, 1, 0, false},
      {"NaNKnot", 4, 4, {0, 0, 0, 0, kNaN, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, false, 1, 0, false},
      {"NaNPoint", 4, 4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, false, 1, kNaN, false},
      {"ZeroWeight", 4, 4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, true, 0, 0, false},
      {"InfiniteWeight", 4, 4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, true, HUGE_VAL, 0, false},
  };
  for (const NetCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<VELposition> pts;
    std::vector<double> w;
    for (int i = 0; i < c.nu; ++i)
      for (int j = 0; j < c.nv; ++j) {
        pts.emplace_back(i, j, 0.1 * i * j);
        w.push_back(1.0);
      }
    // Index 5 is i = 1, j = 1 in a net four points wide (1 * 4 + 1), an interior point, so a check
    // of only the corners or the first entry would miss it.
    pts[5].set_z(pts[5].z() + c.badCoordinate);
    // Set in every case, but the weights only reach the call when the case is rational.
    w[5] = c.badWeight;
    // The knot counts are taken from the vectors, so WrongKnotCountV announces 7 knots where 4
    // points of degree 3 need 4 + 3 + 1 = 8.
    bs3_surface s = bs3_surface_from_ctrlpts(3, c.rational, 0, 0, c.nu, 3, c.rational, 0, 0, c.nv, pts.data(),
                                             c.rational ? w.data() : nullptr, 0.0, static_cast<int>(c.ku.size()),
                                             c.ku.data(), static_cast<int>(c.kv.size()), c.kv.data(), 0.0);
    EXPECT_EQ(s != nullptr, c.accepted);
    // Rejected cases arrive here with a null handle, which the delete has to accept.
    bs3_surface_delete(s);
  }
}

TEST(bs3_surface_eval, MatchesTheBernsteinFormOfTheNet) {
  SurfaceDeleter s{bumpSurface()};
  ASSERT_NE(s.s, nullptr);
  const auto net = bumpNet();
  // A step of 0.125 is exact in binary, so the loops land on 1.0 itself and the far edges are
  // sampled too.
  for (double u = 0; u <= 1.0; u += 0.125)
    for (double v = 0; v <= 1.0; v += 0.125)
      expectNear(bs3_surface_position(VELpar_pos(u, v), s.s), bezierPatch(net, u, v), 1e-13);
}

TEST(bs3_surface_evaluate, QuadrantsSelectTheSideOfAKnotLine) {
  // A bicubic in u with a triple interior knot at 0.5: position continuous, tangent not.
  std::vector<VELposition> pts;
  // Around the knot line z runs 0.5, 2.0, 0.0 for i = 2, 3, 4. The u slope of z is 3 / 0.5 * 1.5 =
  // 9 just below the line and 3 / 0.5 * -2 = -12 just above, while x keeps the slope 6.
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 4; ++j) pts.emplace_back(i, j, i == 3 ? 2.0 : (i == 2 ? 0.5 : 0.0));
  const double ku[11] = {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1};
  const double kv[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  SurfaceDeleter s{bs3_surface_from_ctrlpts(3, 0, 0, 0, 7, 3, 0, 0, 0, 4, pts.data(), nullptr, 0, 11, ku, 8, kv, 0)};
  ASSERT_NE(s.s, nullptr);
  VELposition p;
  // Two orders of derivatives need five vectors, two first and three second, and element 0 is the
  // u derivative compared below.
  VELvector above[5], below[5];
  // The result is the number of derivative orders delivered. The last argument picks the side of
  // the line in u: 0 for above, 1 for below.
  ASSERT_EQ(bs3_surface_evaluate(VELpar_pos(0.5, 0.3), s.s, p, above, 2, 0), 2);
  bs3_surface_evaluate(VELpar_pos(0.5, 0.3), s.s, p, below, 2, 1);
  EXPECT_GT((above[0] - below[0]).len(), 1e-3);
  VELposition q;
  VELvector near[5];
  // Just off the line there is only one side to choose, so this gives the one-sided value. Moving
  // 1e-10 changes the slope by far less than the 1e-6 allowed.
  bs3_surface_evaluate(VELpar_pos(0.5 + 1e-10, 0.3), s.s, q, near, 1, 0);
  expectNear(above[0], near[0], 1e-6);
  bs3_surface_evaluate(VELpar_pos(0.5 - 1e-10, 0.3), s.s, q, near, 1, 0);
  expectNear(below[0], near[0], 1e-6);
  // The line is reported as a tangent discontinuity.
  double* params = nullptr;
  // The call allocates the parameter array and the caller frees it.
  ASSERT_EQ(bs3_surface_discontinuities_u(s.s, 1, params), 1);
  EXPECT_EQ(params[0], 0.5);
  delete[] params;
  // kv has no interior knots, so nothing can break in v, even up to order 3.
  EXPECT_EQ(bs3_surface_discontinuities_v(s.s, 3, params), 0);
}

TEST(bs3_surface_perp, ConvergesFromEverySide) {
  SurfaceDeleter s{bumpSurface()};
  for (double u : {0.0, 0.2, 0.5, 0.8, 1.0})
    for (double v : {0.0, 0.3, 0.6, 1.0}) {
      const VELpar_pos uv(u, v);
      const VELposition p = bs3_surface_position(uv, s.s);
      VELposition foot;
      VELpar_pos found;
      // Only the distance is checked, not the parameters, because the point itself is on the
      // surface and the foot must fall back onto it.
      ASSERT_TRUE(bs3_surface_perp(p, s.s, foot, found));
      EXPECT_LE((foot - p).len(), 1e-9);
    }
  // Beyond a boundary the foot is on the boundary.
  VELposition foot;
  VELpar_pos found;
  ASSERT_TRUE(bs3_surface_perp(VELposition(-2, 1.5, 0), s.s, foot, found));
  EXPECT_NEAR(found.u, 0.0, 1e-12);
  // A distant point still finds the nearest point of the whole patch (check against a fine grid).
  const VELposition far(1.5, 1.5, 8.0);
  ASSERT_TRUE(bs3_surface_perp(far, s.s, foot, found));
  double best = HUGE_VAL;
  // The best of 201 x 201 samples can't be closer than the true nearest point, so a projection
  // that stops at a farther local minimum fails the comparison.
  for (int i = 0; i <= 200; ++i)
    for (int j = 0; j <= 200; ++j)
      best = std::min(best, (bs3_surface_position(VELpar_pos(i / 200.0, j / 200.0), s.s) - far).len());
  EXPECT_LE((foot - far).len(), best + 1e-9);
}

TEST(bs3_surface_perp, PeriodicGuessChoosesTheBranch) {
  const cone cyl(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0);
  SurfaceDeleter s{bs3_surface_make_sur_par(cyl, VELpar_box(VELinterval(0, 2), VELinterval(-kPi, kPi)), 1e-8)};
  ASSERT_NE(s.s, nullptr);
  EXPECT_EQ(bs3_surface_periodic_v(s.s), 1);
  const VELposition p = cyl.eval_position(VELpar_pos(1.0, 3.0));
  // The guess is about -3.233 and the wanted answer 3.0 - 2 pi is about -3.283, outside the base
  // range of -pi to pi. Returning the base value 3.0 would be a full period off.
  const VELpar_pos guess(1.0, 3.0 - 2 * kPi + 0.05);
  VELposition foot;
  VELpar_pos found;
  ASSERT_TRUE(bs3_surface_perp(p, s.s, foot, found, &guess));
  EXPECT_NEAR(found.v, 3.0 - 2 * kPi, 1e-7);
  EXPECT_LE((foot - p).len(), 1e-7);
}

TEST(bs3_surface_make_sur, AnalyticKindsComeOutWithTheirOwnParameters) {
  const VELbox region(VELposition(-3, -3, -3), VELposition(3, 3, 3));
  const plane pl(VELposition(0, 0, 1), VELunit_vector(0, 0, 1), VELvector(1, 0, 0));
  const cone cn(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.3, 0.9);
  const sphere sp(VELposition(1, 0, 0), 1.5);
  const torus tr(VELposition(), VELunit_vector(0, 1, 0), 2.0, 0.5);
  const surface* kinds[] = {&pl, &cn, &sp, &tr};
  for (const surface* sur : kinds) {
    SCOPED_TRACE(sur->type_name());
    // Starts with values other than the identity, so the check below depends on the call having
    // written it.
    VELpar_transf pt(false, 2, 2, 1, 1);
    double fit = -1.0;
    SurfaceDeleter b{bs3_surface_make_sur(*sur, region, 1e-5, &pt, &fit)};
    ASSERT_NE(b.s, nullptr);
    EXPECT_TRUE(pt.identity());
    EXPECT_LE(fit, 1e-5);
    const VELpar_box r = bs3_surface_range(b.s);
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 10; ++j) {
        // The same uv goes to both the B-spline and the analytic surface. This is stricter than
        // closeness of shape: a patch that fits but runs at another speed would fail.
        const VELpar_pos uv(r.u_range().interpolate(i / 10.0), r.v_range().interpolate(j / 10.0));
        EXPECT_LE((bs3_surface_position(uv, b.s) - sur->eval_position(uv)).len(), 1e-5);
      }
  }
  // The plane patch is exact and covers the box.
  SurfaceDeleter patch{bs3_surface_make_sur(pl, region, 0.0)};
  EXPECT_EQ(bs3_surface_degree_u(patch.s), 1);
  // This is a corner of the region moved to the plane's height z = 1.
  EXPECT_TRUE(bs3_surface_box(patch.s).contains(VELposition(3, -3, 1), 1e-12));
  // The cone's u follows the box along the axis.
  SurfaceDeleter cb{bs3_surface_make_sur(cn, region, 1e-5)};
  const VELbox coneBox = bs3_surface_box(cb.s);
  EXPECT_NEAR(coneBox.low().z(), -3.0, 1e-3);
  EXPECT_NEAR(coneBox.high().z(), 3.0, 1e-3);
  // An empty box or one with a NaN corner gives no finite patch, so the answer is null.
  EXPECT_EQ(bs3_surface_make_sur(pl, VELbox(), 1e-5), nullptr);
  EXPECT_EQ(bs3_surface_make_sur(pl, VELbox(VELposition(kNaN, 0, 0), VELposition(1, 1, 1)), 1e-5), nullptr);
}

TEST(bs3_surface_subset, SubsetReparamAndReverseKeepThePoints) {
  SurfaceDeleter s{bumpSurface()};
  SurfaceDeleter part{bs3_surface_subset(s.s, VELpar_box(VELinterval(0.2, 0.7), VELinterval(0.1, 0.4)))};
  ASSERT_NE(part.s, nullptr);
  for (double u = 0.2; u <= 0.7; u += 0.1)
    for (double v = 0.1; v <= 0.4; v += 0.1)
      expectNear(bs3_surface_position(VELpar_pos(u, v), part.s), bs3_surface_position(VELpar_pos(u, v), s.s), 1e-13);
  // u = 1.5 is outside the surface's range of 0 to 1; the request is refused, not clipped.
  EXPECT_EQ(bs3_surface_subset(s.s, VELpar_box(VELinterval(0.5, 1.5), VELinterval(0, 1))), nullptr);
  SurfaceDeleter r{bs3_surface_copy(s.s)};
  bs3_surface_reverse_u(r.s);
  // Reversal maps u to -u, and v from 0..1 is stretched to 10 + 2v. So (-0.3, 11.0) on the changed
  // copy is (0.3, 0.5) on the original.
  bs3_surface_reparam_v(10.0, 12.0, r.s);
  EXPECT_EQ(bs3_surface_range_u(r.s), VELinterval(-1.0, 0.0));
  EXPECT_EQ(bs3_surface_range_v(r.s), VELinterval(10.0, 12.0));
  expectNear(bs3_surface_position(VELpar_pos(-0.3, 11.0), r.s), bs3_surface_position(VELpar_pos(0.3, 0.5), s.s), 1e-13);
}

TEST(bs3_surface_to_array, RoundTripWithFormsPolesAndKnots) {
  const sphere sp(VELposition(), 1.0);
  SurfaceDeleter s{bs3_surface_make_sur_par(sp, sp.param_range(), 1e-4)};
  ASSERT_NE(s.s, nullptr);
  EXPECT_EQ(bs3_surface_poles_u(s.s), 3);  // both latitude ends collapse to the poles
  EXPECT_EQ(bs3_surface_poles_v(s.s), 0);
  int dim, ru, rv, fu, fv, pu, pv, nu, nv, du, nku, dv, nkv;
  VELposition* pts = nullptr;
  double *w = nullptr, *ku = nullptr, *kv = nullptr;
  // Points and knots come back in newly allocated arrays that the caller must free. The weights
  // stay null for this non-rational surface, and that null is passed on unchanged when rebuilding.
  bs3_surface_to_array(s.s, dim, ru, rv, fu, fv, pu, pv, nu, nv, pts, w, du, nku, ku, dv, nkv, kv);
  EXPECT_EQ(dim, 3);
  EXPECT_EQ(fu, bs_open);
  EXPECT_EQ(fv, bs_periodic);
  EXPECT_EQ(pu, 3);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(nku, nu + du + 1);
  EXPECT_EQ(bs3_surface_nku(s.s), nku);
  // Knots are counted from the start of the parameter range.
  EXPECT_EQ(bs3_surface_ij_knu(s.s, 0), ku[du]);
  EXPECT_EQ(bs3_surface_ij_knu(s.s, nku - 2 * du - 1), ku[nku - du - 1]);
  EXPECT_EQ(bs3_surface_ij_knu(s.s, nku - du - 1), ku[nku - 1]);
  EXPECT_TRUE(std::isnan(bs3_surface_ij_knu(s.s, nku - du)));
  VELposition corner;
  double weight = 0.0;
  ASSERT_TRUE(bs3_surface_ij_ctrlpt(s.s, nu - 1, 0, corner, weight));
  // Points are stored with v running fastest, so point (i, j) is pts[i * nv + j].
  expectNear(corner, pts[(nu - 1) * nv], 0.0);
  EXPECT_FALSE(bs3_surface_ij_ctrlpt(s.s, nu, 0, corner, weight));
  SurfaceDeleter back{bs3_surface_from_ctrlpts(du, ru, fu, pu, nu, dv, rv, fv, pv, nv, pts, w, 0, nku, ku, nkv, kv, 0)};
  // The arrays are freed before back is evaluated, so the surface must not depend on them any
  // more.
  delete[] pts;
  delete[] ku;
  delete[] kv;
  ASSERT_NE(back.s, nullptr);
  EXPECT_EQ(bs3_surface_form_v(back.s), bs_periodic);
  // A tolerance of 0.0 asks for identical results: any knot or point altered on the way out and
  // back in would show.
  for (double u = -1.5; u <= 1.5; u += 0.5)
    for (double v = -3; v <= 3; v += 0.75)
      expectNear(bs3_surface_position(VELpar_pos(u, v), back.s), bs3_surface_position(VELpar_pos(u, v), s.s), 0.0);
}

TEST(bs3_surface_param_line, IsoCurvesAreExact) {
  SurfaceDeleter s{bumpSurface()};
  // The u line runs along u with v held at 0.3; the v line below runs along v with u held at 0.6.
  bs3_curve u = bs3_curve_u_param_line(s.s, 0.3);
  bs3_curve v = bs3_curve_v_param_line(s.s, 0.6);
  ASSERT_NE(u, nullptr);
  ASSERT_NE(v, nullptr);
  for (double t = 0; t <= 1.0; t += 0.1) {
    expectNear(bs3_curve_position(t, u), bs3_surface_position(VELpar_pos(t, 0.3), s.s), 1e-13);
    expectNear(bs3_curve_position(t, v), bs3_surface_position(VELpar_pos(0.6, t), s.s), 1e-13);
  }
  bs3_curve_delete(u);
  bs3_curve_delete(v);
}

TEST(bs3_surface_trans, MirrorAndScaleMoveEveryPoint) {
  const VELtransf transforms[] = {scale_transf(0.5), reflect_transf(VELvector(0, 0, 1)),
                                  rotate_transf(2.0, VELvector(1, 0, 0)) * translate_transf(VELvector(1, 1, 1))};
  for (const VELtransf& t : transforms) {
    SurfaceDeleter s{bumpSurface()};
    SurfaceDeleter m{bs3_surface_copy(s.s)};
    bs3_surface_trans(m.s, t);
    // Transforming the net must match transforming each evaluated point at the same uv, so the
    // parameters have to stay put as well.
    for (double u = 0; u <= 1.0; u += 0.25)
      for (double v = 0; v <= 1.0; v += 0.25)
        expectNear(bs3_surface_position(VELpar_pos(u, v), m.s), bs3_surface_position(VELpar_pos(u, v), s.s) * t, 1e-13);
  }
}

TEST(bs3_surface_perp, ThreadsShareOneSurfaceAndGetTheSameAnswers) {
  SurfaceDeleter s{bumpSurface()};
  std::vector<VELposition> pts;
  // The moduli 17, 13 and 7 have no common factor, so all 50 points differ.
  for (int i = 0; i < 50; ++i) pts.emplace_back(0.1 + 0.05 * (i % 17), 0.2 + 0.04 * (i % 13), 0.3 * (i % 7));
  // The first projection in each thread races to make the sample grid.
  std::vector<std::vector<VELpar_pos>> answers(4, std::vector<VELpar_pos>(pts.size()));
  // No projection on s may come before these threads start, or the grid would exist already and
  // the race would not be tested.
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k)
    threads.emplace_back([&, k] {
      for (std::size_t i = 0; i < pts.size(); ++i) {
        VELposition foot;
        bs3_surface_perp(pts[i], s.s, foot, answers[k][i]);
      }
    });
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < pts.size(); ++i) {
    VELposition foot;
    VELpar_pos alone;
    bs3_surface_perp(pts[i], s.s, foot, alone);
    // Exact equality is intended: whichever thread makes the grid, the result must match the later
    // single-threaded call bit for bit.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(answers[k][i], alone);
  }
}

TEST(bs3_surface, NullHandlesAnswerEmptyValues) {
  bs3_surface none = nullptr;
  VELposition p(1, 2, 3), foot;
  VELpar_pos uv;
  // With no surface the output argument must keep its old value, which the next line checks.
  bs3_surface_eval(VELpar_pos(0, 0), none, p);
  expectNear(p, VELposition(1, 2, 3), 0.0);
  EXPECT_FALSE(bs3_surface_perp(p, none, foot, uv));
  EXPECT_EQ(bs3_surface_copy(none), nullptr);
  EXPECT_EQ(bs3_surface_subset(none, VELpar_box(VELinterval(0, 1), VELinterval(0, 1))), nullptr);
  EXPECT_EQ(bs3_curve_u_param_line(none, 0.5), nullptr);
  EXPECT_EQ(bs3_surface_poles_u(none), 0);
  EXPECT_TRUE(bs3_surface_box(none).empty());
  // These return nothing, so getting past them without a crash is the whole check.
  bs3_surface_reverse_u(none);
  bs3_surface_trans(none, scale_transf(2));
  bs3_surface_delete(none);
  SurfaceDeleter s{bumpSurface()};
  EXPECT_FALSE(bs3_surface_perp(VELposition(kNaN, 0, 0), s.s, foot, uv));
  // A live surface with a NaN parameter delivers no derivative orders, and no array is needed when
  // none are asked for.
  EXPECT_EQ(bs3_surface_evaluate(VELpar_pos(kNaN, 0), s.s, p, nullptr, 0), 0);
  EXPECT_EQ(bs3_curve_v_param_line(s.s, kNaN), nullptr);
}
}  // namespace
