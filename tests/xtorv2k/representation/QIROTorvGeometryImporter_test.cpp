/*
 * Converts single recorded surfaces, curves, parameter curves and points into kernel entities and
 * measures them against the test support's own evaluation of the source data. A test puts geometry
 * into an ImportSource, builds an importer on it with a scale factor, and calls a Convert method,
 * which returns 0 on success and hands the entity back through a reference. Surfaces are shared
 * per identifier within one importer, while curves are new on each call. The test owns what it
 * receives: keep() records it and TearDown deletes it. Refused surface and curve data must leave
 * the output null and no new entity alive.
 */
#include "representation/QIROTorvGeometryImporter.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/framework/SourceEvaluation.h"
#include "veltorv/APOINT.h"
#include "veltorv/CURVE.h"
#include "veltorv/PCURVE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_entity.h"
#include "veltorv/cone.h"
#include "veltorv/entity_registry.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "veltorv/torus.h"
#include "xtorv2k/representation/import_test_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceCurve;
using xtorv::test::SourceSurface;

constexpr double kPi = 3.14159265358979323846;
// Differs from 1 so that a missing or repeated scaling shows: the plane at z = 1 belongs at z = 2,
// and scaling it twice would put it at 4.
constexpr double kScale = 2.0;

class GeometryImporterTest : public NoLeakTest {
protected:
  void TearDown() override {
    for (ENTITY* e : made_) {
      // An entity may be gone before teardown, so it is deleted only while the registry still
      // lists it. This has to come before the base class's teardown, or the kept entities would
      // still be alive there.
      if (is_live_entity(e)) api_del_entity(e);
    }
    made_.clear();
    NoLeakTest::TearDown();
  }
  template <class T>
  T* keep(T* e) {
    // Null is passed through unrecorded, so a result can be kept before it is asserted to be
    // non-null.
    if (e != nullptr) made_.push_back(e);
    return e;
  }
  std::vector<ENTITY*> made_;
};

SourceSurface surfaceOf(int type, const std::function<void(SourceSurface&)>& fill) {
  SourceSurface s;
  // The type code has to agree with the member that fill sets: code 1 goes with plane, 2 with
  // cylinder, 3 with cone, 4 with sphere and 5 with torus.
  s.type = type;
  fill(s);
  return s;
}

std::vector<SourceSurface> analyticSurfaces() {
  using namespace xtorv::test;
  return {
      surfaceOf(1, [](SourceSurface& s) { s.plane = SourcePlane{{0, 0, 1}, {1, 0, 0}, {0, 0, 1}}; }),
      surfaceOf(2, [](SourceSurface& s) { s.cylinder = SourceCylinder{2.0, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}}; }),
      surfaceOf(3, [](SourceSurface& s) {
        s.cone = SourceCone{1.0, kPi / 6, -0.5, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
      }),
      surfaceOf(4, [](SourceSurface& s) { s.sphere = SourceSphere{3.0, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}}; }),
      surfaceOf(5, [](SourceSurface& s) { s.torus = SourceTorus{4.0, 1.0, 1, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}}; }),
  };
}

// Every source point of the patch, scaled, lies on the kernel surface.
void expectOnSurface(const surface& made, const SourceSurface& source, double u0, double u1,
                     double v0, double v1) {
  // Samples a grid of 25 points, both borders included. For u from 0.1 to 1.2 the values are 0.1,
  // 0.375, 0.65, 0.925 and 1.2; the division is in floating point because the product before it is
  // a double.
  for (int i = 0; i <= 4; ++i) {
    for (int j = 0; j <= 4; ++j) {
      Vec3 p{}, n{};
      // A fatal assertion here returns from this helper only; the calling test goes on with its
      // next statement.
      ASSERT_TRUE(xtorv::test::evaluateSurface(source, u0 + (u1 - u0) * i / 4, v0 + (v1 - v0) * j / 4, p, n));
      const VELposition target(kScale * p[0], kScale * p[1], kScale * p[2]);
      VELposition foot;
      VELpar_pos uv;
      // The foot of the perpendicular coincides with a point that lies on the surface, so the
      // distance between the two measures the error without comparing parameters.
      ASSERT_TRUE(made.point_perp(target, foot, nullptr, nullptr, &uv));
      EXPECT_LT((foot - target).len(), 1e-9);
    }
  }
}

TEST_F(GeometryImporterTest, SurfacesHoldTheSourcePointsScaledAndAreSharedPerIdentifier) {
  for (const SourceSurface& s : analyticSurfaces()) {
    SCOPED_TRACE(s.type.value());
    ImportSource source;
    source.model().addSurface(s);
    QIROTorvGeometryImporter importer(source.geometry(), kScale);
    QIROIdentifier id = source.surface(0);
    SURFACE* first = nullptr;
    ASSERT_EQ(importer.ConvertSurface(id, first), 0u);
    keep(first);
    ASSERT_NE(first, nullptr);
    expectOnSurface(first->equation(), s, 0.1, 1.2, -0.5, 0.7);
    SURFACE* second = nullptr;
    ASSERT_EQ(importer.ConvertSurface(id, second), 0u);
    // The same entity, scaled once.
    EXPECT_EQ(first, second);
    expectOnSurface(second->equation(), s, 0.1, 1.2, -0.5, 0.7);
  }
}

