// Coincident control points of an edge intcurve removed without moving the curve, on a square
// sheet one of whose sides is that intcurve; and those of a spline face's surface, removed where
// the surface can stay in place and kept where it cannot.
#include <vector>

#include <gtest/gtest.h>

#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_bodytag.h"
#include "util/tv_edgeutl.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/PLANE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/bs3_surface_check.h"
#include "veltorv/error_system.h"
#include "veltorv/face_build.h"
#include "veltorv/check_status.h"
#include "veltorv/curve_check.h"
#include "veltorv/intcurve.h"
#include "veltorv/spline.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv::test::EdgeUse;
using xtorv::test::TopologyBuilder;
using xtorv2k::test::isSound;
using xtorv2k::test::tag;

class ControlPoints : public xtorv2k::test::HealingTest {};

bool hasCoincidentPoints(const EDGE* edge) {
  const intcurve& ic = static_cast<const intcurve&>(edge->geometry()->equation());
  check_status_list* wanted = new check_status_list(check_coincident_ctrlpts);
  check_fix input, result;
  check_status_list* found = bs3_curve_check(ic.cur(-1.0, false), &ic, input, result, wanted);
  const bool coincident = check_status_list::contains(found, check_coincident_ctrlpts);
  check_status_list::delete_list(found);
  check_status_list::delete_list(wanted);
  return coincident;
}

TEST_F(ControlPoints, CoincidentControlPointsOfAnEdgeCurveGoAndTheCurveStays) {
  // The square's first side is a cubic arch from (0, 0, 0) to (1, 0, 0), written with a knot at
  // 0.5 inserted into its single span: its second and third control points coincide at
  // (0.5, 0.5, 0), and the knot can go again without changing the curve.
  const VELposition points[5] = {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0.5, 0}, {0.5, 0, 0}, {1, 0, 0}};
  const double knots[9] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  bs3_curve bs = bs3_curve_from_ctrlpts(3, 0, 0, 0, 5, points, nullptr, 0.0, 9, knots, 0.0);
  ASSERT_NE(bs, nullptr);
  std::vector<VELposition> before;
  for (int i = 0; i <= 20; ++i) before.push_back(bs3_curve_position(i / 20.0, bs));
  VERTEX* v[4] = {TopologyBuilder::vertex({0, 0, 0}), TopologyBuilder::vertex({1, 0, 0}), TopologyBuilder::vertex({1, 1, 0}),
                  TopologyBuilder::vertex({0, 1, 0})};
  const VELinterval range(0.0, 1.0);
  EDGE* side = TopologyBuilder::edge(v[0], v[1], make_curve(intcurve(bs, 0.0)), FORWARD, &range);
  std::vector<EdgeUse> loop = {{side}, {TopologyBuilder::line(v[1], v[2])}, {TopologyBuilder::line(v[2], v[3])},
                               {TopologyBuilder::line(v[3], v[0])}};
  BODY* sheet = TopologyBuilder::body({TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD, {loop})},
                                      true);
  ASSERT_TRUE(hasCoincidentPoints(side));
  EXPECT_TRUE(Tv_PostProcessUtil(tag<Tv_BodyTag>(sheet)).fixCurveCntrlPntCoincidence());
  EDGE* fixed = xtorv2k::test::edgeNear(sheet, {0.5, 0.3, 0});
  EXPECT_FALSE(hasCoincidentPoints(fixed));
  const curve& after = fixed->geometry()->equation();
  for (const VELposition& p : before) {
    VELposition foot;
    ASSERT_TRUE(after.point_perp(p, foot));
    EXPECT_LT((foot - p).len(), VELresabs);
  }
  EXPECT_TRUE(isSound(sheet));
  api_del_entity(sheet);
}

