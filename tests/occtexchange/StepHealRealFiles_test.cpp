// Real STEP files read with OCCT's fixing off, imported by the connector without healing and
// each body healed by the STEP healer, beside OCCT's own ShapeFix on the same raw shape: every
// body comes out again and none is made worse; the parameter curves the files lack are there on
// every spline face, and none strays from its edge; the body checker's and OCCT's counts (OCCT
// judging the bodies as the connector's exporter gives them to the OCCT target) stay at least
// where they are today; where OCCT accepts every body, their volume and area are those of OCCT's
// fixed read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "RawOcctRead.h"
#include "StepHealKit.h"
#include "support/files/RealFiles.h"
#include "support/kernel/BodyChecker.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_topology.h"
#include "veltorv/surface.h"

namespace xtorv::test {
namespace {

// Coedges of spline faces without a parameter curve.
int splineCoedgesWithoutPcurve(BODY* body) {
  int missing = 0;
  ENTITY_LIST faces;
  api_get_faces(body, faces);
  for (int i = 0; i < faces.count(); ++i) {
    FACE* face = static_cast<FACE*>(faces[i]);
    if (face == nullptr || face->geometry() == nullptr ||
        face->geometry()->equation().type() != spline_type_number) {
      continue;
    }
    ENTITY_LIST coedges;
    api_get_coedges(face, coedges);
    for (int j = 0; j < coedges.count(); ++j) {
      if (coedges[j] != nullptr && static_cast<COEDGE*>(coedges[j])->geometry() == nullptr) ++missing;
    }
  }
  return missing;
}

// Plain coedges on analytic faces go without parameter curves after healing, as the kernel wants.
std::vector<Fault> faultsOf(BODY* body) {
  CheckOptions options;
  options.requirePcurves = false;
  return checkBody(body, options);
}

struct Healed {
  int bodiesIn = 0;
  int bodiesOut = 0;
  int faultsBefore = 0;
  int faultsAfter = 0;
  int sound = 0;            // bodies without fault by the body checker
  int strayPcurves = 0;     // parameter curves off their edges after healing
  int missingPcurves = 0;   // coedges of spline faces without one after healing
  int valid = 0;            // bodies OCCT accepts from the exporter
  double volume = 0.0;      // of the bodies OCCT accepts
  double area = 0.0;
  std::string problems;     // the first faults found, for messages
};

void note(std::string& problems, const std::string& text) {
  if (problems.size() < 1500) problems += text.substr(0, 300) + "\n";
}

Healed importAndHeal(const std::string& path) {
  Healed h;
  const ImportedFile imported = importWithoutHealing(path);
  EXPECT_TRUE(imported.error.empty()) << imported.error;
  h.bodiesIn = static_cast<int>(imported.bodies.size());
  for (BODY* body : imported.bodies) h.faultsBefore += static_cast<int>(faultsOf(body).size());
  const std::vector<BODY*> healed = healEach(imported.bodies);
  h.bodiesOut = static_cast<int>(healed.size());
  std::vector<ENTITY*> owned(imported.bodies.begin(), imported.bodies.end());
  // Plain coedges of analytic faces go without parameter curves after healing; the target
  // projects them.
  for (BODY* body : healed) {
    owned.push_back(body);
    h.missingPcurves += splineCoedgesWithoutPcurve(body);
    const std::vector<Fault> faults = faultsOf(body);
    h.faultsAfter += static_cast<int>(faults.size());
    h.strayPcurves += static_cast<int>(
        std::count_if(faults.begin(), faults.end(), [](const Fault& f) { return f.kind == BodyFault::PcurveOffCurve; }));
    if (faults.empty()) ++h.sound;
    if (!faults.empty()) note(h.problems, describe(faults));
    const OcctShape shape = exportToTarget(body, owned).shape;
    std::string report;
    if (shape.isValid(&report)) {
      ++h.valid;
      h.volume += shape.volume();
      h.area += shape.area();
    } else {
      note(h.problems, "OCCT: " + report);
    }
  }
  deleteBodies(owned);
  return h;
}

struct FileCase {
  const RealFile* file;
  int bodies;  // the file's solids
  int sound;   // today's counts, at least
  int valid;
  double sense = 1.0;  // -1 where the healed solids keep the file's inside-out sense
};

// linkrods.step is left out: its import alone takes seconds (the benchmark has it). halter.stp's
// own solid is inside out; the healer alone leaves it so (the import road's repair turns it).
const FileCase kFiles[] = {
    {&kNozzleStep, 1, 1, 1},
    {&kScrewStep, 1, 1, 1},
    {&kAssemblyStep, 18, 18, 18},
    {&kHalterStep, 1, 1, 1, -1.0},
};

void expectClose(double value, double expected, double relative) {
  EXPECT_NEAR(value, expected, relative * std::max(1.0, std::abs(expected)));
}

class StepHealRealFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(StepHealRealFile, HealsEveryBodyAndLosesNothing) {
  const FileCase& c = GetParam();
  std::string why;
  const std::string path = findRealFile(*c.file, why);
  if (path.empty()) GTEST_SKIP() << why;
  const OcctSolids shapeFix = solidsOf(fixWithShapeFix(readWithOcct(path, false)));
  const Healed h = importAndHeal(path);
  std::printf("%s: %d bodies in, %d out; body checker %d sound (faults %d before, %d after); OCCT %d valid | "
              "ShapeFix %d of %d valid\n",
              c.file->name, h.bodiesIn, h.bodiesOut, h.sound, h.faultsBefore, h.faultsAfter, h.valid, shapeFix.valid,
              shapeFix.solids);

  EXPECT_EQ(shapeFix.solids, c.bodies);
  EXPECT_EQ(h.bodiesIn, c.bodies);
  EXPECT_EQ(h.bodiesOut, c.bodies);
  EXPECT_LE(h.faultsAfter, h.faultsBefore) << h.problems;
  EXPECT_EQ(h.missingPcurves, 0);
  EXPECT_EQ(h.strayPcurves, 0) << h.problems;
  EXPECT_GE(h.sound, c.sound) << h.problems;
  EXPECT_GE(h.valid, c.valid) << h.problems;
  if (h.valid == c.bodies) {
    // OCCT's integration of the same solids built apart agrees to about 1e-6.
    const OcctSolids fixedRead = solidsOf(readWithOcct(path, true));
    expectClose(h.volume, c.sense * fixedRead.volume, 1e-5);
    expectClose(h.area, fixedRead.area, 1e-5);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, StepHealRealFile, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<FileCase>& param) {
                           std::string name = param.param.file->name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace xtorv::test
