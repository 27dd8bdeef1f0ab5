// The parameter-curve fixes and the curve checks and re-approximation of the healing services.
#include "util/tv_fixpcurve.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirogeometry/QIROBSplineDef2D.h"
#include "support/kernel/EntityOwner.h"
#include "support/kernel/TopologyBuilder.h"
#include "util/tv_crvapprox.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/curve_check.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "veltorv/spline.h"
#include "veltorv/straight.h"
#include "xtorv2k/geom/geom_test_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::EdgeUse;
using xtorv::test::TopologyBuilder;

class FixPCurveTest : public NoLeakTest, public xtorv::test::EntityOwner {
protected:
  // The order matters: a failure hook that a test left set is cleared first so that it cannot
  // reach the deletions, and the owned entities are gone before the base class finishes the test.
  void TearDown() override {
    test_hook_clear_failures();
    deleteOwned();
    NoLeakTest::TearDown();
  }

  // A face on a gently bent spline sheet over [0, 2] x [0, 1], bounded by the straight lines
  // between its corners; those at v = 0 and v = 1 (the first and third coedge) lie on it.
  FACE* splineFace(bool onPlane = false) {
    // The points run along v first, three for each value of u. Their even spacing in x and y makes
    // the parameters equal the coordinates, so S(u, v) has x = u and y = v, and only z bends: at v
    // = 0.5 it is 0.5 * 0.3 = 0.15.
    const VELposition pts[9] = {{0, 0, 0}, {0, 0.5, 0.3}, {0, 1, 0}, {1, 0, 0}, {1, 0.5, 0.3},
                                {1, 1, 0}, {2, 0, 0}, {2, 0.5, 0.3}, {2, 1, 0}};
    // Each direction is a single quadratic span: three control points and degree 2 need six knots,
    // and the triple end knots make the sheet pass through its corner points.
    const double ku[6] = {0, 0, 0, 2, 2, 2};
    const double kv[6] = {0, 0, 0, 1, 1, 1};
    SURFACE* sf = onPlane ? make_surface(plane(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)))
                          : make_surface(spline(bs3_surface_from_ctrlpts(
                                2, 0, 0, 0, 3, 2, 0, 0, 0, 3, pts, nullptr, VELresabs, 6, ku, 6, kv,
                                VELresnor)));
    std::vector<VERTEX*> v;
    for (const VELposition& p : {VELposition(0, 0, 0), VELposition(2, 0, 0), VELposition(2, 1, 0),
                                 VELposition(0, 1, 0)}) {
      v.push_back(TopologyBuilder::vertex(p));
    }
    std::vector<EdgeUse> uses;
    // Edge i runs from corner i to the next, and the modulo closes the loop at corner 0. The
    // second and fourth edges are chords at u = 2 and u = 0 under a sheet that rises to 0.15, so a
    // pcurve there cannot match its edge and the tests keep to the other two.
    for (int i = 0; i < 4; ++i) uses.emplace_back(TopologyBuilder::line(v[i], v[(i + 1) % 4]));
    return own(TopologyBuilder::face(sf, FORWARD, {uses}));
  }

  // The largest distance between the coedge's pcurve image and its edge curve.
  static double deviation(const COEDGE* coedge) {
    const surface& sf = coedge->loop()->face()->geometry()->equation();
    const pcurve& pc = coedge->geometry()->equation();
    const curve& cu = coedge->edge()->geometry()->equation();
    const VELinterval r = coedge->param_range();
    double worst = 0.0;
    // Eleven samples, both ends included, so that a pcurve with the right shape but a wrong pace
    // or offset shows up as well.
    for (int i = 0; i <= 10; ++i) {
      const double t = r.interpolate(i / 10.0);
      // The coedge parameter is negated once for a reversed coedge and once more for a reversed
      // edge, which leads to the parameter of the underlying curve. Two reversals cancel: 0.5
      // becomes -0.5 and then 0.5 again.
      const double edgeT = coedge->sense() == REVERSED ? -t : t;
      const double curveT = coedge->edge()->sense() == REVERSED ? -edgeT : edgeT;
      worst = std::max(worst, (sf.eval_position(pc.eval_position(t)) - cu.eval_position(curveT)).len());
    }
    return worst;
  }
};

TEST_F(FixPCurveTest, AddPCurveServesSplineFacesByTheKernelOrByTheFallback) {
  for (bool kernelFails : {false, true}) {
    SCOPED_TRACE(kernelFails ? "fallback" : "kernel");
    FACE* face = splineFace();
    COEDGE* coedge = face->loop()->start();
    // The builder's result is dropped first, so that a pcurve found afterwards can only come from
    // addPCurve.
    coedge->set_geometry(nullptr, true);
    if (kernelFails) {
      // With the kernel function made to fail, addPCurve has to produce the curve some other way,
      // and the result is held to the same tolerance as the kernel's.
      test_hook_fail_api_function("sg_add_pcurve_to_coedge",
                                  veltorv::error_number(veltorv::ApiError::Failed));
    }
    Tv_FixPCurve::addPCurve(coedge);
    test_hook_clear_failures();
    ASSERT_NE(coedge->geometry(), nullptr);
    EXPECT_LT(deviation(coedge), VELresfit);
  }
}

