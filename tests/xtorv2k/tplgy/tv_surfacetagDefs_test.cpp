// The surface tag's exact framework definitions against closed forms: each definition is
// evaluated here by the framework's formula for its kind, at the framework parameters that the
// tag's map gives, and compared with the kernel surface.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirogeometry/Gk_Surface3.h"
#include "qirogeometry/QIROCurve3D.h"
#include "veltorv/entity_registry.h"
#include "xtorv2k/tplgy/tv_surfacetag_fixtures.h"

namespace {

using namespace surfacetest;

QIROPoint3D pt(const VELposition& p) { return QIROPoint3D(p.x(), p.y(), p.z()); }
double len(const QIROPoint3D& p) { return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]); }
double dot(const QIROPoint3D& a, const QIROPoint3D& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
QIROPoint3D cross(const QIROPoint3D& a, const QIROPoint3D& b) {
  return QIROPoint3D(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}
// The vector must not have length 0.
QIROPoint3D unit(const QIROPoint3D& a) { return a * (1.0 / len(a)); }

// The tolerance applies to each coordinate separately, not to the distance between the points.
void expectSame(const QIROPoint3D& a, const QIROPoint3D& b, double tol) {
  EXPECT_NEAR(a[0], b[0], tol);
  EXPECT_NEAR(a[1], b[1], tol);
  EXPECT_NEAR(a[2], b[2], tol);
}

// The tag's map takes framework parameters to kernel ones: for each kernel (u, v) of a grid over
// the box, the framework parameters that the map sends there give the same point by the
// framework's formula F.
void expectAgreement(const Tv_SurfaceTag* tag, double u0, double u1, double v0, double v1,
                     const std::function<QIROPoint3D(double, double)>& framework) {
  const Gk_BiLinMap map = tag->getMap();
  // The walk is over kernel parameters, while the definition needs the framework's, so the tag's
  // map is used backwards.
  const Gk_BiLinMap back = map.inverse();
  for (int i = 0; i <= 4; ++i) {
    for (int j = 0; j <= 4; ++j) {
      const double u = u0 + (u1 - u0) * i / 4.0, v = v0 + (v1 - v0) * j / 4.0;
      const QIROPoint3D kernel = tag->eval(QIROPoint2D(u, v), nullptr);
      // apply() overwrites its arguments, so it works on copies and the kernel's u and v stay
      // available for the comparisons.
      double fu = u, fv = v;
      back.apply(fu, fv);
      double ku = fu, kv = fv;
      map.apply(ku, kv);
      // The round trip is checked first, so that a faulty inverse is not mistaken for a faulty
      // definition. A failed ASSERT leaves this helper alone: the calling test goes on with its
      // next case.
      ASSERT_NEAR(ku, u, 1e-14);
      ASSERT_NEAR(kv, v, 1e-14);
      expectSame(framework(fu, fv), kernel, 1e-12);
    }
  }
}

// Compares the number of live entities before and after each test. The surfaces and definitions
// are locals of the test body and are gone by the time TearDown counts, so whatever is left over
// has leaked.
class SurfaceTagDefs : public ::testing::Test {
protected:
  void SetUp() override { liveBefore_ = live_entity_count(); }
  void TearDown() override { EXPECT_EQ(live_entity_count(), liveBefore_); }
  int liveBefore_ = 0;
};

TEST_F(SurfaceTagDefs, PlaneAxesAreAcrossTheNormalAndFollowTheVReversal) {
  for (int reverseV : {0, 1}) {
    SCOPED_TRACE(reverseV);
    // u direction with a part along the normal.
    HeldSurface s(new PLANE(plane(VELposition(1, 2, 3), VELunit_vector(0, 0, 1), VELvector(2, 0, 1), reverseV)));
    const Gk_Plane3Def def = s->getPlane();
    // The u direction (2, 0, 1) loses its part along the normal and keeps the length of the rest:
    // (2, 0, 0). The v axis is the normal crossed with it, (0, 2, 0), and the reversal turns it to
    // (0, -2, 0).
    expectSame(def.getUAxis(), QIROPoint3D(2, 0, 0), 1e-15);
    expectSame(def.getVAxis(), QIROPoint3D(0, reverseV ? -2 : 2, 0), 1e-15);
    expectAgreement(s.tag(), -1, 2, -3, 1, [&](double u, double v) { return pointOf(def, u, v); });
  }
}

struct SphereCase {
  const char* name;
  double radius;
  int reverseV;
  VELunit_vector pole;
};

TEST_F(SurfaceTagDefs, SphereIsTheEllipsoidOfEqualAxesAtTheMappedParameters) {
  // Sign of the radius, v reversal and pole are varied separately and together because each
  // changes how the kernel's parameters run over the same kind of ball.
  const SphereCase cases[] = {
      {"Plain", 2.0, 0, VELunit_vector(0, 0, 1)},
      {"NegativeRadius", -5.0, 0, VELunit_vector(0, 0, 1)},
      {"ReversedV", 2.0, 1, VELunit_vector(0, 0, 1)},
      {"NegativeRadiusReversedV", -5.0, 1, VELunit_vector(0, 0, 1)},
      {"SlantedPole", 3.0, 0, VELunit_vector(1, 0, 1)},
  };
  for (const SphereCase& c : cases) {
    SCOPED_TRACE(c.name);
    sphere eq(VELposition(1, 0, 0), c.radius);
    eq.set_reverse_v(c.reverseV);
    eq.set_pole_dir(c.pole);
    HeldSurface s(new SPHERE(eq));
    const Gk_Ellipsoid3Def def = s->getSphere();
    // The axes have the plain length whatever the sign of the radius, so a negative radius has to
    // show in the axis directions or in the map; the agreement check below covers both at once.
    const double r = std::fabs(c.radius);
    for (const QIROPoint3D* axis : {&def.getAxis1(), &def.getAxis2(), &def.getAxis3()}) {
      EXPECT_NEAR(len(*axis), r, 1e-12);
    }
    // The box stops just short of the poles (pi / 2 is about 1.571) and of the seam at pi.
    expectAgreement(s.tag(), -1.5, 1.5, -3, 3, [&](double u, double v) { return pointOf(def, u, v); });
  }
}

struct ConeCase {
  const char* name;
  double sine, cosine;
  int reverseU;
  bool minorAlongNxM;  // the minor axis is +(N x M') k rather than -(N x M') k
};

TEST_F(SurfaceTagDefs, ConeAndCylinderMatchTheFrameworkConeAtTheMappedParameters) {
  // The expected minor axis follows one rule: it lies along +(N x M') when exactly one of sine and
  // cosine is negative, and along -(N x M') otherwise, a sine of 0 counting as positive. Reversing
  // u does not change it.
  const ConeCase cases[] = {
      {"HalfSineOpeningUp", 0.5, 0.8, 0, false},
      {"NegativeSine", -0.5, 0.8, 0, true},
      {"NegativeCosine", 0.6, -0.8, 0, true},
      {"BothNegative", -0.6, -0.8, 0, false},
      {"ReversedU", 0.6, 0.8, 1, false},
      {"NegativeCosineReversedU", 0.6, -0.8, 1, true},
      {"Cylinder", 0.0, 1.0, 0, false},
      {"CylinderReversedU", 0.0, 1.0, 1, false},
      {"CylinderNegativeCosine", 0.0, -1.0, 0, true},
  };
  for (const ConeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Major axis with a part along the normal: the base takes it across.
    cone eq(VELposition(0, 1, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0.5), 1.0, c.sine, c.cosine, 1.5);
    eq.set_reverse_u(c.reverseU);
    HeldSurface s(new CONE(eq));
    // Comparing with 0 exactly is enough, as the value comes straight from the table.
    const bool cylinder = c.sine == 0.0;
    ASSERT_EQ(s->typeId(), cylinder ? Gk_SurfaceType3::Cylinder : Gk_SurfaceType3::Cone);
    const Gk_Cone3Def def = s->getCone();
    EXPECT_EQ(def.isCylinder(), cylinder);
    // The definition holds magnitudes alone. The signs are carried by the direction of the minor
    // axis and by the map, so a caller must not take the opening direction from these two values.
    EXPECT_EQ(def.getSine(), std::fabs(c.sine));
    EXPECT_EQ(def.getCosine(), std::fabs(c.cosine));
    EXPECT_EQ(def.getUScale(), 1.5);
    const QIROEllipseDef3D& base = def.getBase();
    expectSame(base.getMajorAxis(), QIROPoint3D(2, 0, 0), 1e-15);
    // With N = (0, 0, 1) and M' = (2, 0, 0) the product N x M' is (0, 2, 0). The radius ratio is
    // 1, so the minor axis is as long as the major one.
    expectSame(base.getMinorAxis(), QIROPoint3D(0, c.minorAlongNxM ? 2 : -2, 0), 1e-15);
    // A cylinder is available through both getters, as a cone of sine 0 and as a cylinder; a true
    // cone leaves the cylinder's base undefined.
    EXPECT_EQ(s->getCylinder().getBase().isDefined(), cylinder);
    expectAgreement(s.tag(), -0.5, 1.0, -3, 3, [&](double u, double v) { return pointOf(def, u, v); });
  }
}

TEST_F(SurfaceTagDefs, TorusHandsOutItsRadiiAndMajorVector) {
  struct TorusCase {
    const char* name;
    double major, minor;
    VELunit_vector origin;
  };
  // The second torus has a negative major radius smaller in size than its minor one; the third has
  // a negative minor radius and an origin direction that is not across the axis.
  const TorusCase cases[] = {
      {"Doughnut", 3.0, 1.0, VELunit_vector(1, 0, 0)},
      {"NegativeMajor", -2.0, 3.0, VELunit_vector(0, 1, 0)},
      {"NegativeMinorSlantedOrigin", 2.0, -0.5, VELunit_vector(1, 0, 1)},
  };
  for (const TorusCase& c : cases) {
    SCOPED_TRACE(c.name);
    torus eq(VELposition(0, 0, 1), VELunit_vector(0, 0, 1), c.major, c.minor);
    eq.set_uv_oridir(c.origin);
    HeldSurface s(new TORUS(eq));
    const Gk_Torus3Def def = s->getTorus();
    expectSame(def.getCentre(), QIROPoint3D(0, 0, 1), 0.0);
    expectSame(def.getAxis(), QIROPoint3D(0, 0, 1), 0.0);
    EXPECT_NEAR(len(def.getMajorVector()), std::fabs(c.major), 1e-12);
    // The origin direction (1, 0, 1) has a part along the axis, which must be gone from the major
    // vector.
    EXPECT_NEAR(dot(def.getMajorVector(), def.getAxis()), 0.0, 1e-12);
    EXPECT_EQ(def.getMinorRadius(), std::fabs(c.minor));
    // The vector's length gives just the size of the major radius, so its sign has to travel in
    // this flag.
    EXPECT_EQ(def.isMajorRadiusNonNegative(), c.major >= 0.0);
    // The kernel's point at (0, 0) lies at major + |minor| along the unit major vector: 3 + 1 = 4
    // for the first case, -2 + 3 = 1 for the second and 2 + 0.5 = 2.5 for the third.
    const QIROPoint3D outer = s->eval(QIROPoint2D(0, 0), nullptr);
    // The major vector points at the tube's centre circle where the kernel's u and v are 0; for a
    // negative major radius that centre lies on the other side of the axis.
    expectSame(def.getCentre() + unit(def.getMajorVector()) * (c.major + std::fabs(c.minor)), outer, 1e-12);
  }
}

// Asking for the wrong kind is allowed and gives an empty definition. How emptiness shows depends
// on the kind: an undefined plane or cone base, axes of length 0 for sphere and torus, an invalid
// handle for the rest.
TEST_F(SurfaceTagDefs, DefinitionsOfAnotherKindAreEmpty) {
  HeldSurface planeS(planeSurface());
  HeldSurface coneS(coneSurface(1.0, 0.6, 0.8));
  HeldSurface ellipticalS(coneSurface(0.5, 0.6, 0.8));
  HeldSurface sweepS(splineOver(sweepData(), 1e-3));
  EXPECT_FALSE(coneS->getPlane().isDefined());
  EXPECT_FALSE(planeS->getCone().getBase().isDefined());
  // A cone with a radius ratio of 0.5 is elliptical and gets no cone definition, although it is a
  // cone to the kernel.
  EXPECT_FALSE(ellipticalS->getCone().getBase().isDefined());
  EXPECT_FALSE(coneS->getCylinder().getBase().isDefined());
  EXPECT_EQ(len(planeS->getSphere().getAxis1()), 0.0);
  EXPECT_EQ(len(planeS->getTorus().getMajorVector()), 0.0);
  EXPECT_FALSE(planeS->getSpunSurface(QIROCurve3DHandle()).RevolvedCurve().IsValid());
  EXPECT_FALSE(planeS->getSweptSurface(QIROCurve3DHandle()).SweptCurve().IsValid());
  EXPECT_FALSE(sweepS->getOffsetSurface(Gk_Surface3Handle(), Gk_Span()).ReferenceSurface().IsValid());
  EXPECT_FALSE(sweepS->getSpunSurface(QIROCurve3DHandle()).RevolvedCurve().IsValid());
}

// Rotation of p about the axis through a along the unit d by angle t (Rodrigues).
QIROPoint3D turn(const QIROPoint3D& p, const QIROPoint3D& a, const QIROPoint3D& d, double t) {
  // The direction d must have unit length. As an example, (1, 0, 0) turned by pi / 2 about z
  // through the origin gives (0, 1, 0), coming from the cross product term.
  const QIROPoint3D r = p - a;
  return a + r * std::cos(t) + cross(d, r) * std::sin(t) + d * (dot(d, r) * (1 - std::cos(t)));
}

TEST_F(SurfaceTagDefs, SpunSurfaceTurnsItsExactProfileAndReusesAGivenOne) {
  // A slanted profile turned a quarter round the z axis through (0, 1, 0), from v = 1 on.
  const straight profile = segment(VELposition(1, 1, 0), VELvector(1, 0, 2));
  const VELinterval vRange(1.0, 1.0 + kPi / 2);
  // This object stays with the test as the exact reference; the surface is given a copy of its
  // own.
  const rot_spl_sur data(profile, VELposition(0, 1, 0), VELunit_vector(0, 0, 1), nullptr, &vRange);
  HeldSurface s(splineOver(data.copy(), 1e-3));
  // Counted after the surface is made, so the rise by one below is the profile curve alone.
  const int liveBefore = live_entity_count();
  Gk_SpunSurface3Def def = s->getSpunSurface(QIROCurve3DHandle());
  ASSERT_TRUE(def.RevolvedCurve().IsValid());
  EXPECT_EQ(live_entity_count(), liveBefore + 1);
  expectSame(def.getAxisPoint(), QIROPoint3D(0, 1, 0), 1e-15);
  expectSame(def.getAxisDirection(), QIROPoint3D(0, 0, 1), 1e-15);
  expectSame(def.getThirdPoint(), QIROPoint3D(0, 0, 0), 0.0);
  EXPECT_EQ(def.getProfileDomain().low(), 0.0);
  EXPECT_EQ(def.getProfileDomain().high(), 1.0);
  for (double u : {0.0, 0.3, 1.0}) {
    for (double v : {1.0, 1.4, 1.0 + kPi / 2}) {
      VELposition exact;
      ASSERT_TRUE(data.eval_exact(VELpar_pos(u, v), exact));
      // The turn is by v itself and not by v - 1, although the surface starts at v = 1: the
      // profile handed out is the one at v = 0, outside the surface's own range.
      const QIROPoint3D framework = turn(def.RevolvedCurve()->eval(u, nullptr), def.getAxisPoint(),
                                         def.getAxisDirection(), v);
      expectSame(framework, pt(exact), 1e-12);
    }
  }
  // A second traversal hands the first profile back: nothing new is made.
  const Gk_SpunSurface3Def again = s->getSpunSurface(def.RevolvedCurve());
  EXPECT_EQ(again.RevolvedCurve().Get(), def.RevolvedCurve().Get());
  EXPECT_EQ(live_entity_count(), liveBefore + 1);
  def = Gk_SpunSurface3Def();
}

struct SweptCase {
  const char* name;
  std::function<spl_sur*()> data;
};

TEST_F(SurfaceTagDefs, SweptSurfaceIsTheProfileAtZeroMovedAlongThePathDerivative) {
  // A path that starts at v = 2: the framework's v counts from 0 all the same.
  auto latePath = [] {
    // The path is cut to [2, 3], so the surface never reaches v = 0 and the profile there lies off
    // its own range.
    straight path(VELposition(0, 0, 0), VELunit_vector(0, 1, 1), 3.0);
    path.limit(VELinterval(2.0, 3.0));
    return path;
  };
  const SweptCase cases[] = {
      {"Sweep", [] { return sweepData(); }},
      {"SweepAlongALatePath",
       [&] { return new sweep_spl_sur(segment(VELposition(1, 0, 0), VELvector(1, 2, 0)), latePath(), 1); }},
      {"Sum", [] { return sumData(); }},
      {"SumAlongALatePath",
       [&] { return new sum_spl_sur(segment(VELposition(1, 0, 0), VELvector(1, 2, 0)), latePath(), 1); }},
  };
  for (const SweptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The reference data is owned here and the surface gets a copy, so exact points can be taken
    // independently of the fitted spline.
    std::unique_ptr<spl_sur> data(c.data());
    HeldSurface s(splineOver(data->copy(), 1e-3));
    const VELpar_box range = data->natural_range();
    const int liveBefore = live_entity_count();
    {
      const Gk_SweptSurface3Def def = s->getSweptSurface(QIROCurve3DHandle());
      ASSERT_TRUE(def.SweptCurve().IsValid());
      EXPECT_EQ(live_entity_count(), liveBefore + 1);
      for (double a : {0.0, 0.5, 1.0}) {
        for (double b : {0.0, 0.5, 1.0}) {
          const double u = range.low().u + a * (range.high().u - range.low().u);
          const double v = range.low().v + b * (range.high().v - range.low().v);
          VELposition exact;
          ASSERT_TRUE(data->eval_exact(VELpar_pos(u, v), exact));
          // The kernel's v is used unchanged as the factor of the sweep vector. On the late path v
          // runs from 2 to 3, so a profile taken at the start of the path would be out by twice
          // the sweep.
          expectSame(def.SweptCurve()->eval(u, nullptr) + def.getSweep() * v, pt(exact), 1e-12);
        }
      }
      const Gk_SweptSurface3Def again = s->getSweptSurface(def.SweptCurve());
      EXPECT_EQ(again.SweptCurve().Get(), def.SweptCurve().Get());
      EXPECT_EQ(live_entity_count(), liveBefore + 1);
    }
    EXPECT_EQ(live_entity_count(), liveBefore);
  }
  // A sweep that scales its profile along the path cannot be given as a profile and a vector.
  HeldSurface scaling(splineOver(sweepWithLaw<polynomial_law>(2, std::vector<double>{1.0, 1.0}), 1e-3));
  EXPECT_FALSE(scaling->getSweptSurface(QIROCurve3DHandle()).SweptCurve().IsValid());
}

TEST_F(SurfaceTagDefs, OffsetSurfaceStandsOnACopyOfItsProgenitor) {
  // The v direction is reversed on purpose, to show that the reversal does not flip the side on
  // which the offset lies.
  const plane base(VELposition(0, 0, 1), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1);
  const off_spl_sur data(&base, 0.75);
  HeldSurface s(splineOver(data.copy(), 0.0));
  const Gk_Span span(Gk_Domain(0, 1, 0.0), Gk_Domain(0, 2, 0.0));
  const int liveBefore = live_entity_count();
  {
    const Gk_OffsetSurface3Def def = s->getOffsetSurface(Gk_Surface3Handle(), span);
    ASSERT_TRUE(def.ReferenceSurface().IsValid());
    EXPECT_EQ(def.getDistance(), 0.75);
    // The one new entity is the copy of the progenitor that the reference surface stands on.
    EXPECT_EQ(live_entity_count(), liveBefore + 1);
    EXPECT_EQ(def.ReferenceSurface()->GetGkSurfaceType3(), Gk_SurfaceType3::Plane);
    for (double u : {0.0, 0.5}) {
      for (double v : {0.0, 2.0}) {
        VELposition exact;
        ASSERT_TRUE(data.eval_exact(VELpar_pos(u, v), exact));
        // The plane's true normal is +z; its v reversal turns only the v direction.
        expectSame(def.ReferenceSurface()->eval(QIROPoint2D(u, v), nullptr) + QIROPoint3D(0, 0, 0.75),
                   pt(exact), 1e-12);
      }
    }
    const Gk_OffsetSurface3Def again = s->getOffsetSurface(def.ReferenceSurface(), span);
    EXPECT_EQ(again.ReferenceSurface().Get(), def.ReferenceSurface().Get());
    EXPECT_EQ(live_entity_count(), liveBefore + 1);
  }
  // Once the definitions are released the copy must go with them.
  EXPECT_EQ(live_entity_count(), liveBefore);
  // Offset data without a progenitor has nothing to stand on and must give an empty definition.
  HeldSurface orphan(splineOver(new off_spl_sur(nullptr, 1.0), 0.0));
  EXPECT_FALSE(orphan->getOffsetSurface(Gk_Surface3Handle(), span).ReferenceSurface().IsValid());
}

}  // namespace
