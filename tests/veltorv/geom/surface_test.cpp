/*
 * Checks planes, cones, spheres, tori and splines through their shared surface interface:
 * evaluation, projection, negation, transforms, parameter lines and bounds. A table supplies named
 * factories with sample patches, and the table-driven tests build a fresh surface from an entry,
 * sample its patch and compare the surface with itself, by differences, round trips or a changed
 * copy. Other tests pin closed-form values, branch choice, ranges and singular points. The last
 * group rebuilds cones, spheres, planes and tori from a second definition and requires equal
 * points at mapped parameters, so the sign and reversal conventions are held from two sides.
 */
#include "veltorv/surface.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "veltorv/VELtolerance.h"
#include "veltorv/cone.h"
#include "veltorv/ellipse.h"
#include "veltorv/geom/geom_fixtures.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/torus.h"

using namespace geomtest;

namespace {

// One row of the shared table. The factory returns a new surface that the caller owns, and the
// tests put it straight into a unique_ptr. Building on demand gives a test its own object, so
// negating or transforming it cannot leak into another test.
struct SurfaceCase {
  std::string name;
  std::function<surface*()> make;
  VELpar_box sample;  // a finite patch to sample, inside the parameter range
};

// The base ring has radius 2 about a tilted axis, and the u scale of 1.5 differs from that radius,
// so code that confuses the two shows up. With s = 0.6 and no reversal the radius at u is 2 +
// 0.9u, which is 1.55 at u = -0.5. The caller owns the result.
cone* makeCone(double s, double c, int reverse, double ratio = 1.0) {
  cone* k = new cone(VELposition(1, 0, -1), VELunit_vector(0, 1, 1), VELvector(2, 0, 0), ratio, s, c, 1.5);
  k->set_reverse_u(reverse);
  return k;
}

// A row added here joins all the table-driven tests at once, so its patch must suit the strictest
// of them: both first derivatives nonzero and not parallel, no apex or pole inside, and room for a
// small step around the inner sample points.
std::vector<SurfaceCase> allSurfaces() {
  // Both ranges stop short of pi, about 3.1416, so the two ends of a range do not meet at the seam
  // of a full turn.
  const VELpar_box angles(VELinterval(-2.5, 2.5), VELinterval(-3.0, 3.0));
  // Latitude stops at 1.3, before the poles at pi/2, about 1.571. At a pole the longitude
  // derivative vanishes and a point no longer fixes its v.
  const VELpar_box capBox(VELinterval(-1.3, 1.3), VELinterval(-3.0, 3.0));
  return {
      {"Plane", [] { return new plane(VELposition(1, 2, 3), VELunit_vector(1, 1, 1), VELvector(2, 0, 0)); },
       VELpar_box(VELinterval(-2, 2), VELinterval(-2, 2))},
      {"PlaneReversedV",
       [] { return new plane(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 1, 0), 1); },
       VELpar_box(VELinterval(-2, 2), VELinterval(-2, 2))},
      {"Cylinder", [] { return makeCone(0.0, 1.0, 0); }, VELpar_box(VELinterval(-2, 2), VELinterval(-3, 3))},
      {"CylinderReversedU", [] { return makeCone(0.0, 1.0, 1); }, VELpar_box(VELinterval(-2, 2), VELinterval(-3, 3))},
      {"ConeOpeningUp", [] { return makeCone(0.6, 0.8, 0); }, VELpar_box(VELinterval(-0.5, 2), VELinterval(-3, 3))},
      {"ConeInward", [] { return makeCone(-0.6, -0.8, 1); }, VELpar_box(VELinterval(-0.5, 2), VELinterval(-3, 3))},
      {"ConeNegativeSine", [] { return makeCone(-0.5, 0.8, 0); }, VELpar_box(VELinterval(-0.5, 1), VELinterval(-3, 3))},
      {"EllipticCone", [] { return makeCone(0.3, 0.9, 0, 0.6); }, VELpar_box(VELinterval(-0.5, 1), VELinterval(-3, 3))},
      {"Sphere", [] { return new sphere(VELposition(1, 2, 3), 2.0); }, capBox},
      {"SphereInward",
       [] {
         sphere* s = new sphere(VELposition(), -1.5);
         s->set_pole_dir(VELunit_vector(1, 0, 1));
         s->set_uv_oridir(VELunit_vector(0, 1, 0));
         return s;
       },
       capBox},
      {"SphereReversedV",
       [] {
         sphere* s = new sphere(VELposition(), 1.0);
         s->set_reverse_v(1);
         return s;
       },
       capBox},
      {"Torus", [] { return new torus(VELposition(0, 1, 0), VELunit_vector(1, 0, 1), 3.0, 1.0); }, angles},
      {"TorusInward", [] { return new torus(VELposition(), VELunit_vector(0, 0, 1), 2.0, -0.5); }, angles},
      {"Lemon", [] { return new torus(VELposition(), VELunit_vector(0, 0, 1), -1.0, 2.0); },
       VELpar_box(VELinterval(-0.9, 0.9), VELinterval(-3, 3))},
      {"AppleOuterSheet", [] { return new torus(VELposition(), VELunit_vector(0, 0, 1), 1.0, 2.0); },
       VELpar_box(VELinterval(-1.9, 1.9), VELinterval(-3, 3))},
      // The part of an apple that reaches across its axis (R + |r| cos u < 0).
      {"AppleAcrossTheAxis", [] { return new torus(VELposition(), VELunit_vector(0, 0, 1), 1.0, 2.0); },
       VELpar_box(VELinterval(2.3, 2.9), VELinterval(-3, 3))},
      {"BicubicSpline", [] { return new spline(bumpSurface()); },
       VELpar_box(VELinterval(0.05, 0.95), VELinterval(0.05, 0.95))},
      {"SplineOfACone",
       [] {
         // The cone is only the source of the fit and dies when the factory returns. The tests
         // compare the resulting spline with itself and not with the cone, so the error of the fit
         // does not enter their tolerances.
         std::unique_ptr<cone> k(makeCone(0.6, 0.8, 0));
         return new spline(bs3_surface_make_sur_par(*k, VELpar_box(VELinterval(0, 1), VELinterval(-kPi, kPi)), 1e-7));
       },
       VELpar_box(VELinterval(0.1, 0.9), VELinterval(-3, 3))},
  };
}

