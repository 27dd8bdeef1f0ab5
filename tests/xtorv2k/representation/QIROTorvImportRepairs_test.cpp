// The repairs of the curve importer's B-spline road, each on a small definition that needs it,
// and parameter curves on every surface kind checked through the surface.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geom/tv_edgecurvefix.h"
#include "qirobase/QIROValue.h"
#include "qirogeometry/Gk_Span.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvCurveImporter.h"
#include "representation/QIROTorvPCurveImporter.h"
#include "representation/QIROTorvSurfaceImporter.h"
#include "support/framework/SourceEvaluation.h"
#include "support/kernel/EntityOwner.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/check_status.h"
#include "veltorv/curve_check.h"
#include "veltorv/ellipse.h"
#include "veltorv/intcurve.h"
#include "veltorv/plane.h"
#include "veltorv/CURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/FACE.h"
#include "veltorv/surface.h"
#include "xtorv2k/representation/import_test_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceCurve;
using xtorv::test::SourceLinMap;
using xtorv::test::SourceNurbs;
using xtorv::test::SourcePCurve;
using xtorv::test::SourceSurface;
using xtorv::test::SourceSurfaceMap;
using xtorv::test::TopologyBuilder;

constexpr double kPi = 3.14159265358979323846;

class ImportRepairTest : public NoLeakDefaultOptionsTest, public xtorv::test::EntityOwner {
protected:
  void TearDown() override {
    // Owned entities go first, while the base class's teardown has yet to run; otherwise they
    // would still be alive when it does.
    deleteOwned();
    NoLeakDefaultOptionsTest::TearDown();
  }
  static void setOption(const char* name, const QIROValue& value) {
    // A fatal failure returns from this helper alone, so the test would carry on with the option
    // unset, though marked as failed.
    ASSERT_TRUE(Tv_OptionDoc::Set(name, value));
  }
  // A closed edge on one vertex at p, with the range stored when given.
  EDGE* closedEdge(const VELposition& p, const VELinterval* range = nullptr) {
    VERTEX* v = TopologyBuilder::vertex(p);
    // The edge gets no curve, because supplying one is the importer's task, and without a range
    // argument it has no stored range either. The same vertex at both ends is what makes it
    // closed.
    return own(TopologyBuilder::edge(v, v, nullptr, FORWARD, range));
  }
};

const curve& madeCurve(QIROTorvCurveImporter& importer) {
  EXPECT_NE(importer.GetCurve(), nullptr);
  // Callers read the curve while the importer is in scope and do not delete it, unlike the surface
  // and the parameter curve in the last test, which are freed there.
  return *importer.GetCurve();
}

bs3_curve splineOf(const curve& cu) {
  // The type is tested before the downcast; a curve that is not an intcurve has no spline to hand
  // out and gives null.
  return cu.type() == intcurve_type_number ? static_cast<const intcurve&>(cu).cur() : nullptr;
}

TEST_F(ImportRepairTest, AKinkIsSmoothedOnlyWhenTheImportAsksForIt) {
  // A quadratic with a double knot at 1: a kink at the pole (2, 0, 0).
  const SourceCurve kinked =
      nurbsCurve(2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0.05, 0}, {4, 0.1, 0}}, {0.0, 1.0, 2.0},
                 {3, 2, 3});
  for (bool ask : {false, true}) {
    SCOPED_TRACE(ask);
    // Options outlive a pass of the loop, so each pass starts from the defaults and then sets the
    // one under test.
    Tv_OptionDoc::Reset();
    if (ask) setOption("CheckAndFixG13dCrv", QIROValue(true));
    ImportSource source;
    source.model().addCurve(kinked);
    QIROTorvCurveImporter importer(source.geometry(), source.curve(0), Gk_Domain(0, 2, 1e-10),
                                   VELresfit, QIROMorph3D(), false, false);
    importer.CreateCurve();
    const curve& cu = madeCurve(importer);
    // The chords just before and just after the knot stand in for the one-sided tangents.
    const VELvector below = cu.eval_position(1.0) - cu.eval_position(1.0 - 1e-6);
    const VELvector above = cu.eval_position(1.0 + 1e-6) - cu.eval_position(1.0);
    // The length of the cross product over the product of the lengths is the sine of the turning
    // angle. The source turns from direction (1, 0, 0) to (1, 0.05, 0), a sine of about 0.05, well
    // above the 1e-2 expected without smoothing.
    const double turn = (below * above).len() / (below.len() * above.len());
    if (ask) {
      EXPECT_LT(turn, 1e-5);
    } else {
      EXPECT_GT(turn, 1e-2);
    }
  }
}

