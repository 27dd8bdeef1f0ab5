// Parameter curves projected from edge curves: made again on every fixture body, judged by the
// body checker and by OCCT's validity check and integrals (which read the parameter curves), and
// single projections against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/APOINT.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_body_sense.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/curve.h"
#include "veltorv/ellipse.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/straight.h"

namespace {

using namespace xtorv::test;

constexpr double kPi = 3.14159265358979323846;

struct BodyCase {
  const char* name;
  BODY* (*make)();
};

BODY* coneWithApexLoop() { return makeCone(true); }
BODY* coneWithoutApexLoop() { return makeCone(false); }

const BodyCase kBodies[] = {
    {"UnitBlock", makeUnitBlock},          {"ReversedBlock", makeReversedBlock},
    {"SheetWithHole", makeSheetWithHole},  {"FullCylinder", makeFullCylinder},
    {"CylinderBand", makeCylinderBand},    {"ConeWithApexLoop", coneWithApexLoop},
    {"Cone", coneWithoutApexLoop},         {"SplineBand", makeSplineBand},
};

int pcurveCount(BODY* body) {
  ENTITY_LIST coedges;
  api_get_coedges(body, coedges);
  int n = 0;
  for (int i = 0; i < coedges.count(); ++i) n += static_cast<COEDGE*>(coedges[i])->geometry() != nullptr ? 1 : 0;
  return n;
}

// The worst distance, over every coedge with a curve, between the image of its parameter curve
// and its edge's point at the same coedge parameter.
double worstImageGap(BODY* body) {
  ENTITY_LIST coedges;
  api_get_coedges(body, coedges);
  double worst = 0.0;
  for (int i = 0; i < coedges.count(); ++i) {
    const COEDGE* c = static_cast<COEDGE*>(coedges[i]);
    const EDGE* e = c->edge();
    if (e->geometry() == nullptr || c->geometry() == nullptr) continue;
    const surface& sf = c->loop()->face()->geometry()->equation();
    const VELinterval r = c->param_range();
    for (int k = 0; k <= 40; ++k) {
      const double t = r.interpolate(k / 40.0);
      const VELposition edgePoint = e->geometry()->equation().eval_position(e->curve_param(c->sense() == FORWARD ? t : -t));
      worst = std::fmax(worst, (sf.eval_position(c->geometry()->equation().eval_position(t)) - edgePoint).len());
    }
  }
  return worst;
}

TEST(sg_add_pcurves_to_entity, RemadeParameterCurvesKeepEveryFixtureSoundForBothCheckers) {
  for (const BodyCase& c : kBodies) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    const OcctBody before(body);
    ASSERT_TRUE(before.valid());
    const int pcurves = pcurveCount(body);
    ASSERT_TRUE(sg_rm_pcurves_from_entity(body).ok());
    EXPECT_EQ(pcurveCount(body), 0);
    ASSERT_TRUE(sg_add_pcurves_to_entity(body, true).ok());
    // The apex loop's coedge, on an edge without curve, gets the straight line along the apex.
    EXPECT_EQ(pcurveCount(body), pcurves);
    CheckOptions options;
    options.requirePcurves = false;
    const std::vector<Fault> faults = checkBody(body, options);
    EXPECT_TRUE(faults.empty()) << describe(faults);
    EXPECT_LE(worstImageGap(body), VELresabs);
    const OcctBody after(body);
    std::string report;
    EXPECT_TRUE(after.valid(&report)) << report << after.error();
    EXPECT_NEAR(after.area(), before.area(), 1e-6 * before.area());
    if (before.solidCount() > 0) {
      EXPECT_NEAR(after.volume(), before.volume(), 1e-6 * std::fabs(before.volume()));
    }
    api_del_entity(body);
  }
}

TEST(sg_add_pcurve_to_coedge, KeepsAnExistingParameterCurveUnlessAskedToReplaceIt) {
  BODY* body = makeUnitBlock();
  COEDGE* coedge = body->lump()->shell()->face()->loop()->start();
  PCURVE* old = coedge->geometry();
  ASSERT_TRUE(sg_add_pcurve_to_coedge(coedge, 0, 0, 0, false).ok());
  EXPECT_EQ(coedge->geometry(), old);
  ASSERT_TRUE(sg_add_pcurve(coedge).ok());
  EXPECT_NE(coedge->geometry(), old);
  EXPECT_LE(worstImageGap(body), VELresabs);
  api_del_entity(body);
}

