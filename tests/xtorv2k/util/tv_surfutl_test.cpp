/*
 * Exercises the surface, edge and curve helpers of Tv_SurfApproxUtil on small geometry built in
 * memory. Comparisons run from case tables that state the expected answer, cones are checked by
 * projecting points onto them, and spline fits are measured against a procedural hemisphere at
 * shared parameters. Tests that need edges and faces register them with own(), and the fixture
 * deletes them before its base tears down. The other surfaces and curves are freed by the test
 * that made them.
 */
#include "util/tv_surfutl.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "xtorv2k/geom/geom_test_kit.h"
#include "support/kernel/EntityOwner.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/EDGE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/exact_spl_sur.h"
#include "veltorv/ellipse.h"
#include "veltorv/plane.h"
#include "veltorv/rot_spl_sur.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/straight.h"
#include "veltorv/torus.h"

namespace {

using xtorv::test::TopologyBuilder;

constexpr double kPi = 3.14159265358979323846;

// A degree 1 patch over the unit square whose pole at u = 1, v = 0 is raised by lift, which twists
// it. The height in the middle is lift / 4, so 0.5 gives 0.125. Poles are listed with v fastest,
// and each direction has 2 + 1 + 1 = 4 knots. Equal lifts give separate but equal nets.
bs3_surface bilinearPatch(double lift) {
  const VELposition pts[4] = {VELposition(0, 0, 0), VELposition(0, 1, 0), VELposition(1, 0, lift),
                              VELposition(1, 1, 0)};
  const double knots[4] = {0, 0, 1, 1};
  return bs3_surface_from_ctrlpts(1, 0, 0, 0, 2, 1, 0, 0, 0, 2, pts, nullptr, VELresabs, 4, knots,
                                  4, knots, VELresnor);
}

// The cone made of base circle radius r at height h along z, half angle 30 degrees, widening up.
cone coneAt(double h, double r) {
  // Sine over cosine is the radius gained per unit of height, here 0.5 / 0.866 = 0.577.
  const double s = 0.5;
  const double c = std::sqrt(3.0) / 2.0;
  return cone(VELposition(0, 0, h), VELunit_vector(0, 0, 1), VELvector(r, 0, 0), 1.0, s, c);
}

// The surfaces are held as factories so that each pass gets fresh objects it can own and delete.
// The expected answer applies to both argument orders.
struct SameCase {
  const char* name;
  std::function<surface*()> a;
  std::function<surface*()> b;
  bool same;
};

TEST(Tv_SurfApproxUtil, IsSameSurfaceComparesEachKindByItsDefiningData) {
  // Moving the base circle up by 3 along the same cone takes its radius from 1 to 1 + 3 * 0.577 =
  // 2.732. The matching case uses that radius, and its counterpart keeps radius 1 at height 3,
  // which is another cone.
  const double tan30 = 1.0 / std::sqrt(3.0);
  // Roots may slide within a plane or along a cylinder axis without changing the surface. Opposite
  // normals make two planes differ, yet a torus with its axis reversed still counts as the same.
  // The parallel planes 0.001 apart must be told apart, which bounds how loose the comparison may
  // be.
  const std::vector<SameCase> cases = {
      {"PlanesWithRootsApartInThePlane",
       [] { return new plane(VELposition(0, 0, 1), VELunit_vector(0, 0, 1)); },
       [] { return new plane(VELposition(5, -3, 1), VELunit_vector(0, 0, 1)); }, true},
      {"PlanesWithOppositeNormals",
       [] { return new plane(VELposition(0, 0, 1), VELunit_vector(0, 0, 1)); },
       [] { return new plane(VELposition(0, 0, 1), VELunit_vector(0, 0, -1)); }, false},
      {"ParallelPlanesApart",
       [] { return new plane(VELposition(0, 0, 1), VELunit_vector(0, 0, 1)); },
       [] { return new plane(VELposition(0, 0, 1.001), VELunit_vector(0, 0, 1)); }, false},
      {"CoaxialCylindersOffsetAlongTheAxis",
       [] { return new cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 1.0, 0.0, 1.0); },
       [] { return new cone(VELposition(0, 0, 7), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 1.0, 0.0, 1.0); }, true},
      {"CylindersOfOtherRadius",
       [] { return new cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 1.0, 0.0, 1.0); },
       [] { return new cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(2.01, 0, 0), 1.0, 0.0, 1.0); }, false},
      {"CylindersOnParallelAxes",
       [] { return new cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 1.0, 0.0, 1.0); },
       [] { return new cone(VELposition(0.5, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 1.0, 0.0, 1.0); }, false},
      {"CoaxialConesOnOneSurface", [] { return new cone(coneAt(0.0, 1.0)); },
       [tan30] { return new cone(coneAt(3.0, 1.0 + 3.0 * tan30)); }, true},
      {"CoaxialConesOfOtherRadius", [] { return new cone(coneAt(0.0, 1.0)); },
       [] { return new cone(coneAt(3.0, 1.0)); }, false},
      {"SpheresEqual", [] { return new sphere(VELposition(1, 2, 3), 4.0); },
       [] { return new sphere(VELposition(1, 2, 3), 4.0); }, true},
      {"SpheresOfOtherRadius", [] { return new sphere(VELposition(1, 2, 3), 4.0); },
       [] { return new sphere(VELposition(1, 2, 3), 4.01); }, false},
      {"ToriWithOppositeNormals",
       [] { return new torus(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), 5.0, 1.0); },
       [] { return new torus(VELposition(0, 0, 0), VELunit_vector(0, 0, -1), 5.0, 1.0); }, true},
      {"ToriOfOtherMinorRadius",
       [] { return new torus(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), 5.0, 1.0); },
       [] { return new torus(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), 5.0, 1.1); }, false},
      {"SplinesOfOneNet", [] { return new spline(bilinearPatch(0.5)); },
       [] { return new spline(bilinearPatch(0.5)); }, true},
      {"SplinesOfOtherNets", [] { return new spline(bilinearPatch(0.5)); },
       [] { return new spline(bilinearPatch(0.6)); }, false},
      {"PlaneAndCylinder", [] { return new plane(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)); },
       [] { return new cone(); }, false},
  };
  for (const SameCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<surface> a(c.a());
    std::unique_ptr<surface> b(c.b());
    EXPECT_EQ(Tv_SurfApproxUtil::isSameSurface(*a, *b), c.same);
    // The answer must not depend on the argument order. For the plane and the cylinder this starts
    // the comparison once from each kind.
    EXPECT_EQ(Tv_SurfApproxUtil::isSameSurface(*b, *a), c.same);
  }
}

