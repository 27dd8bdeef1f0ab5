// The OCCT target over the table-driven source: its fixtures, and models recorded from OCCT
// primitives (every surface kind, seams and poles), judged by OCCT's validity check and measured
// against closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>

#include "occtexchange/OcctShape.h"
#include "occtexchange/OcctSourceExporter.h"
#include "occtexchange/OcctTargetBuilder.h"
#include "qiroovrel/QIRODocument.h"
#include "support/files/RealFiles.h"
#include "support/framework/SourceFixtures.h"
#include "support/framework/SourceRecorder.h"
#include "support/framework/TableBRepExporter.h"

namespace xtorv::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Built {
  VELIResult result = QIROResult::Failure;
  OcctShape shape;
  std::vector<std::string> problems;
};

Built buildFrom(SourceModel model) {
  QIRODocument document;
  QIROHandle<TableBRepExporter> source(new TableBRepExporter(&document, std::move(model)));
  Built built;
  built.result = OcctTargetBuilder::build(*source, built.shape, &built.problems);
  return built;
}

// The model a source of that OCCT shape answers, recorded.
SourceModel recordedFrom(const TopoDS_Shape& shape) {
  QIRODocument document;
  const auto source =
      OcctSourceExporter::present(OcctShape::fromNative(&shape), &document, "STEP");
  return SourceRecorder::record(*source);
}

void expectNear(double value, double expected) {
  EXPECT_NEAR(value, expected, 1e-6 * std::max(1.0, std::abs(expected)));
}

