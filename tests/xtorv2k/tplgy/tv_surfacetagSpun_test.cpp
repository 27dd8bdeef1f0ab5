// The spun-surface definition from the kernel's parameter lines: axis and profile against the
// revolution written out here, the circle check, an abort and profiles the axis runs through.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROAbortException.h"
#include "qirogeometry/QIROCurve3D.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/ellipse.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "xtorv2k/tplgy/tv_surfacetag_fixtures.h"

namespace {

using namespace surfacetest;

double dot(const QIROPoint3D& a, const QIROPoint3D& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
QIROPoint3D cross(const QIROPoint3D& a, const QIROPoint3D& b) {
  return QIROPoint3D(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                     a[0] * b[1] - a[1] * b[0]);
}

void expectSame(const QIROPoint3D& a, const QIROPoint3D& b, double tol) {
  EXPECT_NEAR(a[0], b[0], tol);
  EXPECT_NEAR(a[1], b[1], tol);
  EXPECT_NEAR(a[2], b[2], tol);
}

double gap(const QIROPoint3D& a, const QIROPoint3D& b) {
  const QIROPoint3D d = a - b;
  return std::sqrt(dot(d, d));
}

// p turned by t about the axis through a along the unit d (Rodrigues).
QIROPoint3D turn(const QIROPoint3D& p, const QIROPoint3D& a, const QIROPoint3D& d, double t) {
  const QIROPoint3D r = p - a;
  return a + r * std::cos(t) + cross(d, r) * std::sin(t) + d * (dot(d, r) * (1 - std::cos(t)));
}

class SpunDefinition : public ::testing::Test {
 protected:
  void SetUp() override {
    liveBefore_ = live_entity_count();
    Gk_ErrMgr::clearAbort();
    previous_ =
        Gk_ErrMgr::setHandler([this](const Gk_ErrMgr::Report& r) { reports_.push_back(r); });
  }
  void TearDown() override {
    Gk_ErrMgr::setHandler(previous_);
    Gk_ErrMgr::clearAbort();
    EXPECT_EQ(live_entity_count(), liveBefore_);
  }
  int liveBefore_ = 0;
  Gk_ErrMgr::Handler previous_;
  std::vector<Gk_ErrMgr::Report> reports_;
};

VELposition pos(const QIROPoint3D& p) {
  return VELposition(p[0], p[1], p[2]);
}
VELvector vec(const QIROPoint3D& p) {
  return VELvector(p[0], p[1], p[2]);
}

// The profile p over [ulo, uhi] (made as a kernel curve, and written out in closed form), turned
// about the axis through root along dir over [vlo, vhi].
struct SpunCase {
  const char* name;
  std::function<curve*()> make;
  std::function<QIROPoint3D(double)> at;
  double ulo;
  double uhi;
  QIROPoint3D root;
  QIROPoint3D dir;  // unit
  double vlo;
  double vhi;
  QIROPoint3D axisPoint;  // worked by hand
};

const double kRootHalf = std::sqrt(0.5);

// The segment p(u) = start + u along over [0, 1].
SpunCase segmentCase(const char* name, const QIROPoint3D& start, const QIROPoint3D& along,
                     const QIROPoint3D& root, const QIROPoint3D& dir, double vlo, double vhi,
                     const QIROPoint3D& axisPoint) {
  return {name,
          [=] { return segment(pos(start), vec(along)).copy_curve(); },
          [=](double u) { return start + along * u; },
          0.0,
          1.0,
          root,
          dir,
          vlo,
          vhi,
          axisPoint};
}

const SpunCase kSpunCases[] = {
    // A full turn about z: the foot of p(0) = (2, 0, 0) is the origin.
    segmentCase("FullTurnAboutZ", QIROPoint3D(2, 0, 0), QIROPoint3D(1, 0, 2), QIROPoint3D(0, 0, 0),
                QIROPoint3D(0, 0, 1), 0.0, 2 * kPi, QIROPoint3D(0, 0, 0)),
    // A quarter turn from v = 1 about the axis through (0, 0, 1) along (0, 1, 1) / sqrt 2: p(0) -
    // root = (2, 0, -1) lies -1 / sqrt 2 along the axis, so the foot is (0, -1/2, 1/2).
    segmentCase("QuarterTurnFromOneAboutASlantedAxis", QIROPoint3D(2, 0, 0), QIROPoint3D(0.5, 1, 0),
                QIROPoint3D(0, 0, 1), QIROPoint3D(0, kRootHalf, kRootHalf), 1.0, 1.0 + kPi / 2,
                QIROPoint3D(0, -0.5, 0.5)),
    // The profile starts on the axis (a cone from its apex): the circle at its far end gives the
    // axis, at the height of p(1) = (1, 0, 1).
    segmentCase("ProfileFromTheAxis", QIROPoint3D(0, 0, 0), QIROPoint3D(1, 0, 1),
                QIROPoint3D(0, 0, 0), QIROPoint3D(0, 0, 1), 0.0, 2 * kPi, QIROPoint3D(0, 0, 1)),
    // A half circle from pole to pole, p(u) = (cos u, 0, -sin u) over [-pi/2, pi/2]: a sphere
    // whose axis comes from the circle half way, round the origin.
    {"SphereFromPoleToPole",
     [] {
       ellipse* arc =
           new ellipse(VELposition(0, 0, 0), VELunit_vector(0, 1, 0), VELvector(1, 0, 0));
       arc->limit(VELinterval(-kPi / 2, kPi / 2));
       return static_cast<curve*>(arc);
     },
     [](double u) { return QIROPoint3D(std::cos(u), 0, -std::sin(u)); }, -kPi / 2, kPi / 2,
     QIROPoint3D(0, 0, 0), QIROPoint3D(0, 0, 1), 0.0, 2 * kPi, QIROPoint3D(0, 0, 0)},
};

// A spline fitted to the revolution, so that its parameter box is the revolution's own.
SURFACE* fittedRevolution(const SpunCase& c) {
  std::unique_ptr<curve> profile(c.make());
  const VELinterval u(c.ulo, c.uhi);
  const VELinterval v(c.vlo, c.vhi);
  return new SPLINE(spline(
      new rot_spl_sur(*profile, pos(c.root), VELunit_vector(vec(c.dir)), &u, &v), nullptr, 1e-6));
}

TEST_F(SpunDefinition, AxisAndProfileMatchTheRevolution) {
  for (const SpunCase& c : kSpunCases) {
    SCOPED_TRACE(c.name);
    HeldSurface s(fittedRevolution(c));
    const Gk_SpunSurface3Def def = s->getSpunSurface(QIROCurve3DHandle());
    ASSERT_TRUE(def.RevolvedCurve().IsValid());
    expectSame(def.getAxisPoint(), c.axisPoint, 1e-12);
    expectSame(def.getAxisDirection(), c.dir, 1e-12);
    expectSame(def.getThirdPoint(), QIROPoint3D(0, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(def.getProfileDomain().low(), c.ulo);
    EXPECT_DOUBLE_EQ(def.getProfileDomain().high(), c.uhi);
    for (double fu : {0.0, 0.35, 1.0}) {
      const double u = c.ulo + (c.uhi - c.ulo) * fu;
      // The profile handed over is the one at v = 0, whatever v the surface starts at.
      const QIROPoint3D p = def.RevolvedCurve()->eval(u, nullptr);
      expectSame(p, c.at(u), 1e-12);
      for (double f : {0.0, 0.5, 1.0}) {
        const double v = c.vlo + (c.vhi - c.vlo) * f;
        const QIROPoint3D framework = turn(p, def.getAxisPoint(), def.getAxisDirection(), v);
        EXPECT_LE(gap(framework, turn(c.at(u), c.root, c.dir, v)), 1e-12) << u << ", " << v;
        EXPECT_LE(gap(framework, s->eval(QIROPoint2D(u, v), nullptr)), 1e-5) << u << ", " << v;
      }
    }
  }
  EXPECT_TRUE(reports_.empty());
}

// Revolution data whose circles the kernel answers with something other than an ellipse.
class StraightCircleRevolution : public rot_spl_sur {
 public:
  using rot_spl_sur::rot_spl_sur;
  spl_sur* copy() const override { return new StraightCircleRevolution(*this); }
  curve* v_param_line(double u) const override {
    return new straight(profile().eval_position(u), VELunit_vector(0, 1, 0));
  }
};

TEST_F(SpunDefinition, ACircleThatIsNoEllipseIsReportedAndTheRevolutionAxisTaken) {
  // The profile from (3, 1, 5) about the axis through (1, 1, 0) along z: the foot is (1, 1, 5).
  const straight profile = segment(VELposition(3, 1, 5), VELvector(0, 0, 2));
  HeldSurface s(splineOver(
      new StraightCircleRevolution(profile, VELposition(1, 1, 0), VELunit_vector(0, 0, 1)), 1e-3));
  const Gk_SpunSurface3Def def = s->getSpunSurface(QIROCurve3DHandle());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].kind, Gk_ErrMgr::Report::Kind::Assertion);
  EXPECT_EQ(reports_[0].file, "tv_surfacetag");
  EXPECT_EQ(reports_[0].line, 799);
  ASSERT_TRUE(def.RevolvedCurve().IsValid());
  expectSame(def.getAxisPoint(), QIROPoint3D(1, 1, 5), 1e-15);
  expectSame(def.getAxisDirection(), QIROPoint3D(0, 0, 1), 1e-15);
  expectSame(def.RevolvedCurve()->eval(0.5, nullptr), QIROPoint3D(3, 1, 6), 1e-15);
}

TEST_F(SpunDefinition, AnAbortLeavesNothingMade) {
  HeldSurface s(fittedRevolution(kSpunCases[1]));
  const int live = live_entity_count();
  Gk_ErrMgr::requestAbort();
  EXPECT_THROW(s->getSpunSurface(QIROCurve3DHandle()), QIROAbortException);
  EXPECT_EQ(live_entity_count(), live);
}

TEST_F(SpunDefinition, AFailedBlockForTheProfileGivesNoDefinition) {
  // A definition over a wrapper of no curve would hand the framework a profile it cannot
  // evaluate: the failure shows as the empty definition, and the next traversal tries again.
  HeldSurface s(fittedRevolution(kSpunCases[0]));
  const int live = live_entity_count();
  test_hook_fail_nth_api_block(1, veltorv::error_number(veltorv::ApiError::Failed));
  const Gk_SpunSurface3Def failed = s->getSpunSurface(QIROCurve3DHandle());
  test_hook_clear_failures();
  EXPECT_FALSE(failed.RevolvedCurve().IsValid());
  EXPECT_EQ(live_entity_count(), live);
  const Gk_SpunSurface3Def again = s->getSpunSurface(QIROCurve3DHandle());
  EXPECT_TRUE(again.RevolvedCurve().IsValid());
  EXPECT_EQ(live_entity_count(), live + 1);
}

TEST_F(SpunDefinition, AProfileAlongTheAxisHasNoAxisToGive) {
  // Every circle collapses: no definition, nothing made, nothing reported.
  const straight profile = segment(VELposition(0, 0, 1), VELvector(0, 0, 2));
  HeldSurface s(
      splineOver(new rot_spl_sur(profile, VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), 1e-3));
  const int live = live_entity_count();
  EXPECT_FALSE(s->getSpunSurface(QIROCurve3DHandle()).RevolvedCurve().IsValid());
  EXPECT_EQ(live_entity_count(), live);
  EXPECT_TRUE(reports_.empty());
}

}  // namespace
