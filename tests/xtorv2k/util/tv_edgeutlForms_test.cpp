// Form fixes of the post-process utility on a disc bounded by one circle edge and on spline
// bands whose stored forms disagree with their shapes, checked by the forms the kernel reports,
// the control points and the judges.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "support/kernel/TopologyLists.h"
#include "tplgy/tv_bodytag.h"
#include "util/tv_edgeutl.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/spline.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv::test::EdgeUse;
using xtorv::test::TopologyBuilder;
using xtorv2k::detail::inApiBlock;
using xtorv2k::test::isSound;
using xtorv2k::test::tag;

const double kPi = std::acos(-1.0);

class FormFixes : public xtorv2k::test::HealingTest {};

// The rational quadratic unit circle about the origin in z = 0 (nine control points, quarter turns
// between knots) with the given stored form; its last control point is moved by `gap` along y.
bs3_curve unitCircle(bs_form form, double gap = 0.0) {
  const double w = std::sqrt(0.5);
  const double ring[9][3] = {{1, 0, 1}, {1, 1, w}, {0, 1, 1}, {-1, 1, w}, {-1, 0, 1}, {-1, -1, w}, {0, -1, 1}, {1, -1, w}, {1, gap, 1}};
  std::vector<VELposition> points;
  std::vector<double> weights;
  for (const auto& r : ring) {
    points.emplace_back(r[0], r[1], 0.0);
    weights.push_back(r[2]);
  }
  const double knots[12] = {0, 0, 0, kPi / 2, kPi / 2, kPi, kPi, 3 * kPi / 2, 3 * kPi / 2, 2 * kPi, 2 * kPi, 2 * kPi};
  return bs3_curve_from_ctrlpts(2, 1, form == bs_closed ? 1 : 0, form == bs_periodic ? 1 : 0, 9, points.data(), weights.data(),
                                0.0, 12, knots, 0.0);
}

// A planar disc bounded by one closed edge on the intcurve over the circle. (The test bridge to
// OCCT rejects a planar face bounded by one closed B-spline edge, so these results are judged by
// their forms and points.)
BODY* disc(bs_form form, double gap = 0.0) {
  VERTEX* v = TopologyBuilder::vertex({1, 0, 0});
  const VELinterval turn(0.0, 2 * kPi);
  EDGE* rim = TopologyBuilder::edge(v, v, make_curve(intcurve(unitCircle(form, gap), 0.0)), FORWARD, &turn);
  return TopologyBuilder::body({TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD, {{{rim}}})},
                               true);
}

bs3_curve rimSpline(BODY* body) {
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  return static_cast<const intcurve&>(static_cast<EDGE*>(edges[0])->geometry()->equation()).cur(-1.0, false);
}

TEST_F(FormFixes, IntcurveFormsFollowTheirEnds) {
  // Stored open, ends meeting smoothly: closed and periodic. Stored periodic but opened by 0.1 at
  // the end: open.
  BODY* open = disc(bs_open);
  ASSERT_EQ(bs3_curve_open(rimSpline(open)), 1);
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(open)).fixCurveForms(); }));
  EXPECT_EQ(bs3_curve_periodic(rimSpline(open)), 1);
  api_del_entity(open);

  BODY* gapped = disc(bs_closed, 0.1);
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(gapped)).fixCurveForms(); }));
  EXPECT_EQ(bs3_curve_open(rimSpline(gapped)), 1);
  api_del_entity(gapped);
}

TEST_F(FormFixes, NearlyClosedEdgesOnOneVertexAreClosed) {
  for (double gap : {5e-6, 2e-5}) {
    SCOPED_TRACE(gap);
    BODY* body = disc(bs_open, gap);
    ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(body)).MakeCurvesClosed(); }));
    bs3_curve rim = rimSpline(body);
    const bool closes = gap < 1e-5;
    EXPECT_EQ(bs3_curve_closed(rim) != 0 && bs3_curve_open(rim) == 0, closes);
    if (closes) {
      const VELinterval range = bs3_curve_range(rim);
      EXPECT_LE((bs3_curve_position(range.start_pt(), rim) - bs3_curve_position(range.end_pt(), rim)).len(), 1e-12);
    }
    api_del_entity(body);
  }
}

// A spline face whose stored form in u (band) is set open, and a face without loops on a spline
// that is a circle in v stored open.
bs3_surface surfaceOf(BODY* body) {
  return static_cast<const spline&>(xtorv::test::firstFace(body)->geometry()->equation()).sur(-1.0);
}

BODY* bandAroundV() {
  const double w = std::sqrt(0.5);
  const double ring[9][3] = {{1, 0, 1}, {1, 1, w}, {0, 1, 1}, {-1, 1, w}, {-1, 0, 1}, {-1, -1, w}, {0, -1, 1}, {1, -1, w}, {1, 0, 1}};
  std::vector<VELposition> points;
  std::vector<double> weights;
  for (int i = 0; i < 2; ++i) {
    for (const auto& r : ring) {
      points.emplace_back(r[0], r[1], static_cast<double>(i));
      weights.push_back(r[2]);
    }
  }
  const double knotsU[4] = {0, 0, 1, 1};
  const double knotsV[12] = {0, 0, 0, kPi / 2, kPi / 2, kPi, kPi, 3 * kPi / 2, 3 * kPi / 2, 2 * kPi, 2 * kPi, 2 * kPi};
  bs3_surface net = bs3_surface_from_ctrlpts(1, 0, bs_open, 0, 2, 2, 1, bs_open, 0, 9, points.data(), weights.data(), VELresabs, 4,
                                             knotsU, 12, knotsV, bs3_surface_knottol());
  return TopologyBuilder::body({TopologyBuilder::face(new SPLINE(net, 0.0), FORWARD, {})}, true);
}

TEST_F(FormFixes, SurfaceFormsFollowTheirBoundaries) {
  // Around u: closed again, never periodic in u.
  BODY* band = xtorv::test::makeSplineBand();
  FACE* face = xtorv::test::firstFace(band);
  ASSERT_TRUE(inApiBlock([&] {
    spline& spl = static_cast<spline&>(face->geometry()->equation_for_update());
    bs3_surface opened = bs3_surface_copy(spl.sur(-1.0));
    bs3_surface_set_open_u(opened);
    spl.set_sur(opened, -1.0);
  }));
  ASSERT_EQ(bs3_surface_closed_u(surfaceOf(band)), 0);
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(band)).fixSurfaceForms(); }));
  EXPECT_EQ(bs3_surface_closed_u(surfaceOf(band)), 1);
  EXPECT_EQ(bs3_surface_periodic_u(surfaceOf(band)), 0);
  EXPECT_EQ(bs3_surface_closed_v(surfaceOf(band)), 0);
  EXPECT_TRUE(isSound(band));
  api_del_entity(band);

  // Around v: periodic.
  BODY* tube = bandAroundV();
  ASSERT_EQ(bs3_surface_closed_v(surfaceOf(tube)), 0);
  ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tag<Tv_BodyTag>(tube)).fixSurfaceForms(); }));
  EXPECT_EQ(bs3_surface_periodic_v(surfaceOf(tube)), 1);
  EXPECT_EQ(bs3_surface_closed_u(surfaceOf(tube)), 0);
  api_del_entity(tube);
}

}  // namespace
