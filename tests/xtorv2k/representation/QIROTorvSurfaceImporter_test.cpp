/*
 * Source records of planes, cones, spheres, tori and spline nets are run through the surface
 * importer, and the kernel surface that comes out is compared with the data. The tests share one
 * path: a record goes into the model of an ImportSource, an importer is built on
 * source.surface(index), CreateSurface runs, and only then are the surface, the sense or the (u,
 * v) map read. A surface that was made belongs to the test, which holds it in a unique_ptr; a
 * failed import must hand out null. kinds() supplies the records, and several tests pick from it
 * by position. Options are global state, so tests that set them in a loop reset them first.
 */
#include "representation/QIROTorvSurfaceImporter.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROValue.h"
#include "qirogeometry/Gk_Span.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/entity_registry.h"
#include "veltorv/plane.h"
#include "veltorv/spline.h"
#include "veltorv/torus.h"
#include "xtorv2k/representation/import_test_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceSurface;
using xtorv::test::SourceSurfaceMap;

constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

class SurfaceImporterTest : public NoLeakDefaultOptionsTest {};

// Starts from a default record and lets fill set just the member that belongs to the type, so a
// whole record can be written as one expression in the table of kinds().
SourceSurface kindOf(int type, const std::function<void(SourceSurface&)>& fill) {
  SourceSurface s;
  s.type = type;
  fill(s);
  return s;
}

// A bicubic patch over [0, 1] x [0, 2], rational when weights are asked for.
xtorv::test::SourceNurbsSurface bumpNet(bool rational) {
  xtorv::test::SourceNurbsSurface n;
  n.uDegree = 3;
  n.vDegree = 2;
  n.nu = 4;
  n.nv = 3;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      // The bump sits on the two inner poles (1, 1) and (2, 1) at height 1.5; the other poles rise
      // by 0.1 per row, so row 3 lies at 0.3.
      const double z = (i == 1 || i == 2) && j == 1 ? 1.5 : 0.1 * i;
      n.controlPoints.insert(n.controlPoints.end(), {double(i), double(j), z});
      // Weights are pushed in the same order as the poles, with j running fastest, so weight 3 * i
      // + j belongs to pole (i, j). Without the rational flag the list stays empty.
      if (rational) n.weights.push_back(j == 1 ? 0.8 : 1.0);
    }
  }
  n.uKnots = {0.0, 1.0};
  // The multiplicities must add up to poles + degree + 1: 4 + 4 = 4 + 3 + 1 in u, and 3 + 3 = 3 +
  // 2 + 1 in v below. Full multiplicity at both ends clamps the patch to its border poles.
  n.uMultiplicities = {4, 4};
  n.vKnots = {0.0, 2.0};
  n.vMultiplicities = {3, 3};
  return n;
}

struct KindCase {
  const char* name;
  SourceSurface surface;
  double u0, u1, v0, v1;  // a patch of the face's (u, v) away from poles
};