// These fixed values anchor the conventions that the self-comparing tests cannot see, such as
// where v = 0 lies and which way u runs.
TEST(surface, ClosedFormPositionsOfTheAnalyticKinds) {
  const plane pl(VELposition(1, 2, 3), VELunit_vector(0, 0, 1), VELvector(2, 0, 0));
  // The v direction is the normal crossed with the u direction and has the same length: z cross
  // (2, 0, 0) is (0, 2, 0), so (1, 1) leads from (1, 2, 3) to (3, 4, 3).
  expectNear(pl.eval_position(VELpar_pos(1, 1)), VELposition(3, 4, 3), 1e-15);
  const cone cyl(VELposition(), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 1.0, 0.0, 1.0);
  // No u scale is given here, and the expected height shows that u then counts in base radii: 0.5
  // times 2 is 1.
  expectNear(cyl.eval_position(VELpar_pos(0.5, 0.5 * kPi)), VELposition(0, 2, 1), 1e-15);
  const cone cn(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.6, 0.8, 1.0);
  // With a u scale of 1 a step of u = 1 adds the sine to the radius and the cosine to the height,
  // giving 1 + 0.6 and 0.8. The radius reaches zero at u = -1/0.6, where the height is -0.8/0.6 =
  // -4/3, the apex expected below.
  expectNear(cn.eval_position(VELpar_pos(1, 0)), VELposition(1.6, 0, 0.8), 1e-15);
  expectNear(cn.eval_position(VELpar_pos(1, kPi)), VELposition(-1.6, 0, 0.8), 1e-15);
  expectNear(cn.get_apex(), VELposition(0, 0, -4.0 / 3.0), 1e-15);
  for (double v : {0.0, 1.0, 2.5}) expectNear(cn.eval_position(VELpar_pos(cn.apex_u(), v)), cn.get_apex(), 1e-15);
  EXPECT_TRUE(cn.singular_u(cn.apex_u()));
  const sphere sp(VELposition(1, 0, 0), 2.0);
  // On a sphere u is the latitude and v the longitude, so u = pi/2 gives the pole whatever v is.
  expectNear(sp.eval_position(VELpar_pos(0, 0)), VELposition(3, 0, 0), 1e-15);
  expectNear(sp.eval_position(VELpar_pos(0.5 * kPi, 1.0)), VELposition(1, 0, 2), 1e-15);
  expectNear(sp.eval_position(VELpar_pos(0, 0.5 * kPi)), VELposition(1, 2, 0), 1e-15);
  const torus tr(VELposition(), VELunit_vector(0, 0, 1), 3.0, 1.0);
  expectNear(tr.eval_position(VELpar_pos(0, 0)), VELposition(4, 0, 0), 1e-15);
  // The tube angle runs towards the negative axis first, so a quarter turn of u from the outer
  // equator lands at z = -1. The handedness of the torus rests on this sign.
  expectNear(tr.eval_position(VELpar_pos(0.5 * kPi, 0)), VELposition(3, 0, -1), 1e-15);
  expectNear(tr.eval_position(VELpar_pos(0, 0.5 * kPi)), VELposition(0, 4, 0), 1e-15);
}

