// Bad input reaches every entry point of the geometry and gets a clear empty answer.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/degenerate_curve.h"
#include "veltorv/ellipse.h"
#include "veltorv/geom/geom_fixtures.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/straight.h"
#include "veltorv/torus.h"

using namespace geomtest;

namespace {

// Runs one set of bad inputs through each kind of curve. Outputs start at (7, 7, 7) and are
// compared with tolerance 0, so a function that writes a partial or NaN result before it gives up
// is caught.
TEST(curve, NaNInputLeavesOutputsAloneOnEveryKind) {
  std::vector<std::unique_ptr<curve>> curves;
  curves.emplace_back(new straight());
  curves.emplace_back(new ellipse(VELposition(), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 0.5));
  curves.emplace_back(new intcurve(wavyCubic(), 0.0));
  // An intcurve without a spline has to answer bad input in the same way as the kinds that have
  // geometry.
  curves.emplace_back(new intcurve());
  curves.emplace_back(new degenerate_curve(VELposition(1, 1, 1)));
  const VELposition bad(kNaN, 0, 0);
  for (const auto& c : curves) {
    SCOPED_TRACE(c->type_name());
    VELposition pos(7, 7, 7);
    VELvector d[3];
    EXPECT_EQ(c->evaluate(kNaN, pos, d, 3), 0);
    expectNear(pos, VELposition(7, 7, 7), 0.0);
    VELposition foot(7, 7, 7);
    EXPECT_FALSE(c->point_perp(bad, foot));
    expectNear(foot, VELposition(7, 7, 7), 0.0);
    EXPECT_FALSE(c->test_point(bad));
    EXPECT_EQ(c->length(kNaN, 1.0), 0.0);
    EXPECT_TRUE(c->bound(VELinterval(kNaN, 1.0)).empty());
    EXPECT_EQ(c->subset(VELinterval(kNaN, 1.0)), nullptr);
    // limit returns nothing to test, so the check is that the curve still counts as not subsetted
    // after the bad interval.
    c->limit(VELinterval(kNaN, 1.0));
    EXPECT_FALSE(c->subsetted());
  }
  // An empty intcurve evaluates nothing and finds no foot.
  const intcurve empty;
  VELposition pos(3, 3, 3), foot;
  EXPECT_EQ(empty.evaluate(0.5, pos), 0);
  EXPECT_FALSE(empty.point_perp(VELposition(), foot));
  EXPECT_EQ(empty.cur(1e-9), nullptr);
}

// The surface counterpart of the curve test, with the same untouched (7, 7, 7) outputs. The list
// includes a default cone, a slanted cone and a spline without a surface.
TEST(surface, NaNInputLeavesOutputsAloneOnEveryKind) {
  std::vector<std::unique_ptr<surface>> surfaces;
  surfaces.emplace_back(new plane());
  surfaces.emplace_back(new cone());
  surfaces.emplace_back(new cone(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 0.5, 0.5, 0.5));
  surfaces.emplace_back(new sphere());
  surfaces.emplace_back(new torus());
  surfaces.emplace_back(new spline(bumpSurface()));
  surfaces.emplace_back(new spline());
  for (const auto& s : surfaces) {
    SCOPED_TRACE(s->type_name());
    VELposition pos(7, 7, 7);
    VELvector d1[2], d2[3];
    s->eval(VELpar_pos(kNaN, 0), pos, d1, d2);
    expectNear(pos, VELposition(7, 7, 7), 0.0);
    VELposition foot(7, 7, 7);
    EXPECT_FALSE(s->point_perp(VELposition(0, kNaN, 0), foot, nullptr, nullptr, nullptr));
    expectNear(foot, VELposition(7, 7, 7), 0.0);
    EXPECT_EQ(s->u_param_line(kNaN), nullptr);
    // Infinity is tried here beside NaN, because a test for NaN alone would let it through.
    EXPECT_EQ(s->v_param_line(HUGE_VAL), nullptr);
    EXPECT_TRUE(s->bound(VELpar_box()).empty());
    EXPECT_FALSE(s->singular_u(kNaN));
  }
}

// Far out on an ellipse one step of pi is lost in rounding: the box still comes, and holds the
// curve there.
TEST(ellipse, BoxFarFromTheOriginOfItsParameterEnds) {
  // Near 1e29 neighbouring doubles lie about 1.8e13 apart, so adding pi gives the same number
  // back. A search that walks from turn to turn would never advance, and the interval of a single
  // point leaves no width to hide an error.
  const ellipse e(VELposition(), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 0.5);
  for (const double far : {1e29, -1e29, 1e300}) {
    SCOPED_TRACE(far);
    const VELbox box = e.bound(VELinterval(far, far));
    const VELposition p = e.eval_position(far);
    EXPECT_TRUE(box.contains(p, 1e-9)) << p.x() << " " << p.y();
  }
}

// Constructors and setters given unusable values must still leave a usable shape. The zero
// direction gives way to a nonzero one, and the scale -3 and the NaN ratio both become 1.
TEST(analytic, DegenerateDefiningValuesAreReplacedBySoundOnes) {
  const straight line(VELposition(), VELunit_vector(0, 0, 0), -3.0);
  EXPECT_FALSE(line.direction().is_zero());
  EXPECT_EQ(line.param_scale(), 1.0);
  const ellipse ell(VELposition(), VELunit_vector(), VELvector(1, 0, 0), kNaN);
  EXPECT_EQ(ell.radius_ratio(), 1.0);
  EXPECT_FALSE(ell.normal().is_zero());
  // Sine and cosine are both 0, which describes no angle. The result is a cylinder, with cosine 1.
  const cone k(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 0.0);
  EXPECT_EQ(k.cosine_angle(), 1.0);
  EXPECT_NE(k.cylinder(), 0);
  sphere s;
  // The radius must still read 1 after both calls, so neither zero nor NaN is taken over.
  s.set_radius(0.0);
  s.set_radius(kNaN);
  EXPECT_EQ(s.radius(), 1.0);
  torus t;
  t.set_minor_radius(0.0);
  EXPECT_EQ(t.minor_radius(), 1.0);
}

// Covers the free functions, where a null handle or a bad array has no object to catch it. A curve
// or surface that cannot be built comes back as null.
TEST(bs, NullHandlesAndBadArraysAcrossTheLibraries) {
  bs2_curve none2 = nullptr;
  VELpar_pos uv(1, 1);
  bs2_curve_eval(0.5, none2, uv);
  EXPECT_EQ(uv, VELpar_pos(1, 1));
  EXPECT_EQ(bs2_curve_subset(none2, VELinterval(0, 1)), nullptr);
  EXPECT_EQ(bs2_curve_closed(none2), 0);
  EXPECT_TRUE(bs2_curve_box(none2).unknown());
  bs2_curve_par_trans(none2, VELpar_transf());
  EXPECT_EQ(bs2_curve_make_line(VELpar_pos(kNaN, 0), VELpar_pos(1, 1), 0, 1), nullptr);
  // The points are fine here, but the parameter range from 1 to 1 has no length.
  EXPECT_EQ(bs2_curve_make_line(VELpar_pos(0, 0), VELpar_pos(1, 1), 1, 1), nullptr);
  const VELpar_pos two[2] = {{0, 0}, {1, 1}};
  const double t2[2] = {0, kNaN};
  EXPECT_EQ(bs2_curve_interp_knots(2, two, t2, VELpar_vec(), VELpar_vec()), nullptr);
  // An infinite end derivative is ignored, as for 3D curves, rather than giving NaN poles.
  const double t01[2] = {0, 1};
  bs2_curve line2 =
      bs2_curve_interp_knots(2, two, t01, VELpar_vec(INFINITY, 0), VELpar_vec(0, -INFINITY));
  ASSERT_NE(line2, nullptr);
  // Starts away from the expected answer, so the checks also prove that the evaluation wrote a
  // result. Halfway from (0, 0) to (1, 1) is (0.5, 0.5), which NaN poles could not give.
  VELpar_pos mid(7, 7);
  bs2_curve_eval(0.5, line2, mid);
  EXPECT_NEAR(mid.u, 0.5, 1e-12);
  EXPECT_NEAR(mid.v, 0.5, 1e-12);
  bs2_curve_delete(line2);

  const VELposition pts[3] = {{0, 0, 0}, {kNaN, 1, 0}, {2, 0, 0}};
  EXPECT_EQ(bs3_curve_interp(3, pts, VELvector(), VELvector(), 0.0), nullptr);
  // Only the first point is passed, and it is finite, so this call fails on the count and not on
  // the NaN.
  EXPECT_EQ(bs3_curve_interp(1, pts, VELvector(), VELvector(), 0.0), nullptr);
  EXPECT_EQ(bs3_curve_make_str(straight(), 1.0, kNaN), nullptr);
  // The range runs backwards, from 1 to 0.
  EXPECT_EQ(bs3_curve_make_cur(ellipse(), 1.0, 0.0, 1e-6), nullptr);
  EXPECT_EQ(bs3_curve_from_bs2(nullptr), nullptr);

  // Eight knots fit four points of degree 3, as 4 + 3 + 1 = 8. The calls below break one thing
  // each: no control points, a second count of 3 that no longer fits its knots, and a rational
  // flag without weights.
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  const VELposition net[16] = {};
  EXPECT_EQ(bs3_surface_from_ctrlpts(3, 0, 0, 0, 4, 3, 0, 0, 0, 4, nullptr, nullptr, 0, 8, knots, 8, knots, 0), nullptr);
  EXPECT_EQ(bs3_surface_from_ctrlpts(3, 0, 0, 0, 4, 3, 0, 0, 0, 3, net, nullptr, 0, 8, knots, 8, knots, 0), nullptr);
  EXPECT_EQ(bs3_surface_from_ctrlpts(3, 1, 0, 0, 4, 3, 0, 0, 0, 4, net, nullptr, 0, 8, knots, 8, knots, 0), nullptr);
  EXPECT_EQ(bs3_surface_make_sur_par(sphere(), VELpar_box(VELinterval(kNaN, 1), VELinterval(0, 1)), 1e-6), nullptr);
  EXPECT_EQ(bs3_surface_make_sur_par(plane(), VELpar_box(), 1e-6), nullptr);
}
}  // namespace