// The order is part of the contract: other tests take the plane at 0, the cylinder at 1, the cone
// at 2, the torus at 5 and the plain spline at 6. New kinds belong at the end. Each call builds
// fresh records, so a test may change its copy.
std::vector<KindCase> kinds() {
  using namespace xtorv::test;
  return {
      {"Plane", kindOf(1, [](SourceSurface& s) { s.plane = SourcePlane{{0, 0, 1}, {0, 2, 0}, {0, 0, 1}}; }),
       -1, 2, -1, 1},
      {"Cylinder", kindOf(2, [](SourceSurface& s) {
         s.cylinder = SourceCylinder{2.0, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}};
       }), 0.2, 2.5, -1, 1},
      {"Cone", kindOf(3, [](SourceSurface& s) {
         // The third value is minus the sine of the second: sin(pi / 6) is 0.5 here, and sin(pi /
         // 4) is sqrt(0.5) in the next case.
         s.cone = SourceCone{1.0, kPi / 6, -0.5, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
       }), 0.2, 2.5, -0.5, 1},
      {"ConeAtItsApex", kindOf(3, [](SourceSurface& s) {
         // With a base radius of 0 the cone has no circle to start from, so the patch begins at v
         // = 0.5 and keeps clear of the apex.
         s.cone = SourceCone{0.0, kPi / 4, -std::sqrt(0.5), {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
       }), 0.2, 2.5, 0.5, 2},
      {"Sphere", kindOf(4, [](SourceSurface& s) { s.sphere = SourceSphere{3.0, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}}; }),
       0.2, 2.5, -1, 1},
      {"Torus", kindOf(5, [](SourceSurface& s) { s.torus = SourceTorus{4.0, 1.0, 1, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}}; }),
       0.2, 2.5, -2, 2},
      {"Spline", kindOf(6, [](SourceSurface& s) { s.nurbs = bumpNet(false); }), 0, 1, 0, 2},
      {"RationalSpline", kindOf(6, [](SourceSurface& s) { s.nurbs = bumpNet(true); }), 0, 1, 0, 2},
      // The first row of poles is one point: the kernel's net collapses it to a pole.
      {"SplineWithACollapsedRow", kindOf(6, [](SourceSurface& s) {
         s.nurbs = bumpNet(false);
         for (int j = 0; j < 3; ++j) {
           // Poles are stored with j running fastest, so the row i = 0 is the first three triples
           // and 3 * j is the start of pole (0, j). All three become (0, 1, 0).
           s.nurbs->controlPoints[static_cast<std::size_t>(3 * j)] = 0.0;
           s.nurbs->controlPoints[static_cast<std::size_t>(3 * j + 1)] = 1.0;
           s.nurbs->controlPoints[static_cast<std::size_t>(3 * j + 2)] = 0.0;
         }
       }), 0, 1, 0, 2},
  };
}

// Runs the full product of kinds, face maps with their face flags, and unmoved or moved placement.
// The trace names the combination, since one failing check would otherwise not tell which it was.
TEST_F(SurfaceImporterTest, EveryKindMatchesTheSourceThroughItsMapAndSense) {
  for (const KindCase& k : kinds()) {
    for (const MapCase& m : faceMapCases()) {
      for (bool moving : {false, true}) {
        SCOPED_TRACE(std::string(k.name) + " " + m.name + (moving ? " moved" : ""));
        ImportSource source;
        SourceSurface given = k.surface;
        given.parameterization = m.map;
        source.model().addSurface(given);
        const QIROMorph3D morph = moving ? movingMorph() : QIROMorph3D();
        QIROTorvSurfaceImporter importer(source.geometry(), source.surface(0), m.faceForward,
                                         nullptr, morph, VELresfit, 0);
        const VELIResult result = importer.CreateSurface();
        EXPECT_EQ(result, 0u);
        std::unique_ptr<surface> made(importer.GetSurface());
        ASSERT_NE(made, nullptr);
        // A torus read through a map that turns the parameters' orientation round also turns
        // its face round.
        const bool turning = m.map.d[0] == 0.0 && m.map.d[1] * m.map.d[4] > 0.0;
        const bool torusTurns = k.surface.type == 5 && turning;
        // Agreeing flags give the same sense and differing ones the opposite, and a turning torus
        // inverts that answer. With both flags true a plane gives true, but a torus under the map
        // {0, 1, 0, 0, 1, 0} gives false.
        EXPECT_EQ(importer.IsSameSense(), (m.faceForward == m.map.forward) != torusTurns);
        // The face's (u, v), through the map the crossed case reads the other way round.
        const bool crossed = m.map.d[0] == 0.0;
        const double u0 = crossed ? k.v0 : k.u0;
        const double u1 = crossed ? k.v1 : k.u1;
        const double v0 = crossed ? k.u0 : k.v0;
        const double v1 = crossed ? k.u1 : k.v1;
        // Inverts scale * a + offset = u to find the importer's parameter for a given face
        // parameter. With d[1] = 2 and d[2] = 1, the plane's range -1 to 2 becomes -1 to 0.5. A
        // zero scale cannot be divided by, so the value is then taken as it is.
        const double a0 = m.map.d[1] != 0 ? (u0 - m.map.d[2]) / m.map.d[1] : u0;
        const double a1 = m.map.d[1] != 0 ? (u1 - m.map.d[2]) / m.map.d[1] : u1;
        const double b0 = m.map.d[4] != 0 ? (v0 - m.map.d[5]) / m.map.d[4] : v0;
        const double b1 = m.map.d[4] != 0 ? (v1 - m.map.d[5]) / m.map.d[4] : v1;
        // The kernel surface's own side is the data's, whatever the flag says.
        expectSurfaceMatches(*made, importer.GetUVMap(), given, morph, a0, a1, b0, b1,
                             m.map.forward, 1e-9);
      }
    }
  }
}