// A wall over a cubic arch in u, straight up in v (z from 0 to 1): along u the net's second and
// third points coincide in both rows when `third` is (0.5, 0.5), which a knot at 0.5 inserted into
// the arch's single span gives; another third point makes the knot one the arch needs.
BODY* archWall(const VELposition& third) {
  const VELposition arch[5] = {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0.5, 0}, third, {1, 0, 0}};
  VELposition net[10];
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 2; ++j) net[i * 2 + j] = arch[i] + VELvector(0, 0, j);
  }
  const double knotsU[9] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  const double knotsV[4] = {0, 0, 1, 1};
  bs3_surface bs = bs3_surface_from_ctrlpts(3, 0, 0, 0, 5, 1, 0, 0, 0, 2, net, nullptr, 0.0, 9, knotsU, 4, knotsV, 0.0);
  if (bs == nullptr) return nullptr;
  FACE* face = make_face_spline(spline(bs));
  return face == nullptr ? nullptr : TopologyBuilder::body({face}, true);
}

bs3_surface surfaceOf(BODY* body) {
  ENTITY_LIST faces;
  api_get_faces(body, faces);
  return static_cast<const spline&>(static_cast<FACE*>(faces[0])->geometry()->equation()).sur(-1.0);
}

std::vector<VELposition> samples(bs3_surface bs) {
  std::vector<VELposition> out;
  for (int i = 0; i <= 10; ++i) {
    for (int j = 0; j <= 4; ++j) out.push_back(bs3_surface_position(VELpar_pos(i / 10.0, j / 4.0), bs));
  }
  return out;
}

bool coincident(bs3_surface bs) {
  check_status_list* wanted = new check_status_list(check_coincident_ctrlpts);
  check_fix input, result;
  check_status_list* found = bs3_surface_check(bs, nullptr, input, result, wanted);
  const bool yes = check_status_list::contains(found, check_coincident_ctrlpts);
  check_status_list::delete_list(found);
  check_status_list::delete_list(wanted);
  return yes;
}

TEST_F(ControlPoints, CoincidentRowsOfASplineFaceGoOnlyWhereTheSurfaceStays) {
  struct Case {
    const char* name;
    VELposition third;
    int polesU;          // after the pass
    bool stillCoincident;
  };
  const Case cases[] = {{"Removable", {0.5, 0, 0}, 4, false}, {"Needed", {0.8, 0.3, 0}, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* wall = archWall(c.third);
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(coincident(surfaceOf(wall)));
    const std::vector<VELposition> before = samples(surfaceOf(wall));
    xtorv::test::EventRecorder events;
    EXPECT_TRUE(Tv_PostProcessUtil(tag<Tv_BodyTag>(wall)).fixSurfCntrlPntCoincidence());
    EXPECT_EQ(events.count<VELCStartTaskEvent>(), 1u);
    EXPECT_EQ(events.count<QIROEndTaskEvent>(), 1u);
    bs3_surface after = surfaceOf(wall);
    EXPECT_EQ(bs3_surface_ncu(after), c.polesU);
    EXPECT_EQ(bs3_surface_ncv(after), 2);
    EXPECT_EQ(coincident(after), c.stillCoincident);
    const std::vector<VELposition> now = samples(after);
    for (std::size_t k = 0; k < before.size(); ++k) EXPECT_LT((now[k] - before[k]).len(), VELresabs) << k;
    EXPECT_TRUE(isSound(wall));
    api_del_entity(wall);
  }
}

TEST_F(ControlPoints, AFailedSurfaceFixLeavesTheFaceAsItWas) {
  BODY* wall = archWall({0.5, 0, 0});
  ASSERT_NE(wall, nullptr);
  test_hook_fail_api_function("fixFaceNet", veltorv::error_number(veltorv::ApiError::Failed));
  EXPECT_TRUE(Tv_PostProcessUtil(tag<Tv_BodyTag>(wall)).fixSurfCntrlPntCoincidence());
  test_hook_clear_failures();
  EXPECT_EQ(bs3_surface_ncu(surfaceOf(wall)), 5);
  EXPECT_TRUE(coincident(surfaceOf(wall)));
  api_del_entity(wall);
}

}  // namespace
