/*
 * Turns framework definitions of lines, ellipses and B-splines into kernel curves through a
 * translator, and checks position, parameter and form of what getCurve returns. A linear map, set
 * by hand or brought in by traversing a framework curve, relates the definition's parameter to
 * that of the result. Other tests cover who owns a curve when translators are copied or a B-spline
 * is released from its holder. The last ones build intcurves from a B-spline and up to two
 * surfaces, where the result code decides who must delete the B-spline. Options are global, so the
 * order of setting them and translating matters.
 */
#include "geom/tv_curvexltr.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROValue.h"
#include "qirobase/QIROWeightPoint3D.h"
#include "qirogeometry/QIROBSCurveDef3D.h"
#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirogeometry/QIROCurve3D.h"
#include "qirogeometry/QIROCurve3DHandle.h"
#include "qirogeometry/QIROEllipseDef3D.h"
#include "qirogeometry/QIROLine3D.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/error_system.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/curve_check.h"
#include "veltorv/ellipse.h"
#include "veltorv/exact_int_cur.h"
#include "veltorv/intcurve.h"
#include "veltorv/int_int_cur.h"
#include "veltorv/plane.h"
#include "veltorv/straight.h"
#include "xtorv2k/geom/geom_test_kit.h"

namespace xtorv2k::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

class CurveTranslatorTest : public NoLeakDefaultOptionsTest {};

// A clamped cubic through five points over [0, 2], as a framework definition.
QIROBSplineDef3D cubicDef(const std::vector<QIROPoint3D>& points, bool periodic = false) {
  std::vector<double> coords;
  for (const QIROPoint3D& p : points) coords.insert(coords.end(), {p[0], p[1], p[2]});
  const double knots[3] = {0.0, 1.0, 2.0};
  // The inner knot at 1 takes up whatever the clamped ends leave: n points need n + 4 knots, so
  // its multiplicity is n - 4. Five points give 1; six give 2, which lowers the continuity there
  // to the first derivative. Fewer than five would leave no valid inner knot.
  const int mults[3] = {4, static_cast<int>(points.size()) - 4, 4};
  return QIROBSplineDef3D(3, static_cast<int>(points.size()), coords.data(), 3, knots, mults,
                          nullptr, periodic);
}

