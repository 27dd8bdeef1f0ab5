// The surface tag over kernel planes and spheres, against the closed forms of their equations;
// and the use counting of a kept surface.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROAffine3D.h"
#include "tplgy/tv_surfacetag.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/entity_registry.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using xtorv2k::test::tag;

// Compares the tag's evaluation, inversion, ranges and boxes for a plane and a sphere with values
// worked out by hand, then follows the use count of a surface through copying, transforming and
// release. HeldSurface owns one use for the length of a scope, and the fixture compares the number
// of live entities before and after each test, so a test has to give back whatever it creates. The
// last test counts its uses by hand, because the counts are what it checks.
constexpr double kTol = 1e-12;
const double kPi = std::acos(-1.0);

void expectPoint(const QIROPoint3D& p, double x, double y, double z, double tol = kTol) {
  EXPECT_NEAR(p[0], x, tol);
  EXPECT_NEAR(p[1], y, tol);
  EXPECT_NEAR(p[2], z, tol);
}

// Holds one counted use of a kernel surface, as a face would.
class HeldSurface {
public:
  explicit HeldSurface(SURFACE* s) : surface_(s) { tag<Tv_SurfaceTag>(surface_)->raiseRef(); }
  ~HeldSurface() { tag<Tv_SurfaceTag>(surface_)->lowerRef(); }
  // A copy would lower the same use a second time.
  HeldSurface(const HeldSurface&) = delete;
  HeldSurface& operator=(const HeldSurface&) = delete;
  Tv_SurfaceTag* operator->() const { return tag<Tv_SurfaceTag>(surface_); }
  SURFACE* entity() const { return surface_; }

private:
  SURFACE* surface_;
};

// S(u, v) = (1, 2, 3) + u (2, 0, 0) + v (0, +-2, 0).
SURFACE* planeFixture(int reverseV) {
  return new PLANE(plane(VELposition(1, 2, 3), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), reverseV));
}

class SurfaceTagTest : public ::testing::Test {
protected:
  void SetUp() override { liveBefore_ = live_entity_count(); }
  // TearDown runs after the locals of the test body are gone, so each HeldSurface has released its
  // surface by now.
  void TearDown() override { EXPECT_EQ(live_entity_count(), liveBefore_); }

private:
  int liveBefore_ = 0;
};

TEST_F(SurfaceTagTest, PlaneEvaluatesAndInvertsWithItsHandedness) {
  for (int reverseV : {0, 1}) {
    SCOPED_TRACE(reverseV);
    const double s = reverseV != 0 ? -1.0 : 1.0;
    HeldSurface p(planeFixture(reverseV));
    Gk_Flat3 flat(2);
    // x = 1 + 1.5 * 2 = 4 and y = 2 - 0.5 * 2s = 2 - s, which is 1 for the plain plane and 3 for
    // the reversed one.
    expectPoint(p->eval(QIROPoint2D(1.5, -0.5), &flat), 4, 2 - s, 3);
    expectPoint(flat(0, 0), 4, 2 - s, 3);
    expectPoint(flat(1, 0), 2, 0, 0);
    expectPoint(flat(0, 1), 0, 2 * s, 0);
    // The surface is linear in u and v, so its mixed derivative vanishes.
    expectPoint(flat(1, 1), 0, 0, 0);
    EXPECT_EQ(flat.isNormalFlipped(), reverseV != 0);

    // The height of 9 drops out, as the foot lies in z = 3: u = (5 - 1) / 2 = 2 and v = (0 - 2) /
    // 2s = -s.
    const QIROPoint2D uv = p->invert(QIROPoint3D(5, 0, 9), nullptr);
    EXPECT_NEAR(uv[0], 2.0, 1e-9);
    EXPECT_NEAR(uv[1], -1.0 * s, 1e-9);

    // A high end of 0 stands for a direction without period; the sphere's v gives 2 pi instead.
    EXPECT_EQ(p->uPrincipalRange().high(), 0.0);
    EXPECT_EQ(p->vPrincipalRange().high(), 0.0);

    QIROBox3D box;
    ASSERT_TRUE(p->GetBoundingBox(Gk_Span(Gk_Domain(0.0, 1.0, 0.0), Gk_Domain(0.0, 1.0, 0.0)), box).isSuccess());
    EXPECT_NEAR(box.low()[0], 1.0, 1e-9);
    EXPECT_NEAR(box.high()[0], 3.0, 1e-9);
    // y covers 2 to 4 or, reversed, 0 to 2, so only the length is compared.
    EXPECT_NEAR(std::fabs(box.high()[1] - box.low()[1]), 2.0, 1e-9);
    EXPECT_NEAR(box.low()[2], 3.0, 1e-9);
  }
}

