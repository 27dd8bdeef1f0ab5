// Simplifying a coedge's parameter curve, and tightening a parameter curve's control hull onto a
// 3D curve, against closed forms on the xy plane (where (u, v) = (x, y)).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/kernel/BodyFixtures.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_simplify_pcurve.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/ellipse.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "veltorv/straight.h"

namespace {

using namespace xtorv::test;

// A cubic Bezier in (u, v) over [t0, t1].
bs2_curve cubic(const std::vector<VELpar_pos>& points, double t0, double t1) {
  // Each end knot is repeated degree + 1 = 4 times, so the curve starts at the first point and
  // ends at the last. Eight knots fit exactly four points, which the caller must supply.
  const double knots[8] = {t0, t0, t0, t0, t1, t1, t1, t1};
  return bs2_curve_from_par_pos(3, 0, 0, 0, 4, points.data(), nullptr, 0.0, 8, knots, 0.0);
}

// Follows the first pointer at each level with no null checks, so the body needs a face with a
// loop.
COEDGE* firstCoedge(BODY* body) { return body->lump()->shell()->face()->loop()->start(); }

// The coedge's parameter curve replaced by a cubic from its current start to its end, with the
// inner control points at the given fractions along the chord and lifted across it by bulge.
void giveCubic(COEDGE* coedge, double f1, double f2, double bulge) {
  // A reference into the curve that set_geometry replaces below, so all that is needed from it is
  // evaluated before that call.
  const pcurve& old = coedge->geometry()->equation();
  const VELinterval range = coedge->param_range();
  const VELpar_pos a = old.eval_position(range.start_pt());
  const VELpar_pos b = old.eval_position(range.end_pt());
  const double du = b.u - a.u, dv = b.v - a.v;
  // The lift runs along the chord turned a quarter left, (-dv, du), so it scales with the chord's
  // length. For a chord from (0, 0) to (1, 0), at(1/3, 0.2) gives (1/3, 0.2).
  auto at = [&](double f, double lift) { return VELpar_pos(a.u + f * du - lift * dv, a.v + f * dv + lift * du); };
  coedge->set_geometry(new PCURVE(pcurve(cubic({a, at(f1, bulge), at(f2, bulge), b}, range.start_pt(), range.end_pt()),
                                         0.0, plane())));
}

// The fractions and bulge shape the cubic through giveCubic, tol goes to the call, and simplified
// says whether the coedge must end up with another curve.
struct SimplifyCase {
  const char* name;
  double f1, f2, bulge;
  double tol;
  bool simplified;
};

const SimplifyCase kSimplifyCases[] = {
    {"StraightAtConstantSpeed", 1.0 / 3, 2.0 / 3, 0.0, VELresabs, true},
    {"StraightButSlowAtFirst", 0.1, 0.2, 0.0, 1e-3, false},
    {"StraightButSlowWithinALooseTolerance", 0.1, 0.2, 0.0, 0.5, true},
    {"Curved", 1.0 / 3, 2.0 / 3, 0.2, 1e-3, false},
    {"CurvedWithinALooseTolerance", 1.0 / 3, 2.0 / 3, 0.2, 0.5, true},
};

TEST(ApiSimplifyPcurve, AStraightConstantSpeedCurveBecomesTheExactSegment) {
  for (const SimplifyCase& c : kSimplifyCases) {
    SCOPED_TRACE(c.name);
    BODY* body = makeSquareSheet();
    COEDGE* coedge = firstCoedge(body);
    giveCubic(coedge, c.f1, c.f2, c.bulge);
    const PCURVE* before = coedge->geometry();
    const VELinterval range = coedge->param_range();
    // The ends are read before the call, because a successful one lets the old curve go;
    // afterwards before serves only as an address to compare.
    const VELpar_pos a = before->equation().eval_position(range.start_pt());
    const VELpar_pos b = before->equation().eval_position(range.end_pt());
    ASSERT_TRUE(api_simplify_pcurve(coedge, c.tol).ok());
    // The call succeeds either way; a curve too far from its segment is left in place and is no
    // error. Only the changed pointer tells the two results apart.
    EXPECT_EQ(coedge->geometry() != before, c.simplified);
    if (c.simplified) {
      const pcurve& now = coedge->geometry()->equation();
      EXPECT_EQ(bs2_curve_degree(now.cur()), 1);
      EXPECT_EQ(bs2_curve_num_ctrlpts(now.cur()), 2);
      // The segment must keep the old parameter range, or it would no longer match the coedge's
      // parameters.
      EXPECT_NEAR(now.param_range().start_pt(), range.start_pt(), 1e-12);
      EXPECT_NEAR(now.param_range().end_pt(), range.end_pt(), 1e-12);
      // The segment from a to b at constant speed.
      for (double f : {0.0, 0.25, 0.5, 1.0}) {
        const VELpar_pos p = now.eval_position(range.interpolate(f));
        // The bound is 1e-12 even where tol was 0.5: the tolerance decides whether to replace the
        // curve, not how exact the segment is.
        EXPECT_NEAR(p.u, a.u + f * (b.u - a.u), 1e-12);
        EXPECT_NEAR(p.v, a.v + f * (b.v - a.v), 1e-12);
      }
    }
    api_del_entity(body);
  }
  // Holds only if no entity was live when the test began; a replaced curve left behind in one of
  // the cases would show up here.
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ApiSimplifyPcurve, ASegmentAlreadyIsAsSimpleAsItGets) {
  BODY* body = makeSquareSheet();
  COEDGE* coedge = firstCoedge(body);
  giveCubic(coedge, 1.0 / 3, 2.0 / 3, 0.0);
  ASSERT_TRUE(api_simplify_pcurve(coedge, VELresabs).ok());
  // The first call's own result is the input of the second, which must succeed without making a
  // new, equal segment.
  const PCURVE* segment = coedge->geometry();
  ASSERT_TRUE(api_simplify_pcurve(coedge, VELresabs).ok());
  EXPECT_EQ(coedge->geometry(), segment);
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ApiSimplifyPcurve, OtherUsersOfASharedCurveKeepIt) {
  BODY* body = makeSquareSheet();
  COEDGE* coedge = firstCoedge(body);
  COEDGE* neighbour = coedge->next();
  giveCubic(coedge, 1.0 / 3, 2.0 / 3, 0.0);
  PCURVE* shared = coedge->geometry();
  // Now two coedges hold the one PCURVE. It was shaped for the first coedge and need not fit the
  // neighbour; only the sharing matters here.
  neighbour->set_geometry(shared);
  ASSERT_TRUE(api_simplify_pcurve(coedge, VELresabs).ok());
  EXPECT_NE(coedge->geometry(), shared);
  EXPECT_EQ(neighbour->geometry(), shared);
  // Down from two users to one. The degree, still 3, shows that the shared curve was not edited in
  // place.
  EXPECT_EQ(shared->use_count(), 1);
  EXPECT_EQ(bs2_curve_degree(shared->equation().cur()), 3);
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ApiSimplifyPcurve, BadInputFailsAndAFailedBlockKeepsTheOldCurve) {
  BODY* body = makeSquareSheet();
  COEDGE* coedge = firstCoedge(body);
  giveCubic(coedge, 1.0 / 3, 2.0 / 3, 0.0);
  COEDGE* bare = coedge->next();
  bare->set_geometry(nullptr);
  BODY* dead = makeSquareSheet();
  // The coedge must be fetched while its body is still alive; deleting the body takes the coedge
  // with it and leaves a stale address for the NotLive case.
  COEDGE* deadCoedge = firstCoedge(dead);
  api_del_entity(dead);
  struct BadCase {
    const char* name;
    COEDGE* coedge;
    double tol;
    veltorv::ApiError error;
  };
  // NotACoedge passes an EDGE under a COEDGE pointer, so the type must be checked before any
  // coedge member is used. The tolerance cases use the good coedge, leaving the tolerance as the
  // only cause of failure. NaN needs its own case because it compares false with everything, so a
  // plain tol <= 0 test would let it through.
  const BadCase cases[] = {
      {"Null", nullptr, VELresabs, veltorv::ApiError::NullInput},
      {"Dead", deadCoedge, VELresabs, veltorv::ApiError::NotLive},
      {"NotACoedge", reinterpret_cast<COEDGE*>(coedge->edge()), VELresabs, veltorv::ApiError::WrongType},
      {"WithoutParameterCurve", bare, VELresabs, veltorv::ApiError::BadArgument},
      {"ZeroTolerance", coedge, 0.0, veltorv::ApiError::BadArgument},
      {"NaNTolerance", coedge, std::nan(""), veltorv::ApiError::BadArgument},
  };
  const PCURVE* before = coedge->geometry();
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(api_simplify_pcurve(c.coedge, c.tol).error_number(), veltorv::error_number(c.error));
  }
  EXPECT_EQ(coedge->geometry(), before);
  // A block failed at its start changes nothing.
  test_hook_fail_nth_api_block(1, veltorv::error_number(veltorv::ApiError::Failed));
  EXPECT_FALSE(api_simplify_pcurve(coedge, VELresabs).ok());
  test_hook_clear_failures();
  EXPECT_EQ(coedge->geometry(), before);
  // An equal pointer alone could still be the address of a deleted entity; the registry lookup
  // shows that the curve is live.
  EXPECT_EQ(live_entity(before), before);
  // The simplification succeeds inside an outer block that then fails: the segment made and the
  // old curve let go must both be undone.
  const int liveBefore = live_entity_count();
  // Stays null if the inner call fails, which the ASSERT below catches; otherwise the undo checks
  // would pass with nothing to undo. After the rollback it is only compared, never dereferenced.
  const PCURVE* inside = nullptr;
  // The lambda gives the block its own scope and hands its result out as the outcome.
  const outcome outer = [&] {
    API_BEGIN
      if (api_simplify_pcurve(coedge, VELresabs).ok()) inside = coedge->geometry();
      sys_error(veltorv::error_number(veltorv::ApiError::Failed));
    API_END
    return result;
  }();
  EXPECT_FALSE(outer.ok());
  ASSERT_NE(inside, nullptr);
  EXPECT_NE(inside, before);  // the inner call did replace the curve
  EXPECT_EQ(coedge->geometry(), before);
  EXPECT_EQ(live_entity(before), before);
  EXPECT_EQ(bs2_curve_degree(before->equation().cur()), 3);
  // An equal count means that the new segment is gone and the old curve is back, with nothing else
  // left over.
  EXPECT_EQ(live_entity_count(), liveBefore);
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

// The usual cubic quarter of the unit circle in the xy plane, from (1, 0) to (0, 1): its middle
// control points lie about 0.14 off the circle.
pcurve quarterCircle() {
  // About 0.5523, which puts the curve's midpoint on the circle: (4 + 3k) / 8 = 0.7071 in both u
  // and v. Elsewhere the cubic strays from the circle by up to about 2.7e-4, so a hull tolerance
  // has to stay above that to be reachable.
  const double k = 4.0 * (std::sqrt(2.0) - 1.0) / 3.0;
  return pcurve(cubic({VELpar_pos(1, 0), VELpar_pos(1, k), VELpar_pos(k, 1), VELpar_pos(0, 1)}, 0.0, 1.0), 0.0, plane());
}

// Measures control points, not curve points, from a circle about the origin. The pole (1, 0.5523)
// has length 1.1424, so it counts as 0.1424 off radius 1. The arrays filled by bs2_curve_to_array
// belong to the caller, hence the three deletes.
double worstPoleOffCircle(const pcurve& pc, double radius) {
  int dim = 0, degree = 0, rational = 0, numPoles = 0, numKnots = 0;
  VELpar_pos* poles = nullptr;
  double* weights = nullptr;
  double* knots = nullptr;
  bs2_curve_to_array(pc.cur(), dim, degree, rational, numPoles, poles, weights, numKnots, knots);
  double worst = 0.0;
  for (int i = 0; i < numPoles; ++i) worst = std::max(worst, std::fabs(std::hypot(poles[i].u, poles[i].v) - radius));
  delete[] poles;
  delete[] weights;
  delete[] knots;
  return worst;
}

TEST(PcurveHullEnclosure, KnotInsertionBringsTheHullOntoTheCurveWithoutMovingTheCurve) {
  struct HullCase {
    const char* name;
    double radius;  // of the circle checked against
    double tol;
    bool encloses;
  };
  const HullCase cases[] = {{"DefaultTolerance", 1.0, 0.0, true},
                            {"FinerTolerance", 1.0, 1e-3 / 2, true},
                            // The curve itself is 0.1 away: no hull gets within 1e-3.
                            {"CurveElsewhere", 1.1, 1e-3, false}};
  for (const HullCase& c : cases) {
    SCOPED_TRACE(c.name);
    pcurve pc = quarterCircle();
    // The enclosure check refines pc in place, so an untouched copy is kept to compare positions
    // with.
    const pcurve original = pc;
    const ellipse circle(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(c.radius, 0, 0));
    const int polesBefore = bs2_curve_num_ctrlpts(pc.cur());
    EXPECT_EQ(pc.check_hull_curve_enclosure(&circle, nullptr, c.tol), c.encloses);
    // Holds for the failing case too: a false answer can still leave pc with more control points
    // than before.
    EXPECT_GT(bs2_curve_num_ctrlpts(pc.cur()), polesBefore);
    if (c.encloses) {
      // A tolerance of 0 asks for the default, for which the poles are held to VELresfit.
      EXPECT_LE(worstPoleOffCircle(pc, c.radius), c.tol > 0.0 ? c.tol : VELresfit);
    }
    // The step 0.125 is exact in binary, so the loop reaches t = 1 and covers both ends. Inserted
    // knots may change the poles but not these positions.
    for (double t = 0.0; t <= 1.0; t += 0.125) {
      const VELpar_pos p = pc.eval_position(t);
      const VELpar_pos q = original.eval_position(t);
      EXPECT_NEAR(p.u, q.u, 1e-12);
      EXPECT_NEAR(p.v, q.v, 1e-12);
    }
  }
}

TEST(PcurveHullEnclosure, AHullOnTheCurveAlreadyAndBadInputChangeNothing) {
  // A segment on the x axis: its two control points lie on the line.
  pcurve segment(bs2_curve_make_line(VELpar_pos(0, 0), VELpar_pos(1, 0), 0.0, 1.0), 0.0, plane());
  const straight xAxis(VELposition(0, 0, 0), VELunit_vector(1, 0, 0));
  EXPECT_TRUE(segment.check_hull_curve_enclosure(&xAxis));
  EXPECT_EQ(bs2_curve_num_ctrlpts(segment.cur()), 2);

  pcurve pc = quarterCircle();
  const ellipse circle(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0));
  // A null curve and a NaN tolerance are refused before any refinement, so the four poles counted
  // below are the original ones.
  EXPECT_FALSE(pc.check_hull_curve_enclosure(nullptr));
  EXPECT_FALSE(pc.check_hull_curve_enclosure(&circle, nullptr, std::nan("")));
  EXPECT_EQ(bs2_curve_num_ctrlpts(pc.cur()), 4);
  // A default pcurve is given no parameter curve here; the call must answer false rather than fail
  // on it.
  pcurve empty;
  EXPECT_FALSE(empty.check_hull_curve_enclosure(&circle));
}

}  // namespace