TEST_F(FixPCurveTest, AddPCurveLeavesFacesThatNeedNoneAlone) {
  FACE* face = splineFace(true);
  COEDGE* coedge = face->loop()->start();
  // Clearing the geometry makes the check below meaningful: on a plane, addPCurve must leave the
  // coedge without a pcurve.
  coedge->set_geometry(nullptr, true);
  Tv_FixPCurve::addPCurve(coedge);
  EXPECT_EQ(coedge->geometry(), nullptr);
  // A null coedge is accepted and ignored; the test passes if the call returns.
  Tv_FixPCurve::addPCurve(nullptr);
}

TEST_F(FixPCurveTest, ParameterCurvesAreBroughtOntoTheirCoedgesRange) {
  FACE* face = splineFace();
  COEDGE* coedge = face->loop()->start();
  const VELinterval own = coedge->param_range();
  // Stretched onto another range, then brought back.
  pcurve moved = coedge->geometry()->equation();
  // Both ends move by different amounts, so the range is shifted and also stretched: [0, 2] would
  // become [3, 7]. Undoing only the offset would not restore it.
  moved.reparam(own.start_pt() + 3.0, own.end_pt() + 5.0);
  coedge->geometry()->set_def(moved);
  // This call takes the edge and the fix reaches the coedge through it; further down the coedge is
  // passed directly.
  Tv_FixPCurve::FixPCurveOnParametricSurface(coedge->edge());
  EXPECT_TRUE(coedge->geometry()->equation().param_range() == own);
  // The range alone does not prove the fix, since a curve can have the right range and still run
  // wrongly over the face; the deviation checks the image too.
  EXPECT_LT(deviation(coedge), VELresfit);
  // A curve that runs on past the coedge at its parameters (the whole arc of a file's curve,
  // of which the edge uses one end) keeps its pace, not squeezed onto the coedge.
  {
    const pcurve& given = coedge->geometry()->equation();
    const VELpar_pos p0 = given.eval_position(own.start_pt());
    const VELpar_pos p1 = given.eval_position(own.end_pt());
    // The line is extended backwards by its own length: p0 = (0, 0) and p1 = (2, 0) give (-2, 0).
    // With a coedge range of [0, 2] the new curve runs over [-2, 2] and still meets p0 at 0.
    // Squeezed onto [0, 2] it would start at (-2, 0), a whole length away from the edge.
    const VELpar_pos before(2.0 * p0.u - p1.u, 2.0 * p0.v - p1.v);
    const surface* on = given.surf();
    // The points and the surface are read out of the old definition before set_def replaces it,
    // because given refers to that definition.
    coedge->geometry()->set_def(
        pcurve(bs2_curve_make_line(before, p1, own.start_pt() - own.length(), own.end_pt()), 0.0, *on));
    Tv_FixPCurve::FixPCurveOnParametricSurface(coedge->edge());
    EXPECT_LT(deviation(coedge), VELresabs);
  }
  // A coedge already on its range keeps its curve.
  const bs2_curve before = coedge->geometry()->equation().cur();
  Tv_FixPCurve::FixPCurveOnParametricSurface(coedge);
  // The curve handles are compared, not the shapes, so a rebuilt but equal curve would fail here.
  EXPECT_EQ(coedge->geometry()->equation().cur(), before);
  // One without a curve on a spline face gets one (the opposite boundary, straight like this one).
  COEDGE* next = coedge->next()->next();
  next->set_geometry(nullptr, true);
  Tv_FixPCurve::FixPCurveOnParametricSurface(next);
  ASSERT_NE(next->geometry(), nullptr);
  EXPECT_LT(deviation(next), VELresfit);
}

TEST_F(FixPCurveTest, CreateBs2CurveFollowsTheDefinition) {
  const double points[] = {0, 0, 1, 0, 1, 1};
  const double knots[] = {0.0, 1.0};
  const int mults[] = {3, 3};
  const QIROBSplineDef2D def(2, 3, points, 2, knots, mults, nullptr, false);
  bs2_curve made = Tv_FixPCurve::createBs2Curve(def);
  ASSERT_NE(made, nullptr);
  const VELpar_pos mid = bs2_curve_position(0.5, made);
  // A quadratic with triple end knots weighs its three points by 1/4, 1/2 and 1/4 at 0.5, so u =
  // 0.5 + 0.25 = 0.75 and v = 0.25.
  EXPECT_NEAR(mid.u, 0.75, 1e-12);
  EXPECT_NEAR(mid.v, 0.25, 1e-12);
  bs2_curve_delete(made);
  // An empty definition gives null, so callers must check the result before using it.
  EXPECT_EQ(Tv_FixPCurve::createBs2Curve(QIROBSplineDef2D()), nullptr);
}

