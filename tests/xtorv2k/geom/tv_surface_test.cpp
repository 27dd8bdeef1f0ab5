// The surface wrapper over kernel planes, cylinders, cones, spheres, tori and spline surfaces
// (plain B-spline, revolved, offset, swept): evaluation and foot points against closed forms,
// boxes, use counting of the wrapped entity, clones, and the unsupported transform.
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "geom/tv_surface.h"
#include "qirobase/QIROAffine3D.h"
#include "qirobase/QIROBox3D.h"
#include "qirobase/QIROMorph3D.h"
#include "qirogeometry/Gk_Flat3.h"
#include "tplgy/tv_surfacetag.h"
#include "veltorv/CONE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/cone.h"
#include "veltorv/entity_registry.h"
#include "xtorv2k/geom/geom_test_kit.h"
#include "xtorv2k/geom/surface_fixtures.h"

namespace {

using xtorv2k::test::AssertionRecorder;
using xtorv2k::test::SurfaceCase;
using xtorv2k::test::analyticAndSplineSurfaces;
using xtorv2k::test::expectPoint;

// Wraps kernel surfaces from a shared table of cases and compares the wrapper's answers with the
// closed-form functions of the same case. A case supplies make() for a fresh surface, a parameter
// rectangle and a type number. Tag and surface are one object seen through two pointer types, so
// plain casts connect them. Wrappers hold counted uses of the surface and the last one to go
// destroys it, so the tests delete nothing themselves and a raw SURFACE* may be read only while
// some wrapper of it lives.
Tv_SurfaceTag* asTag(SURFACE* s) { return reinterpret_cast<Tv_SurfaceTag*>(s); }
SURFACE* asSurface(Tv_SurfaceTag* t) { return reinterpret_cast<SURFACE*>(t); }

Gk_Span spanOf(const SurfaceCase& c) {
  return Gk_Span(Gk_Domain(c.u0, c.u1, 0.0), Gk_Domain(c.v0, c.v1, 0.0));
}

class BaseSurfaceTest : public xtorv2k::test::NoLeakTest {
protected:
  // The handle holds the only reference to the new wrapper, so a temporary such as wrap(s)->...
  // goes at the end of its expression, and takes the surface with it unless another wrapper still
  // uses it.
  static Gk_BaseSurface3Handle wrap(SURFACE* s, const Gk_Span& span = Gk_Span()) {
    return Gk_BaseSurface3Handle(new Tv_BaseSurface(asTag(s), span));
  }
};

TEST_F(BaseSurfaceTest, EvaluatesAndInvertsAsTheSurfaceEquation) {
  for (const SurfaceCase& c : analyticAndSplineSurfaces()) {
    SCOPED_TRACE(c.name);
    Gk_BaseSurface3Handle w = wrap(c.make(), spanOf(c));
    for (int i = 0; i <= 3; ++i) {
      for (int j = 0; j <= 3; ++j) {
        // A 4 by 4 grid with the rectangle's edges included. The double factor is multiplied in
        // before the division by 3, so no integer division drops the inner samples: a range of 0
        // to 1 gives 0, 1/3, 2/3 and 1.
        const double u = c.u0 + (c.u1 - c.u0) * i / 3, v = c.v0 + (c.v1 - c.v0) * j / 3;
        SCOPED_TRACE(std::to_string(u) + ", " + std::to_string(v));
        // Spline kinds evaluate their fitted B-spline, within the fit of the true surface.
        const double tol = c.type >= 7 ? 1e-5 : 1e-9;
        expectPoint(w->eval(QIROPoint2D(u, v), nullptr), c.point(u, v), tol);
        // Evaluation has to give the same point with and without a derivative holder. Entry (0, 0)
        // holds the point, (1, 0) the first derivative in u and (0, 1) the one in v.
        Gk_Flat3 flat(2);
        expectPoint(w->eval(QIROPoint2D(u, v), &flat), c.point(u, v), tol);
        expectPoint(flat(0, 0), c.point(u, v), tol);
        // A case may leave du empty, and then derivatives are not compared. The same test guards
        // dv, so a case that sets one must set both.
        if (c.du) {
          expectPoint(flat(1, 0), c.du(u, v), c.type >= 7 ? 1e-3 : 1e-9);
          expectPoint(flat(0, 1), c.dv(u, v), c.type >= 7 ? 1e-3 : 1e-9);
        }
        // The foot of a surface point is a parameter pair of that point.
        const QIROPoint2D foot = w->invert(c.point(u, v), nullptr);
        // The foot is not compared with (u, v) itself, because on a seam or at a pole several
        // parameter pairs give the same point. Only the point it evaluates to is unique.
        expectPoint(w->eval(foot, nullptr), c.point(u, v), 1e-5);
      }
    }
  }
}

TEST_F(BaseSurfaceTest, BoxHoldsThePatchAndABadSpanKeepsTheBox) {
  for (const SurfaceCase& c : analyticAndSplineSurfaces()) {
    SCOPED_TRACE(c.name);
    Gk_BaseSurface3Handle w = wrap(c.make());
    QIROBox3D box;
    // The patch is passed as an argument while the wrapper keeps its default span, so the box has
    // to follow the requested span and not the wrapped one.
    ASSERT_TRUE(w->GetBoundingBox(spanOf(c), box).isSuccess());
    for (int i = 0; i <= 6; ++i) {
      for (int j = 0; j <= 6; ++j) {
        const QIROPoint3D p =
            c.point(c.u0 + (c.u1 - c.u0) * i / 6, c.v0 + (c.v1 - c.v0) * j / 6);
        for (int k = 0; k < 3; ++k) {
          // Containment only is tested, on a 7 by 7 grid: a box larger than the patch passes. The
          // slack equals the point tolerance granted to the fitted spline kinds.
          EXPECT_GE(p[k], box.low()[k] - 1e-5);
          EXPECT_LE(p[k], box.high()[k] + 1e-5);
        }
      }
    }
    // Six different coordinates, so a corner that was swapped, cleared or partly overwritten would
    // show.
    const QIROBox3D before(QIROPoint3D(1, 2, 3), QIROPoint3D(4, 5, 6), 0.0);
    QIROBox3D kept = before;
    // The u interval is reversed, low 1 above high 0, while v is valid: one bad direction is
    // enough for failure.
    const Gk_Span bad(Gk_Domain(1.0, 0.0, 0.0), Gk_Domain(0.0, 1.0, 0.0));
    EXPECT_TRUE(w->GetBoundingBox(bad, kept).isFailure());
    expectPoint(kept.low(), before.low(), 0.0);
    expectPoint(kept.high(), before.high(), 0.0);
  }
}

TEST_F(BaseSurfaceTest, PrincipalRangesArePeriodsOfPeriodicDirections) {
  const double twoPi = 2 * std::acos(-1.0);
  struct Expect {
    std::string name;
    double uPeriod, vPeriod;
  };
  // A period of 0 stands for a direction that does not close, whose principal range has zero
  // width. Rows are joined to the cases by name, so a row takes effect only when it matches the
  // fixture's name exactly.
  const std::vector<Expect> expected = {
      {"plane", 0, 0}, {"cylinder", 0, twoPi}, {"sphere", 0, twoPi}, {"torus", twoPi, twoPi},
      {"B-spline", 0, 0}};
  for (const SurfaceCase& c : analyticAndSplineSurfaces()) {
    for (const Expect& e : expected) {
      if (e.name != c.name) continue;
      SCOPED_TRACE(c.name);
      Gk_BaseSurface3Handle w = wrap(c.make());
      EXPECT_NEAR(w->uPrincipalRange().high() - w->uPrincipalRange().low(), e.uPeriod, 1e-12);
      EXPECT_NEAR(w->vPrincipalRange().high() - w->vPrincipalRange().low(), e.vPeriod, 1e-12);
    }
  }
}

// Wrappers count as uses, handles to a wrapper do not: the count is 1 with h, still 1 with again,
// 2 with copy, 1 after the inner block, and the surface is gone once h is.
TEST_F(BaseSurfaceTest, UsesOfTheSurfaceFollowTheWrappers) {
  SURFACE* s = xtorv2k::test::makeSplinePatch();
  const Gk_Span span(Gk_Domain(0.0, 0.5, 0.0), Gk_Domain(0.0, 1.0, 0.0));
  {
    Tv_BaseSurfaceHandle h(new Tv_BaseSurface(asTag(s), span));
    EXPECT_EQ(s->use_count(), 1);
    {
      Tv_BaseSurfaceHandle again = h;  // the same wrapper
      EXPECT_EQ(s->use_count(), 1);
      const Tv_BaseSurface copy(*h);  // a second wrapper of the same surface
      EXPECT_EQ(s->use_count(), 2);
      EXPECT_EQ(copy.getTag(), asTag(s));
      EXPECT_EQ(copy.wrappedSpan().getUDomain().high(), 0.5);
    }
    EXPECT_EQ(s->use_count(), 1);
  }
  EXPECT_FALSE(is_live_entity(s));
}

TEST_F(BaseSurfaceTest, CloneWrapsANewSurfaceAndAnUntraversedCloneHasEmptyCaches) {
  const SurfaceCase c = analyticAndSplineSurfaces()[3];  // the sphere
  SURFACE* s = c.make();
  Gk_BaseSurface3Handle w = wrap(s, spanOf(c));
  // Taken after w and its surface exist, so the difference below is what clone() alone adds.
  const int live = live_entity_count();
  {
    Gk_BaseSurface3Handle twin = w->clone();
    ASSERT_TRUE(twin.IsValid());
    EXPECT_EQ(live_entity_count(), live + 1);
    const auto* t = static_cast<const Tv_BaseSurface*>(twin.Get());
    ASSERT_NE(t->getTag(), asTag(s));
    EXPECT_EQ(asSurface(t->getTag())->use_count(), 1);
    EXPECT_EQ(s->use_count(), 1);
    EXPECT_FALSE(t->cachedCurve().IsValid());
    EXPECT_FALSE(t->cachedSurface().IsValid());
    EXPECT_EQ(t->wrappedSpan().getVDomain().high(), c.v1);
    expectPoint(twin->eval(QIROPoint2D(0.3, 0.4), nullptr), c.point(0.3, 0.4), 1e-9);
    EXPECT_NE(twin->GetPersistentIdentifier(), w->GetPersistentIdentifier());
  }
  EXPECT_EQ(live_entity_count(), live);
}

TEST_F(BaseSurfaceTest, ApplyIsReportedIdentifierIsTheWrappersOwn) {
  SURFACE* s = analyticAndSplineSurfaces()[0].make();  // the plane
  Gk_BaseSurface3Handle w = wrap(s);
  AssertionRecorder asserts;
  w->apply(QIROMorph3D(QIROAffine3D(), QIROPoint3D(0, 0, 10), 1.0));
  EXPECT_EQ(asserts.files(), std::vector<std::string>{"tv_surface"});
  // The plane's origin still evaluates to (1, 2, 3); a shift by 10 along z would have given (1, 2,
  // 13).
  expectPoint(w->eval(QIROPoint2D(0, 0), nullptr), QIROPoint3D(1, 2, 3), 1e-12);
  EXPECT_NE(w->GetPersistentIdentifier(), 0u);
  // Both wrappers share s and both exist during the comparison, so the identifier belongs to the
  // wrapper and not to the surface.
  EXPECT_NE(wrap(s)->GetPersistentIdentifier(), w->GetPersistentIdentifier());
  EXPECT_EQ(w->getSnapper(), nullptr);

  // A wrapper without a tag is allowed and answers with neutral values.
  Gk_BaseSurface3Handle none(new Tv_BaseSurface(nullptr, Gk_Span()));
  EXPECT_EQ(none->GetPersistentIdentifier(), 0u);
  EXPECT_EQ(none->GetGkSurfaceType3(), Gk_SurfaceType3::Unknown);
}

TEST_F(BaseSurfaceTest, TypeAnalyticAndHandednessAreTheSurfaces) {
  for (const SurfaceCase& c : analyticAndSplineSurfaces()) {
    SCOPED_TRACE(c.name);
    Gk_BaseSurface3Handle w = wrap(c.make());
    EXPECT_EQ(static_cast<int>(w->GetGkSurfaceType3()), c.type);
    // The fixture's type numbers are the enum's own values; 1 to 6 count as analytic, 7 and above
    // do not.
    EXPECT_EQ(w->isAnalytic(), c.type >= 1 && c.type <= 6);
  }
  // An elliptic cylinder has no exact framework kind: it is read through approximations.
  Gk_BaseSurface3Handle elliptic = wrap(new CONE(
      cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 0.5, 0.0, 1.0)));
  EXPECT_EQ(elliptic->GetGkSurfaceType3(), Gk_SurfaceType3::Unknown);
  EXPECT_FALSE(elliptic->isAnalytic());