TEST(OcctTargetBuilder, TableFixturesBecomeValidShapesOfTheirSize) {
  struct Case {
    const char* name;
    SourceModel model;
    int solids, faces, edges;
    double volume, area;
  };
  const Case kCases[] = {
      {"UnitBlock", makeUnitBlockSource(), 1, 6, 12, 1.0, 6.0},
      {"SquareSheet", makeSquareSheetSource(), 0, 1, 4, 0.0, 1.0},
      {"LineWire", makeLineWireSource(), 0, 0, 1, 0.0, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Built built = buildFrom(c.model);
    ASSERT_EQ(built.result, QIROResult::Ok) << (built.problems.empty() ? "" : built.problems[0]);
    std::string report;
    EXPECT_TRUE(built.shape.isValid(&report)) << report;
    EXPECT_EQ(built.shape.count(OcctShape::Kind::Solid), c.solids);
    EXPECT_EQ(built.shape.count(OcctShape::Kind::Face), c.faces);
    EXPECT_EQ(built.shape.count(OcctShape::Kind::Edge), c.edges);
    expectNear(built.shape.volume(), c.volume);
    expectNear(built.shape.area(), c.area);
    EXPECT_EQ(built.shape.partCount(), 1);
  }
}

// OCCT primitives, placed off the axes, with their closed-form volumes and areas.
struct Primitive {
  const char* name;
  TopoDS_Shape shape;
  double volume, area;
};

std::vector<Primitive> primitives() {
  const gp_Ax2 tilted(gp_Pnt(1.0, -2.0, 0.5), gp_Dir(1.0, 1.0, 1.0), gp_Dir(1.0, -1.0, 0.0));
  const double r = 2.0, h = 3.0, R = 5.0;
  return {
      {"Box", BRepPrimAPI_MakeBox(tilted, 1.0, 2.0, 3.0).Shape(), 6.0, 22.0},
      {"Cylinder", BRepPrimAPI_MakeCylinder(tilted, r, h).Shape(), kPi * r * r * h,
       2 * kPi * r * h + 2 * kPi * r * r},
      {"Cone", BRepPrimAPI_MakeCone(tilted, r, 0.0, h).Shape(), kPi * r * r * h / 3,
       kPi * r * std::sqrt(r * r + h * h) + kPi * r * r},
      {"Sphere", BRepPrimAPI_MakeSphere(tilted, r).Shape(), 4.0 / 3.0 * kPi * r * r * r,
       4 * kPi * r * r},
      {"Torus", BRepPrimAPI_MakeTorus(tilted, R, r).Shape(), 2 * kPi * kPi * R * r * r,
       4 * kPi * kPi * R * r},
  };
}

TEST(OcctTargetBuilder, RecordedPrimitivesComeBackWithTheirClosedForms) {
  for (const Primitive& c : primitives()) {
    SCOPED_TRACE(c.name);
    const Built built = buildFrom(recordedFrom(c.shape));
    ASSERT_EQ(built.result, QIROResult::Ok) << (built.problems.empty() ? "" : built.problems[0]);
    std::string report;
    EXPECT_TRUE(built.shape.isValid(&report)) << report;
    expectNear(built.shape.volume(), c.volume);
    expectNear(built.shape.area(), c.area);
  }
}

// OCCT's plain measure is off on rational spline faces (by 1e-4 to 1e-2 on the exact spline
// forms of a cylinder, sphere or torus); with an accuracy the shape is measured to it, which is
// what a comparison of two models of one part needs.
TEST(OcctShape, AnAccuracyMeasuresRationalSplineFacesToTheirClosedForms) {
  int plainOff = 0;
  for (const Primitive& c : primitives()) {
    SCOPED_TRACE(c.name);
    const TopoDS_Shape converted = BRepBuilderAPI_NurbsConvert(c.shape).Shape();
    const OcctShape shape = OcctShape::fromNative(&converted);
    const double off = std::max(std::abs(shape.volume() / c.volume - 1.0),
                                std::abs(shape.area() / c.area - 1.0));
    plainOff += off > 1e-5 ? 1 : 0;
    expectNear(shape.volume(1e-9), c.volume);
    expectNear(shape.area(1e-9), c.area);
  }
  EXPECT_GE(plainOff, 3);
  EXPECT_EQ(OcctShape().volume(1e-9), 0.0);
}

// An exporter that prefers its 3D curves leaves out the parameter curves its kernel makes on
// demand: the target projects the edges onto the surfaces (seams with both curves, each loop
// joined up across the periods), so the shapes are as valid and as large as with the curves
// given. Where the exporter prefers parameter curves, a missing one stays missing.
TEST(OcctTargetBuilder, ParameterCurvesLeftOutForThreeDCurvesAreProjected) {
  const gp_Ax2 tilted(gp_Pnt(1.0, -2.0, 0.5), gp_Dir(1.0, 1.0, 1.0), gp_Dir(1.0, -1.0, 0.0));
  const double r = 2.0, h = 3.0, R = 5.0;
  struct Case {
    const char* name;
    TopoDS_Shape shape;
    double volume;
  };
  const Case kCases[] = {
      {"Cylinder", BRepPrimAPI_MakeCylinder(tilted, r, h).Shape(), kPi * r * r * h},
      {"Cone", BRepPrimAPI_MakeCone(tilted, r, 1.0, h).Shape(), kPi * h * (r * r + r + 1.0) / 3},
      {"HalfTorus", BRepPrimAPI_MakeTorus(tilted, R, r, kPi).Shape(), kPi * kPi * R * r * r},
  };
  for (const Case& c : kCases) {
    for (const int preference : {2, 1}) {
      SCOPED_TRACE(std::string(c.name) + (preference == 2 ? ", 3D curves" : ", parameter curves"));
      SourceModel model = recordedFrom(c.shape);
      for (SourceCoedge& coedge : model.coedges) coedge.pcurve = -1;
      for (SourceFace& face : model.faces) face.curvePreference = preference;
      const Built built = buildFrom(model);
      std::string report;
      if (preference == 1) {
        EXPECT_FALSE(built.shape.isValid(&report));
        continue;
      }
      ASSERT_EQ(built.result, QIROResult::Ok) << (built.problems.empty() ? "" : built.problems[0]);
      EXPECT_TRUE(built.shape.isValid(&report)) << report;
      expectNear(built.shape.volume(), c.volume);
    }
  }
}

// A loop through a vertex at a pole of its surface without an edge along the pole, as the kernel
// keeps it: OCCT needs a degenerated edge there to close the wire in (u, v), which the target
// adds. The surface is the bilinear patch whose side v = 1 is collapsed to (0, 1, 0): the flat
// triangle (0, 0, 0), (1, 0, 0), (0, 1, 0).
TEST(OcctTargetBuilder, LoopsThroughAPoleGetTheirDegeneratedEdge) {
  TColgp_Array2OfPnt poles(1, 2, 1, 2);
  poles(1, 1) = gp_Pnt(0, 0, 0);
  poles(2, 1) = gp_Pnt(1, 0, 0);
  poles(1, 2) = gp_Pnt(0, 1, 0);
  poles(2, 2) = gp_Pnt(0, 1, 0);
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0.0;
  knots(2) = 1.0;
  TColStd_Array1OfInteger mults(1, 2);
  mults(1) = 2;
  mults(2) = 2;
  const Handle(Geom_BSplineSurface) patch =
      new Geom_BSplineSurface(poles, knots, knots, mults, mults, 1, 1);
  const TopoDS_Face triangle = BRepBuilderAPI_MakeFace(patch, 1e-7).Face();
  struct Case {
    const char* name;
    bool dropPoleEdge;
  };
  for (const Case& c : {Case{"with its pole edge", false}, Case{"without", true}}) {
    SCOPED_TRACE(c.name);
    SourceModel model = recordedFrom(triangle);
    int dropped = 0;
    if (c.dropPoleEdge) {
      for (SourceLoop& loop : model.loops) {
        const auto before = loop.coedges.size();
        loop.coedges.erase(std::remove_if(loop.coedges.begin(), loop.coedges.end(),
                                          [&](int k) {
                                            const int e = model.coedges[static_cast<std::size_t>(k)].edge;
                                            return model.edges[static_cast<std::size_t>(e)].curve < 0;
                                          }),
                           loop.coedges.end());
        dropped += static_cast<int>(before - loop.coedges.size());
      }
      ASSERT_EQ(dropped, 1);
    }
    const Built built = buildFrom(model);
    ASSERT_EQ(built.result, QIROResult::Ok) << (built.problems.empty() ? "" : built.problems[0]);
    std::string report;
    EXPECT_TRUE(built.shape.isValid(&report)) << report;
    EXPECT_EQ(built.shape.count(OcctShape::Kind::Edge), 4);
    expectNear(built.shape.area(), 0.5);
  }
}

// A kernel may keep a loop's parameter curves in different periods of a periodic surface; OCCT
// wants each wire continuous in (u, v). The cylinder's side with its bottom circle's curve moved
// a period away: the target joins the wire again and the solid is as before.
TEST(OcctTargetBuilder, GivenCurvesAPeriodApartAreJoinedUp) {
  const double r = 2.0, h = 3.0;
  const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(), r, h).Shape();
  SourceModel model = recordedFrom(cylinder);
  int moved = 0;
  for (const SourceCoedge& coedge : model.coedges) {
    const SourceEdge& edge = model.edges[static_cast<std::size_t>(coedge.edge)];
    const int face = model.loops[static_cast<std::size_t>(coedge.loop)].face;
    const int surface = model.faces[static_cast<std::size_t>(face)].surface;
    // The bottom circle (one coedge on the side, one on the bottom cap) on the side face.
    if (coedge.pcurve < 0 || edge.coedges.size() != 2 || model.surfaces[static_cast<std::size_t>(surface)].plane) {
      continue;
    }
    const bool seam = model.coedges[static_cast<std::size_t>(edge.coedges[0])].loop ==
                      model.coedges[static_cast<std::size_t>(edge.coedges[1])].loop;
    SourcePCurve& curve = model.pcurves[static_cast<std::size_t>(coedge.pcurve)];
    if (seam || !curve.nurbs || moved > 0) continue;
    // A full circle's curve spans one period in u.
    std::vector<double>& points = curve.nurbs->controlPoints;
    double low = points[0], high = points[0];
    for (std::size_t k = 0; k < points.size(); k += 2) {
      low = std::min(low, points[k]);
      high = std::max(high, points[k]);
    }
    for (std::size_t k = 0; k < points.size(); k += 2) points[k] += high - low;
    ++moved;
  }
  ASSERT_EQ(moved, 1);
  const Built built = buildFrom(model);
  ASSERT_EQ(built.result, QIROResult::Ok) << (built.problems.empty() ? "" : built.problems[0]);
  std::string report;
  EXPECT_TRUE(built.shape.isValid(&report)) << report;
  expectNear(built.shape.volume(), kPi * r * r * h);
  expectNear(built.shape.area(), 2 * kPi * r * (r + h));
}

