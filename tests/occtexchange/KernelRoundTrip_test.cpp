// Kernel fixtures through the connector's B-rep exporter into the OCCT target: each shape OCCT
// builds from what the exporter says is judged valid as expected and has the volume and area of
// the same body converted directly by the test bridge. The way back: the OCCT source presents
// that shape, the connector's importer (as the converter drives it) makes kernel bodies of it,
// and they have the fixture's counts, volume and area.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ImportRoad.h"
#include "StepHealKit.h"
#include "occtexchange/OcctShape.h"
#include "occtexchange/OcctSourceExporter.h"
#include "occtexchange/OcctTargetBuilder.h"
#include "qirobase/QIROHandle.h"
#include "qiroovrel/QIRODocument.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "representation/QIROTorvBRepExporter.h"
#include "support/framework/SourceRecorder.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/EntityOwner.h"
#include "support/kernel/OcctBody.h"
#include "tplgy/tv_doctag.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_registry.h"
#include "veltorv/sg_pcurve.h"

namespace xtorv::test {
namespace {

void expectClose(double value, double expected, double relative) {
  EXPECT_NEAR(value, expected, relative * std::max(1.0, std::abs(expected)));
}

class KernelRoundTrip : public ::testing::Test, protected EntityOwner {
 protected:
  void TearDown() override {
    deleteOwned();
    Tv_DocumentTag::bodyCacheMap.clear();
    Tv_DocumentTag::shellCacheMap.clear();
  }
};

TEST_F(KernelRoundTrip, EveryFixtureComesOutValidWithItsVolumeAndArea) {
  // The exporter hands kernel splines out as fits within VELresfit, so a spline's area is only
  // that close; the bridge splits a solid whose shell meets itself along an edge into manifold
  // solids, while the exporter presents the body's one volume as it is, which OCCT refuses.
  struct Fixture {
    const char* name;
    BODY* (*make)();
    bool valid;
    double relative;
  };
  const Fixture kFixtures[] = {
      {"UnitBlock", makeUnitBlock, true, 1e-6},
      {"ReversedBlock", makeReversedBlock, true, 1e-6},
      {"SquareSheet", makeSquareSheet, true, 1e-6},
      {"SheetWithHole", makeSheetWithHole, true, 1e-6},
      {"FullCylinder", makeFullCylinder, true, 1e-6},
      {"CylinderBand", makeCylinderBand, true, 1e-6},
      {"Sphere", makeSphere, true, 1e-6},
      {"Torus", makeTorus, true, 1e-6},
      {"SplineBand", makeSplineBand, true, 5e-3},
      {"LineWire", makeLineWire, true, 1e-6},
      {"TriangleWire", makeTriangleWire, true, 1e-6},
      {"TwoLumpBlocks", makeTwoLumpBlocks, true, 1e-6},
      {"BlocksSharingEdge", makeBlocksSharingEdge, false, 1e-6},
  };
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    BODY* body = f.make();
    const OcctBody bridge(body);
    ASSERT_TRUE(bridge.converted()) << bridge.error();
    std::vector<ENTITY*> made;
    const Exported exported = exportToTarget(body, made);
    own(body);
    for (ENTITY* e : made) own(e);
    ASSERT_NE(exported.result, QIROResult::Failure)
        << (exported.problems.empty() ? "" : exported.problems[0]);
    std::string report;
    EXPECT_EQ(exported.shape.isValid(&report), f.valid) << report;
    EXPECT_EQ(exported.shape.count(OcctShape::Kind::Face), bridge.faceCount());
    expectClose(exported.shape.volume(), bridge.volume(), f.relative);
    expectClose(exported.shape.area(), bridge.area(), f.relative);
    // And the OCCT source presents that shape with the same faces again.
    QIRODocument document;
    const auto source = OcctSourceExporter::present(exported.shape, &document, "STEP");
    EXPECT_EQ(static_cast<int>(SourceRecorder::record(*source).faces.size()), bridge.faceCount());
    if (!f.valid) continue;
    // Back into the kernel.
    const BodyCounts before = countsOf(body);
    ImportRoad road;
    road.present(exported.shape, "STEP");
    road.import();
    // The source presents each solid as a body of its own: a body of two lumps comes back as
    // two bodies, which hold together what it held.
    const std::vector<BODY*> back = road.bodies();
    ASSERT_FALSE(back.empty());
    BodyCounts after;
    double volume = 0.0;
    double area = 0.0;
    for (BODY* b : back) {
      after += countsOf(b);
      EXPECT_EQ(kindOf(b), kindOf(body));
      EXPECT_EQ(ImportRoad::checkerFaults(b), 0);
      // The kernel keeps no parameter curves on analytic faces; the bridge wants them all.
      sg_add_pcurves_to_entity(b, false);
      const OcctBody again(b);
      ASSERT_TRUE(again.converted()) << again.error();
      volume += again.volume();
      area += again.area();
    }
    EXPECT_EQ(static_cast<int>(back.size()), std::max(1, before.lumps));
    EXPECT_EQ(after.text(), before.text());
    expectClose(volume, bridge.volume(), f.relative);
    expectClose(area, bridge.area(), f.relative);
  }
}

}  // namespace
}  // namespace xtorv::test
