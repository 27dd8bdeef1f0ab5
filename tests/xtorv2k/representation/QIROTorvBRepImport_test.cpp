// Whole imports through the framework's converter: source models of solids, sheets, voids,
// holes, apexes, seams and non-manifold pairs become sound kernel bodies with the source's
// counts, volume and area, on both geometry routes.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/framework/SourceFixtures.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/SPHERE.h"
#include "veltorv/api_topology.h"
#include "veltorv/sphere.h"
#include "xtorv2k/representation/brep_import_kit.h"
#include "xtorv2k/representation/export_test_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::checkBody;
using xtorv::test::describe;

class BRepImport : public ImportTest {};

TEST_F(BRepImport, UnitBlockBecomesOneSoundSolid) {
  const ImportRun run = owned(importThroughConverter(xtorv::test::makeUnitBlockSource()));
  EXPECT_EQ(run.result, QIROResult::Ok);
  ASSERT_EQ(run.bodies().size(), 1u);
  BODY* body = run.bodies()[0];
  const KernelCounts counts = kernelCountsOf(body);
  EXPECT_EQ(counts.lumps, 1);
  EXPECT_EQ(counts.shells, 1);
  EXPECT_EQ(counts.faces, 6);
  EXPECT_EQ(counts.edges, 12);
  EXPECT_EQ(counts.vertices, 8);
  const Soundness sound = soundnessOf(body, true);
  EXPECT_EQ(sound.faults, "");
  ASSERT_TRUE(sound.converted) << sound.report;
  EXPECT_TRUE(sound.valid) << sound.report;
  EXPECT_NEAR(sound.volume, 1.0, 1e-6);
  EXPECT_NEAR(sound.area, 6.0, 1e-6);
}

// The ways geometry can reach an imported body, each a set of user and kernel-base options.
struct Route {
  const char* name;
  bool defaultImporter;  // UseDefaultGeomImporter
  bool analyticPcurves;  // AcceptPCurvesForAnalytics
  bool kernelPcurves;    // the checks add the kernel's parameter curves where there are none
};
const Route kRoutes[] = {
    {"SurfaceImporter", false, false, true},
    {"SurfaceImporterWithSourcePcurves", false, true, false},
    {"DefaultGeometryImporter", true, false, false},
};

void setRoute(const Route& route) {
  Tv_OptionDoc::Set(QIROString("UseDefaultGeomImporter"), QIROValue(route.defaultImporter));
  Tv_OptionDoc::Set(QIROString("AcceptPCurvesForAnalytics"), QIROValue(route.analyticPcurves));
}

// Every kernel fixture that is one body of faces (the wires and acorns have their own tests),
// exported by the connector and recorded, then imported again: the same counts, and OCCT finds
// the same volume and area.
TEST_F(BRepImport, FixtureBodiesComeBackThroughExportAndImport) {
  const char* const skipped[] = {"LineWire", "TriangleWire", "Acorn", "EdgeOffItsVertices"};
  for (const NamedBody& fixture : allFixtureBodies()) {
    own(fixture.body);
    bool skip = false;
    for (const char* name : skipped) skip = skip || fixture.name == name;
    if (skip) continue;
    SCOPED_TRACE(fixture.name);
    const KernelCounts expected = kernelCountsOf(fixture.body);
    xtorv::test::OcctBody original(fixture.body);
    ASSERT_TRUE(original.converted()) << original.error();
    ExportRun exported = exportThroughConverter(documentOf({fixture.body}).Get());
    ASSERT_TRUE(exported.recorded);
    for (const Route& route : kRoutes) {
      SCOPED_TRACE(route.name);
      Tv_OptionDoc::Reset();
      setRoute(route);
      const ImportRun run = owned(importThroughConverter(exported.model));
      EXPECT_EQ(run.result, QIROResult::Ok);
      ASSERT_EQ(run.bodies().size(), 1u);
      BODY* body = run.bodies()[0];
      const KernelCounts counts = kernelCountsOf(body);
      EXPECT_EQ(counts.lumps, expected.lumps);
      EXPECT_EQ(counts.shells, expected.shells);
      EXPECT_EQ(counts.faces, expected.faces);
      EXPECT_EQ(counts.loops, expected.loops);
      EXPECT_EQ(counts.coedges, expected.coedges);
      EXPECT_EQ(counts.edges, expected.edges);
      EXPECT_EQ(counts.vertices, expected.vertices);
      const Soundness sound = soundnessOf(body, route.kernelPcurves);
      EXPECT_EQ(sound.faults, "");
      ASSERT_TRUE(sound.converted) << sound.report;
      EXPECT_TRUE(sound.valid) << sound.report;
      EXPECT_NEAR(sound.volume, original.volume(), 1e-6 * std::max(1.0, std::fabs(original.volume())));
      EXPECT_NEAR(sound.area, original.area(), 1e-6 * original.area());
    }
  }
}