// Two legs crossing at (1, 0, 0): a curve that meets itself.
bs3_curve crossingLegs() {
  std::vector<VELposition> pts;
  const VELposition corners[5] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  // Each leg leaves out its end corner, which the next leg adds as its start, so no point appears
  // twice: 4 * 8 + 1 = 33 points. The first and last legs both have (1, 0, 0) as their fifth
  // point, so the interpolated curve really passes through it twice.
  for (int k = 0; k < 4; ++k) {
    for (int s = 0; s < 8; ++s) pts.push_back(corners[k] + (corners[k + 1] - corners[k]) * (s / 8.0));
  }
  pts.push_back(corners[4]);
  return bs3_curve_interp(static_cast<int>(pts.size()), pts.data(), VELvector(), VELvector(),
                          VELresabs);
}

// The first two control points coincide, so the derivative at the start, three times their
// difference, is zero: the curve is irregular there without crossing itself.
bs3_curve stalling() {
  const VELposition pts[4] = {{0, 0, 0}, {0, 0, 0}, {2, 1, 0}, {3, 0, 0}};
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  return bs3_curve_from_ctrlpts(3, 0, 0, 0, 4, pts, nullptr, VELresabs, 8, knots,
                                bs3_curve_knottol());
}

TEST(Tv_CrvApproxUtil, CheckCurveAnswersForTheStatusAsked) {
  intcurve crossing(crossingLegs(), VELresabs);
  intcurve stalls(stalling(), VELresabs);
  straight line;
  struct Case {
    const char* name;
    curve* cu;
    check_status asked;
    bool answer;
  };
  // The answer is not a plain match of the status asked for. An irregular curve also answers true
  // when asked for crossings, while a crossing curve answers false when asked for irregularity. A
  // null curve gives false.
  const Case cases[] = {{"CrossingAskedForCrossings", &crossing, check_self_intersects, true},
                        {"CrossingAskedForIrregularity", &crossing, check_irregular, false},
                        {"StallingAskedForIrregularity", &stalls, check_irregular, true},
                        {"StallingAskedForCrossings", &stalls, check_self_intersects, true},
                        {"Line", &line, check_self_intersects, false},
                        {"NoCurve", nullptr, check_irregular, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tv_CrvApproxUtil::CheckCurve(c.cu, c.asked), c.answer);
  }
  EXPECT_TRUE(Tv_CrvApproxUtil::isCurveIrregular(&stalls));
  EXPECT_FALSE(Tv_CrvApproxUtil::isCurveIrregular(&crossing));
}

TEST(Tv_CrvApproxUtil, ReplaceCurveCutsTheLoopOutAndKeepsTheRange) {
  for (bool withCurve : {true, false}) {
    SCOPED_TRACE(withCurve);
    bs3_curve bs3 = crossingLegs();
    // Range and start tangent are taken now, because replaceCurve puts another curve into bs3.
    const VELinterval range = bs3_curve_range(bs3);
    const VELunit_vector startTangent = bs3_curve_start_tangent(bs3);
    intcurve* holder = withCurve ? new intcurve(bs3, VELresabs) : nullptr;
    curve* crv = holder;
    bs3_curve old = bs3;
    Tv_CrvApproxUtil util;
    ASSERT_TRUE(util.replaceCurve(bs3, crv, 20));
    EXPECT_NE(bs3, old);
    // The range stays the same although a piece of the curve is gone, so parameters held by an
    // edge remain within it.
    EXPECT_TRUE(bs3_curve_range(bs3) == range);
    EXPECT_EQ(bs3_curve_self_int(bs3, VELresabs), nullptr);
    // The end leaves along the old start's tangent.
    EXPECT_NEAR(VELvector(bs3_curve_end_tangent(bs3)) % VELvector(startTangent), 1.0, 1e-9);
    if (withCurve) {
      EXPECT_NE(crv, holder);
      // The new intcurve holds the very spline returned in bs3, so deleting the curve is enough
      // and bs3 must not be deleted as well.
      EXPECT_EQ(static_cast<intcurve*>(crv)->cur(), bs3);
      delete crv;
    } else {
      // Without a curve to replace, none is made, and the caller is left with both splines, the
      // new and the old, to delete.
      EXPECT_EQ(crv, nullptr);
      bs3_curve_delete(bs3);
      bs3_curve_delete(old);
    }
  }
}

}  // namespace
}  // namespace xtorv2k::test