// First derivatives are checked against differences of positions, second derivatives against
// differences of the first ones. An error in the first derivatives therefore fails on its own line
// before it can mislead the second check.
TEST(surface, DerivativesMatchCentralDifferencesForEveryKind) {
  for (const SurfaceCase& c : allSurfaces()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<surface> s(c.make());
    // The error of a central difference falls with h squared, about 1e-10 here, while rounding
    // grows as h shrinks, to roughly 1e-11 for coordinates near 1. This step keeps both well under
    // the tolerances.
    const double h = 1e-5;
    for (int i = 1; i < 5; ++i)
      for (int j = 1; j < 5; ++j) {
        // Fractions 1/5 to 4/5 leave out the edges of the patch, so the steps of h to both sides
        // stay inside it.
        const VELpar_pos uv(c.sample.u_range().interpolate(i / 5.0), c.sample.v_range().interpolate(j / 5.0));
        VELposition p;
        // The second derivatives come in the order uu, uv, vv.
        VELvector d1[2], d2[3];
        s->eval(uv, p, d1, d2);
        // Rounding errors grow with the size of the surface and the speed of its parameters, so
        // the tolerances grow with the first derivatives.
        const double scale = 1.0 + d1[0].len() + d1[1].len();
        auto pos = [&](double du, double dv) { return s->eval_position(VELpar_pos(uv.u + du, uv.v + dv)); };
        expectNear(d1[0], (pos(h, 0) - pos(-h, 0)) / (2 * h), 1e-8 * scale);
        expectNear(d1[1], (pos(0, h) - pos(0, -h)) / (2 * h), 1e-8 * scale);
        auto deriv = [&](double du, double dv, VELvector* out) {
          VELposition q;
          s->eval(VELpar_pos(uv.u + du, uv.v + dv), q, out);
        };
        VELvector a[2], b[2];
        deriv(h, 0, a);
        deriv(-h, 0, b);
        expectNear(d2[0], (a[0] - b[0]) / (2 * h), 1e-5 * scale);
        // The change of the v derivative along u is the mixed derivative. It is taken from this
        // direction only, as the order of differentiation does not matter on a smooth surface.
        expectNear(d2[1], (a[1] - b[1]) / (2 * h), 1e-5 * scale);
        deriv(0, h, a);
        deriv(0, -h, b);
        expectNear(d2[2], (a[1] - b[1]) / (2 * h), 1e-5 * scale);
      }
  }
}

// Points are compared and not parameters, because a periodic surface may answer with v or v + 2 pi
// for the same point. Unlike the derivative test, the grid includes the edges of the patch.
TEST(surface, PointToParameterToPointForEveryKind) {
  for (const SurfaceCase& c : allSurfaces()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<surface> s(c.make());
    for (int i = 0; i <= 6; ++i)
      for (int j = 0; j <= 6; ++j) {
        const VELpar_pos uv(c.sample.u_range().interpolate(i / 6.0), c.sample.v_range().interpolate(j / 6.0));
        const VELposition p = s->eval_position(uv);
        VELposition foot;
        VELpar_pos found;
        // No normal is asked for and no guess is given, so the parameters must be found from the
        // point alone. The assertion ends the test on failure, before the outputs are read.
        ASSERT_TRUE(s->point_perp(p, foot, nullptr, nullptr, &found));
        EXPECT_LE((foot - p).len(), 1e-9);
        EXPECT_LE((s->eval_position(found) - p).len(), 1e-9);
      }
  }
}

// A point moved along the normal must come back to where it started. The offset of 0.01 is small
// beside the radii of the analytic surfaces, such as the tube radius 0.5 of the inward torus, so
// the starting point remains the nearest one.
TEST(surface, OffPointsProjectAlongTheNormal) {
  for (const SurfaceCase& c : allSurfaces()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<surface> s(c.make());
    for (int i = 1; i < 4; ++i)
      for (int j = 1; j < 4; ++j) {
        const VELpar_pos uv(c.sample.u_range().interpolate(i / 4.0), c.sample.v_range().interpolate(j / 4.0));
        const VELposition p = s->eval_position(uv);
        const VELunit_vector n = s->eval_normal(uv);
        for (double d : {0.01, -0.01}) {
          const VELposition off = p + VELvector(n) * d;
          VELposition foot;
          VELunit_vector normal;
          VELpar_pos found;
          // The original parameters go in as the guess, which keeps the search on the intended
          // part of the surface.
          ASSERT_TRUE(s->point_perp(off, foot, &normal, &uv, &found));
          EXPECT_LE((foot - p).len(), 1e-9);
          EXPECT_NEAR((off - foot).len(), std::fabs(d), 1e-9);
          // The normal handed back belongs to the surface and does not depend on the side the
          // point lies on. The product must be +1 for both signs of d, so a normal built from the
          // offset direction would fail for d = -0.01.
          EXPECT_NEAR(VELvector(normal) % VELvector(n), 1.0, 1e-9);
        }
      }
  }
}