// Root and direction describe the profile line, and VELunit_vector normalises directions such as
// (1, 0, 1). The opening is not read when a cylinder is expected.
struct ConeCase {
  const char* name;
  VELposition root;
  VELunit_vector direction;
  bool cylinder;
  // The sign of sine x cosine: positive when the radius grows along the axis direction.
  int opening;
};

TEST(Tv_SurfApproxUtil, MakeConeSweepsTheProfileLineAboutTheAxis) {
  // The last two rows are one line, x + z = 3, run in opposite directions. Both expect -1, because
  // the radius shrinks as z grows whichever way the profile runs: the sign follows the axis, not
  // the profile.
  const ConeCase cases[] = {
      {"ParallelProfileGivesACylinder", VELposition(2, 0, 0), VELunit_vector(0, 0, 1), true, 0},
      {"ProfileAwayFromTheAxis", VELposition(1, 0, 0), VELunit_vector(1, 0, 1), false, 1},
      {"ProfileTowardsTheAxis", VELposition(3, 0, 0), VELunit_vector(-1, 0, 1), false, -1},
      {"ProfileRunningDownAndOut", VELposition(3, 0, 0), VELunit_vector(1, 0, -1), false, -1},
  };
  straight axis(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), 1.0);
  Tv_SurfApproxUtil util;
  for (const ConeCase& c : cases) {
    SCOPED_TRACE(c.name);
    straight profile(c.root, c.direction, 1.0);
    // A null normal asks for no particular side, so this test checks only the shape and the
    // opening.
    std::unique_ptr<surface> made(util.makeCone(&axis, &profile, Tv_Pt3(c.root), nullptr));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->type(), cone_type_number);
    const cone& k = static_cast<const cone&>(*made);
    if (c.cylinder) {
      // Compared exactly, not within a tolerance: a parallel profile must give a sine of precisely
      // zero.
      EXPECT_EQ(k.sine_angle(), 0.0);
    } else {
      EXPECT_EQ(k.sine_angle() * k.cosine_angle() > 0.0 ? 1 : -1, c.opening);
    }
    // Every point of the profile and of its copy turned a quarter about the axis lies on it.
    for (double t : {-1.5, 0.0, 0.7, 2.0}) {
      const VELposition p = profile.eval_position(t);
      // A quarter turn about z maps (x, y, z) to (-y, x, z), so (2, 0, 0) goes to (0, 2, 0). This
      // works because the axis runs through the origin along z. Without the turned copy, a surface
      // that merely contains the profile line would pass.
      const VELposition turned(-p.y(), p.x(), p.z());
      for (const VELposition& q : {p, turned}) {
        VELposition foot;
        VELpar_pos uv;
        // The foot is the perpendicular projection onto the cone, so a point lies on the cone when
        // the foot falls back on it.
        ASSERT_TRUE(k.point_perp(q, foot, VELpar_pos(), uv));
        EXPECT_LT((foot - q).len(), 1e-9);
      }
    }
  }
}

