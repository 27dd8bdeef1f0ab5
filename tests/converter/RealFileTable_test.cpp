// The real-file table: each developer file goes the converter's import road into kernel bodies,
// which are judged by the independent body checker and by the kernel's own, exported again into
// OCCT and judged there, and their volumes and areas compared with OCCT's own reading of the file
// (default fixing, and sewing for a face soup) made in the test. The expected figures are what
// the road achieves today: a row that gets worse fails; one that gets better says so in the log,
// so that the table can be brought up to it.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ImportRoad.h"
#include "occtexchange/OcctFixedRead.h"
#include "occtexchange/OcctShape.h"
#include "support/files/RealFiles.h"
#include "support/kernel/BodyChecker.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/surface.h"

namespace xtorv::test {
namespace {

struct Row {
  const RealFile* file;
  int bodies;       // kernel bodies made
  int solids;       // of which solids (the others are sheets here)
  int sound;        // bodies without a fault by the independent checker
  int kernelSound;  // bodies the kernel's checker finds nothing wrong with
  int valid;        // bodies OCCT accepts after the export road
  int matching;     // bodies with the volume and area of a part of OCCT's read, within 1e-6
  // Why the file is measured by the benchmark alone, when it takes too long for a test.
  const char* benchmarkOnly = nullptr;
};

// What the road achieves today: every file's bodies sound, valid by OCCT and of OCCT's size.
const Row kTable[] = {
    {&kNozzleStep, 1, 1, 1, 1, 1, 1},
    {&kNozzleIges, 1, 1, 1, 1, 1, 1},
    {&kHammerIges, 1, 1, 1, 1, 1, 1},
    {&kScrewStep, 1, 1, 1, 1, 1, 1},
    {&kLinkrodsStep, 1, 1, 1, 1, 1, 1},
    {&kAssemblyStep, 18, 18, 18, 18, 18, 18},
    {&kHalterStep, 1, 1, 1, 1, 1, 1},
    {&kHalterIges, 1, 1, 1, 1, 1, 1},
};

bool close(double value, double reference, double within = 1e-6) {
  return std::fabs(value - reference) <= within * std::max(1.0, std::fabs(reference));
}

// OCCT's plain measure is itself off by some 1e-5 on rational spline faces, by amounts that depend
// on how the boundary curves are represented (nozzle.igs: our export and OCCT's read are both
// 4e-5 short, apart by 1.4e-5, and agree to 3e-11 by the adaptive measure). Where the plain
// figures differ by no more than that, the adaptive measure decides; it is slow on large spline
// models, so only then.
constexpr double kPlainMeasureSpread = 1e-4;
constexpr double kAdaptiveAccuracy = 1e-7;

bool sameSize(const OcctShape& ours, const OcctShape& theirs) {
  const double volume = ours.volume();
  const double area = ours.area();
  if (close(volume, theirs.volume()) && close(area, theirs.area())) return true;
  if (!close(volume, theirs.volume(), kPlainMeasureSpread) ||
      !close(area, theirs.area(), kPlainMeasureSpread)) {
    return false;
  }
  return close(ours.volume(kAdaptiveAccuracy), theirs.volume(kAdaptiveAccuracy)) &&
         close(ours.area(kAdaptiveAccuracy), theirs.area(kAdaptiveAccuracy));
}

std::string kindsOf(const std::vector<BODY*>& bodies) {
  std::map<std::string, int> byKind;
  for (BODY* body : bodies) ++byKind[bodyKindName(kindOf(body))];
  std::string text;
  for (const auto& [kind, n] : byKind)
    text += (text.empty() ? "" : ", ") + std::to_string(n) + " " + kind;
  return text;
}

class RealFileTable : public ::testing::TestWithParam<Row> {};

TEST_P(RealFileTable, ImportRoadAchievesTheRecordedFigures) {
  const Row& row = GetParam();
  std::string why;
  const std::string path = findRealFile(*row.file, why);
  if (path.empty()) GTEST_SKIP() << why;
  if (row.benchmarkOnly != nullptr)
    GTEST_SKIP() << row.file->name << " is measured by the benchmark: " << row.benchmarkOnly;
  const int liveBefore = live_entity_count();
  {
    std::string error;
    const OcctShape reference = OcctFixedRead::read(path, error);
    ASSERT_FALSE(reference.isNull()) << error;
    std::vector<bool> used(static_cast<std::size_t>(reference.partCount()), false);

    ImportRoad road;
    ASSERT_TRUE(road.read(path, error)) << error;
    road.import();
    const std::vector<BODY*> bodies = road.bodies();
    int sound = 0;
    int kernelSound = 0;
    int valid = 0;
    int matching = 0;
    for (BODY* body : bodies) {
      // The kernel keeps no parameter curves on analytic faces (it makes them when asked), so
      // the checker does not ask for them; the curves a body has are checked.
      CheckOptions options;
      options.requirePcurves = false;
      sound += checkBody(body, options).empty() ? 1 : 0;
      kernelSound += ImportRoad::checkerFaults(body) == 0 ? 1 : 0;
      const ExportedBody exported = road.exportBody(body);
      valid += exported.valid ? 1 : 0;
      for (int i = 0; i < reference.partCount(); ++i) {
        const OcctShape part = reference.part(i);
        if (used[static_cast<std::size_t>(i)] || !sameSize(exported.shape, part)) continue;
        used[static_cast<std::size_t>(i)] = true;
        ++matching;
        break;
      }
    }
    std::printf(
        "real file %s: %s; %d sound, %d by the kernel check, %d valid by OCCT, %d with "
        "OCCT's volume and area\n",
        row.file->name, kindsOf(bodies).c_str(), sound, kernelSound, valid, matching);
    int solids = 0;
    for (BODY* body : bodies) solids += kindOf(body) == BodyKind::Solid ? 1 : 0;
    EXPECT_EQ(static_cast<int>(bodies.size()), row.bodies);
    const struct {
      const char* what;
      int now;
      int recorded;
    } figures[] = {{"solids", solids, row.solids},
                   {"sound", sound, row.sound},
                   {"sound by the kernel check", kernelSound, row.kernelSound},
                   {"valid by OCCT", valid, row.valid},
                   {"with OCCT's volume and area", matching, row.matching}};
    for (const auto& f : figures) {
      EXPECT_GE(f.now, f.recorded) << f.what << ": fewer bodies than recorded";
      if (f.now > f.recorded) {
        std::printf("real file %s: %d bodies %s where the table records %d; bring it up\n",
                    row.file->name, f.now, f.what, f.recorded);
      }
    }
  }
  EXPECT_EQ(live_entity_count(), liveBefore) << "the road left kernel entities behind";
}

// What a file's kernel bodies are, taken together: counts of every entity kind, the total edge
// length and the census of surface and curve kinds. Pole edges (no curve, one vertex, one
// coedge) are counted apart: OCCT needs one where a loop passes through a pole of its surface,
// the kernel does not, so the export adds them and the import keeps them.
struct Fingerprint {
  BodyCounts counts;
  int poleEdges = 0;
  double edgeLength = 0.0;
  std::map<std::string, int> surfaces;
  std::map<std::string, int> curves;
};

Fingerprint fingerprintOf(const std::vector<BODY*>& bodies) {
  Fingerprint f;
  for (BODY* body : bodies) {
    f.counts += countsOf(body);
    ENTITY_LIST faces;
    api_get_faces(body, faces);
    for (ENTITY* e = (faces.init(), faces.next()); e != nullptr; e = faces.next()) {
      const FACE* face = static_cast<const FACE*>(e);
      ++f.surfaces[face->geometry() != nullptr ? face->geometry()->equation().type_name() : "none"];
    }
    ENTITY_LIST edges;
    api_get_edges(body, edges);
    for (ENTITY* e = (edges.init(), edges.next()); e != nullptr; e = edges.next()) {
      const EDGE* edge = static_cast<const EDGE*>(e);
      if (edge->geometry() == nullptr && edge->start() == edge->end() && edge->coedge() != nullptr &&
          (edge->coedge()->partner() == nullptr || edge->coedge()->partner() == edge->coedge())) {
        ++f.poleEdges;
        --f.counts.edges;
        --f.counts.coedges;
        continue;
      }
      ++f.curves[edge->geometry() != nullptr ? edge->geometry()->equation().type_name() : "none"];
      f.edgeLength += edge->length(false);
    }
  }
  return f;
}

// A file that comes through valid comes back the same: its bodies exported into OCCT, presented
// again by the source and imported again have the first import's fingerprint.
TEST_P(RealFileTable, ValidBodiesComeBackTheSameThroughTheExportRoad) {
  const Row& row = GetParam();
  std::string why;
  const std::string path = findRealFile(*row.file, why);
  if (path.empty()) GTEST_SKIP() << why;
  if (row.benchmarkOnly != nullptr) GTEST_SKIP() << row.file->name << ": " << row.benchmarkOnly;
  if (row.valid < row.bodies) GTEST_SKIP() << row.file->name << " does not come through valid yet";
  const int liveBefore = live_entity_count();
  {
    ImportRoad first;
    std::string error;
    ASSERT_TRUE(first.read(path, error)) << error;
    first.import();
    const Fingerprint before = fingerprintOf(first.bodies());
    const ExportedBody exported = first.exportAll();
    ASSERT_TRUE(exported.valid) << exported.report;
    ImportRoad again;
    again.present(exported.shape, first.sourceSystem());
    again.import();
    const Fingerprint after = fingerprintOf(again.bodies());
    EXPECT_EQ(again.bodies().size(), first.bodies().size());
    EXPECT_EQ(after.counts.text(), before.counts.text());
    EXPECT_NEAR(after.edgeLength, before.edgeLength, 1e-9 * before.edgeLength);
    EXPECT_EQ(after.surfaces, before.surfaces);
    EXPECT_EQ(after.curves, before.curves);
    EXPECT_GE(after.poleEdges, before.poleEdges);
  }
  EXPECT_EQ(live_entity_count(), liveBefore) << "the road left kernel entities behind";
}

INSTANTIATE_TEST_SUITE_P(DeveloperFiles, RealFileTable, ::testing::ValuesIn(kTable),
                         [](const ::testing::TestParamInfo<Row>& param) {
                           return testNameOf(*param.param.file);
                         });

}  // namespace
}  // namespace xtorv::test