// Where R + |r| cos u < 0 an apple draws its inner (lemon) sheet from the opposite half-plane,
// with its (u, v) turned the other way: points on or just off that sheet find their foot there,
// not on the outer sheet's circle of their own half-plane.
TEST(torus, PointsOfAnApplesInnerSheetProjectOntoIt) {
  const torus apple(VELposition(0, 1, 0), VELunit_vector(1, 0, 1), 1.0, 2.0);
  ASSERT_FALSE(apple.doughnut());
  // These angles lie past the crossing at cos u = -1/2, about 2.094 in size. At u = 2.3 the
  // distance from the axis is 1 + 2 cos 2.3, about -0.33, and at 2.9 about -0.94.
  for (double u : {2.3, 2.6, 2.9, -2.5})
    for (double v : {-2.5, 0.0, 1.0, 3.0}) {
      SCOPED_TRACE(testing::Message() << "u " << u << " v " << v);
      const VELpar_pos uv(u, v);
      const VELposition p = apple.eval_position(uv);
      const VELunit_vector n = apple.eval_normal(uv);
      for (double d : {0.0, 0.01, -0.01}) {
        const VELposition off = p + VELvector(n) * d;
        VELposition foot;
        VELpar_pos found;
        // Without a guess the sheet has to be chosen from the position alone, which is the
        // difficult part for points near the inner sheet.
        ASSERT_TRUE(apple.point_perp(off, foot, nullptr, nullptr, &found));
        EXPECT_LE((foot - p).len(), 1e-9);
        EXPECT_NEAR((off - foot).len(), std::fabs(d), 1e-9);
        EXPECT_LE((apple.eval_position(found) - p).len(), 1e-9);
      }
    }
}

TEST(surface, GuessPicksThePeriodicBranch) {
  const torus tr(VELposition(), VELunit_vector(0, 0, 1), 3.0, 1.0);
  const VELposition p = tr.eval_position(VELpar_pos(0.5, 1.0));
  // The guess is one turn up in u and two turns down in v, so the two shifts must be worked out
  // separately. Its extra offsets of 0.1 and -0.2 are under half a period and must not appear in
  // the answer.
  const VELpar_pos guess(0.5 + 2 * kPi + 0.1, 1.0 - 4 * kPi - 0.2);
  const VELpar_pos uv = tr.param(p, &guess);
  EXPECT_NEAR(uv.u, 0.5 + 2 * kPi, 1e-12);
  EXPECT_NEAR(uv.v, 1.0 - 4 * kPi, 1e-12);
  const sphere sp(VELposition(), 1.0);
  // The numbers -3 and 3 look far apart, but -3 + 2 pi is about 3.283, only 0.283 from the guess.
  // The answer therefore leaves the base range of -pi to pi.
  const VELpar_pos sguess(0.2, 3.0);
  const VELpar_pos suv = sp.param(sp.eval_position(VELpar_pos(0.2, -3.0)), &sguess);
  EXPECT_NEAR(suv.v, -3.0 + 2 * kPi, 1e-12);
  // On a sphere's pole the longitude is free: the guess keeps it.
  const VELpar_pos pole = sp.param(VELposition(0, 0, 5), &sguess);
  // The point (0, 0, 5) is off the unit sphere, yet it lies on the polar axis and so maps to the
  // pole.
  EXPECT_NEAR(pole.u, 0.5 * kPi, 1e-15);
  EXPECT_NEAR(pole.v, 3.0, 1e-15);
  const cone cyl(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0);
  const VELpar_pos cguess(0.0, -2 * kPi);
  EXPECT_NEAR(cyl.param(VELposition(2, 0, 0.5), &cguess).v, -2 * kPi, 1e-12);
  EXPECT_DOUBLE_EQ(cyl.param_period_v(), 2 * kPi);
  // A direction that does not repeat reports a period of zero, so callers must not divide by it
  // unchecked.
  EXPECT_EQ(cyl.param_period_u(), 0.0);
}