TEST_F(CurveTranslatorTest, LinesCarryTheFrameworkMapInRootAndSpeed) {
  struct Case {
    const char* name;
    Gk_LinMap map;  // of the framework curve: from the definition's parameter to its own
  };
  const Case cases[] = {{"Identity", Gk_LinMap()},
                        {"Shifted", Gk_LinMap(1.0, 2.0)},
                        {"ScaledAndShifted", Gk_LinMap(0.5, -1.0)},
                        {"Reversing", Gk_LinMap(-1.0, 0.0, true, true)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The direction has length 5. Under a map of scale 0.5 the definition's parameter moves twice
    // as fast as s, so the kernel line has to run at speed 10 to stay equal to the framework
    // curve.
    const QIROLineDef3D def(QIROPoint3D(1, 0, 0), QIROPoint3D(0, 3, 4));
    QIROCurve3DHandle framework = QIROCurve3D::Create(
        QIROBaseCurve3DHandle(new QIROLine3D(def, Gk_Domain(0.0, 1.0, 1e-10))), &c.map);
    ASSERT_TRUE(framework.IsValid());
    Gk_Domain domain(0.0, 1.0, 1e-10);
    // The domain is [0, 1], yet the samples below include -1 and 2: the kernel line is unbounded
    // and must agree outside the domain too.
    Tv_CurveTranslator translator(domain, VELresfit, QIROMorph3D(), false);
    framework->traverse(&translator);
    ASSERT_NE(translator.getCurve(), nullptr);
    ASSERT_EQ(translator.getCurve()->type(), straight_type_number);
    // The kernel line at s is the framework curve at s.
    for (double s : {-1.0, 0.0, 0.7, 2.0}) {
      const QIROPoint3D expected = framework->eval(s, nullptr);
      const VELposition got = translator.getCurve()->eval_position(s);
      expectPoint(QIROPoint3D(got.x(), got.y(), got.z()), expected, 1e-12);
    }
  }
  // A direction of length 5 under the identity map gives the speed 5.
  Gk_Domain domain(0.0, 1.0, 1e-10);
  // A new translator called directly, with no framework curve to bring in a map, so the identity
  // applies.
  Tv_CurveTranslator translator(domain, VELresfit, QIROMorph3D(), false);
  translator.doCallback(QIROLineDef3D(QIROPoint3D(0, 0, 0), QIROPoint3D(0, 3, 4)));
  EXPECT_DOUBLE_EQ(static_cast<const straight*>(translator.getCurve())->param_scale(), 5.0);
}

TEST_F(CurveTranslatorTest, EllipsesKeepTheirAngleAndTheMapAsGiven) {
  // The recorder has to exist before the callback, because a map other than the identity on an
  // ellipse is reported as an assertion during it.
  AssertionRecorder asserts;
  Gk_Domain domain(0.0, 1.0, 1e-10);
  Tv_CurveTranslator translator(domain, VELresfit, QIROMorph3D(2.0), false);
  translator.setMap(Gk_LinMap(-1.0, 0.0, true, true));
  translator.doCallback(QIROEllipseDef3D(QIROPoint3D(0, 0, 1), QIROPoint3D(2, 0, 0),
                                         QIROPoint3D(0, 1, 0)));
  ASSERT_NE(translator.getCurve(), nullptr);
  EXPECT_EQ(asserts.files(), std::vector<std::string>{"tv_curvexltr"});
  // The callback neither applies the map nor resets it, so a caller still finds it afterwards as
  // it was set.
  EXPECT_EQ(translator.getMap().scale(), -1.0);
  EXPECT_TRUE(translator.getMap().isReversing());
  // The transform doubles the centre to (0, 0, 2) and the minor axis to (0, 2, 0), which gives (0,
  // 2, 2) at pi/2. Had the reversing map been applied, the angle would be -pi/2 and the point (0,
  // -2, 2).
  const VELposition at = translator.getCurve()->eval_position(kPi / 2);
  EXPECT_NEAR((at - VELposition(0, 2, 2)).len(), 0.0, 1e-12);
}

TEST_F(CurveTranslatorTest, ClampedPeriodicSplinesWithoutASmoothSeamAreClosed) {
  struct Case {
    const char* name;
    std::vector<QIROPoint3D> points;
    bs_form form;
  };
  // The first and last control legs give the tangents at the seam. In the first case they are (1,
  // 1, 0) and (1, 0, 0), a kink. In the second both are (1, 0, 0), and with equal knot spans the
  // derivatives match in length as well.
  const Case cases[] = {
      {"KinkAtTheSeam", {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {1, -1, 0}, {-1, 0, 0}, {0, 0, 0}},
       bs_closed},
      {"SmoothSeam", {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {-1, 0, 0}, {0, 0, 0}},
       bs_periodic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gk_Domain domain(0.0, 2.0, 1e-10);
    Tv_CurveTranslator translator(domain, VELresfit, QIROMorph3D(), false);
    // Both definitions claim to be periodic while their knots are clamped, so the flag alone
    // cannot decide the form; the seam has to be examined.
    QIROBSplineDef3D def = cubicDef(c.points, true);
    translator.createSplineCurve(def);
    ASSERT_NE(translator.getCurve(), nullptr);
    EXPECT_EQ(bs3_curve_form(static_cast<const intcurve*>(translator.getCurve())->cur()), c.form);
  }
}

TEST_F(CurveTranslatorTest, CoincidentControlPointsAreRebuiltOnTheMappedParameter) {
  const std::vector<QIROPoint3D> points = {{0, 0, 0}, {1, 2, 0}, {1, 2, 0}, {3, 1, 0}, {4, 0, 0}};
  Gk_Domain domain(0.0, 1.0, 1e-10);
  // This reference curve is made before the option is switched on, so it keeps the doubled control
  // point. Setting the option earlier would leave nothing independent to compare with.
  Tv_CurveTranslator given(domain, VELresfit, QIROMorph3D(), false);
  given.setMap(Gk_LinMap(0.5, 0.0));
  given.doCallback(QIROBSCurveDef3D(cubicDef(points)));
  ASSERT_NE(given.getCurve(), nullptr);
  ASSERT_TRUE(Tv_OptionDoc::Set("FixCntrlPtCoincidence", QIROValue(true)));
  Tv_CurveTranslator translator(domain, VELresfit, QIROMorph3D(), false);
  // The framework curve's parameter s = 0.5 t: the kernel curve runs over [0, 1].
  translator.setMap(Gk_LinMap(0.5, 0.0));
  translator.doCallback(QIROBSCurveDef3D(cubicDef(points)));
  ASSERT_NE(translator.getCurve(), nullptr);
  const intcurve& made = static_cast<const intcurve&>(*translator.getCurve());
  EXPECT_NEAR(made.param_range().end_pt(), 1.0, 1e-12);
  // Listing the one error of interest limits the check to coincident control points, so a null
  // result speaks for these alone.
  check_status_list* wanted = check_status_list::add_error(nullptr, check_coincident_ctrlpts);
  check_fix in, out;
  check_status_list* found = bs3_curve_check(made.cur(), &made, in, out, wanted);
  EXPECT_EQ(found, nullptr);
  // Normally null here. The expectation above does not end the test, so a list found on failure is
  // still released.
  check_status_list::delete_list(found);
  check_status_list::delete_list(wanted);
  // The rebuilt curve stays where the given one runs.
  for (double t : {0.0, 0.3, 0.5, 0.8, 1.0}) {
    // The tolerance is far looser than for the exact cases, as removing the coincidence changes
    // the control points and keeps the shape only approximately.
    EXPECT_LT((made.eval_position(t) - given.getCurve()->eval_position(t)).len(), 1e-5);
  }
}

TEST_F(CurveTranslatorTest, CopiesOwnTheirCurves) {
  Gk_Domain domain(0.0, 1.0, 1e-10);
  Tv_CurveTranslator first(domain, VELresfit, QIROMorph3D(), false);
  QIROBSplineDef3D def = cubicDef({{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 1, 0}, {4, 0, 0}});
  first.createSplineCurve(def);
  // Covers copy construction here and assignment below. All three translators are destroyed at the
  // end of the test, so a curve shared between them would be deleted more than once.
  Tv_CurveTranslator second(first);
  Tv_CurveTranslator third(domain, VELresfit, QIROMorph3D(), false);
  third = first;
  ASSERT_NE(second.getCurve(), nullptr);
  EXPECT_NE(second.getCurve(), first.getCurve());
  EXPECT_NE(third.getCurve(), first.getCurve());
  // No map is set, so the curves run over the definition's [0, 2] and 1.5 lies inside.
  EXPECT_NEAR((second.getCurve()->eval_position(1.5) - first.getCurve()->eval_position(1.5)).len(),
              0.0, 1e-15);
  QIROBaseCurve3DHandle data = first.getData();
  ASSERT_TRUE(data.IsValid());
}

TEST_F(CurveTranslatorTest, HoldersKeepTheirCurveUnlessHandedOn) {
  bs3_curve kept = nullptr;
  {
    Tv_Bs3CurveHandle handle(new Tv_Bs3Curve(bs3_curve_make_str(straight(), 0.0, 1.0)));
    // Both handles refer to one holder. Releasing through either takes the curve out of it, so the
    // end of the block destroys the holder but not the curve.
    Tv_Bs3CurveHandle shared = handle;
    kept = shared->release();
  }
  ASSERT_NE(kept, nullptr);
  // Reading the degree needs a live curve, and after the release the test itself has to delete it.
  EXPECT_EQ(bs3_curve_degree(kept), 1);
  bs3_curve_delete(kept);
}

// Two planes meeting along the x axis: z = 0 facing up and y = 0 facing +y, whose normals
// cross along -x.
struct Crossing {
  plane floor{VELposition(0, 0, 0), VELunit_vector(0, 0, 1)};
  plane wall{VELposition(0, 0, 0), VELunit_vector(0, 1, 0)};
};

// Runs at unit speed from the origin to x = 2, or to x = -2 when backwards. Each call makes a new
// B-spline that has to be handed on or deleted.
bs3_curve alongX(bool backwards) {
  const straight line(VELposition(0, 0, 0), VELunit_vector(backwards ? -1 : 1, 0, 0));
  return bs3_curve_make_str(line, 0.0, 2.0);
}

TEST_F(CurveTranslatorTest, IntcurvesOfTwoSurfacesRunAlongTheCrossOfTheirNormals) {
  ASSERT_TRUE(Tv_OptionDoc::Set("CreateIntCurve", QIROValue(true)));
  Crossing c;
  for (bool backwards : {false, true}) {
    SCOPED_TRACE(backwards);
    intcurve out;
    // A result of 0 means the intcurve has taken the B-spline over, so it is not deleted in this
    // test.
    ASSERT_EQ(makeIntcurveFromBs3(alongX(backwards), VELresfit, &c.floor, &c.wall, nullptr, nullptr,
                                  out),
              0);
    ASSERT_EQ(out.get_int_cur()->type(), int_int_cur::id());
    // floor x wall = -x: a curve along -x keeps the order, one along +x swaps it.
    const bool swapped = !backwards;
    // The z component of the normal tells the planes apart: 1 for the floor, 0 for the wall. The
    // forward curve runs against the cross product, so the wall has to come first; backwards the
    // floor stays first.
    EXPECT_EQ(VELvector(out.surf1()->point_normal(VELposition(1, 0, 0))).z(), swapped ? 0.0 : 1.0);
  }
  intcurve single;
  ASSERT_EQ(makeIntcurveFromBs3(alongX(false), VELresfit, nullptr, &c.wall, nullptr, nullptr, single), 0);
  // The one surface given is the curve's first.
  ASSERT_NE(single.surf1(), nullptr);
  EXPECT_EQ(single.surf2(), nullptr);
  EXPECT_EQ(VELvector(single.surf1()->point_normal(VELposition(1, 0, 0))).y(), 1.0);
  intcurve exact;
  // Without surfaces there is nothing to intersect, so the curve is an exact one even with the
  // option on.
  ASSERT_EQ(makeIntcurveFromBs3(alongX(false), VELresfit, nullptr, nullptr, nullptr, nullptr, exact), 0);
  EXPECT_EQ(exact.get_int_cur()->type(), exact_int_cur::id());
}

TEST_F(CurveTranslatorTest, IntcurvesAreRefusedWhereTheSurfacesGiveNoDirection) {
  struct Case {
    const char* name;
    bool optionSet;
    bool optionOn;
    bool parallel;
    bool failBlock;
    int result;
  };
  // The codes keep two kinds of failure apart: 1 means refused before the B-spline was used, -1
  // means the kernel failed while using it. The caller has to tell them apart to know whether to
  // delete.
  const Case cases[] = {{"OptionMissing", false, false, false, false, 1},
                        {"OptionOff", true, false, false, false, 1},
                        {"ParallelNormals", true, true, true, false, 1},
                        {"KernelFails", true, true, false, true, -1}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // Every case starts from unset options; otherwise a value from the round before would hide the
    // missing one.
    Tv_OptionDoc::Reset();
    if (t.optionSet) {
      ASSERT_TRUE(Tv_OptionDoc::Set("CreateIntCurve", QIROValue(t.optionOn)));
    }
    AssertionRecorder asserts;
    Crossing c;
    // Its normal equals the floor's, so the cross product is zero and gives no direction to
    // compare the curve with.
    const plane raised(VELposition(0, 0, 1), VELunit_vector(0, 0, 1));
    bs3_curve bs3 = alongX(false);
    intcurve out;
    if (t.failBlock) {
      // Makes the first API block fail. It is armed just before the call and cleared right after
      // it, so no other kernel call runs into the failure.
      test_hook_fail_nth_api_block(1, veltorv::error_number(veltorv::ApiError::Failed));
    }
    const int r = makeIntcurveFromBs3(bs3, VELresfit, &c.floor, t.parallel ? &raised : &c.wall,
                                      nullptr, nullptr, out);
    test_hook_clear_failures();
    EXPECT_EQ(r, t.result);
    // In none of the cases may a half-built curve be left in the output.
    EXPECT_FALSE(out.cur_present());
    // A missing option is an option off, no broken invariant.
    EXPECT_TRUE(asserts.files().empty());
    // Refused, the B-spline is still the caller's; after a kernel failure the kernel's.
    if (r == 1) bs3_curve_delete(bs3);
  }
}

}  // namespace
}  // namespace xtorv2k::test
