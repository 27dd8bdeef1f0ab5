/*
 * Checks procedural splines and intcurves, which hold an exact definition alongside a B-spline
 * approximation with a stated fit tolerance. Evaluation goes through the approximation, while
 * eval_exact and true_point go to the definition. Asking sur or cur for a finer tolerance refits
 * the approximation in place and lowers fitol, so tests that compare coarse with fine must read
 * the old value first. Splines and curves that are exact already keep their B-spline whatever
 * tolerance is asked for.
 */
#include "veltorv/spline.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "veltorv/VELtolerance.h"
#include "veltorv/cone.h"
#include "veltorv/ellipse.h"
#include "veltorv/exact_spl_sur.h"
#include "veltorv/geom/geom_fixtures.h"
#include "veltorv/int_int_cur.h"
#include "veltorv/intcurve.h"
#include "veltorv/off_spl_sur.h"
#include "veltorv/par_int_cur.h"
#include "veltorv/plane.h"
#include "veltorv/rot_spl_sur.h"
#include "veltorv/sphere.h"
#include "veltorv/straight.h"
#include "veltorv/sum_spl_sur.h"
#include "veltorv/sweep_spl_sur.h"

using namespace geomtest;

namespace {

TEST(spline, ProceduralKindsEvaluateTheirTrueSurfaces) {
  // Revolution of a slanted line about z: the cone r = 1 + z.
  const straight profile(VELposition(1, 0, 0), VELunit_vector(1, 0, 1), std::sqrt(2.0));
  const VELinterval u(0.0, 1.0);
  const rot_spl_sur rot(profile, VELposition(), VELunit_vector(0, 0, 1), &u);
  VELposition p;
  // At u = 0.5 the profile point is (1.5, 0, 0.5), and a quarter turn about z takes it to (0, 1.5,
  // 0.5). No v range was given, and the surface then reports itself periodic in v.
  ASSERT_TRUE(rot.eval_exact(VELpar_pos(0.5, 0.5 * kPi), p));
  expectNear(p, VELposition(0, 1.5, 0.5), 1e-15);
  EXPECT_TRUE(rot.periodic_v());
  // An offset of the plane z = 0 by 2 along its normal.
  const plane base;
  const off_spl_sur off(&base, 2.0);
  ASSERT_TRUE(off.eval_exact(VELpar_pos(1, -1), p));
  expectNear(p, VELposition(1, -1, 2), 1e-15);
  // Without a base surface there is nothing to offset, so the evaluation reports false.
  EXPECT_EQ(off_spl_sur(nullptr, 1.0).eval_exact(VELpar_pos(0, 0), p), false);
  // A sweep of a circle along a line, and a sum of two lines.
  ellipse circle(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0));
  circle.limit(VELinterval(-kPi, kPi));
  straight path(VELposition(0, 0, 5), VELunit_vector(0, 0, 1));
  path.limit(VELinterval(0.0, 3.0));
  // The sweep uses the path's displacement from its start, not its position. The path at 2 is (0,
  // 0, 7) and starts at (0, 0, 5), so the circle point (1, 0, 0) moves to (1, 0, 2).
  const sweep_spl_sur sweep(circle, path);
  ASSERT_TRUE(sweep.eval_exact(VELpar_pos(0.0, 2.0), p));
  expectNear(p, VELposition(1, 0, 2), 1e-15);
  std::unique_ptr<curve> moved(sweep.get_profile(2.0));
  expectNear(moved->eval_position(0.0), VELposition(1, 0, 2), 1e-15);
  straight a(VELposition(), VELunit_vector(1, 0, 0));
  a.limit(VELinterval(0, 1));
  // The sum is also taken relative to the path's start: (0.5, 0, 0) plus (0, 0, 6) less (0, 0, 5)
  // gives (0.5, 0, 1).
  const sum_spl_sur sum(a, path);
  ASSERT_TRUE(sum.eval_exact(VELpar_pos(0.5, 1.0), p));
  expectNear(p, VELposition(0.5, 0, 1), 1e-15);
}

TEST(spline, FittedProceduralSplineRefinesWhenAFinerToleranceIsAsked) {
  const straight profile(VELposition(1, 0, 0), VELunit_vector(1, 0, 1), std::sqrt(2.0));
  const VELinterval u(0.0, 1.0);
  spline surf(new rot_spl_sur(profile, VELposition(), VELunit_vector(0, 0, 1), &u), nullptr, 1e-3);
  ASSERT_NE(surf.sur(), nullptr);
  EXPECT_EQ(surf.get_spl_sur().type(), rot_spl_sur::id());
  EXPECT_LE(surf.fitol(), 1e-3);
  // Saved now because the next call replaces the fit, and fitol with it.
  const double coarse = surf.fitol();
  surf.sur(1e-7);
  EXPECT_LE(surf.fitol(), 1e-7);
  EXPECT_LT(surf.fitol(), coarse);
  for (double a = 0; a <= 1.0; a += 0.25)
    for (double b = 0.1; b < 6.2; b += 0.7) {
      VELposition exact;
      surf.get_spl_sur().eval_exact(VELpar_pos(a, b), exact);
      EXPECT_LE((surf.eval_position(VELpar_pos(a, b)) - exact).len(), 1e-7);
    }
  // An exact spline has nothing finer to give.
  spline exact(bumpSurface());
  // The handle itself is compared, so even an equal but rebuilt surface would fail.
  const bs3_surface before = exact.sur();
  EXPECT_EQ(exact.sur(1e-9), before);
  EXPECT_EQ(exact.get_spl_sur().type(), exact_spl_sur::id());
}

