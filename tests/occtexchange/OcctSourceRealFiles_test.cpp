// The OCCT source over real CAD files, recorded through the table-driven source's recorder and
// measured against OCCT's own raw reading of the same file: counts per entity kind, geometry
// evaluated from the recorded definitions against OCCT's, parameter curves missing exactly where
// OCCT stores none, and fixing really switched off.
#include <gtest/gtest.h>

#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gp_Pnt2d.hxx>
#include <iterator>
#include <set>
#include <string>

#include "RawOcctRead.h"
#include "occtexchange/OcctFixedRead.h"
#include "occtexchange/OcctShape.h"
#include "occtexchange/OcctSourceExporter.h"
#include "qiroovrel/QIRODocument.h"
#include "support/files/RealFiles.h"
#include "support/framework/SourceEvaluation.h"
#include "support/framework/SourceRecorder.h"

namespace xtorv::test {
namespace {

struct Recorded {
  QIRODocument document;
  QIROHandle<OcctSourceExporter> source;
  SourceModel model;
  std::string error;
};

std::unique_ptr<Recorded> recordFile(const std::string& path) {
  auto r = std::make_unique<Recorded>();
  r->source = OcctSourceExporter::read(path, &r->document, r->error);
  if (r->source) r->model = SourceRecorder::record(*r->source);
  return r;
}

int storedPCurves(const SourceModel& model) {
  int n = 0;
  for (const SourceCoedge& c : model.coedges) n += c.pcurve >= 0 ? 1 : 0;
  return n;
}

int solidBodies(const SourceModel& model) {
  int n = 0;
  for (const SourceBody& b : model.bodies) n += static_cast<int>(b.lumps.size());
  return n;
}

double distance(const Vec3& a, const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

double distance(const Vec3& a, const gp_Pnt& b) {
  const double xyz[3] = {b.X(), b.Y(), b.Z()};
  return distance(a, xyz);
}

struct FileCase {
  const RealFile* file;
  const char* system;
  bool orderedAsOcct;  // one top shape: OCCT's plain reader lists faces and edges as the source
};

// Model units are millimetres; B-spline forms made by OCCT's approximation stay within this.
constexpr double kClose = 1e-6;

const FileCase kFiles[] = {
    {&kNozzleStep, "STEP", true}, {&kNozzleIges, "IGES", true},    {&kHammerIges, "IGES", true},
    {&kScrewStep, "STEP", true},  {&kLinkrodsStep, "STEP", false}, {&kAssemblyStep, "STEP", false},
    {&kHalterStep, "STEP", true}, {&kHalterIges, "IGES", true},
};

class OcctSourceRealFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(OcctSourceRealFile, AnswersWhatOcctHoldsOfTheFile) {
  std::string why;
  const std::string path = findRealFile(*GetParam().file, why);
  if (path.empty()) GTEST_SKIP() << why;
  const auto recorded = recordFile(path);
  ASSERT_TRUE(recorded->source) << recorded->error;
  EXPECT_EQ(recorded->document.GetSourceSystem().str(), GetParam().system);
  const SourceModel& model = recorded->model;

  const OcctCounts raw = countsOf(readWithOcct(path, false));
  EXPECT_EQ(solidBodies(model), raw.solids);
  EXPECT_EQ(static_cast<int>(model.faces.size()), raw.faces);
  EXPECT_EQ(static_cast<int>(model.edges.size()), raw.edges);
  EXPECT_EQ(static_cast<int>(model.vertices.size()), raw.vertices);
  EXPECT_EQ(static_cast<int>(model.coedges.size()), raw.uses);
  EXPECT_EQ(storedPCurves(model), raw.storedPCurves);
  EXPECT_EQ(model.freeSurfaces.size() + model.freeCurves.size() + model.freePoints.size(), 0u);

  if (!GetParam().orderedAsOcct) return;
  // The recorder keeps the walk's order, which is OCCT's own listing of faces and edges: each
  // recorded definition, evaluated by the support code, lands on OCCT's own geometry.
  const TopoDS_Shape shape = readWithOcct(path, false);
  TopTools_IndexedMapOfShape faces, edges;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  ASSERT_EQ(faces.Extent(), static_cast<int>(model.faces.size()));
  ASSERT_EQ(edges.Extent(), static_cast<int>(model.edges.size()));
  int checked = 0;
  for (int i = 0; i < faces.Extent(); ++i) {
    const SourceSurface& surface =
        model.surfaces[static_cast<std::size_t>(model.faces[static_cast<std::size_t>(i)].surface)];
    if (!surface.span || !surface.type || *surface.type >= 7) continue;
    const Handle(Geom_Surface) occt = BRep_Tool::Surface(TopoDS::Face(faces(i + 1)));
    const SourceSpan& span = *surface.span;
    for (double fu : {0.2, 0.5, 0.8}) {
      for (double fv : {0.2, 0.5, 0.8}) {
        const double u = span.u.low + fu * (span.u.high - span.u.low);
        const double v = span.v.low + fv * (span.v.high - span.v.low);
        Vec3 position{}, normal{};
        ASSERT_TRUE(evaluateSurface(surface, u, v, position, normal)) << "face " << i;
        EXPECT_LT(distance(position, occt->Value(u, v)), kClose)
            << "face " << i << " type " << *surface.type;
        ++checked;
      }
    }
  }
  // Edges are recorded in the order the loops meet them, which runs a reversed wire backwards:
  // each recorded curve is found on one of OCCT's edges of the same face (of the whole shape for
  // a loose edge), in OCCT's own parameter.
  std::vector<int> occtEdgeOf(model.edges.size(), -1);
  for (std::size_t i = 0; i < model.edges.size(); ++i) {
    const SourceEdge& edge = model.edges[i];
    if (edge.curve < 0 || !edge.domain) continue;
    std::vector<int> candidates;
    if (!edge.coedges.empty()) {
      const SourceCoedge& use = model.coedges[static_cast<std::size_t>(edge.coedges.front())];
      const int faceIndex = model.loops[static_cast<std::size_t>(use.loop)].face;
      for (TopExp_Explorer e(faces(faceIndex + 1), TopAbs_EDGE); e.More(); e.Next()) {
        candidates.push_back(edges.FindIndex(e.Current()));
      }
    } else {
      for (int k = 1; k <= edges.Extent(); ++k) candidates.push_back(k);
    }
    for (int k : candidates) {
      if (occtEdgeOf[i] >= 0) break;
      double first = 0.0, last = 0.0;
      const Handle(Geom_Curve) occt = BRep_Tool::Curve(TopoDS::Edge(edges(k)), first, last);
      if (occt.IsNull() || std::abs(first - edge.domain->low) > kClose ||
          std::abs(last - edge.domain->high) > kClose) {
        continue;
      }
      bool same = true;
      for (double f : {0.0, 0.3, 1.0}) {
        const double t = first + f * (last - first);
        Vec3 position{}, derivative{};
        ASSERT_TRUE(evaluateCurve(model.curves[static_cast<std::size_t>(edge.curve)], t, position,
                                  derivative));
        same = same && distance(position, occt->Value(t)) < kClose;
      }
      if (same) occtEdgeOf[i] = k;
    }
    EXPECT_GE(occtEdgeOf[i], 1) << "edge " << i << " is on no edge of OCCT's";
    checked += 3;
  }
  for (const SourceCoedge& coedge : model.coedges) {
    if (coedge.pcurve < 0 || occtEdgeOf[static_cast<std::size_t>(coedge.edge)] < 0) continue;
    const int faceIndex = model.loops[static_cast<std::size_t>(coedge.loop)].face;
    const TopoDS_Face& face = TopoDS::Face(faces(faceIndex + 1));
    const bool forward = coedge.forward.value_or(true);
    const TopoDS_Edge used =
        TopoDS::Edge(edges(occtEdgeOf[static_cast<std::size_t>(coedge.edge)])
                         .Oriented(forward ? TopAbs_FORWARD : TopAbs_REVERSED));
    double first = 0.0, last = 0.0;
    const Handle(Geom2d_Curve) occt = BRep_Tool::CurveOnSurface(used, face, first, last);
    ASSERT_FALSE(occt.IsNull());
    ASSERT_TRUE(coedge.domain);
    for (double f : {0.0, 0.5, 1.0}) {
      const double s = coedge.domain->low + f * (coedge.domain->high - coedge.domain->low);
      double u = 0.0, v = 0.0;
      ASSERT_TRUE(evaluatePCurve(model.pcurves[static_cast<std::size_t>(coedge.pcurve)], s, u, v));
      const gp_Pnt2d expected = occt->Value(forward ? s : -s);
      EXPECT_LT(std::hypot(u - expected.X(), v - expected.Y()), kClose);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

// Names, colours and layers as the files give them: the nozzle's colour as its COLOUR_RGB reads,
// the assembly's parts by their product names, on the layer the file names.
TEST(OcctSourceRealFiles, AttributesComeFromTheFile) {
  std::string why;
  const std::string nozzle = findRealFile(kNozzleStep, why);
  const std::string assembly = findRealFile(kAssemblyStep, why);
  if (nozzle.empty() || assembly.empty()) GTEST_SKIP() << why;
  const auto step = recordFile(nozzle);
  ASSERT_TRUE(step->source) << step->error;
  ASSERT_EQ(step->model.bodies.size(), 1u);
  const SourceAttributes& body = step->model.bodies[0].attributes;
  ASSERT_TRUE(body.colour);
  EXPECT_NEAR((*body.colour)[0], 0.0, 1e-6);
  EXPECT_NEAR((*body.colour)[1], 0.501960784313726, 1e-6);
  EXPECT_NEAR((*body.colour)[2], 0.501960784313726, 1e-6);
  EXPECT_TRUE(body.name);

  const auto parts = recordFile(assembly);
  ASSERT_TRUE(parts->source) << parts->error;
  std::set<std::string> names;
  for (const SourceBody& b : parts->model.bodies) {
    if (b.attributes.name) names.insert(*b.attributes.name);
    ASSERT_TRUE(b.attributes.layer);
    ASSERT_EQ(parts->model.layers.count(*b.attributes.layer), 1u);
    EXPECT_EQ(parts->model.layers.at(*b.attributes.layer).name.value_or(""), "256");
  }
  for (const char* part : {"ROD", "PLATE", "L-BRACKET", "BOLT"})
    EXPECT_EQ(names.count(part), 1u) << part;
}

// OCCT's default reading fixes what the raw reading leaves: the source shows the raw data.
TEST(OcctSourceRealFiles, FixingIsSwitchedOff) {
  std::string why;
  const std::string nozzle = findRealFile(kNozzleStep, why);
  const std::string hammer = findRealFile(kHammerIges, why);
  if (nozzle.empty() || hammer.empty()) GTEST_SKIP() << why;
  // The STEP file holds no parameter curve at all; fixing stores them (OCCT computes those on
  // planes when asked, so it stores none there).
  std::ifstream in(nozzle);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(text.find("PCURVE"), std::string::npos);
  const auto step = recordFile(nozzle);
  ASSERT_TRUE(step->source) << step->error;
  EXPECT_EQ(storedPCurves(step->model), 0);
  const OcctCounts fixedStep = countsOf(readWithOcct(nozzle, true));
  EXPECT_GT(fixedStep.storedPCurves, fixedStep.uses / 2);
  // The IGES face soup keeps its unconnected boundaries: two vertices per edge.
  const auto iges = recordFile(hammer);
  ASSERT_TRUE(iges->source) << iges->error;
  EXPECT_EQ(iges->model.vertices.size(), 2 * iges->model.edges.size());
  EXPECT_LT(countsOf(readWithOcct(hammer, true)).vertices,
            static_cast<int>(iges->model.vertices.size()));
}

// The yardstick of the import road: OCCT's default read part by part, with the soup sewn; and
// the raw shape, whose curved faces have no parameter curves, is refused by the STEP writer
// (which would crash on it) rather than written.
TEST(OcctSourceRealFiles, FixedReadIsOcctsOwnAndRawShapesAreNotWritten) {
  std::string why;
  const std::string nozzle = findRealFile(kNozzleStep, why);
  const std::string hammer = findRealFile(kHammerIges, why);
  if (nozzle.empty() || hammer.empty()) GTEST_SKIP() << why;
  std::string error;
  bool sewn = true;
  const OcctShape fixed = OcctFixedRead::read(nozzle, error, &sewn);
  ASSERT_FALSE(fixed.isNull()) << error;
  EXPECT_FALSE(sewn);
  EXPECT_EQ(fixed.partCount(), 1);
  EXPECT_TRUE(fixed.part(0).isValid());
  const TopoDS_Shape own = readWithOcct(nozzle, true);
  GProp_GProps properties;
  BRepGProp::VolumeProperties(own, properties);
  EXPECT_NEAR(fixed.volume(), properties.Mass(), 1e-9 * properties.Mass());

  const OcctShape soup = OcctFixedRead::read(hammer, error, &sewn);
  ASSERT_FALSE(soup.isNull()) << error;
  EXPECT_TRUE(sewn);
  EXPECT_LT(soup.count(OcctShape::Kind::Shell), countsOf(readWithOcct(hammer, true)).faces);

  EXPECT_TRUE(OcctFixedRead::read(testOutputFolder() + "/absent.stp", error).isNull());
  EXPECT_FALSE(error.empty());

  QIRODocument document;
  const auto source = OcctSourceExporter::read(nozzle, &document, error);
  ASSERT_TRUE(source) << error;
  const std::string output = testOutputFolder() + "/raw-nozzle.step";
  std::remove(output.c_str());
  EXPECT_FALSE(source->rawShape().writeStep(output, error));
  EXPECT_NE(error.find("parameter curve"), std::string::npos) << error;
  EXPECT_EQ(source->rawShape().count(OcctShape::Kind::Face), 14);
}

INSTANTIATE_TEST_SUITE_P(Files, OcctSourceRealFile, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<FileCase>& param) {
                           return testNameOf(*param.param.file);
                         });

}  // namespace
}  // namespace xtorv::test