TEST(sg_add_pcurve_to_coedge, BadInputFailsWithItsCauseAndChangesNothing) {
  BODY* body = makeUnitBlock();
  COEDGE* coedge = body->lump()->shell()->face()->loop()->start();
  BODY* acorn = makeAcorn();
  ENTITY_LIST acornCoedges;
  api_get_coedges(acorn, acornCoedges);
  COEDGE* curveless = static_cast<COEDGE*>(acornCoedges[0]);
  const std::string text = modelText(body);
  struct Case {
    const char* name;
    ENTITY* entity;
    veltorv::ApiError error;
  };
  const Case cases[] = {{"Null", nullptr, veltorv::ApiError::NullInput},
                        {"NoFaceNoCurve", curveless, veltorv::ApiError::BadArgument}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const outcome r = sg_add_pcurve_to_coedge(static_cast<COEDGE*>(c.entity));
    EXPECT_EQ(r.error_number(), veltorv::error_number(c.error));
  }
  EXPECT_EQ(sg_add_pcurves_to_entity(coedge->edge()).error_number(), veltorv::error_number(veltorv::ApiError::WrongType));
  EXPECT_EQ(sg_rm_pcurves_from_entity(nullptr).error_number(), veltorv::error_number(veltorv::ApiError::NullInput));
  // Work done inside a block that then fails is undone.
  for (bool remove : {true, false}) {
    API_BEGIN
      check_outcome(remove ? sg_rm_pcurves_from_entity(body) : sg_add_pcurves_to_entity(body, true));
      sys_error(veltorv::error_number(veltorv::ApiError::Failed));
    API_END
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(modelText(body), text);
  }
  api_del_entity(acorn);
  api_del_entity(body);
}

// The coedge of the cone's apex loop (its edge has no curve), made anew: a straight line along
// the apex over the whole turn, in the direction that keeps the face on its left (the one the
// fixture gives it, and after the body is turned inside out the reverse), also when the edge has
// no range of its own.
TEST(sg_add_pcurve_to_coedge, ApexCoedgeGetsTheParameterLineAlongTheApex) {
  struct Case {
    const char* name;
    bool clearRange;
    bool reversed;
  };
  const Case cases[] = {
      {"AsMade", false, false},
      {"EdgeWithoutRange", true, false},
      {"Reversed", false, true},
      {"ReversedEdgeWithoutRange", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = makeCone(true);
    if (c.reversed) {
      ASSERT_TRUE(api_reverse_body(body).ok());
    }
    ENTITY_LIST coedges;
    api_get_coedges(body, coedges);
    COEDGE* apex = nullptr;
    for (int i = 0; i < coedges.count(); ++i) {
      auto* coedge = static_cast<COEDGE*>(coedges[i]);
      if (coedge->edge()->geometry() == nullptr) apex = coedge;
    }
    ASSERT_NE(apex, nullptr);
    const OcctBody before(body);
    ASSERT_TRUE(before.valid());
    ASSERT_NE(apex->geometry(), nullptr);
    const VELinterval given = apex->param_range();
    const VELpar_pos givenStart = apex->geometry()->equation().eval_position(given.start_pt());
    const VELpar_pos givenEnd = apex->geometry()->equation().eval_position(given.end_pt());
    apex->set_geometry(nullptr);
    if (c.clearRange) apex->edge()->set_param_range(nullptr);
    ASSERT_TRUE(sg_add_pcurve_to_coedge(apex, 0, 0, 0, false).ok());
    ASSERT_NE(apex->geometry(), nullptr);
    const VELinterval range = apex->param_range();
    ASSERT_TRUE(range.finite());
    EXPECT_NEAR(range.length(), 2.0 * kPi, 1e-12);
    const VELpar_pos start = apex->geometry()->equation().eval_position(range.start_pt());
    const VELpar_pos end = apex->geometry()->equation().eval_position(range.end_pt());
    EXPECT_NEAR(start.u, givenStart.u, 1e-9);
    EXPECT_NEAR(start.v, givenStart.v, 1e-9);
    EXPECT_NEAR(end.u, givenEnd.u, 1e-9);
    EXPECT_NEAR(end.v, givenEnd.v, 1e-9);
    const surface& sf = apex->loop()->face()->geometry()->equation();
    const VELposition tip = apex->edge()->start()->geometry()->coords();
    for (double f : {0.0, 0.3, 1.0}) {
      EXPECT_LE((sf.eval_position(apex->geometry()->equation().eval_position(range.interpolate(f))) - tip).len(),
                VELresabs);
    }
    const OcctBody after(body);
    std::string report;
    EXPECT_TRUE(after.valid(&report)) << report << after.error();
    EXPECT_NEAR(after.area(), before.area(), 1e-6 * before.area());
    EXPECT_NEAR(after.volume(), before.volume(), 1e-6 * std::fabs(before.volume()));
    api_del_entity(body);
  }
}

// The largest distance between the curve and the parameter curve's image at its parameters.
double imageGap(const curve& cu, bs2_curve b, const surface& sf, double t0, double t1) {
  double worst = 0.0;
  for (int k = 0; k <= 200; ++k) {
    const double t = t0 + (t1 - t0) * k / 200.0;
    worst = std::fmax(worst, (sf.eval_position(bs2_curve_position(t, b)) - cu.eval_position(t)).len());
  }
  return worst;
}

// A bicubic Bezier patch over [0, 1]^2 with a bump in the middle.
spline bumpPatch() {
  std::vector<VELposition> net;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) net.emplace_back(i / 3.0, j / 3.0, (i % 3 != 0 && j % 3 != 0) ? 0.5 : 0.0);
  }
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  return spline(bs3_surface_from_ctrlpts(3, 0, 0, 0, 4, 3, 0, 0, 0, 4, net.data(), nullptr, 0.0, 8, knots, 8, knots, 0.0));
}