TEST(OcctTargetBuilder, BrokenModelsAreReportedNotCrashed) {
  struct Case {
    const char* name;
    void (*corrupt)(SourceModel&);
  };
  const Case kCases[] = {
      {"FaceWithoutSurface", [](SourceModel& m) { m.faces[0].surface = -1; }},
      {"EdgeWithoutRange", [](SourceModel& m) { m.edges[0].domain.reset(); }},
      {"NurbsCountsDisagree",
       [](SourceModel& m) {
         for (SourcePCurve& p : m.pcurves) {
           if (p.nurbs) p.nurbs->multiplicities[0] = 7;
         }
       }},
      {"CurveOfUnknownKind", [](SourceModel& m) { m.curves[0].type = 42; }},
      {"NotANumber", [](SourceModel& m) { m.edges[0].domain = SourceInterval{NAN, 1.0}; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SourceModel model = makeUnitBlockSource();
    c.corrupt(model);
    const Built built = buildFrom(model);
    EXPECT_NE(built.result, QIROResult::Ok);
    std::string report;
    EXPECT_FALSE(built.shape.isValid(&report) && built.problems.empty());
  }
  // No body at all.
  SourceModel empty;
  const Built none = buildFrom(empty);
  EXPECT_EQ(none.result, QIROResult::Failure);
  EXPECT_TRUE(none.shape.isNull());
}

TEST(OcctTargetBuilder, WrittenStepReadsBackTheSame) {
  const Built built = buildFrom(recordedFrom(BRepPrimAPI_MakeCylinder(1.5, 2.0).Shape()));
  ASSERT_EQ(built.result, QIROResult::Ok);
  const std::string path = testOutputFolder() + "/cylinder-out.step";
  std::string error;
  ASSERT_TRUE(built.shape.writeStep(path, error)) << error;
  QIRODocument document;
  const auto again = OcctSourceExporter::read(path, &document, error);
  ASSERT_TRUE(again) << error;
  OcctShape readBack;
  ASSERT_EQ(OcctTargetBuilder::build(*again, readBack), QIROResult::Ok);
  EXPECT_EQ(readBack.count(OcctShape::Kind::Face), built.shape.count(OcctShape::Kind::Face));
  expectNear(readBack.volume(), built.shape.volume());
}

}  // namespace
}  // namespace xtorv::test
