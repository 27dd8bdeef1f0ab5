// STEP healing of real files against OCCT's ShapeFix_Shape on the same raw shape, in one run: for
// each file the connector's import without healing (not timed) and then every body through the
// STEP healer, beside OCCT's raw read of the file (not timed) and ShapeFix_Shape on it. A file
// whose package is not installed is skipped with the package's name.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "RawOcctRead.h"
#include "StepHealKit.h"
#include "bench_ratio.h"
#include "support/files/RealFiles.h"
#include "veltorv/BODY.h"

namespace {

using xtorv::test::RealFile;

const RealFile* const kFiles[] = {&xtorv::test::kNozzleStep, &xtorv::test::kScrewStep, &xtorv::test::kLinkrodsStep,
                                  &xtorv::test::kAssemblyStep, &xtorv::test::kHalterStep};

XTORV_BENCH_RATIO(nozzle, "STEP healing / ShapeFix_Shape, nozzle.stp", "BM_StepHealing/0", "BM_ShapeFixShape/0", 1.0);
XTORV_BENCH_RATIO(screw, "STEP healing / ShapeFix_Shape, screw.step", "BM_StepHealing/1", "BM_ShapeFixShape/1", 1.0);
XTORV_BENCH_RATIO(linkrods, "STEP healing / ShapeFix_Shape, linkrods.step", "BM_StepHealing/2", "BM_ShapeFixShape/2",
                  1.0);
XTORV_BENCH_RATIO(assembly, "STEP healing / ShapeFix_Shape, as1-tu-203.stp", "BM_StepHealing/3",
                  "BM_ShapeFixShape/3", 1.0);
XTORV_BENCH_RATIO(halter, "STEP healing / ShapeFix_Shape, halter.stp", "BM_StepHealing/4", "BM_ShapeFixShape/4", 1.0);

// The file's path, or empty after telling the state why it is skipped.
std::string pathOf(benchmark::State& state) {
  std::string why;
  const std::string path = xtorv::test::findRealFile(*kFiles[state.range(0)], why);
  if (path.empty()) state.SkipWithError(why.c_str());
  return path;
}

void BM_StepHealing(benchmark::State& state) {
  const std::string path = pathOf(state);
  if (path.empty()) return;
  std::size_t bodies = 0;
  for (auto _ : state) {
    state.PauseTiming();
    xtorv::test::ImportedFile imported = xtorv::test::importWithoutHealing(path);
    if (imported.bodies.empty()) {
      state.SkipWithError("the import gave no body");
      break;
    }
    state.ResumeTiming();
    const std::vector<BODY*> healed = xtorv::test::healEach(imported.bodies);
    state.PauseTiming();
    bodies = healed.size();
    std::vector<ENTITY*> owned(imported.bodies.begin(), imported.bodies.end());
    owned.insert(owned.end(), healed.begin(), healed.end());
    xtorv::test::deleteBodies(owned);
    state.ResumeTiming();
  }
  state.counters["bodies"] = static_cast<double>(bodies);
}
BENCHMARK(BM_StepHealing)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_ShapeFixShape(benchmark::State& state) {
  const std::string path = pathOf(state);
  if (path.empty()) return;
  TopoDS_Shape raw, fixed;
  for (auto _ : state) {
    // ShapeFix changes edges of the shape it is given: every round fixes a fresh raw read. The
    // shapes of the round before are let go here too, untimed, as the healed bodies are.
    state.PauseTiming();
    fixed.Nullify();
    raw = xtorv::test::readWithOcct(path, false);
    state.ResumeTiming();
    fixed = xtorv::test::fixWithShapeFix(raw);
  }
}
BENCHMARK(BM_ShapeFixShape)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
