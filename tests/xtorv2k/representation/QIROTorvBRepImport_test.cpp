// Whole imports through the framework's converter: source models of solids, sheets, voids,
// holes, apexes, seams and non-manifold pairs become sound kernel bodies with the source's
// counts, volume and area, on both geometry routes.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <algorithm>

#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/framework/SourceFixtures.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/BODY.h"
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

}  // namespace
}  // namespace xtorv2k::test