TEST_F(ImportRepairTest, ASelfIntersectingCurveIsCutOnlyWhenAsked) {
  // A cubic whose middle loops back across its first span.
  const SourceCurve looped = nurbsCurve(
      3, {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {1, 2, 0}, {1, -1, 0}, {5, -1, 0}}, {0.0, 1.0, 2.0, 3.0},
      {4, 1, 1, 4});
  for (bool ask : {false, true}) {
    SCOPED_TRACE(ask);
    Tv_OptionDoc::Reset();
    if (ask) setOption("FixCrvSelfIntxn", QIROValue(true));
    ImportSource source;
    source.model().addCurve(looped);
    QIROTorvCurveImporter importer(source.geometry(), source.curve(0), Gk_Domain(0, 3, 1e-10),
                                   VELresfit, QIROMorph3D(), false, false);
    importer.CreateCurve();
    const curve& cu = madeCurve(importer);
    // Restricts the check to self-intersection, so another complaint about the curve cannot decide
    // the result.
    check_status_list* wanted = check_status_list::add_error(nullptr, check_self_intersects);
    check_fix input;
    check_fix output;
    check_status_list* found = d3_cu_check(&cu, input, output, wanted);
    // The untouched curve has to report the intersection as well; otherwise its absence after the
    // repair would prove nothing.
    EXPECT_EQ(check_status_list::contains(found, check_self_intersects), !ask);
    // Both the list of findings and the list of wanted errors belong to the caller and are freed
    // here.
    check_status_list::delete_list(found);
    check_status_list::delete_list(wanted);
  }
}