TEST(surface, NormalAgreesWithTheHandedness) {
  for (const SurfaceCase& c : allSurfaces()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<surface> s(c.make());
    const VELpar_pos uv = c.sample.mid();
    VELposition p;
    VELvector d[2];
    s->eval(uv, p, d);
    // Here * is the cross product and % the dot product, so the sign tells whether u, v and the
    // normal form a right-handed set. The middle of the patch must be a regular point, as a zero
    // product would read as right-handed.
    const double side = (d[0] * d[1]) % VELvector(s->eval_normal(uv));
    EXPECT_EQ(side < 0.0, s->left_handed_uv());
  }
  // Outward normals for the positive kinds.
  const sphere sp(VELposition(), 1.0);
  EXPECT_NEAR(sp.eval_normal(VELpar_pos(0, 0)).x(), 1.0, 1e-15);
  const torus tr(VELposition(), VELunit_vector(0, 0, 1), 3.0, 1.0);
  EXPECT_NEAR(tr.eval_normal(VELpar_pos(0, 0)).x(), 1.0, 1e-15);
  const cone cyl(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0);
  EXPECT_NEAR(cyl.eval_normal(VELpar_pos(0, 0)).x(), 1.0, 1e-15);
  // At (0, 0) the sphere's u direction is +z and its v direction +y, whose cross product is -x,
  // against the outward normal. The torus starts u towards -z instead, which gives +x and makes it
  // right-handed.
  EXPECT_TRUE(sp.left_handed_uv());  // the plain sphere
  EXPECT_FALSE(tr.left_handed_uv());
}

// Negation may change only the side the normal points to. The points are compared at the same (u,
// v), so an implementation that swapped or reversed a parameter to turn the normal would fail
// here.
TEST(surface, NegationFlipsTheNormalAndKeepsThePoints) {
  for (const SurfaceCase& c : allSurfaces()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<surface> s(c.make());
    std::unique_ptr<surface> neg(s->copy_surf());
    neg->negate();
    EXPECT_NE(neg->left_handed_uv(), s->left_handed_uv());
    for (int i = 1; i < 4; ++i) {
      const VELpar_pos uv(c.sample.u_range().interpolate(i / 4.0), c.sample.v_range().interpolate(0.3));
      expectNear(neg->eval_position(uv), s->eval_position(uv), 1e-14);
      EXPECT_NEAR(VELvector(neg->eval_normal(uv)) % VELvector(s->eval_normal(uv)), -1.0, 1e-12);
    }
  }
}

TEST(surface, TransformsMoveThePointsAndKeepTheTrueNormal) {
  struct TransformCase {
    const char* name;
    VELtransf t;
    // Set when the linear part has a negative determinant. A negative uniform scale counts as
    // well, since (-1.5) cubed is below zero.
    bool mirror;
  };
  const TransformCase transforms[] = {
      {"Scale", scale_transf(2.5), false},
      {"Mirror", reflect_transf(VELvector(1, 0, 0)), true},
      {"RotateAndMove", rotate_transf(0.8, VELvector(1, 2, 0)) * translate_transf(VELvector(3, 0, -1)), false},
      {"NegativeScale", scale_transf(-1.5), true},
  };
  for (const SurfaceCase& c : allSurfaces()) {
    for (const TransformCase& tc : transforms) {
      SCOPED_TRACE(c.name + " " + tc.name);
      std::unique_ptr<surface> s(c.make());
      std::unique_ptr<surface> moved(s->copy_surf());
      *moved *= tc.t;
      // A torus keeps its handedness under a mirror by running v the other way.
      const bool isTorus = s->type() == torus_type_number;
      // The inequality of the two flags works as an exclusive or: handedness flips exactly when
      // the map is a mirror and the surface is not a torus.
      EXPECT_EQ(moved->left_handed_uv(), s->left_handed_uv() != (tc.mirror && !isTorus));
      // The transform keeps its rotation or reflection apart from its scale factor, so the full
      // linear part is the product of the two.
      const VELmatrix m = tc.t.affine() * tc.t.scaling();
      // Normals move by the inverse transpose, which keeps them perpendicular to the moved
      // tangents and on the same side of the surface. Under a scale of -1.5 an outward normal +x
      // becomes -x, which is outward again at the moved point.
      const VELmatrix normalMap = m.inverse().transpose();
      for (int i = 1; i < 4; ++i)
        for (int j = 1; j < 4; ++j) {
          const VELpar_pos uv(c.sample.u_range().interpolate(i / 4.0), c.sample.v_range().interpolate(j / 4.0));
          // Since a mirrored torus runs v backwards, the image of (u, v) is found at (u, -v).
          const VELpar_pos image = (tc.mirror && isTorus) ? VELpar_pos(uv.u, -uv.v) : uv;
          const double scale = 1.0 + (s->eval_position(uv) - VELposition()).len();
          expectNear(moved->eval_position(image), s->eval_position(uv) * tc.t, 1e-12 * scale);
          const VELunit_vector expectedNormal(VELvector(s->eval_normal(uv)) * normalMap);
          EXPECT_NEAR(VELvector(moved->eval_normal(image)) % VELvector(expectedNormal), 1.0, 1e-9);
        }
    }
  }
  // A scale scales the radii.
  sphere sp(VELposition(1, 0, 0), -2.0);
  sp *= scale_transf(3.0);
  // The sign of a radius carries the inward sense, so scaling must keep it: -2 times 3 is -6. The
  // torus below stays a lemon for the same reason, its major radius going from -1 to -0.5.
  EXPECT_DOUBLE_EQ(sp.radius(), -6.0);
  expectNear(sp.centre(), VELposition(3, 0, 0), 1e-15);
  torus tr(VELposition(), VELunit_vector(0, 0, 1), -1.0, 2.0);
  tr *= scale_transf(0.5);
  EXPECT_DOUBLE_EQ(tr.major_radius(), -0.5);
  EXPECT_DOUBLE_EQ(tr.minor_radius(), 1.0);
}