TEST(Tv_SurfApproxUtil, MakeConeTurnsOverToTheGivenNormal) {
  straight axis(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), 1.0);
  straight profile(VELposition(2, 0, 0), VELunit_vector(0, 0, 1), 1.0);
  Tv_SurfApproxUtil util;
  const Tv_Pt3 point(VELposition(2, 0, 0.5));
  // Axis and profile stay the same, a cylinder of radius 2, and only the wanted normal at (2, 0,
  // 0.5) changes: outward along +x, then inward along -x. The surface returned must face that way.
  for (double sign : {1.0, -1.0}) {
    double normal[3] = {sign, 0.0, 0.0};
    std::unique_ptr<surface> made(util.makeCone(&axis, &profile, point, normal));
    ASSERT_NE(made, nullptr);
    const VELunit_vector n = made->point_normal(VELposition(2, 0, 0.5));
    EXPECT_NEAR(n.x(), sign, 1e-12);
  }
  // A missing profile, or one that is not a straight line, yields null instead of a surface.
  EXPECT_EQ(util.makeCone(&axis, nullptr, point, nullptr), nullptr);
  ellipse round;
  EXPECT_EQ(util.makeCone(&axis, &round, point, nullptr), nullptr);
}

// A quarter circle of radius 2 turned about z: a hemisphere, evaluated only procedurally.
spline revolvedHemisphere() {
  // The normal is -y so that the arc climbs: it starts at (2, 0, 0) and its minor axis, normal x
  // major, is (0, 0, 2). After a quarter turn it ends on the z axis, which closes the hemisphere
  // at the top.
  const ellipse arc(VELposition(0, 0, 0), VELunit_vector(0, -1, 0), VELvector(2, 0, 0));
  const VELinterval range(0.0, kPi / 2.0);
  return spline(new rot_spl_sur(arc, VELposition(0, 0, 0), VELunit_vector(0, 0, 1), &range));
}

// Takes the largest gap over an 11 x 11 grid of a's parameter range, ends included. Both surfaces
// are evaluated at the same parameters, so b must cover that range, and a shift in
// parameterisation counts as deviation.
double deviation(const surface& a, const surface& b) {
  const VELpar_box box = a.param_range();
  double worst = 0.0;
  for (int i = 0; i <= 10; ++i) {
    for (int j = 0; j <= 10; ++j) {
      const VELpar_pos uv(box.u_range().interpolate(i / 10.0), box.v_range().interpolate(j / 10.0));
      worst = std::max(worst, (a.eval_position(uv) - b.eval_position(uv)).len());
    }
  }
  return worst;
}

// Combines the base's checks with ownership of the topology that a test creates.
class FitSplineSurfaceTest : public xtorv2k::test::NoLeakTest, public xtorv::test::EntityOwner {
protected:
  void TearDown() override {
    // The owned entities go first, so that the base teardown does not find them still alive.
    deleteOwned();
    NoLeakTest::TearDown();
  }
};