TEST_F(GeometryImporterTest, ADeletedCachedSurfaceIsMadeAgain) {
  ImportSource source;
  source.model().addSurface(analyticSurfaces()[0]);
  QIROTorvGeometryImporter importer(source.geometry(), 1.0);
  QIROIdentifier id = source.surface(0);
  SURFACE* first = nullptr;
  ASSERT_EQ(importer.ConvertSurface(id, first), 0u);
  // Deletes the entity while the importer still remembers it. The second conversion must notice
  // this and make a new surface instead of handing back the dead pointer.
  api_del_entity(first);
  SURFACE* again = nullptr;
  ASSERT_EQ(importer.ConvertSurface(id, again), 0u);
  keep(again);
  // Liveness is checked rather than a different address, since the new surface may be allocated
  // where the old one was.
  ASSERT_TRUE(is_live_entity(again));
}

TEST_F(GeometryImporterTest, CurvesAreNewEachTimeAndHoldTheSourcePointsScaled) {
  // The last curve is an exact quarter circle of radius 2: with the middle weight sqrt(0.5), its
  // point at t = 0.5 is about (1.414, 1.414, 0).
  const std::vector<SourceCurve> curves = {
      lineCurve({1, 0, 0}, {0, 2, 0}), circleCurve(2.0, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}),
      ellipseCurve(3.0, 1.0, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}),
      nurbsCurve(2, {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {0.0, 1.0}, {3, 3}, {1, std::sqrt(0.5), 1})};
  for (const SourceCurve& c : curves) {
    SCOPED_TRACE(c.type.value());
    ImportSource source;
    source.model().addCurve(c);
    QIROTorvGeometryImporter importer(source.geometry(), kScale);
    QIROIdentifier id = source.curve(0);
    CURVE* first = nullptr;
    CURVE* second = nullptr;
    ASSERT_EQ(importer.ConvertCurve(id, first), 0u);
    ASSERT_EQ(importer.ConvertCurve(id, second), 0u);
    keep(first);
    keep(second);
    EXPECT_NE(first, second);
    // The parameters stay within [0, 1], the whole range of the NURBS arc. The second curve is the
    // one measured, so a repeated conversion is shown to be scaled correctly too.
    for (double t : {0.0, 0.3, 0.8, 1.0}) {
      Vec3 p{}, d{};
      ASSERT_TRUE(xtorv::test::evaluateCurve(c, t, p, d));
      const VELposition target(kScale * p[0], kScale * p[1], kScale * p[2]);
      VELposition foot;
      ASSERT_TRUE(second->equation().point_perp(target, foot));
      EXPECT_LT((foot - target).len(), 1e-9);
    }
  }
}