TEST(bs2_curve_for_curve_on_surf, ProjectionsFollowTheCurveOnEveryKindOfSurface) {
  const cone cylinder(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0);
  const sphere ball(VELposition(), 2.0);
  const spline patch = bumpPatch();
  // A helix round the cylinder, crossing its seam twice.
  std::vector<VELposition> helixPts;
  for (int k = 0; k <= 40; ++k) {
    const double a = -kPi + 4.0 * kPi * k / 40.0;
    helixPts.emplace_back(std::cos(a), std::sin(a), 0.1 * a);
  }
  bs3_curve helixFit = bs3_curve_interp(static_cast<int>(helixPts.size()), helixPts.data(), VELvector(), VELvector(), 0.0);
  ASSERT_NE(helixFit, nullptr);
  const intcurve helix(helixFit, 0.0);
  // From the north pole (t = 0) over x > 0 to the south pole (t = pi).
  const ellipse meridian(VELposition(), VELunit_vector(0, 1, 0), VELvector(0, 0, 2));
  const straight diagonal(VELposition(0, 0, 0), VELunit_vector(1, 1, 0));
  const ellipse rim(VELposition(0, 0, 0.5), VELunit_vector(0, 0, 1), VELvector(1, 0, 0));
  struct Case {
    const char* name;
    const curve* cu;
    double t0, t1;
    const surface* sf;
    double tol;
  };
  const VELinterval helixRange = helix.param_range();
  const Case cases[] = {
      {"LineOnPlane", &diagonal, 0.0, 2.0, nullptr, VELresabs},
      {"CircleOnCylinder", &rim, -kPi, kPi, &cylinder, VELresabs},
      {"HelixOverTheSeam", &helix, helixRange.start_pt(), helixRange.end_pt(), &cylinder, VELresfit},
      {"MeridianPoleToPole", &meridian, 0.0, kPi, &ball, VELresabs},
      {"LineOverABump", &diagonal, 0.1, 1.3, &patch, VELresfit},
  };
  const plane flat;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const surface& sf = c.sf != nullptr ? *c.sf : static_cast<const surface&>(flat);
    double achieved = -1.0;
    bs2_curve b = bs2_curve_for_curve_on_surf(*c.cu, c.t0, c.t1, sf, c.tol, &achieved);
    ASSERT_NE(b, nullptr);
    if (std::string(c.name) != "LineOverABump") {
      // The curve lies on the surface: the image must follow it.
      EXPECT_LE(imageGap(*c.cu, b, sf, c.t0, c.t1), 2.0 * c.tol);
      EXPECT_LE(achieved, c.tol);
    } else {
      // Off the surface the image lies no farther from the curve, at the same parameter, than
      // the foot straight below (down onto the bump) and the tolerance.
      for (int k = 0; k <= 20; ++k) {
        const double t = c.t0 + (c.t1 - c.t0) * k / 20.0;
        VELposition foot;
        const VELposition p = c.cu->eval_position(t);
        sf.point_perp(p, foot, nullptr, nullptr, nullptr);
        EXPECT_LE((sf.eval_position(bs2_curve_position(t, b)) - p).len(), (foot - p).len() + c.tol);
      }
    }
    const VELinterval r = bs2_curve_range(b);
    EXPECT_DOUBLE_EQ(r.start_pt(), c.t0);
    EXPECT_DOUBLE_EQ(r.end_pt(), c.t1);
    bs2_curve_delete(b);
  }
  double achieved = 0.0;
  bs2_curve exact = bs2_curve_for_curve_on_surf(diagonal, 0.0, 2.0, flat, VELresabs, &achieved);
  EXPECT_EQ(bs2_curve_degree(exact), 1);  // a straight line of parameter space comes out exact
  bs2_curve_delete(exact);
}

