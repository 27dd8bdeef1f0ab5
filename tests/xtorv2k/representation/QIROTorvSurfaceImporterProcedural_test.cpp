// Revolved, extruded and offset surfaces, the B-spline surface's extension to its face, and the
// fallbacks of the constructed kinds, checked against the source's own evaluation.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROValue.h"
#include "qirogeometry/Gk_Span.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvSurfaceImporter.h"
#include "veltorv/cone.h"
#include "veltorv/entity_registry.h"
#include "veltorv/off_spl_sur.h"
#include "veltorv/plane.h"
#include "veltorv/spline.h"
#include "xtorv2k/representation/import_test_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceCurve;
using xtorv::test::SourceSurface;
using xtorv::test::SourceSurfaceMap;

constexpr double kPi = 3.14159265358979323846;

class ProceduralSurfaceTest : public NoLeakDefaultOptionsTest {};

// A box of the data's (a, b) and the face's (u, v) box that the map takes onto it.
struct Box {
  // For the data, a and b are its first and second parameters; for a face, a is u and b is v. Low
  // ends come first: a0 <= a1 and b0 <= b1.
  double a0, a1, b0, b1;
};

// Inverts the surface map, which gives a = d[1] * x + d[2] and b = d[4] * y + d[5]; neither scale
// may be zero. A negative scale swaps the ends, so they are sorted again: a in [0, 2] with scale
// -1 and offset 3 comes back as 3 and 1, returned as [1, 3].
Box faceBoxOf(const SourceSurfaceMap& map, const Box& data) {
  const auto back = [](double x, double scale, double offset) { return (x - offset) / scale; };
  double u0 = back(data.a0, map.d[1], map.d[2]);
  double u1 = back(data.a1, map.d[1], map.d[2]);
  double v0 = back(data.b0, map.d[4], map.d[5]);
  double v1 = back(data.b1, map.d[4], map.d[5]);
  if (u0 > u1) std::swap(u0, u1);
  if (v0 > v1) std::swap(v0, v1);
  // A crossed map reads a from v and b from u.
  if (map.d[0] == 0.0) return {v0, v1, u0, u1};
  return {u0, u1, v0, v1};
}

// The span is allocated for an importer to take over: the tests pass the pointer on and never
// delete it.
Gk_Span* spanOf(const Box& face) {
  return new Gk_Span(Gk_Domain(face.a0, face.a1, 1e-9), Gk_Domain(face.b0, face.b1, 1e-9));
}

// A cubic profile in the xz plane, over [0, 1].
SourceCurve wavyProfile() {
  // Four poles with both end knots fourfold make one Bezier piece. Its x values stay between 2 and
  // 3, so turning it about the z axis does not touch the axis.
  return nurbsCurve(3, {{2, 0, 0}, {3, 0, 1}, {2.5, 0, 2}, {3, 0, 3}}, {0.0, 1.0}, {4, 4});
}

// A bicubic patch over [0, 1] x [0, 1].
xtorv::test::SourceNurbsSurface bump() {
  xtorv::test::SourceNurbsSurface n;
  n.uDegree = 3;
  n.vDegree = 3;
  n.nu = 4;
  n.nv = 4;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Only the four inner poles are lifted, so the border stays flat. In the middle the inner
      // basis values add up to 0.75 each way, giving z = 0.8 * 0.75 * 0.75 = 0.45, while x and y
      // equal the parameters.
      const double z = (i == 1 || i == 2) && (j == 1 || j == 2) ? 0.8 : 0.0;
      n.controlPoints.insert(n.controlPoints.end(), {i / 3.0, j / 3.0, z});
    }
  }
  n.uKnots = {0.0, 1.0};
  n.uMultiplicities = {4, 4};
  n.vKnots = {0.0, 1.0};
  n.vMultiplicities = {4, 4};
  return n;
}

// profile is an index into the model's curves, so the curve has to be added first; -1 stands for
// no profile. The same holds for extruded() and for the base surface of offset().
SourceSurface revolved(const Vec3& point, const Vec3& axis, int profile) {
  SourceSurface s;
  s.type = 7;
  s.revolved = xtorv::test::SourceRevolved{point, axis, {}, profile};
  return s;
}

SourceSurface extruded(const Vec3& direction, int profile) {
  SourceSurface s;
  s.type = 8;
  s.extruded = xtorv::test::SourceExtruded{direction, profile};
  return s;
}