TEST_F(SurfaceImporterTest, PlaneBoundLimitsThePlaneWhenPositive) {
  for (double bound : {0.0, -3.0, 100.0}) {
    SCOPED_TRACE(bound);
    Tv_OptionDoc::Reset();
    // For 0.0 the option is left unset, so that round covers the default; -3.0 is really set and
    // must still leave the plane unbounded.
    if (bound != 0.0) {
      ASSERT_TRUE(Tv_OptionDoc::Set("PlaneBound", QIROValue(bound)));
    }
    ImportSource source;
    source.model().addSurface(kinds()[0].surface);
    QIROTorvSurfaceImporter importer(source.geometry(), source.surface(0), true, nullptr,
                                     QIROMorph3D(), VELresfit, 0);
    importer.CreateSurface();
    std::unique_ptr<surface> made(importer.GetSurface());
    ASSERT_NE(made, nullptr);
    const VELinterval u = made->param_range_u();
    EXPECT_EQ(u.finite(), bound > 0.0);
    if (bound > 0.0) {
      // The limited range runs from 0 to the bound, not symmetrically about the origin.
      EXPECT_EQ(u.start_pt(), 0.0);
      EXPECT_EQ(u.end_pt(), bound);
    }
  }
}

TEST_F(SurfaceImporterTest, CylindersAreRoundAndCheckConeAxisDirectionTurnsOnlyThem) {
  for (bool check : {false, true}) {
    SCOPED_TRACE(check);
    Tv_OptionDoc::Reset();
    if (check) {
      ASSERT_TRUE(Tv_OptionDoc::Set("CheckConeAxisDirection", QIROValue(true)));
    }
    for (int kind : {2, 3}) {
      ImportSource source;
      // Kinds 2 and 3 stand at positions 1 and 2 of the table, hence kind - 1.
      source.model().addSurface(kinds()[static_cast<std::size_t>(kind - 1)].surface);
      QIROTorvSurfaceImporter importer(source.geometry(), source.surface(0), true, nullptr,
                                       QIROMorph3D(), VELresfit, 0);
      importer.CreateSurface();
      std::unique_ptr<surface> made(importer.GetSurface());
      ASSERT_NE(made, nullptr);
      // The kernel uses one class for cylinders and cones, so this unchecked cast holds for both
      // kinds; it would be wrong for any other entry of the table.
      const cone& k = static_cast<const cone&>(*made);
      // The cylinder's axis was given along z and the cone's along x, so each is read on its own
      // component. Expected is 1, or -1 for the cylinder alone once the option is on.
      const double axisZ = kind == 2 ? VELvector(k.base_normal()).z() : VELvector(k.base_normal()).x();
      EXPECT_EQ(axisZ, check && kind == 2 ? -1.0 : 1.0);
      if (kind == 2) {
        EXPECT_EQ(k.base_radius_ratio(), 1.0);
        EXPECT_EQ(k.cosine_angle(), 1.0);
        // The sign bit has to be tested directly, because -0.0 == 0.0 holds and an equality check
        // would accept either zero.
        EXPECT_TRUE(std::signbit(k.sine_angle()));
      }
    }
  }
}