  // The kernel's frames: the plane's (Su, Sv, N) is right-handed, the plain sphere's and an
  // outward cylinder's left-handed, a torus with positive minor radius right-handed.
  const std::vector<std::pair<std::string, bool>> handed = {
      {"plane", true}, {"cylinder", false}, {"sphere", false}, {"torus", true}};
  for (const SurfaceCase& c : analyticAndSplineSurfaces()) {
    for (const auto& h : handed) {
      if (h.first != c.name) continue;
      SCOPED_TRACE(c.name);
      EXPECT_EQ(wrap(c.make())->IsRightHandedUV(), h.second);
    }
  }
}

TEST_F(BaseSurfaceTest, PolesAreTheDegeneratePointsOfTheSurface) {
  const std::vector<SurfaceCase> cases = analyticAndSplineSurfaces();
  // The cone's apex is C - (R c / s) N = (0, 0, -8/3); its pole runs once round the axis.
  Gk_BaseSurface3Handle cone = wrap(cases[2].make());
  const QIRODynamicArray<Gk_SurfacePole> poles = cone->getPoles();
  ASSERT_EQ(poles.size(), 1);
  expectPoint(poles[0].getPoint(), QIROPoint3D(0, 0, -8.0 / 3.0), 1e-9);
  // Component 1 of a pole's ends is v, so the cone's apex is a whole line of parameters, one full
  // turn long.
  EXPECT_NEAR(poles[0].getEnd()[1] - poles[0].getStart()[1], 2 * std::acos(-1.0), 1e-12);
  // A plane has none.
  EXPECT_EQ(wrap(cases[0].make())->getPoles().size(), 0);
}

}  // namespace