// A cubic through the points of f at n + 1 even parameters of [t0, t1]: a curve at f's pace.
intcurve curveThrough(const std::function<VELposition(double)>& f, double t0, double t1, int n) {
  std::vector<VELposition> points;
  std::vector<double> params;
  for (int k = 0; k <= n; ++k) {
    params.push_back(t0 + (t1 - t0) * k / n);
    points.push_back(f(params.back()));
  }
  return intcurve(bs3_curve_interp_knots(n + 1, points.data(), params.data(), VELvector(), VELvector()), 0.0);
}

// A bicubic Bezier trough over [0, 1]^2: z = 4 (x - 1/2)^2 across x, straight along y.
spline troughPatch() {
  const double z[4] = {1.0, -1.0 / 3.0, -1.0 / 3.0, 1.0};
  std::vector<VELposition> net;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) net.emplace_back(i / 3.0, j / 3.0, z[i]);
  }
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  return spline(bs3_surface_from_ctrlpts(3, 0, 0, 0, 4, 3, 0, 0, 0, 4, net.data(), nullptr, 0.0, 8, knots, 8, knots, 0.0));
}

// The distance of p from the surface (its global foot).
double surfaceGap(const surface& sf, const VELposition& p) {
  VELposition foot;
  sf.point_perp(p, foot, nullptr, nullptr, nullptr);
  return (foot - p).len();
}