TEST_F(ImportRepairTest, CoincidentControlPointsAreSpreadKeepingTheSourceParameter) {
  // The second and third poles are both (1, 1, 0), which is the coincidence the check below looks
  // for.
  SourceCurve doubled = nurbsCurve(3, {{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {3, 0, 0}, {4, 1, 0}},
                                   {0.0, 1.0, 2.0}, {4, 1, 4});
  // The factor 2 maps the source parameter [0, 1] onto the knots' [0, 2], so the importer is given
  // the domain 0 to 1 although the knots end at 2.
  doubled.parameterization = SourceLinMap{2.0, 0.0, false};
  for (bool ask : {false, true}) {
    SCOPED_TRACE(ask);
    Tv_OptionDoc::Reset();
    if (ask) setOption("FixCntrlPtCoincidence", QIROValue(true));
    ImportSource source;
    source.model().addCurve(doubled);
    QIROTorvCurveImporter importer(source.geometry(), source.curve(0), Gk_Domain(0, 1, 1e-10),
                                   VELresfit, QIROMorph3D(), false, false);
    importer.CreateCurve();
    const curve& cu = madeCurve(importer);
    check_status_list* wanted = check_status_list::add_error(nullptr, check_coincident_ctrlpts);
    check_fix input;
    check_fix output;
    // This check works on the spline's poles, hence splineOf; the curve is passed along with it.
    check_status_list* found = bs3_curve_check(splineOf(cu), &cu, input, output, wanted);
    EXPECT_EQ(check_status_list::contains(found, check_coincident_ctrlpts), !ask);
    check_status_list::delete_list(found);
    check_status_list::delete_list(wanted);
    // The curve still runs over the source's own parameter: s = t / 2.
    const VELinterval range = cu.param_range();
    EXPECT_NEAR(range.start_pt(), 0.0, 1e-9);
    EXPECT_NEAR(range.end_pt(), 1.0, 1e-9);
    Vec3 p{}, d{};
    ASSERT_TRUE(xtorv::test::evaluateCurve(doubled, 0.5, p, d));
    // Spreading the poles moves the curve a little, so the repaired one is allowed 1e-2. Without
    // the repair it must match the source to rounding error. The source parameter 0.5 is the knot
    // at 1.
    EXPECT_LT((cu.eval_position(0.5) - VELposition(p[0], p[1], p[2])).len(), ask ? 1e-2 : 1e-12);
  }
}

// A periodic cubic loop of radius r round the origin in z = 0 whose last pole misses the first by
// gap, over [0, 12].
SourceCurve nearlyClosedLoop(double r, double gap) {
  std::vector<Vec3> poles;
  constexpr int n = 9;
  for (int i = 0; i < n; ++i) {
    // Eight steps of 45 degrees: the ninth pole lands on the first again, up to rounding, before
    // the gap is added.
    const double a = 2 * kPi * i / (n - 1);
    poles.push_back({r * std::cos(a), r * std::sin(a), 0.0});
  }
  // Shifts the last pole in y. A clamped spline ends at its last pole, so the curve's ends are
  // exactly this far apart.
  poles.back()[1] += gap;
  std::vector<double> knots{0.0};
  std::vector<int> mults{4};
  // Five single inner knots at 2, 4, 6, 8 and 10. With four at each end this makes 13, which is
  // what nine poles of degree 3 need (9 + 3 + 1).
  for (int i = 1; i <= n - 4; ++i) {
    knots.push_back(12.0 * i / (n - 3));
    mults.push_back(1);
  }
  knots.push_back(12.0);
  mults.push_back(4);
  return nurbsCurve(3, poles, knots, mults, {}, 3);
}

TEST_F(ImportRepairTest, ANearlyClosedPeriodicCurveIsClosedWhenItsEdgeNeedsIt) {
  struct Case {
    const char* name;
    double radius;  // a loop of length about 2 pi r
    bool closed;
  };
  // The gap is the same in both cases and only the size changes: the lengths are about 12.6 and
  // 8.8, so the limit for closing this gap lies between them.
  const Case cases[] = {{"LongEnough", 2.0, true}, {"TooShort", 1.4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportSource source;
    source.model().addCurve(nearlyClosedLoop(c.radius, 5e-5));
    // The edge's range and the domain make up the definition's twelve.
    const VELinterval range(4.0, 12.0);
    // The vertex sits at the loop's first pole, where the clamped curve starts.
    EDGE* edge = closedEdge(VELposition(c.radius, 0, 0), &range);
    QIROTorvCurveImporter importer(source.geometry(), source.curve(0), edge, true,
                                   Gk_Domain(0, 4, 1e-10), QIROMorph3D(), true);
    importer.CreateCurve();
    const curve& cu = madeCurve(importer);
    // The curve is made in both cases; a refused repair leaves it open rather than failing the
    // import.
    EXPECT_EQ(bs3_curve_closed(splineOf(cu)) != 0, c.closed);
  }
}

// A clamped cubic loop over [0, 1] through (1, 0, 0), closed but not periodic: its derivative
// leaves the seam at length 1 and comes back at length endSpeed.
SourceCurve closedLoop(double endSpeed) {
  // At a clamped end the derivative is degree / knot span times the pole offset: 3 / 0.25 = 12, so
  // an offset of 1/12 gives 1.
  const double d = 1.0 / 12.0;  // a pole offset of d gives a derivative of length 1
  // The second pole lies above (1, 0, 0) and the last but one below it, so the curve leaves and
  // returns in the same +y direction. At the seam the two derivatives differ in length alone, by
  // the factor endSpeed.
  const std::vector<Vec3> poles = {{1, 0, 0},  {1, d, 0},  {0, 1, 0},           {-1, 0, 0},
                                   {0, -1, 0}, {1, -d * endSpeed, 0}, {1, 0, 0}};
  return nurbsCurve(3, poles, {0.0, 0.25, 0.5, 0.75, 1.0}, {4, 1, 1, 1, 4});
}

TEST_F(ImportRepairTest, AClosedCurveIsMadePeriodicWhereItsDomainReachesPastItsSeam) {
  struct Case {
    const char* name;
    double reach;
    double endSpeed;
    bool periodic;
  };
  // The first case meets both conditions and each of the others breaks one of them. The accepted
  // difference of end speeds therefore ends between 1.15 and 1.25, and the reach needed past the
  // seam lies between 0.005 and 0.02.
  const Case cases[] = {
      {"ReachingPast", 0.02, 1.15, true},
      {"EndSpeedsTooFarApart", 0.02, 1.25, false},
      {"NotReachingFarEnough", 0.005, 1.15, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tv_OptionDoc::Reset();
    setOption("MakeBs3CrvPeriodic", QIROValue(true));
    ImportSource source;
    source.model().addCurve(closedLoop(c.endSpeed));
    EDGE* edge = closedEdge(VELposition(1, 0, 0));
    // The domain ends past the curve's own end at 1, for example at 1.02, which is what calls for
    // a periodic curve.
    QIROTorvCurveImporter importer(source.geometry(), source.curve(0), edge, true,
                                   Gk_Domain(0, 1.0 + c.reach, 1e-10), QIROMorph3D(), true);
    importer.CreateCurve();
    const curve& cu = madeCurve(importer);
    bs3_curve bs = splineOf(cu);
    // The loop is closed from the outset and must stay so whether or not it becomes periodic.
    EXPECT_NE(bs3_curve_closed(bs), 0);
    EXPECT_EQ(bs3_curve_periodic(bs) != 0, c.periodic);
    // The loop keeps its shape away from the seam.
    Vec3 p{}, d{};
    // Parameter 0.5 lies opposite the seam, which is at 0 and 1, so changes made near the seam
    // should hardly be felt there.
    ASSERT_TRUE(xtorv::test::evaluateCurve(closedLoop(c.endSpeed), 0.5, p, d));
    VELposition foot;
    // Compares with the nearest point instead of the point at the same parameter, so a shift of
    // parameter along the curve does not count as a change of shape.
    cu.closest_point(VELposition(p[0], p[1], p[2]), foot);
    EXPECT_LT((foot - VELposition(p[0], p[1], p[2])).len(), 1e-2);
  }
}

TEST_F(ImportRepairTest, ARangeCollapsedOntoTheDomainsStartIsDerivedAgain) {
  ImportSource source;
  source.model().addCurve(closedLoop(1.0));
  // A closed edge on a planar face; its range then collapses onto the domain's start, while the
  // domain spans the whole curve.
  const VELinterval turn(0.0, 2 * kPi);
  // The edge starts out with a unit circle and a full turn as its range, so a proper planar face
  // can be built on it before the range is spoiled.
  VERTEX* v = TopologyBuilder::vertex(VELposition(1, 0, 0));
  EDGE* edge = TopologyBuilder::edge(
      v, v, make_curve(ellipse(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0))),
      FORWARD, &turn);
  own(TopologyBuilder::face(make_surface(plane(VELposition(0, 0, 0), VELunit_vector(0, 0, 1))),
                            FORWARD, {{xtorv::test::EdgeUse(edge)}}));
  const VELinterval collapsed(0.0, 0.0);
  // Collapsing comes after the face is built. The length is now zero and both ends equal the start
  // of the importer's domain [0, 1].
  edge->set_param_range(&collapsed);
  Tv_OptionDoc::Reset();
  setOption("CreateExactCurve", QIROValue(true));
  QIROTorvCurveImporter importer(source.geometry(), source.curve(0), edge, true,
                                 Gk_Domain(0, 1, 1e-10), QIROMorph3D(), true);
  importer.CreateCurve();
  ASSERT_NE(edge->geometry(), nullptr);
  // With the collapsed range dropped, the edge takes its range from its curve.
  EXPECT_FALSE(edge->has_stored_range());
  // The length 1 is that of the imported spline. The old circle would give 2 pi and the collapsed
  // range 0, so this shows that both have been replaced.
  EXPECT_NEAR(edge->param_range().length(), 1.0, 1e-9);
}

struct SurfaceKind {
  const char* name;
  SourceSurface surface;
  double u0, u1, v0, v1;  // a patch of the face's (u, v)
};

SourceSurface kindOf(int type, const std::function<void(SourceSurface&)>& fill) {
  SourceSurface s;
  s.type = type;
  // The member that fill sets has to match the type code, as in the table below, where 6 goes with
  // nurbs.
  fill(s);
  return s;
}

std::vector<SurfaceKind> surfaceKinds() {
  using namespace xtorv::test;
  SourceNurbsSurface bump;
  bump.uDegree = 2;
  bump.vDegree = 2;
  bump.nu = 3;
  bump.nv = 3;
  // The poles form a 3 by 3 grid with u in the outer loop and v in the inner one. Only the middle
  // pole is raised, to z = 1, which lifts the surface to 0.25 at its centre (0.5 * 0.5 * 1).
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      bump.controlPoints.insert(bump.controlPoints.end(), {double(i), double(j), i == 1 && j == 1 ? 1.0 : 0.0});
    }
  }
  bump.uKnots = {0.0, 1.0};
  bump.uMultiplicities = {3, 3};
  bump.vKnots = {0.0, 1.0};
  bump.vMultiplicities = {3, 3};
  // The patches keep clear of awkward places: the sphere's v stays within -1 to 1, short of its
  // poles, and the spline's patch stays inside its knot range of 0 to 1.
  return {
      {"Plane", kindOf(1, [](SourceSurface& s) { s.plane = SourcePlane{{0, 0, 1}, {0, 2, 0}, {0, 0, 1}}; }), -1, 2, -1, 1},
      {"Cylinder", kindOf(2, [](SourceSurface& s) { s.cylinder = SourceCylinder{2.0, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}}; }),
       0.2, 2.5, -1, 1},
      {"Cone", kindOf(3, [](SourceSurface& s) { s.cone = SourceCone{1.0, kPi / 6, -0.5, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}}; }),
       0.2, 2.5, -0.5, 1},
      {"Sphere", kindOf(4, [](SourceSurface& s) { s.sphere = SourceSphere{3.0, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}}; }),
       0.2, 2.5, -1, 1},
      {"Torus", kindOf(5, [](SourceSurface& s) { s.torus = SourceTorus{4.0, 1.0, 1, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}}; }),
       0.2, 2.5, -2, 2},
      {"Spline", kindOf(6, [&](SourceSurface& s) { s.nurbs = bump; }), 0.1, 0.9, 0.1, 0.9},
  };
}