// A line must share the surface's own parameter and not merely trace the same points, since it is
// evaluated at the same u or v. The caller owns the returned curve.
TEST(surface, ParameterLinesRunWithTheSurfaceParameters) {
  for (const SurfaceCase& c : allSurfaces()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<surface> s(c.make());
    const VELpar_pos mid = c.sample.mid();
    std::unique_ptr<curve> uLine(s->u_param_line(mid.v));
    std::unique_ptr<curve> vLine(s->v_param_line(mid.u));
    ASSERT_NE(uLine, nullptr);
    ASSERT_NE(vLine, nullptr);
    for (int i = 0; i <= 6; ++i) {
      const double u = c.sample.u_range().interpolate(i / 6.0);
      const double v = c.sample.v_range().interpolate(i / 6.0);
      expectNear(uLine->eval_position(u), s->eval_position(VELpar_pos(u, mid.v)), 1e-12);
      expectNear(vLine->eval_position(v), s->eval_position(VELpar_pos(mid.u, v)), 1e-12);
    }
  }
  // A line through a pole or the apex collapses: no curve.
  const sphere sp(VELposition(), 1.0);
  EXPECT_EQ(sp.v_param_line(0.5 * kPi), nullptr);
  const cone cn(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.6, 0.8, 1.0);
  EXPECT_EQ(cn.v_param_line(cn.apex_u()), nullptr);
  // A parameter that is not a number gives no curve either, and no exception.
  EXPECT_EQ(sp.u_param_line(kNaN), nullptr);
  // Lines on planes and cylinders are straight, circles about the axis are ellipses.
  std::unique_ptr<curve> generator(cn.u_param_line(0.0));
  EXPECT_EQ(generator->type(), straight_type_number);
  std::unique_ptr<curve> ring(cn.v_param_line(1.0));
  EXPECT_EQ(ring->type(), ellipse_type_number);
}

// Containment is checked at 441 points with a slack for rounding. The test puts no limit on how
// loose the box may be.
TEST(surface, BoundHoldsTheSurface) {
  for (const SurfaceCase& c : allSurfaces()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<surface> s(c.make());
    const VELbox box = s->bound(c.sample);
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 20; ++j) {
        const VELpar_pos uv(c.sample.u_range().interpolate(i / 20.0), c.sample.v_range().interpolate(j / 20.0));
        EXPECT_TRUE(box.contains(s->eval_position(uv), 1e-12));
      }
  }
}

TEST(surface, RangesAndSingularities) {
  const plane pl;
  EXPECT_EQ(pl.param_range_u().type(), interval_infinite);
  EXPECT_FALSE(pl.periodic_u());
  const sphere sp(VELposition(), 2.0);
  EXPECT_EQ(sp.param_range_u(), VELinterval(-0.5 * kPi, 0.5 * kPi));
  EXPECT_EQ(sp.param_range_v(), VELinterval(-kPi, kPi));
  EXPECT_TRUE(sp.periodic_v() && !sp.periodic_u() && !sp.closed_u());
  EXPECT_TRUE(sp.singular_u(0.5 * kPi) && sp.singular_u(-0.5 * kPi) && !sp.singular_u(0.3));
  const torus lemon(VELposition(), VELunit_vector(0, 0, 1), -1.0, 2.0);
  EXPECT_FALSE(lemon.periodic_u());
  // The lemon's u range ends where -1 + 2 cos u reaches zero, at u = pi/3. The apexes lie at a
  // distance of sqrt(2 squared - 1 squared) = sqrt(3) from the centre.
  EXPECT_TRUE(lemon.singular_u(lemon.param_range_u().end_pt()));
  EXPECT_NEAR(lemon.apex_distance(), std::sqrt(3.0), 1e-15);
  EXPECT_FALSE(lemon.doughnut());
  torus limited(VELposition(), VELunit_vector(0, 0, 1), 3.0, 1.0);
  // Limiting v to part of a turn takes the periodicity away and sets the period to zero. Removing
  // the limit must bring it back, so the full range cannot be lost by limiting.
  limited.limit_v(VELinterval(0.0, 1.0));
  EXPECT_TRUE(limited.subsetted());
  EXPECT_FALSE(limited.periodic_v());
  EXPECT_EQ(limited.param_period_v(), 0.0);
  limited.unlimit();
  EXPECT_TRUE(limited.periodic_v());
  EXPECT_FALSE(sp.parametric());
  EXPECT_TRUE(spline(bumpSurface()).parametric());
}