TEST_F(SurfaceImporterTest, TorusMajorSignAndSenseFollowTheData) {
  ImportSource source;
  SourceSurface lemon = kindOf(5, [](SourceSurface& s) {
    s.torus = xtorv::test::SourceTorus{2.0, 3.0, 3, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  });
  source.model().addSurface(lemon);
  SourceSurface crossed = kinds()[5].surface;
  crossed.parameterization = SourceSurfaceMap{{0, 1, 0, 0, 1, 0}, true};
  source.model().addSurface(crossed);
  QIROTorvSurfaceImporter first(source.geometry(), source.surface(0), true, nullptr, QIROMorph3D(),
                                VELresfit, 0);
  first.CreateSurface();
  std::unique_ptr<surface> lemonMade(first.GetSurface());
  // The data gives 2.0 for the major and 3.0 for the minor radius; the kernel torus keeps the size
  // of the major radius but carries it with a negative sign.
  EXPECT_EQ(static_cast<const torus&>(*lemonMade).major_radius(), -2.0);
  // A crossed map that keeps u and v in the same order is not forward: the sense turns round.
  QIROTorvSurfaceImporter second(source.geometry(), source.surface(1), true, nullptr,
                                 QIROMorph3D(), VELresfit, 0);
  second.CreateSurface();
  std::unique_ptr<surface> crossedMade(second.GetSurface());
  EXPECT_FALSE(second.IsSameSense());
}

TEST_F(SurfaceImporterTest, AKindTheSourceDoesNotNameTakesTheSplineRoad) {
  ImportSource source;
  source.model().addSurface(kinds()[0].surface);
  // The record still holds a plane and no net, so once the type goes unanswered the spline road
  // finds nothing to build from: failure, no surface, and type 0.
  source.exporter->setUnanswered("GetSurfaceType");
  QIROTorvSurfaceImporter importer(source.geometry(), source.surface(0), true, nullptr,
                                   QIROMorph3D(), VELresfit, 0);
  EXPECT_TRUE(importer.CreateSurface().isFailure());
  EXPECT_EQ(importer.GetSurface(), nullptr);
  EXPECT_EQ(importer.GetSurfaceType(), 0);
}

TEST_F(SurfaceImporterTest, BadNetsMakeNothing) {
  // Each spoil function edits a good net in place, so a case differs from a net that imports well
  // only by its own defect.
  struct Case {
    const char* name;
    std::function<void(xtorv::test::SourceNurbsSurface&)> spoil;
  };
  // Indices follow the storage order of the net: coordinate 5 is the z of pole (0, 1), weight 4
  // belongs to pole (1, 1) and weight 7 to pole (2, 1). A full weight list has 4 * 3 = 12 entries.
  const std::vector<Case> cases = {
      {"NaNPole", [](xtorv::test::SourceNurbsSurface& n) { n.controlPoints[5] = kNaN; }},
      {"KnotsOutOfOrder", [](xtorv::test::SourceNurbsSurface& n) {
         n.uKnots = {1.0, 0.0};
       }},
      {"TooFewRows", [](xtorv::test::SourceNurbsSurface& n) {
         // One row of three poles leaves 1 * 3 * 3 = 9 coordinates, so the array still fits the
         // stated size and the row count is what is wrong.
         n.nu = 1;
         n.controlPoints.resize(9);
         n.uMultiplicities = {1, 1};
       }},
      {"ZeroWeight", [](xtorv::test::SourceNurbsSurface& n) {
         n.weights.assign(12, 1.0);
         n.weights[4] = 0.0;
       }},
      {"NegativeWeight", [](xtorv::test::SourceNurbsSurface& n) {
         n.weights.assign(12, 1.0);
         n.weights[7] = -2.0;
       }},
      {"EmptyNet", [](xtorv::test::SourceNurbsSurface& n) { n = xtorv::test::SourceNurbsSurface{}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportSource source;
    SourceSurface net = kinds()[6].surface;
    c.spoil(*net.nurbs);
    source.model().addSurface(net);
    // Counted before the importer exists, so the comparison after the failure shows whether a
    // half-built spline left kernel entities behind.
    const int before = live_entity_count();
    QIROTorvSurfaceImporter importer(source.geometry(), source.surface(0), true, nullptr,
                                     QIROMorph3D(), VELresfit, 0);
    EXPECT_TRUE(importer.CreateSurface().isFailure());
    EXPECT_EQ(importer.GetSurface(), nullptr);
    EXPECT_EQ(live_entity_count(), before);
  }
}

}  // namespace
}  // namespace xtorv2k::test