SourceSurface offset(double distance, int base) {
  SourceSurface s;
  s.type = 9;
  s.offset = xtorv::test::SourceOffset{distance, base};
  return s;
}

// One constructed surface: the records it needs (the last one is the surface to import) and the
// part of its data parameters to compare over.
struct Kind {
  const char* name;
  std::function<int(SourceModel&)> add;
  Box data;
};

std::vector<Kind> kinds() {
  using namespace xtorv::test;
  return {
      {"RevolvedLine",
       [](SourceModel& m) {
         // The line starts 2 from the axis and moves out half a unit for each unit of height,
         // which makes a cone. The axis vector has length 2, so the match also shows that it need
         // not be a unit vector.
         return m.addSurface(revolved({0, 0, 0}, {0, 0, 2}, m.addCurve(lineCurve({2, 0, 0}, {0.5, 0, 1}))));
       },
       {0.0, 2.0, 0.3, 2.5}},
      {"RevolvedCircle",
       [](SourceModel& m) {
         // The circle's plane contains the axis and its centre lies 3 away, so the surface is a
         // ring with radii 2 inside and 4 outside.
         return m.addSurface(
             revolved({0, 0, 1}, {0, 0, 1}, m.addCurve(circleCurve(1.0, {3, 0, 1}, {1, 0, 0}, {0, 1, 0}))));
       },
       {0.2, 2.8, 0.5, 3.0}},
      {"RevolvedSpline",
       [](SourceModel& m) { return m.addSurface(revolved({0, 0, 0}, {0, 0, 1}, m.addCurve(wavyProfile()))); },
       {0.0, 1.0, -1.0, 2.0}},
      {"ExtrudedCircleAlongALongDirection",
       [](SourceModel& m) {
         return m.addSurface(extruded({0, 0, 2}, m.addCurve(circleCurve(1.5, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}))));
       },
       {0.3, 2.0, -1.0, 1.5}},
      {"ExtrudedSpline",
       [](SourceModel& m) {
         return m.addSurface(extruded({0.6, 0.0, 0.8}, m.addCurve(wavyProfile())));
       },
       {0.0, 1.0, 0.0, 2.0}},
      {"OffsetPlane",
       [](SourceModel& m) {
         SourceSurface p;
         p.type = 1;
         p.plane = SourcePlane{{0, 0, 1}, {0, 2, 0}, {0, 0, 1}};
         return m.addSurface(offset(0.5, m.addSurface(p)));
       },
       {-1.0, 1.0, -2.0, 0.5}},
      {"OffsetOfATurnedCylinder",
       [](SourceModel& m) {
         SourceSurface c;
         c.type = 2;
         c.cylinder = SourceCylinder{2.0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
         // The map keeps both parameters (scale 1, offset 0) but its false flag turns the base's
         // sense round, so the offset's side has to be settled against a reversed base.
         c.parameterization = SourceSurfaceMap{{1, 1, 0, 1, 1, 0}, false};
         return m.addSurface(offset(-0.5, m.addSurface(c)));
       },
       {0.2, 2.5, -1.0, 1.0}},
      {"OffsetSpline",
       [](SourceModel& m) {
         SourceSurface b;
         b.type = 6;
         b.nurbs = bump();
         return m.addSurface(offset(0.2, m.addSurface(b)));
       },
       {0.1, 0.9, 0.1, 0.9}},
  };
}