// The connector hands the framework these definitions and parameter maps. Written here from the
// definitions alone (not from the kernel's formulas), each framework surface at the mapped
// parameters must be the kernel surface.
struct FrameworkCone {
  VELposition centre;
  VELvector major, minor;
  double sine, cosine, scale;
  // The ring is scaled as a whole, which keeps the ratio of an elliptic cone at every height. The
  // axis comes from minor cross major, so reversing the minor vector also turns the axis round.
  VELposition at(double u, double v) const {
    const double radius = major.len();
    const VELvector axis(VELunit_vector(minor * major));
    const VELvector ring = major * std::cos(v) + minor * std::sin(v);
    return centre + ring * (1.0 + u * sine * scale / radius) + axis * (u * scale * cosine);
  }
};

// Restates a cone with sine and cosine both non-negative, leaving the lost signs to the minor
// vector and to the parameter maps in the test below.
FrameworkCone frameworkCone(const cone& k) {
  const VELvector n(k.base_normal());
  const VELvector m = k.base_major_axis() - n * (k.base_major_axis() % n);
  VELvector b = (n * m) * k.base_radius_ratio();
  double s = k.sine_angle(), c = k.cosine_angle();
  // Changing both signs together keeps the slope, the ratio of sine to cosine. For example (-0.5,
  // -0.8) becomes (0.5, 0.8), while (-0.5, 0.8) becomes (0.5, -0.8).
  if (s < 0.0) {
    s = -s;
    c = -c;
  }
  // A negated minor vector makes minor cross major point along the base normal. With a negative
  // cosine the axis points the other way, and the u map makes up for it.
  if (c > 0.0) b = -b;
  return {k.base_centre(), m, b, std::fabs(s), std::fabs(c), k.u_param_scale()};
}

// Covers 24 combinations of signs, reversal and ratio, including cylinders with s = 0. The pairs
// of sine and cosine are not of unit length, so the exact comparison also shows that the cone does
// not normalise them.
TEST(cone, FrameworkDefinitionAtTheMappedParametersIsTheCone) {
  for (double s : {0.0, 0.5, -0.5}) {
    for (double c : {0.8, -0.8}) {
      for (int rev : {0, 1}) {
        for (double ratio : {1.0, 0.7}) {
          SCOPED_TRACE(testing::Message() << "s " << s << " c " << c << " rev " << rev << " ratio " << ratio);
          cone k(VELposition(1, 2, 3), VELunit_vector(0, 1, 0), VELvector(2, 0, 1), ratio, s, c, 1.3);
          k.set_reverse_u(rev);
          // The angle's sine and cosine are read back as given.
          EXPECT_EQ(k.sine_angle(), s);
          EXPECT_EQ(k.cosine_angle(), c);
          const FrameworkCone f = frameworkCone(k);
          double cm = k.cosine_angle();
          if (k.sine_angle() < 0.0) cm = -cm;
          // For s = 0.5, c = 0.8 and no reversal, cm is positive and r false, so u maps straight
          // and v is reversed to undo the negated minor vector. With c = -0.8 it is the other way
          // round.
          const bool r = k.reverse_u() == 1;
          // The table of maps: u reversed when (c' > 0) == r, v reversed when c' > 0.
          const double uMap = ((cm > 0.0) == r) ? -1.0 : 1.0;
          const double vMap = cm > 0.0 ? -1.0 : 1.0;
          for (double u : {-0.4, 0.0, 0.7})
            for (double v : {-2.0, 0.3, 1.9})
              expectNear(f.at(uMap * u, vMap * v), k.eval_position(VELpar_pos(u, v)), 1e-12);
        }
      }
    }
  }
}

TEST(cone, ApexPoleIsTheWholeParameterLine) {
  const cone k(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.5, 0.5);
  // The radius 1 shrinks by 0.5 for each unit of u, so the apex lies at u = -2.
  const double u = k.param(k.get_apex()).u;
  for (double v : {0.0, kPi, 2 * kPi}) expectNear(k.eval_position(VELpar_pos(u, v)), k.get_apex(), 1e-12);
}