TEST_F(FitSplineSurfaceTest, FitsWithinTheToleranceOnTheSourceSide) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "Reversed" : "Forward");
    spline source = revolvedHemisphere();
    // Negating turns the normal over but keeps the points, so only the normal check below can tell
    // whether the fit followed the source's side.
    if (reversed) source.negate();
    spline fitted;
    ASSERT_TRUE(Tv_SurfApproxUtil::fitSplineSurface(&source, fitted, nullptr));
    // The result must carry its own explicit spline data, not another procedural definition.
    EXPECT_EQ(fitted.get_spl_sur().type(), exact_spl_sur::id());
    EXPECT_LE(deviation(source, fitted), VELresfit);
    // Well inside the patch, away from u = pi / 2, where the arc meets the axis and the turning
    // direction collapses to a point.
    const VELpar_pos mid(0.4, 1.0);
    // The % operator is the dot product: near 1 when both normals agree, near -1 when the fit
    // faces the other way.
    EXPECT_GT(VELvector(source.eval_normal(mid)) % VELvector(fitted.eval_normal(mid)), 0.99);
    // The hemisphere closes up smoothly round the axis.
    EXPECT_EQ(bs3_surface_form_v(fitted.sur()), bs_periodic);
  }
}

TEST_F(FitSplineSurfaceTest, AFaceWithAShortEdgeTightensTheFit) {
  spline source = revolvedHemisphere();
  // The fit is VELresfit without a face, a tenth of it with an edge shorter than half of that.
  VERTEX* a = own(TopologyBuilder::vertex(VELposition(0, 0, 0)));
  // At 0.4 * VELresfit, edge ab falls below the limit of half of VELresfit, while the other two
  // edges are about 1 long.
  VERTEX* b = own(TopologyBuilder::vertex(VELposition(0.4 * VELresfit, 0, 0)));
  VERTEX* c = own(TopologyBuilder::vertex(VELposition(0, 1, 0)));
  EDGE* ab = own(TopologyBuilder::line(a, b));
  EDGE* bc = own(TopologyBuilder::line(b, c));
  EDGE* ca = own(TopologyBuilder::line(c, a));
  // The plane has nothing to do with the hemisphere. The face matters here for the lengths of its
  // edges.
  SURFACE* flat = make_surface(plane(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)));
  FACE* face = own(TopologyBuilder::face(flat, FORWARD, {{{ab}, {bc}, {ca}}}));
  spline loose;
  spline tight;
  ASSERT_TRUE(Tv_SurfApproxUtil::fitSplineSurface(&source, loose, nullptr));
  ASSERT_TRUE(Tv_SurfApproxUtil::fitSplineSurface(&source, tight, face));
  EXPECT_LE(deviation(source, tight), 0.1 * VELresfit);
  // A closer fit needs more poles. The product of both counts is compared, so the extra ones may
  // go to either direction.
  EXPECT_GT(bs3_surface_ncu(tight.sur()) * bs3_surface_ncv(tight.sur()),
            bs3_surface_ncu(loose.sur()) * bs3_surface_ncv(loose.sur()));
}

TEST_F(FitSplineSurfaceTest, ASourceWithoutGeometryLeavesTheTargetAlone) {
  spline empty;
  spline target(bilinearPatch(0.25));
  // The target starts out reversed, so the comparison at the end can notice a lost sense as well
  // as a changed net.
  target.negate();
  EXPECT_FALSE(Tv_SurfApproxUtil::fitSplineSurface(&empty, target, nullptr));
  EXPECT_FALSE(Tv_SurfApproxUtil::fitSplineSurface(nullptr, target, nullptr));
  spline expected(bilinearPatch(0.25));
  expected.negate();
  EXPECT_TRUE(target == expected);
}

// Reuses the ownership and teardown of the fitting fixture for its vertices and edges.
class EdgeComparisonTest : public FitSplineSurfaceTest {};