// Each kind is imported under each map, both unmoved and moved. The source surface, evaluated
// through its own map and the same morph, is the reference, so kernel parameters may differ as
// long as GetUVMap relates them to the face's.
TEST_F(ProceduralSurfaceTest, ConstructedKindsMatchTheSourceThroughItsMapAndSense) {
  for (const Kind& k : kinds()) {
    for (const MapCase& m : faceMapCases()) {
      for (bool moving : {false, true}) {
        SCOPED_TRACE(std::string(k.name) + " " + m.name + (moving ? " moved" : ""));
        ImportSource source;
        const int index = k.add(source.model());
        source.model().surfaces[static_cast<std::size_t>(index)].parameterization = m.map;
        // The kind's box is in data parameters, but the importer expects the face's, so it is
        // taken back through the map first.
        const Box face = faceBoxOf(m.map, k.data);
        const QIROMorph3D morph = moving ? movingMorph() : QIROMorph3D();
        QIROTorvSurfaceImporter importer(source.geometry(), source.surface(index), m.faceForward,
                                         spanOf(face), morph, VELresfit, 0);
        EXPECT_EQ(importer.CreateSurface(), 0u);
        std::unique_ptr<surface> made(importer.GetSurface());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->type(), spline_type_number);
        // The face's normal is the source's, turned round for a face against it; the kernel
        // surface's is the face's when the importer says they agree.
        const bool sameSide = importer.IsSameSense() == m.faceForward;
        // Revolved and extruded surfaces have a fixed sense to check. Offsets (type 9) are left
        // out here, and their sense is tested only through sameSide in the comparison below.
        if (source.model().surfaces[static_cast<std::size_t>(index)].type != 9) {
          EXPECT_EQ(importer.IsSameSense(), m.faceForward == m.map.forward);
        }
        const SourceSurface& given = source.model().surfaces[static_cast<std::size_t>(index)];
        // The model is passed along because a constructed surface names its profile or base by
        // index only.
        expectSurfaceMatches(*made, importer.GetUVMap(), given, morph, face.a0, face.a1, face.b0,
                             face.b1, sameSide, 1e-5, &source.model(), 1e-4);
      }
    }
  }
}

// With ApproximateSurf on, a construction is replaced by a simple surface only where that surface
// can carry its parameters. The slanted line revolved here becomes a cone, while the same line in
// the test above stays a spline.
TEST_F(ProceduralSurfaceTest, StraightProfilesBecomeConesAndPlanesWhenApproximating) {
  struct Case {
    const char* name;
    std::function<int(SourceModel&)> add;
    Box data;
    // spline_type_number when the construction stays procedural: a plane cannot carry the
    // angle of a flat revolution, nor a slanted extrusion's parameters.
    int expectedType;
  };
  const std::vector<Case> cases = {
      {"RevolvedSlantedLine",
       [](SourceModel& m) {
         return m.addSurface(revolved({0, 0, 0}, {0, 0, 1}, m.addCurve(lineCurve({2, 0, 0}, {0.5, 0, 1}))));
       },
       {0.0, 2.0, 0.3, 2.5}, cone_type_number},
      {"RevolvedLineAcrossTheAxis",
       [](SourceModel& m) {
         return m.addSurface(revolved({0, 0, 0}, {0, 0, 1}, m.addCurve(lineCurve({1, 0, 0.5}, {2, 0, 0}))));
       },
       {0.0, 1.0, 0.3, 2.5}, spline_type_number},
      {"ExtrudedLineAcrossItself",
       [](SourceModel& m) {
         // Line and direction are at right angles, as a plane's own parameter lines are; in the
         // slanted case below they are not, and the surface stays procedural.
         return m.addSurface(extruded({0, 3, 0}, m.addCurve(lineCurve({0, 0, 1}, {1, 0, 0}))));
       },
       {-1.0, 2.0, 0.0, 1.0}, plane_type_number},
      {"ExtrudedLineAtASlant",
       [](SourceModel& m) {
         return m.addSurface(extruded({1, 1, 0}, m.addCurve(lineCurve({0, 0, 1}, {1, 0, 0}))));
       },
       {-1.0, 2.0, 0.0, 1.0}, spline_type_number},
  };
  for (const Case& c : cases) {
    for (bool turned : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (turned ? " turned" : ""));
      Tv_OptionDoc::Reset();
      ASSERT_TRUE(Tv_OptionDoc::Set("ApproximateSurf", QIROValue(true)));
      ImportSource source;
      const int index = c.add(source.model());
      // Scale 1 and offset 0 both ways leave the box unchanged; only the sense differs between the
      // passes. The face is always forward here, so any reversal comes from the map.
      const SourceSurfaceMap map{{1, 1, 0, 1, 1, 0}, !turned};
      source.model().surfaces[static_cast<std::size_t>(index)].parameterization = map;
      const Box face = faceBoxOf(map, c.data);
      QIROTorvSurfaceImporter importer(source.geometry(), source.surface(index), true,
                                       spanOf(face), QIROMorph3D(), VELresfit, 0);
      importer.CreateSurface();
      std::unique_ptr<surface> made(importer.GetSurface());
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->type(), c.expectedType);
      expectSurfaceMatches(*made, importer.GetUVMap(),
                           source.model().surfaces[static_cast<std::size_t>(index)], QIROMorph3D(),
                           face.a0, face.a1, face.b0, face.b1, importer.IsSameSense(), 1e-5,
                           &source.model(), 1e-4);
    }
  }
}