// Two quarters of the northern half of the unit sphere as a sheet of two faces, side by side
// between the longitudes 0, pi/2 and pi: each runs along the equator, up a meridian to the pole,
// along the pole back on an edge without curve, and down its other meridian (the middle one is
// shared). A pole edge's range is the longitudes its parameter curve runs over.
BODY* makeSphereLunes() {
  using xtorv::test::EdgeUse;
  using xtorv::test::TopologyBuilder;
  constexpr double kHalfPi = 1.57079632679489661923;
  SPHERE* surface = new SPHERE(VELposition(0, 0, 0), 1.0);
  const sphere& eq = surface->def();
  VERTEX* pole = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(kHalfPi, 0)));
  VERTEX* rim[3];
  EDGE* meridian[3];
  const VELinterval up(0.0, kHalfPi);
  for (int k = 0; k < 3; ++k) {
    rim[k] = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0, k * kHalfPi)));
    std::unique_ptr<curve> line(eq.u_param_line(k * kHalfPi));
    meridian[k] = TopologyBuilder::edge(rim[k], pole, make_curve(*line), FORWARD, &up);
  }
  std::unique_ptr<curve> equator(eq.v_param_line(0.0));
  std::vector<FACE*> faces;
  for (int k = 0; k < 2; ++k) {
    const VELinterval along(k * kHalfPi, (k + 1) * kHalfPi);
    EDGE* rimEdge = TopologyBuilder::edge(rim[k], rim[k + 1], make_curve(*equator), FORWARD, &along);
    EDGE* atPole = TopologyBuilder::curveless(pole, along);
    faces.push_back(TopologyBuilder::face(
        k == 0 ? surface : new SPHERE(VELposition(0, 0, 0), 1.0), FORWARD,
        {{EdgeUse(rimEdge), EdgeUse(meridian[k + 1]),
          EdgeUse(atPole, REVERSED, VELpar_pos(kHalfPi, (k + 1) * kHalfPi), VELpar_pos(kHalfPi, k * kHalfPi)),
          EdgeUse(meridian[k], REVERSED)}}));
  }
  return TopologyBuilder::body(faces, true);
}

std::vector<EDGE*> curvelessEdgesOf(BODY* body) {
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  std::vector<EDGE*> found;
  for (ENTITY* e = (edges.init(), edges.next()); e != nullptr; e = edges.next()) {
    if (static_cast<EDGE*>(e)->geometry() == nullptr) found.push_back(static_cast<EDGE*>(e));
  }
  return found;
}

// An edge that never gets a curve (at a pole, in a loop of other edges) keeps the range the
// source gives it: without it the range its parameter curve covers is lost.
TEST_F(BRepImport, ACurvelessEdgeAtAPoleKeepsItsSourceRange) {
  BODY* lunes = own(makeSphereLunes());
  ASSERT_TRUE(checkBody(lunes).empty()) << describe(checkBody(lunes));
  std::vector<std::pair<double, double>> expected;
  for (EDGE* e : curvelessEdgesOf(lunes)) expected.emplace_back(e->param_range().start_pt(), e->param_range().end_pt());
  ASSERT_EQ(expected.size(), 2u);
  ExportRun exported = exportThroughConverter(documentOf({lunes}).Get());
  ASSERT_TRUE(exported.recorded);
  const ImportRun run = owned(importThroughConverter(exported.model));
  ASSERT_EQ(run.bodies().size(), 1u);
  std::vector<std::pair<double, double>> ranges;
  for (EDGE* e : curvelessEdgesOf(run.bodies()[0])) ranges.emplace_back(e->param_range().start_pt(), e->param_range().end_pt());
  std::sort(expected.begin(), expected.end());
  std::sort(ranges.begin(), ranges.end());
  ASSERT_EQ(ranges.size(), expected.size());
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    EXPECT_NEAR(ranges[i].first, expected[i].first, 1e-12);
    EXPECT_NEAR(ranges[i].second, expected[i].second, 1e-12);
  }
  EXPECT_EQ(soundnessOf(run.bodies()[0], true).faults, "");
}

}  // namespace
}  // namespace xtorv2k::test