// A parameter curve is the curve's projection at the curve's own pace: at every parameter, also
// between the samples it was made from, the image lies within the tolerance of the curve's own
// distance from the surface. Curves on the surface at an uneven pace, and a curve 1e-4 off the
// surface that wavers across its bounding edge (its feet there slide along the edge, with a
// kink each time it crosses: the case of edges that lie a little off their spline faces).
TEST(bs2_curve_for_curve_on_surf, KeepsTheCurvesPaceOnASplineSurface) {
  const spline bump = bumpPatch();
  const auto path = [](double w) { return VELpar_pos(0.1 + 0.8 * w, 0.2 + 0.6 * w + 0.1 * std::sin(3.0 * w)); };
  const auto onBump = [&](double s) { return bump.eval_position(path(s * s)); };
  const auto alongEdge = [&](double s) {
    VELposition p = bump.eval_position(VELpar_pos(0.0, 0.1 + 0.8 * s));
    VELposition q;
    VELvector d[2];
    bump.eval(VELpar_pos(0.0, 0.1 + 0.8 * s), q, d);
    // Across the edge u = 0 and back, 3e-4 either way, lifted 1e-4 off the surface.
    return p + d[0] * (3e-4 * std::sin(9.0 * s) / d[0].len()) + VELvector(0.0, 0.0, 1e-4);
  };
  struct Case {
    const char* name;
    intcurve cu;
    double tol;
    // Where the feet are known: the parameters the image must pass, at the curve's pace.
    std::function<VELpar_pos(double)> feet;
  };
  const Case cases[] = {
      {"OnTheSurfaceAtAnUnevenPace", curveThrough(onBump, 0.0, 1.0, 400), 0.25 * VELresabs,
       [&](double s) { return path(s * s); }},
      {"OnTheSurfaceFittedLoosely", curveThrough(onBump, 0.0, 1.0, 400), VELresfit, nullptr},
      {"OffTheSurfaceAcrossItsEdge", curveThrough(alongEdge, 0.0, 1.0, 400), 0.25 * VELresabs, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double achieved = -1.0;
    bs2_curve b = bs2_curve_for_curve_on_surf(c.cu, 0.0, 1.0, bump, c.tol, &achieved);
    ASSERT_NE(b, nullptr);
    double worst = 0.0;
    for (int k = 0; k <= 997; ++k) {
      const double t = k / 997.0;
      const VELposition p = c.cu.eval_position(t);
      const double e = (bump.eval_position(bs2_curve_position(t, b)) - p).len();
      EXPECT_LE(e, surfaceGap(bump, p) + c.tol) << "t " << t;
      worst = std::fmax(worst, e);
      if (c.feet) {
        const VELpar_pos uv = bs2_curve_position(t, b);
        EXPECT_NEAR(uv.u, c.feet(t).u, 1e-5) << "t " << t;
        EXPECT_NEAR(uv.v, c.feet(t).v, 1e-5) << "t " << t;
      }
    }
    // What the projection reports is what it achieved (measured at its own check points, so
    // within the tolerance of what denser sampling finds).
    EXPECT_NEAR(achieved, worst, c.tol + 1e-2 * worst);
    bs2_curve_delete(b);
  }
}

// A line above the trough whose nearest points jump from one wall to the other on the way: no
// parameter curve follows it, and none is handed out as if it did.
TEST(bs2_curve_for_curve_on_surf, ACurveWhoseFeetJumpIsReportedNotFitted) {
  const spline trough = troughPatch();
  const straight line(VELposition(0.2, 0.2, 0.3), VELunit_vector(0.6, 0.6, 0.0));
  const double length = 0.6 * std::sqrt(2.0);
  double achieved = 0.0;
  bs2_curve b = bs2_curve_for_curve_on_surf(line, 0.0, length, trough, VELresabs, &achieved);
  ASSERT_NE(b, nullptr);
  double worstGap = 0.0;
  for (int k = 0; k <= 100; ++k) worstGap = std::fmax(worstGap, surfaceGap(trough, line.eval_position(length * k / 100.0)));
  // The image strays from the line far more than the line lies from the trough plus the
  // tolerance, and the answer says so.
  EXPECT_GT(achieved, worstGap + 100.0 * VELresabs);
  bs2_curve_delete(b);

  // Given as an edge of a face on the trough, the coedge is refused and keeps what it had.
  SPLINE* surface = new SPLINE(bs3_surface_copy(trough.sur(-1.0)), 0.0);
  const spline& eq = surface->def();
  VERTEX* corners[4];
  const VELpar_pos at[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) corners[i] = TopologyBuilder::vertex(eq.eval_position(at[i]));
  const VELinterval unit(0.0, 1.0);
  std::unique_ptr<curve> sides[4] = {std::unique_ptr<curve>(eq.u_param_line(0.0)), std::unique_ptr<curve>(eq.v_param_line(1.0)),
                                     std::unique_ptr<curve>(eq.u_param_line(1.0)), std::unique_ptr<curve>(eq.v_param_line(0.0))};
  EDGE* edges[4];
  for (int i = 0; i < 4; ++i) {
    const bool forward = i < 2;
    edges[i] = TopologyBuilder::edge(forward ? corners[i] : corners[(i + 1) % 4], forward ? corners[i + 1] : corners[i],
                                     make_curve(*sides[i]), FORWARD, &unit);
  }
  FACE* face = TopologyBuilder::face(surface, FORWARD,
                                     {{{edges[0], FORWARD}, {edges[1], FORWARD}, {edges[2], REVERSED}, {edges[3], REVERSED}}});
  BODY* body = TopologyBuilder::body({face}, true);
  COEDGE* coedge = face->loop()->start();
  ASSERT_NE(coedge->geometry(), nullptr);
  const VELinterval along(0.0, length);
  coedge->edge()->set_geometry(make_curve(line));
  coedge->edge()->set_param_range(&along);
  const std::string text = modelText(body);
  const outcome r = sg_add_pcurve_to_coedge(coedge, 0, 0, 0, true);
  EXPECT_EQ(r.error_number(), veltorv::error_number(veltorv::ApiError::Failed));
  EXPECT_EQ(modelText(body), text);
  api_del_entity(body);
}

TEST(bs2_curve_for_curve_on_surf, NoRangeOrNoToleranceGivesNothing) {
  const straight line;
  const plane flat;
  EXPECT_EQ(bs2_curve_for_curve_on_surf(line, 1.0, 1.0, flat), nullptr);
  EXPECT_EQ(bs2_curve_for_curve_on_surf(line, 0.0, INFINITY, flat), nullptr);
  EXPECT_EQ(bs2_curve_for_curve_on_surf(line, 0.0, 1.0, flat, NAN), nullptr);
  EXPECT_EQ(bs2_curve_for_curve_on_surf(static_cast<bs3_curve>(nullptr), 0.0, 1.0, static_cast<bs3_surface>(nullptr)),
            nullptr);
}

}  // namespace