// Each case asks for a surface that cannot be constructed. The importer must then use the NURBS
// form stored beside the construction, or give null when there is none.
TEST_F(ProceduralSurfaceTest, ConstructionsTheKernelCannotMakeFallBackToTheSourcesSpline) {
  struct Case {
    const char* name;
    std::function<int(SourceModel&)> add;
  };
  const std::vector<Case> cases = {
      {"ProfileWithoutData",
       [](SourceModel& m) {
         SourceCurve empty;
         empty.type = 4;
         return m.addSurface(revolved({0, 0, 0}, {0, 0, 1}, m.addCurve(empty)));
       }},
      {"ProfileInAPlaneAcrossTheAxis",
       [](SourceModel& m) {
         // All poles have z = 0, so turning the profile about the z axis only sweeps the plane it
         // lies in.
         return m.addSurface(revolved(
             {0, 0, 0}, {0, 0, 1},
             m.addCurve(nurbsCurve(2, {{1, 0, 0}, {2, 1, 0}, {3, 0, 0}}, {0.0, 1.0}, {3, 3}))));
       }},
      {"ExtrusionWithoutProfile",
       [](SourceModel& m) {
         SourceCurve empty;
         empty.type = 4;
         return m.addSurface(extruded({0, 0, 1}, m.addCurve(empty)));
       }},
      {"RevolutionNotDescribed", [](SourceModel& m) { return m.addSurface(revolved({0, 0, 0}, {0, 0, 1}, -1)); }},
      {"OffsetOfNothing", [](SourceModel& m) { return m.addSurface(offset(1.0, -1)); }},
      {"OffsetOfAnUndescribedBase",
       [](SourceModel& m) {
         SourceSurface bare;
         bare.type = 1;
         return m.addSurface(offset(1.0, m.addSurface(bare)));
       }},
  };
  for (const Case& c : cases) {
    for (bool withNurbs : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (withNurbs ? " with NURBS" : ""));
      ImportSource source;
      const int index = c.add(source.model());
      if (withNurbs) source.model().surfaces[static_cast<std::size_t>(index)].nurbs = bump();
      // Counted after the model is filled and before the importer exists, so that entities left
      // over from a failed construction show up in the comparison at the end.
      const int before = live_entity_count();
      QIROTorvSurfaceImporter importer(source.geometry(), source.surface(index), true,
                                       spanOf({0.1, 0.9, 0.1, 0.9}), QIROMorph3D(), VELresfit, 0);
      importer.CreateSurface();
      std::unique_ptr<surface> made(importer.GetSurface());
      EXPECT_EQ(made != nullptr, withNurbs);
      if (made != nullptr) {
        // The construction itself cannot serve as reference here, so the expected shape is given
        // as an ordinary spline surface with the same poles.
        SourceSurface asNurbs;
        asNurbs.type = 6;
        asNurbs.nurbs = bump();
        expectSurfaceMatches(*made, importer.GetUVMap(), asNurbs, QIROMorph3D(), 0.1, 0.9, 0.1,
                             0.9, true, 1e-9);
      }
      EXPECT_EQ(live_entity_count(), before);
    }
  }
}