TEST_F(ImportRepairTest, ParameterCurvesOnEveryKindRunAlongTheSourceCurveThroughTheSurface) {
  for (const SurfaceKind& k : surfaceKinds()) {
    // The first map leaves the parameters as they are. The second exchanges u and v, and also
    // shifts one by 0.1 and halves the other, so a mix-up of order, offset or factor shows.
    for (const SourceSurfaceMap& map : {SourceSurfaceMap{{1, 1, 0, 1, 1, 0}, true},
                                        SourceSurfaceMap{{0, 1, 0.1, 0, 0.5, 0.0}, true}}) {
      SCOPED_TRACE(std::string(k.name) + (map.d[0] == 0.0 ? " crossed" : ""));
      ImportSource source;
      SourceSurface given = k.surface;
      // Set on a copy that serves both the import and the evaluation below, so the two sides see
      // the same map.
      given.parameterization = map;
      source.model().addSurface(given);
      // The face's (u, v) box that maps onto the kind's patch.
      const bool crossed = map.d[0] == 0.0;
      // Inverts the map for each surface parameter. For the crossed cylinder, u from 0.2 to 2.5
      // gives (0.2 - 0.1) / 1 = 0.1 to 2.4, and v from -1 to 1 gives -1 / 0.5 = -2 to 2.
      const double a0 = (k.u0 - map.d[2]) / map.d[1], a1 = (k.u1 - map.d[2]) / map.d[1];
      const double b0 = (k.v0 - map.d[5]) / map.d[4], b1 = (k.v1 - map.d[5]) / map.d[4];
      // When crossed, the surface's u comes from the face's v, so the boxes change places: the
      // cylinder's face box is u from -2 to 2 and v from 0.1 to 2.4.
      const double u0 = crossed ? b0 : a0, u1 = crossed ? b1 : a1;
      const double v0 = crossed ? a0 : b0, v1 = crossed ? a1 : b1;
      // A diagonal of the face's box, as a quadratic over [0, 2] with a bend.
      SourcePCurve diagonal;
      // The middle pole is at half of u but three quarters of v, which bends the curve: at s = 1
      // it has covered 0.625 of the v range instead of half.
      diagonal.nurbs = SourceNurbs{2,
                                   {u0, v0, 0.5 * (u0 + u1), 0.25 * v0 + 0.75 * v1, u1, v1},
                                   {0.0, 2.0},
                                   {3, 3},
                                   {},
                                   1};
      source.model().addPCurve(diagonal);
      QIROTorvSurfaceImporter surfaces(source.geometry(), source.surface(0), true, nullptr,
                                       QIROMorph3D(), VELresfit, 0);
      // Must run before the parameter curve importer is built, which takes the UV map and the
      // approximation info that belong to this surface.
      surfaces.CreateSurface();
      std::unique_ptr<surface> made(surfaces.GetSurface());
      ASSERT_NE(made, nullptr);
      QIROTorvPCurveImporter pcurves(source.geometry(), source.pcurve(0), surfaces.GetUVMap(),
                                     Gk_Domain(0, 2, 1e-10), surfaces.GetApproxInfo());
      ASSERT_EQ(pcurves.CreatePCurve(), 0u);
      bs2_curve pc = pcurves.GetResult();
      ASSERT_NE(pc, nullptr);
      for (double s : {0.0, 0.35, 1.0, 1.7, 2.0}) {
        double u = 0.0, v = 0.0;
        ASSERT_TRUE(xtorv::test::evaluatePCurve(diagonal, s, u, v));
        Vec3 p{}, n{};
        ASSERT_TRUE(xtorv::test::evaluateSurface(given, u, v, p, n));
        // The same s is used on both sides, so the imported curve has to keep the source's
        // parameter as well as its shape.
        const VELposition on = made->eval_position(bs2_curve_position(s, pc));
        EXPECT_LT((on - VELposition(p[0], p[1], p[2])).len(), VELresfit) << s;
      }
      // The parameter curve is a bare kernel object that the test has to free, while the
      // unique_ptr takes care of the surface.
      bs2_curve_delete(pc);
    }
  }
}

}  // namespace
}  // namespace xtorv2k::test