TEST_F(GeometryImporterTest, DataThatMakesNoGeometryIsRefused) {
  struct Case {
    const char* name;
    std::function<void(ImportSource&)> fill;
    // Chooses between ConvertSurface and ConvertCurve below; fill has to add geometry of the
    // matching kind, because index 0 of that kind is what gets converted.
    bool surface;
  };
  const std::vector<Case> cases = {
      {"RevolvedSurface", [](ImportSource& s) { s.model().addSurface(surfaceOf(7, [](SourceSurface&) {})); }, true},
      {"ExtrudedSurface", [](ImportSource& s) { s.model().addSurface(surfaceOf(8, [](SourceSurface&) {})); }, true},
      {"ConeWithoutOpening", [](ImportSource& s) {
         s.model().addSurface(surfaceOf(3, [](SourceSurface& f) {
           // Radius and opening angle are both zero, so the data describes no more than the axis.
           f.cone = xtorv::test::SourceCone{0.0, 0.0, 0.0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
         }));
       }, true},
      {"UnansweredType", [](ImportSource& s) {
         s.model().addSurface(analyticSurfaces()[0]);
         s.exporter->setUnanswered("GetSurfaceType");
       }, true},
      {"NurbsWithoutArrays", [](ImportSource& s) {
         // A NURBS answer whose arrays are all empty.
         SourceCurve c = nurbsCurve(1, {{0, 0, 0}, {1, 0, 0}}, {0.0, 1.0}, {2, 2});
         c.nurbs->controlPoints.clear();
         c.nurbs->knots.clear();
         c.nurbs->multiplicities.clear();
         s.model().addCurve(c);
       }, false},
      {"MultiplicitiesSummingToZero", [](ImportSource& s) {
         // A degree 1 curve with two poles needs four knots, but these multiplicities expand to
         // none although the arrays themselves are filled.
         s.model().addCurve(nurbsCurve(1, {{0, 0, 0}, {1, 0, 0}}, {0.0, 1.0}, {0, 0}));
       }, false},
      {"UnansweredLine", [](ImportSource& s) {
         s.model().addCurve(lineCurve({0, 0, 0}, {1, 0, 0}));
         s.exporter->setUnanswered("GetLinearCurveData");
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportSource source;
    c.fill(source);
    QIROTorvGeometryImporter importer(source.geometry(), 1.0);
    // Read after the source and importer exist, so that a difference at the end can come only from
    // the conversion, such as a half-built entity left behind.
    const int before = live_entity_count();
    if (c.surface) {
      QIROIdentifier id = source.surface(0);
      SURFACE* made = nullptr;
      EXPECT_TRUE(VELIResult(importer.ConvertSurface(id, made)).isFailure());
      EXPECT_EQ(made, nullptr);
    } else {
      QIROIdentifier id = source.curve(0);
      CURVE* made = nullptr;
      EXPECT_TRUE(VELIResult(importer.ConvertCurve(id, made)).isFailure());
      EXPECT_EQ(made, nullptr);
    }
    EXPECT_EQ(live_entity_count(), before);
  }
}

TEST_F(GeometryImporterTest, AConeGivenAtItsApexGetsABaseOfRadiusOneUpTheAxis) {
  ImportSource source;
  source.model().addSurface(surfaceOf(3, [](SourceSurface& s) {
    // Radius 0 puts the given origin at the apex. With a half angle of 45 degrees the radius grows
    // by 1 per unit of height, so a base of radius 1 has its centre at (0, 0, 1), and the apex
    // must stay at the origin.
    s.cone = xtorv::test::SourceCone{0.0, kPi / 4, 0.0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  }));
  QIROTorvGeometryImporter importer(source.geometry(), 1.0);
  QIROIdentifier id = source.surface(0);
  SURFACE* made = nullptr;
  ASSERT_EQ(importer.ConvertSurface(id, made), 0u);
  keep(made);
  const cone& k = static_cast<const cone&>(made->equation());
  EXPECT_NEAR(k.base_major_axis().len(), 1.0, 1e-12);
  EXPECT_NEAR((k.base_centre() - VELposition(0, 0, 1)).len(), 0.0, 1e-12);
  EXPECT_NEAR((k.get_apex() - VELposition(0, 0, 0)).len(), 0.0, 1e-12);
}

TEST_F(GeometryImporterTest, ATorusOfToroidalTypeThreeGetsANegativeMajorRadius) {
  ImportSource source;
  source.model().addSurface(surfaceOf(5, [](SourceSurface& s) {
    // The minor radius 3 exceeds the major radius 2, so the tube crosses the axis. The negative
    // sign on the major radius carries the toroidal type into the kernel torus.
    s.torus = xtorv::test::SourceTorus{2.0, 3.0, 3, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  }));
  QIROTorvGeometryImporter importer(source.geometry(), 1.0);
  QIROIdentifier id = source.surface(0);
  SURFACE* made = nullptr;
  ASSERT_EQ(importer.ConvertSurface(id, made), 0u);
  keep(made);
  EXPECT_EQ(static_cast<const torus&>(made->equation()).major_radius(), -2.0);
}

TEST_F(GeometryImporterTest, ParameterCurvesAndPointsAreTakenAsGiven) {
  ImportSource source;
  xtorv::test::SourcePCurve pc;
  // Poles are stored flat as u, v pairs: a straight line from (0, 0) to (2, 1) over [0, 1].
  pc.nurbs = xtorv::test::SourceNurbs{1, {0.0, 0.0, 2.0, 1.0}, {0.0, 1.0}, {2, 2}, {}, 1};
  source.model().addPCurve(pc);
  source.model().addPoint({1.0, 2.0, 3.0});
  source.model().addSurface(analyticSurfaces()[0]);
  QIROTorvGeometryImporter importer(source.geometry(), kScale);
  QIROIdentifier sid = source.surface(0);
  SURFACE* surf = nullptr;
  ASSERT_EQ(importer.ConvertSurface(sid, surf), 0u);
  keep(surf);
  QIROIdentifier pid = source.pcurve(0);
  PCURVE* made = nullptr;
  ASSERT_EQ(importer.ConvertPCurve(pid, *surf, made), 0u);
  keep(made);
  // The importer scales by 2, yet the line must still end at (2, 1) and the point below must keep
  // z = 3 rather than 6.
  const VELpar_pos end = made->equation().eval_position(1.0);
  EXPECT_DOUBLE_EQ(end.u, 2.0);
  EXPECT_DOUBLE_EQ(end.v, 1.0);
  QIROIdentifier point = source.point(0);
  APOINT* p = nullptr;
  ASSERT_EQ(importer.ConvertPoint(point, p), 0u);
  keep(p);
  EXPECT_EQ(p->coords().z(), 3.0);

  source.exporter->setUnanswered("GetNurbsPCurveData");
  PCURVE* none = nullptr;
  EXPECT_TRUE(VELIResult(importer.ConvertPCurve(pid, *surf, none)).isFailure());
  EXPECT_EQ(none, nullptr);
  QIROTorvGeometryImporter orphan(nullptr, 1.0);
  EXPECT_TRUE(VELIResult(orphan.ConvertPoint(point, p)).isFailure());
  // p held the point made earlier, so the failing call must have cleared it. That point is still
  // deleted at teardown because keep() recorded it beforehand.
  EXPECT_EQ(p, nullptr);
}

}  // namespace
}  // namespace xtorv2k::test