TEST(sphere, FrameworkEllipsoidAtTheCrossedParametersIsTheSphere) {
  for (double radius : {2.0, -2.0}) {
    for (int rev : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "radius " << radius << " rev " << rev);
      sphere s(VELposition(1, 0, -1), radius);
      s.set_pole_dir(VELunit_vector(0, 1, 1));
      s.set_uv_oridir(VELunit_vector(1, 0, 0));
      s.set_reverse_v(rev);
      const double r = std::fabs(s.radius());
      const VELvector a(s.uv_oridir());
      const VELvector p0(s.pole_dir());
      // The pole keeps only its part perpendicular to the origin direction. The origin direction
      // stays as given, unlike on the torus below, where the origin direction is the one adjusted
      // to the axis.
      const VELvector p = p0 - a * (a % p0);
      const VELvector w(VELunit_vector(p * a));
      // Framework point: centre + cos(vf) (A r cos uf + W r sin uf) + P r sin vf.
      auto framework = [&](double uf, double vf) {
        return s.centre() + (a * (r * std::cos(uf)) + w * (r * std::sin(uf))) * std::cos(vf) + p * (r * std::sin(vf));
      };
      // A negative radius turns the normal and with it the handedness, without moving a point.
      // Comparing the two flags cancels that effect and leaves only the reversal of v. The plain
      // sphere is left-handed with a positive radius, so it is not reversed.
      const bool reversal = s.left_handed_uv() == (s.radius() < 0.0);
      for (double u : {-1.2, 0.0, 0.9})
        for (double v : {-2.5, 0.4, 3.0})
          expectNear(framework(reversal ? -v : v, u), s.eval_position(VELpar_pos(u, v)), 1e-12);
    }
  }
}

TEST(sphere, DirectionsMayBeSetInEitherOrder) {
  sphere s(VELposition(1, 1, 1), 2.0);
  s.set_uv_oridir(VELunit_vector(0, 0, 1));  // along the default pole for now
  s.set_pole_dir(VELunit_vector(1, 0, 0));
  // The origin direction has to survive unchanged while it is parallel to the pole. Once the pole
  // is +x, (0, 0) lies 2 along +z from the centre.
  expectNear(s.eval_position(VELpar_pos(0, 0)), VELposition(1, 1, 3), 1e-15);
  expectNear(s.eval_position(VELpar_pos(0.5 * kPi, 0)), VELposition(3, 1, 1), 1e-15);
}

TEST(plane, FrameworkPlaneHasThePerpendicularAxesAndTheSameParameters) {
  for (int rev : {0, 1}) {
    const plane pl(VELposition(0, 1, 2), VELunit_vector(0, 0, 1), VELvector(1, 1, 3), rev);
    const VELvector n(pl.normal());
    // The given u direction (1, 1, 3) is tilted out of the plane, and only its part (1, 1, 0) may
    // count. The v axis is then (-1, 1, 0), or its opposite when reversed.
    const VELvector u = pl.u_deriv() - n * (n % pl.u_deriv());
    VELvector v = n * u;
    if (rev) v = -v;
    for (double a : {-1.0, 0.5})
      for (double b : {-2.0, 1.5}) expectNear(pl.root_point() + u * a + v * b, pl.eval_position(VELpar_pos(a, b)), 1e-14);
  }
}

TEST(torus, FrameworkTorusFromItsDefinitionIsTheTorus) {
  for (double major : {3.0, -1.0}) {
    // Both signs of the minor radius must give the same points, since the definition uses only its
    // size. The sign matters for the normal.
    for (double minor : {2.0, -2.0}) {
      SCOPED_TRACE(testing::Message() << "R " << major << " r " << minor);
      torus t(VELposition(1, 1, 0), VELunit_vector(0, 0, 1), major, minor);
      t.set_uv_oridir(VELunit_vector(1, 1, 0));
      const VELvector n(t.normal());
      const VELvector a0(t.uv_oridir());
      const VELvector a = a0 - n * (n % a0);
      // Definition: centre, axis, major vector A'|R|, |r|, R >= 0.
      const VELvector majorVector = a * std::fabs(t.major_radius());
      const double r = std::fabs(t.minor_radius());
      const double signedMajor = t.major_radius() >= 0.0 ? majorVector.len() : -majorVector.len();
      const VELvector x = VELvector(VELunit_vector(majorVector));
      const VELvector y = n * x;
      // The torus supplies its own range, so a lemon is sampled up to its apexes and a full torus
      // over whole turns.
      const VELpar_box range = t.param_range();
      for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
          const double u = range.u_range().interpolate(i / 4.0);
          const double v = range.v_range().interpolate(j / 4.0);
          // The axis term is subtracted because u runs towards the negative axis.
          const VELposition f = t.centre() + (x * std::cos(v) + y * std::sin(v)) * (signedMajor + r * std::cos(u)) -
                                n * (r * std::sin(u));
          expectNear(f, t.eval_position(VELpar_pos(u, v)), 1e-12);
        }
    }
  }
}
}  // namespace