// Only the kernel's parameter ranges are checked. u follows the profile and v the sweep: an
// extrusion without a span goes from -10000 to 10000, and a revolution makes a full turn of 2 * pi
// although the face's v span is just [0, 2].
TEST_F(ProceduralSurfaceTest, SpansAndProfileDomainsFollowTheirRules) {
  struct Case {
    const char* name;
    std::function<int(SourceModel&)> add;
    bool faceSpan;
    double uLength;  // of the kernel surface's u range
    double vLow, vHigh;
  };
  const std::vector<Case> cases = {
      // No face span: a straight profile is swept over [-10000, 10000] both ways.
      {"ExtrudedLineWithoutSpan",
       [](SourceModel& m) { return m.addSurface(extruded({0, 0, 1}, m.addCurve(lineCurve({0, 0, 0}, {1, 0, 0})))); },
       false, 20000.0, -10000.0, 10000.0},
      // A curved profile keeps its own range.
      {"ExtrudedCircleWithoutSpan",
       [](SourceModel& m) {
         return m.addSurface(extruded({0, 0, 1}, m.addCurve(circleCurve(1.0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}))));
       },
       false, 2 * kPi, -10000.0, 10000.0},
      // A face span longer than the closed profile's period is cut to one period.
      {"RevolvedCircleOverTwoTurns",
       [](SourceModel& m) {
         const int s = m.addSurface(
             revolved({0, 0, 0}, {0, 0, 1}, m.addCurve(circleCurve(1.0, {3, 0, 0}, {1, 0, 0}, {0, 1, 0}))));
         // The face's u span is [0.5, 13], 12.5 long, against a period of about 6.283, so the
         // expected length is 2 * pi.
         m.surfaces[static_cast<std::size_t>(s)].span = xtorv::test::SourceSpan{{0.0, 13.0}, {0.0, 2.0}};
         return s;
       },
       true, 2 * kPi, 0.0, 2 * kPi},
      // The source's span [0, 0] in u: the face's span is the profile's domain.
      {"RevolvedLineWithAnEmptySourceSpan",
       [](SourceModel& m) {
         const int s = m.addSurface(revolved({0, 0, 0}, {0, 0, 1}, m.addCurve(lineCurve({2, 0, 0}, {0, 0, 1}))));
         m.surfaces[static_cast<std::size_t>(s)].span = xtorv::test::SourceSpan{{0.0, 0.0}, {0.0, 2.0}};
         return s;
       },
       true, 1.0, 0.0, 2 * kPi},
      // An ellipse profile takes the face's span even where the source's does not hold it.
      {"RevolvedEllipseBeyondTheSourceSpan",
       [](SourceModel& m) {
         const int s = m.addSurface(revolved(
             {0, 0, 0}, {0, 0, 1}, m.addCurve(ellipseCurve(2.0, 1.0, {4, 0, 0}, {1, 0, 0}, {0, 1, 0}))));
         // The source's span is 0.5 long and the face's [0.5, 1.5] is 1 long, so the expected
         // length of 1 tells which of them was used.
         m.surfaces[static_cast<std::size_t>(s)].span = xtorv::test::SourceSpan{{0.5, 1.0}, {0.0, 2.0}};
         return s;
       },
       true, 1.0, 0.0, 2 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportSource source;
    const int index = c.add(source.model());
    Gk_Span* span = nullptr;
    if (c.faceSpan) {
      // The longer span is chosen by the case's name, so the string must match the one in the
      // table.
      const double high = std::string(c.name) == "RevolvedCircleOverTwoTurns" ? 13.0 : 1.5;
      span = new Gk_Span(Gk_Domain(0.5, high, 1e-9), Gk_Domain(0.0, 2.0, 1e-9));
    }
    QIROTorvSurfaceImporter importer(source.geometry(), source.surface(index), true, span,
                                     QIROMorph3D(), VELresfit, 0);
    importer.CreateSurface();
    std::unique_ptr<surface> made(importer.GetSurface());
    ASSERT_NE(made, nullptr);
    const VELpar_box range = made->param_range();
    EXPECT_NEAR(range.u_range().length(), c.uLength, 1e-6);
    EXPECT_NEAR(range.v_range().start_pt(), c.vLow, 1e-6);
    EXPECT_NEAR(range.v_range().end_pt(), c.vHigh, 1e-6);
  }
}

TEST_F(ProceduralSurfaceTest, TheSplineSurfaceCheckFindsSurfacesWithoutANormal) {
  struct Case {
    const char* name;
    std::function<Vec3(int, int)> pole;
    bool bad;
  };
  const Case cases[] = {
      {"Bump", [](int i, int j) { return Vec3{i / 3.0, j / 3.0, i == 1 && j == 2 ? 0.8 : 0.0}; }, false},
      // Every pole on one line: both derivatives run along it.
      {"FlatOnALine", [](int i, int j) { return Vec3{i / 3.0 + j / 3.0, 0.0, 0.0}; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportSource source;
    SourceSurface s;
    s.type = 6;
    s.nurbs = bump();
    // bump() supplies degrees and knots; only the poles are replaced, in the same order with j
    // running fastest.
    s.nurbs->controlPoints.clear();
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const Vec3 p = c.pole(i, j);
        s.nurbs->controlPoints.insert(s.nurbs->controlPoints.end(), p.begin(), p.end());
      }
    }
    source.model().addSurface(s);
    QIROTorvSurfaceImporter importer(source.geometry(), source.surface(0), true, nullptr,
                                     QIROMorph3D(), VELresfit, 0);
    importer.CreateSurface();
    std::unique_ptr<surface> made(importer.GetSurface());
    // Even the surface without a normal is made; the check is a separate question put to the
    // finished surface.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(importer.IsBadSplineSurface(*made), c.bad);
  }
}