// The three edges are 1, 2 and 1 long. An edge counts as shortest only if it beats the others
// strictly, so the tie between the two unit edges gives false. A list holding just the edge itself
// offers nothing to beat, and a null edge is refused.
TEST_F(EdgeComparisonTest, IsShortestEdgeNeedsAnotherLongerEdge) {
  VERTEX* o = own(TopologyBuilder::vertex(VELposition(0, 0, 0)));
  VERTEX* p = own(TopologyBuilder::vertex(VELposition(1, 0, 0)));
  VERTEX* q = own(TopologyBuilder::vertex(VELposition(1, 2, 0)));
  VERTEX* r = own(TopologyBuilder::vertex(VELposition(1, 3, 0)));
  EDGE* one = own(TopologyBuilder::line(o, p));
  EDGE* two = own(TopologyBuilder::line(p, q));
  EDGE* alsoOne = own(TopologyBuilder::line(q, r));
  struct Case {
    const char* name;
    std::vector<EDGE*> list;
    EDGE* edge;
    bool shortest;
  };
  const Case cases[] = {
      {"ShorterThanTheOther", {one, two}, one, true},
      {"LongerThanTheOther", {one, two}, two, false},
      {"AsLongAsAnother", {one, two, alsoOne}, one, false},
      {"OnlyItself", {one}, one, false},
      {"NoEdge", {one, two}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENTITY_LIST list;
    for (EDGE* e : c.list) list.add(e);
    EXPECT_EQ(Tv_SurfApproxUtil::isShortestEdge(list, c.edge), c.shortest);
  }
}

// The points are poles, so the curve touches only the first and the last of them. For the arch its
// middle is (2, 1.5, 0), not a height of 2. The knots have no interior value, so t0 and t1 rescale
// the parameter without changing the shape. The caller deletes the result.
bs3_curve cubicThrough(const std::vector<VELposition>& pts, double t0, double t1) {
  const double knots[8] = {t0, t0, t0, t0, t1, t1, t1, t1};
  return bs3_curve_from_ctrlpts(3, 0, 0, 0, 4, pts.data(), nullptr, VELresabs, 8, knots,
                                bs3_curve_knottol());
}

TEST(Tv_SurfApproxUtil, AreCurvesCoincidentMatchesShapesNotParameterisations) {
  const std::vector<VELposition> arch = {VELposition(0, 0, 0), VELposition(1, 2, 0),
                                         VELposition(3, 2, 0), VELposition(4, 0, 0)};
  std::vector<VELposition> reversedArch(arch.rbegin(), arch.rend());
  std::vector<VELposition> bentArch = arch;
  // Lifting one pole by 0.1 moves the middle of the curve by 3/8 of that, 0.0375, which is enough
  // to tell the shapes apart.
  bentArch[1] = VELposition(1, 2.1, 0);
  // The first and last poles coincide, which closes the curve. Closed curves are expected to be
  // reported as not coincident, even when they are equal.
  const std::vector<VELposition> loop = {VELposition(0, 0, 0), VELposition(1, 2, 0),
                                         VELposition(3, 2, 0), VELposition(0, 0, 0)};
  // The arch as a quadratic-then-elevated cubic over another range: the same shape.
  struct Case {
    const char* name;
    bs3_curve a;
    bs3_curve b;
    bool coincident;
  };
  // This is still the cubic. The table holds the raised curve made from it, so this one needs its
  // own delete after the loop.
  bs3_curve elevated = cubicThrough(arch, 5.0, 9.0);
  // Each row builds its own curves because the loop deletes both. Sharing one between rows would
  // free it twice.
  std::vector<Case> cases = {
      {"SameCurveOverAnotherRange", cubicThrough(arch, 0, 1), cubicThrough(arch, 5, 9), true},
      {"CurveAndItsReverse", cubicThrough(arch, 0, 1), cubicThrough(reversedArch, 0, 1), true},
      {"BentCurve", cubicThrough(arch, 0, 1), cubicThrough(bentArch, 0, 1), false},
      {"ClosedCurves", cubicThrough(loop, 0, 1), cubicThrough(loop, 0, 1), false},
      {"HigherDegree", cubicThrough(arch, 0, 1), bs3_curve_degree_elevate(elevated), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Matching a cubic against a curve of higher degree may call for changes to a curve. The pole
    // count shows that the caller's second curve keeps its form.
    const int before = bs3_curve_num_ctrlpts(c.b);
    EXPECT_EQ(Tv_SurfApproxUtil::areCurvesCoincident(c.a, VELresabs, c.b, VELresabs), c.coincident);
    EXPECT_EQ(bs3_curve_num_ctrlpts(c.b), before);
    bs3_curve_delete(c.a);
    bs3_curve_delete(c.b);
  }
  bs3_curve_delete(elevated);
}

}  // namespace