TEST(spline, EqualityComparesGeometryNotRepresentation) {
  const spline a(bumpSurface());
  spline b(bumpSurface());
  EXPECT_TRUE(a == b);
  b *= translate_transf(VELvector(0, 0, 1e-3));
  EXPECT_TRUE(a != b);
  // Negation keeps the points and turns the orientation round, and that is enough to make the
  // splines unequal.
  const spline negated = -a;
  EXPECT_FALSE(a == negated);
  std::unique_ptr<spline> part(a.subset(VELpar_box(VELinterval(0.1, 0.5), VELinterval(0.2, 0.9))));
  ASSERT_NE(part, nullptr);
  expectNear(part->eval_position(VELpar_pos(0.3, 0.4)), a.eval_position(VELpar_pos(0.3, 0.4)), 1e-13);
  // A box reaching outside the surface's range gives null. It is not clipped to the part that
  // overlaps.
  EXPECT_EQ(a.subset(VELpar_box(VELinterval(-1, 0.5), VELinterval(0, 1))), nullptr);
  EXPECT_FALSE(a == plane());
}

TEST(int_int_cur, TruePointsLieOnBothSurfacesAndARefitFollowsThem) {
  // The plane z = 0.5 cuts the unit sphere in a circle of radius sqrt(0.75); approximate it by a
  // circle of radius 0.8 and let the refit find the true one.
  const plane pl(VELposition(0, 0, 0.5), VELunit_vector(0, 0, 1));
  const sphere sp(VELposition(), 1.0);
  const ellipse rough(VELposition(0, 0, 0.5), VELunit_vector(0, 0, 1), VELvector(0.8, 0, 0));
  // The rough circle is off by sqrt(0.75) - 0.8, about 0.066, which is within the stated 0.1.
  // Passing two surfaces without parameter curves is what makes this an int_int_cur.
  intcurve ic(bs3_curve_make_ell(rough, -kPi, kPi), 0.1, &pl, &sp);
  ASSERT_EQ(ic.get_int_cur()->type(), int_int_cur::id());
  VELposition p;
  ASSERT_TRUE(ic.get_int_cur()->true_point(0.3, p));
  EXPECT_NEAR(p.z(), 0.5, 1e-12);
  EXPECT_NEAR((p - VELposition()).len(), 1.0, 1e-12);
  // The refit happens inside ic, so the evaluations below already use the finer curve.
  bs3_curve fine = ic.cur(1e-6);
  ASSERT_NE(fine, nullptr);
  EXPECT_LE(ic.fitol(), 1e-6);
  for (double t = -3.0; t <= 3.0; t += 0.37) {
    const VELposition q = ic.eval_position(t);
    EXPECT_NEAR(q.z(), 0.5, 1e-6);
    EXPECT_NEAR((q - VELposition()).len(), 1.0, 1e-6);
  }
}

TEST(exact_int_cur, AnExactCurveIsNeverRefitted) {
  intcurve ic(fullCircle(), 0.01);
  const bs3_curve before = ic.cur();
  EXPECT_EQ(ic.cur(1e-6), before);
  EXPECT_EQ(bs3_curve_rational(ic.cur()), 1);
  // The stated 0.01 is kept although 1e-6 was asked for, since no refit took place.
  EXPECT_EQ(ic.fitol(), 0.01);
}

TEST(par_int_cur, TruePointIsTheSurfaceAtTheParameterCurve) {
  // A helix on the unit cylinder: (u, v) = (t, t).
  const cone cyl(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0, 1.0);
  const VELpar_pos ends[2] = {{0, 0}, {2, 2}};
  const double knots[4] = {0, 0, 2, 2};
  bs2_curve line = bs2_curve_from_par_pos(1, 0, 0, 0, 2, ends, nullptr, 0, 4, knots, 0);
  // The starting curve is the straight chord between the helix ends. Halfway it passes at distance
  // cos 1, about 0.54, from the axis, so it is off by about 0.46, within the tolerance of 1.0
  // given below.
  const VELposition chord[2] = {cyl.eval_position(VELpar_pos(0, 0)), cyl.eval_position(VELpar_pos(2, 2))};
  bs3_curve rough = bs3_curve_from_ctrlpts(1, 0, 0, 0, 2, chord, nullptr, 0, 4, knots, 0);
  intcurve ic(new par_int_cur(rough, 1.0, cyl, line));
  ic.cur(1e-8);
  EXPECT_LE(ic.fitol(), 1e-8);
  for (double t = 0; t <= 2.0; t += 0.2)
    EXPECT_LE((ic.eval_position(t) - cyl.eval_position(VELpar_pos(t, t))).len(), 1e-8);
}
}  // namespace