TEST_F(SurfaceTagTest, BoundingBoxOfABadSpanFailsAndKeepsTheBox) {
  HeldSurface p(planeFixture(0));
  const Gk_Domain unit(0.0, 1.0, 0.0);
  const std::vector<Gk_Span> spans = {
      Gk_Span(Gk_Domain(std::nan(""), 1.0, 0.0), unit),
      Gk_Span(unit, Gk_Domain(0.0, INFINITY, 0.0)),
      Gk_Span(Gk_Domain(1.0, 0.0, 0.0), unit),
  };
  for (const Gk_Span& span : spans) {
    // The box starts with recognisable corners, so that a write made before the span is refused
    // would show.
    QIROBox3D box(QIROPoint3D(7, 7, 7), QIROPoint3D(8, 8, 8), 0.0);
    EXPECT_TRUE(p->GetBoundingBox(span, box).isFailure());
    expectPoint(box.low(), 7, 7, 7);
  }
}

TEST_F(SurfaceTagTest, SpherePeriodIsReadWithoutDroppingItsLimits) {
  HeldSurface sphereHeld(new SPHERE(VELposition(0, 0, 0), 2.0));
  // Origin direction x, pole z: S(0, 0) = (2, 0, 0), S(pi/2, v) = (0, 0, 2).
  expectPoint(sphereHeld->eval(QIROPoint2D(0.0, 0.0), nullptr), 2, 0, 0);
  expectPoint(sphereHeld->eval(QIROPoint2D(kPi / 2, 1.0), nullptr), 0, 0, 2, 1e-12);
  EXPECT_EQ(sphereHeld->uPrincipalRange().high(), 0.0);
  EXPECT_NEAR(sphereHeld->vPrincipalRange().high(), 2 * kPi, kTol);

  // A sphere limited to a quarter in v still has the period of the whole one, and keeps the limit.
  sphereHeld.entity()->equation_for_update().limit_v(VELinterval(0.0, kPi / 2));
  EXPECT_NEAR(sphereHeld->vPrincipalRange().high(), 2 * kPi, kTol);
  // Reading the period must not widen the equation itself.
  EXPECT_TRUE(sphereHeld.entity()->equation().subsetted());

  // The foot of a point outside the sphere along (1, 1, 0) lies at latitude 0, longitude pi/4.
  Gk_Flat3 flat(2);
  // The point is 3 sqrt(2) from the centre; scaled back to radius 2 it becomes (sqrt(2), sqrt(2),
  // 0). Its longitude of pi/4 lies inside the quarter left by the limit.
  const QIROPoint2D uv = sphereHeld->invert(QIROPoint3D(3, 3, 0), &flat);
  EXPECT_NEAR(uv[0], 0.0, 1e-9);
  EXPECT_NEAR(uv[1], kPi / 4, 1e-9);
  expectPoint(flat(0, 0), std::sqrt(2.0), std::sqrt(2.0), 0, 1e-9);
}

TEST_F(SurfaceTagTest, UsesCopiesAndTransformsAreTheSurfacesOwn) {
  SURFACE* s = planeFixture(0);
  Tv_SurfaceTag* t = tag<Tv_SurfaceTag>(s);
  t->raiseRef();
  t->raiseRef();
  EXPECT_EQ(s->use_count(), 2);
  Tv_SurfaceTag* dup = t->copy();
  ASSERT_NE(static_cast<void*>(dup), static_cast<void*>(s));
  // A copy starts without uses, whatever the count of its source.
  EXPECT_EQ(reinterpret_cast<SURFACE*>(dup)->use_count(), 0);
  // No rotation, a shift of 10 in z and scale 1. The source must stay at z = 3, so the two may not
  // share an equation.
  dup->apply(QIROMorph3D(QIROAffine3D(), QIROPoint3D(0, 0, 10), 1.0));
  expectPoint(dup->eval(QIROPoint2D(0, 0), nullptr), 1, 2, 13);
  expectPoint(t->eval(QIROPoint2D(0, 0), nullptr), 1, 2, 3);
  // One use up and down again takes the count back to zero, which loses the copy.
  dup->raiseRef();
  dup->lowerRef();
  EXPECT_FALSE(is_live_entity(dup));
  // Of the two uses one remains, so the surface survives until the second release. After that its
  // pointer may only be looked up, not followed.
  t->lowerRef();
  EXPECT_TRUE(is_live_entity(s));
  t->lowerRef();
  EXPECT_FALSE(is_live_entity(s));
}

}  // namespace