TEST_F(ProceduralSurfaceTest, AGoodOffsetStaysProceduralUnderTheNewRoad) {
  Tv_OptionDoc::Reset();
  ASSERT_TRUE(Tv_OptionDoc::Set("UseNewApi", QIROValue(true)));
  ImportSource source;
  SourceSurface b;
  b.type = 6;
  b.nurbs = bump();
  const int index = source.model().addSurface(offset(0.2, source.model().addSurface(b)));
  QIROTorvSurfaceImporter importer(source.geometry(), source.surface(index), true,
                                   spanOf({0.1, 0.9, 0.1, 0.9}), QIROMorph3D(), VELresfit, 0);
  importer.CreateSurface();
  std::unique_ptr<surface> made(importer.GetSurface());
  ASSERT_NE(made, nullptr);
  // This must stop the test on a mismatch, because the cast to spline below is valid only for that
  // type.
  ASSERT_EQ(made->type(), spline_type_number);
  EXPECT_EQ(static_cast<const spline&>(*made).get_spl_sur().type(), off_spl_sur::id());
}

TEST_F(ProceduralSurfaceTest, SplinesReachTheirFaceOnlyWhenResurfacingAHealedBody) {
  struct Case {
    const char* name;
    int resurface;
    bool heal;
    bool span;
    double uLow;  // of the face's span
    bool extended;
  };
  // Extension needs four things at once: resurfacing mode 2, healing, a span, and a span that
  // reaches past the patch. The first case meets them; each later case takes one away.
  const Case cases[] = {
      {"ReachingOut", 2, true, true, -0.25, true},
      {"Inside", 2, true, true, 0.25, false},
      {"NotHealing", 2, false, true, -0.25, false},
      {"OtherResurfacing", 1, true, true, -0.25, false},
      // A face without a span is ordinary input, not a reason to lose the surface.
      {"NoSpan", 2, true, false, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tv_OptionDoc::Reset();
    ASSERT_TRUE(Tv_OptionDoc::Set("DoSplineResurface", QIROValue(c.resurface)));
    if (c.heal) {
      ASSERT_TRUE(Tv_OptionDoc::Set("HealBody", QIROValue(true)));
    }
    ImportSource source;
    SourceSurface patch;
    patch.type = 6;
    patch.nurbs = bump();
    source.model().addSurface(patch);
    // The patch covers [0, 1] both ways and only the low u end may fall outside it, at -0.25, so
    // just that side has a reason to grow.
    Gk_Span* span = c.span ? spanOf({c.uLow, 0.75, 0.25, 0.75}) : nullptr;
    QIROTorvSurfaceImporter importer(source.geometry(), source.surface(0), true, span,
                                     QIROMorph3D(), VELresfit, 0);
    EXPECT_EQ(importer.CreateSurface(), 0u);
    std::unique_ptr<surface> made(importer.GetSurface());
    ASSERT_NE(made, nullptr);
    const VELinterval u = made->param_range_u();
    if (c.extended) {
      EXPECT_LE(u.start_pt(), -0.25 + 1e-9);
    } else {
      // An unextended patch must start at exactly 0, with no tolerance, whereas an extended one
      // may go further than asked.
      EXPECT_EQ(u.start_pt(), 0.0);
    }
    EXPECT_NEAR(u.end_pt(), 1.0, 1e-9);
    // What was there keeps its shape.
    expectSurfaceMatches(*made, importer.GetUVMap(), patch, QIROMorph3D(), 0.0, 1.0, 0.0, 1.0,
                         true, 1e-6);
  }
}

}  // namespace
}  // namespace xtorv2k::test
