// Parameter lines of splines over revolution data: the turned profile and the circles about the
// axis, against the surface of revolution written out here in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "geom_fixtures.h"
#include "veltorv/VELtransf.h"
#include "veltorv/ellipse.h"
#include "veltorv/intcurve.h"
#include "veltorv/rot_spl_sur.h"
#include "veltorv/spline.h"
#include "veltorv/straight.h"

using namespace geomtest;

namespace {

// The profile point c turned by angle v about the axis through root along the unit dir: its foot
// on the axis plus the radius vector e1 and its quarter turn e2 = dir x e1.
VELposition revolve(const VELposition& c, const VELposition& root, const VELvector& dir, double v) {
  // All the work is done relative to root, which is added back at the end. dir has to be of unit
  // length, because the foot is dir times a dot product with dir and would otherwise be scaled by
  // the squared length.
  const VELvector x(c.x() - root.x(), c.y() - root.y(), c.z() - root.z());
  const double along = x.x() * dir.x() + x.y() * dir.y() + x.z() * dir.z();
  const VELvector foot = dir * along;
  const VELvector e1 = x - foot;
  // The cross product turns e1 by a right-handed quarter turn about dir. With dir = (0, 0, 1) and
  // e1 = (1, 0, 0) it is (0, 1, 0), so v = pi / 2 carries (1, 0, 0) to (0, 1, 0).
  const VELvector e2(dir.y() * e1.z() - dir.z() * e1.y(), dir.z() * e1.x() - dir.x() * e1.z(),
                     dir.x() * e1.y() - dir.y() * e1.x());
  const VELvector p = foot + e1 * std::cos(v) + e2 * std::sin(v);
  return VELposition(root.x() + p.x(), root.y() + p.y(), root.z() + p.z());
}

double distance(const VELposition& a, const VELposition& b) {
  return std::sqrt((a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y()) +
                   (a.z() - b.z()) * (a.z() - b.z()));
}

// One surface of revolution to test. The profile is a factory rather than a curve, so each call
// makes a new heap object that the caller must own, and u and v are the ranges handed to the
// surface.
struct RevolutionCase {
  const char* name;
  std::function<curve*()> profile;
  VELposition root;
  VELvector dir;  // unit
  VELinterval u;
  VELinterval v;
};

// The profiles are a straight, an ellipse and an intcurve, so the check that a u line keeps its
// profile's type covers three curve types.
const RevolutionCase kCases[] = {
    // The cone r = 1 + z about the z axis, a full turn.
    {"SlantedLineAboutZ",
     [] { return new straight(VELposition(1, 0, 0), VELunit_vector(1, 0, 1), std::sqrt(2.0)); },
     VELposition(0, 0, 0), VELvector(0, 0, 1), VELinterval(0, 1), VELinterval(0, 2 * kPi)},
    // Half a circle of radius 1 centred at (3, 0, 0), a quarter turn from v = 1 about a slanted
    // axis through (0, 0, 1).
    {"ArcAboutSlantedAxisFromOne",
     [] {
       ellipse* arc =
           new ellipse(VELposition(3, 0, 0), VELunit_vector(0, 1, 0), VELvector(1, 0, 0));
       // The arc has to be cut to the same range as the case's u. It keeps the half through (4, 0,
       // 0), which is at u = 0, and ends at x = 3 on both sides.
       arc->limit(VELinterval(-kPi / 2, kPi / 2));
       return arc;
     },
     VELposition(0, 0, 1), VELvector(1, 1, 1) * (1 / std::sqrt(3.0)),
     VELinterval(-kPi / 2, kPi / 2), VELinterval(1, 1 + kPi / 2)},
    // A rational quarter circle turned half round an axis along y through (0, 0, -2), over v in
    // [-pi / 2, pi / 2].
    {"BSplineAboutOffsetAxis", [] { return new intcurve(quarterCircle(), 0.0); },
     VELposition(0, 0, -2), VELvector(0, 1, 0), VELinterval(0, 1), VELinterval(-kPi / 2, kPi / 2)},
};

// Builds the revolution surface with no ready B-spline, leaving one to be fitted to 1e-4. The
// local profile is destroyed on return, so the tests also rely on the surface not referring back
// to it.
spline fitted(const RevolutionCase& c) {
  std::unique_ptr<curve> profile(c.profile());
  return spline(new rot_spl_sur(*profile, c.root, VELunit_vector(c.dir), &c.u, &c.v), nullptr,
                1e-4);
}

TEST(rot_param_line, ULinesAreTheProfileTurnedAndVLinesTheCirclesAboutTheAxis) {
  for (const RevolutionCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<curve> profile(c.profile());
    const spline surf = fitted(c);
    ASSERT_NE(surf.sur(), nullptr);
    // Points on the fitted surface carry the fitting error and get this wider limit, with 1e-9 as
    // a floor for a very small fitol. The parameter lines are held to 1e-12 instead, which a line
    // taken from the fitted B-spline would not be expected to meet.
    const double fitTol = 10 * surf.fitol() + 1e-9;
    for (double fv : {0.0, 0.3, 1.0}) {
      const double v = c.v.interpolate(fv);
      std::unique_ptr<curve> uLine(surf.u_param_line(v));
      ASSERT_NE(uLine, nullptr);
      EXPECT_EQ(uLine->type(), profile->type());
      // The ends are compared exactly, since the line must take over the u range itself and not a
      // recomputed one.
      EXPECT_EQ(uLine->param_range().start_pt(), c.u.start_pt());
      EXPECT_EQ(uLine->param_range().end_pt(), c.u.end_pt());
      for (double fu : {0.0, 0.6, 1.0}) {
        const double u = c.u.interpolate(fu);
        // v is the turning angle itself, not an angle from the start of the range. In the second
        // case fv = 0 gives v = 1, where the profile is already turned by one radian.
        const VELposition expected = revolve(profile->eval_position(u), c.root, c.dir, v);
        EXPECT_LE(distance(uLine->eval_position(u), expected), 1e-12)
            << "u line at u " << u << " v " << v;
        EXPECT_LE(distance(surf.eval_position(VELpar_pos(u, v)), expected), fitTol);
      }
    }
    for (double fu : {0.0, 0.6, 1.0}) {
      const double u = c.u.interpolate(fu);
      std::unique_ptr<curve> vLine(surf.v_param_line(u));
      ASSERT_NE(vLine, nullptr);
      // This has to be an ASSERT, because the static_cast below is valid only if the curve really
      // is an ellipse.
      ASSERT_EQ(vLine->type(), ellipse_type_number);
      const ellipse& circle = static_cast<const ellipse&>(*vLine);
      EXPECT_TRUE(circle.is_circle());
      // The normal must equal dir and not its opposite, since the circle's parameter has to grow
      // in the same sense as v.
      expectNear(VELvector(circle.normal()), c.dir, 1e-15);
      // The centre lies on the axis, level with the profile point.
      const VELposition p = profile->eval_position(u);
      const VELposition& centre = circle.centre();
      const VELvector rel(centre.x() - c.root.x(), centre.y() - c.root.y(),
                          centre.z() - c.root.z());
      const double along = rel.x() * c.dir.x() + rel.y() * c.dir.y() + rel.z() * c.dir.z();
      // Removing the part along the axis must leave nothing, which puts the centre on the axis.
      // The next check fixes where on the axis: the vector from the centre to the profile point
      // has no part along dir.
      expectNear(rel, c.dir * along, 1e-12);
      EXPECT_NEAR((p.x() - centre.x()) * c.dir.x() + (p.y() - centre.y()) * c.dir.y() +
                      (p.z() - centre.z()) * c.dir.z(),
                  0.0, 1e-12);
      // The circle is parameterised by v directly, so its range must be the surface's v range,
      // including one that starts at 1 or at -pi / 2.
      EXPECT_EQ(vLine->param_range().start_pt(), c.v.start_pt());
      EXPECT_EQ(vLine->param_range().end_pt(), c.v.end_pt());
      for (double fv : {0.0, 0.45, 1.0}) {
        const double v = c.v.interpolate(fv);
        const VELposition expected = revolve(p, c.root, c.dir, v);
        EXPECT_LE(distance(vLine->eval_position(v), expected), 1e-12)
            << "v line at u " << u << " v " << v;
        EXPECT_LE(distance(surf.eval_position(VELpar_pos(u, v)), expected), fitTol);
      }
    }
  }
}

TEST(rot_param_line, HandWorkedConeAboutZ) {
  // p(u) = (1 + u, 0, u): S(u, v) = ((1 + u) cos v, (1 + u) sin v, u).
  const RevolutionCase& c = kCases[0];
  const spline surf = fitted(c);
  // At u = 0.25 the cone has radius 1.25 and height 0.25. Both lines pass through the surface
  // point (u, v), so they must give the same position, each read at its own running parameter.
  const double u = 0.25, v = 2.0;
  const VELposition expected(1.25 * std::cos(v), 1.25 * std::sin(v), 0.25);
  std::unique_ptr<curve> uLine(surf.u_param_line(v));
  std::unique_ptr<curve> vLine(surf.v_param_line(u));
  ASSERT_NE(uLine, nullptr);
  ASSERT_NE(vLine, nullptr);
  expectNear(uLine->eval_position(u), expected, 1e-14);
  expectNear(vLine->eval_position(v), expected, 1e-14);
  const ellipse& circle = static_cast<const ellipse&>(*vLine);
  expectNear(circle.centre(), VELposition(0, 0, 0.25), 1e-15);
  // The major axis vector runs from the centre to the circle, so its length is the radius 1 + u =
  // 1.25.
  EXPECT_NEAR(circle.major_axis_perp().len(), 1.25, 1e-15);
  // A full turn stays a closed periodic circle over the spline's v range.
  EXPECT_TRUE(vLine->periodic());
}

TEST(rot_param_line, APointOnTheAxisHasNoCircleAndBadParametersNoLine) {
  // The profile starts on the axis: p(u) = (u, 0, u).
  const straight profile(VELposition(0, 0, 0), VELunit_vector(1, 0, 1), std::sqrt(2.0));
  const VELinterval u(0.0, 1.0);
  const spline surf(new rot_spl_sur(profile, VELposition(), VELunit_vector(0, 0, 1), &u), nullptr,
                    1e-4);
  EXPECT_EQ(surf.v_param_line(0.0), nullptr);
  // The radius of this cone equals u, so half of VELresabs is a radius below the point tolerance
  // and counts as lying on the axis. At 1e-3 the circle exists and has exactly that radius.
  EXPECT_EQ(surf.v_param_line(0.5 * VELresabs), nullptr);
  std::unique_ptr<curve> nearAxis(surf.v_param_line(1e-3));
  ASSERT_NE(nearAxis, nullptr);
  EXPECT_NEAR(static_cast<const ellipse&>(*nearAxis).major_axis_perp().len(), 1e-3, 1e-15);
  // Only the circle degenerates at the apex. The u line through it is still the whole profile,
  // here turned by one radian, so it starts at the origin and ends at (cos 1, sin 1, 1).
  std::unique_ptr<curve> fromApex(surf.u_param_line(1.0));
  ASSERT_NE(fromApex, nullptr);
  expectNear(fromApex->eval_position(0.0), VELposition(0, 0, 0), 1e-15);
  expectNear(fromApex->eval_position(1.0), VELposition(std::cos(1.0), std::sin(1.0), 1.0), 1e-14);
  // A parameter that is not finite yields a null line in both directions instead of a curve with
  // unusable coordinates.
  EXPECT_EQ(surf.u_param_line(kNaN), nullptr);
  EXPECT_EQ(surf.v_param_line(kNaN), nullptr);
  EXPECT_EQ(surf.u_param_line(INFINITY), nullptr);
}

TEST(rot_param_line, LinesFollowTheSurfaceThroughMovesMirrorsAndNegation) {
  const RevolutionCase& c = kCases[1];
  // A rigid move, a mirror, and a mirror with scaling. A mirror swaps the sense of rotation, so a
  // line that moved the axis and profile but kept the old turning sense would fail for the last
  // two.
  const VELtransf moves[] = {
      rotate_transf(0.7, VELvector(1, -2, 0.5)) * translate_transf(VELvector(4, -1, 2)),
      reflect_transf(VELvector(1, 0.3, 0)),
      scale_transf(2.5) * reflect_transf(VELvector(0, 0, 1)),
  };
  for (int m = 0; m < 3; ++m) {
    for (bool negated : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "move " << m << " negated " << negated);
      // The transform and the negation both act in place, so each combination starts from a newly
      // fitted surface.
      spline surf = fitted(c);
      surf *= moves[m];
      if (negated) surf.negate();
      // The third move enlarges the surface by 2.5 and its fitting error with it, so the limit is
      // widened to match.
      const double fitTol = 10 * surf.fitol() * (m == 2 ? 2.5 : 1.0) + 1e-9;
      for (double fu : {0.1, 0.8}) {
        for (double fv : {0.0, 0.6}) {
          const double u = c.u.interpolate(fu), v = c.v.interpolate(fv);
          VELposition exact;
          // The closed form above knows nothing of the moves, so the surface's own exact
          // evaluation is the reference. After negation the same (u, v) is used throughout, so the
          // lines must follow the parameters as they now stand.
          ASSERT_TRUE(surf.get_spl_sur().eval_exact(VELpar_pos(u, v), exact));
          EXPECT_LE(distance(surf.eval_position(VELpar_pos(u, v)), exact), fitTol);
          std::unique_ptr<curve> uLine(surf.u_param_line(v));
          std::unique_ptr<curve> vLine(surf.v_param_line(u));
          ASSERT_NE(uLine, nullptr);
          ASSERT_NE(vLine, nullptr);
          EXPECT_LE(distance(uLine->eval_position(u), exact), 1e-12);
          EXPECT_LE(distance(vLine->eval_position(v), exact), 1e-12);
        }
      }
    }
  }
}

TEST(rot_param_line, SplinesWithoutRevolutionDataKeepTheirBSplineLines) {
  const spline bump(bumpSurface());
  std::unique_ptr<curve> uLine(bump.u_param_line(0.4));
  std::unique_ptr<curve> vLine(bump.v_param_line(0.7));
  ASSERT_NE(uLine, nullptr);
  ASSERT_NE(vLine, nullptr);
  EXPECT_EQ(uLine->type(), intcurve_type_number);
  EXPECT_EQ(vLine->type(), intcurve_type_number);
  const auto net = bumpNet();
  // A u line is named by its fixed v and runs in u: the line at v = 0.4 read at 0.3 is the patch
  // point (0.3, 0.4). For the v line the fixed value comes first, giving (0.7, 0.2).
  expectNear(uLine->eval_position(0.3), bezierPatch(net, 0.3, 0.4), 1e-12);
  expectNear(vLine->eval_position(0.2), bezierPatch(net, 0.7, 0.2), 1e-12);
}

}  // namespace
