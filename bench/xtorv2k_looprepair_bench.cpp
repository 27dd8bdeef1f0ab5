// Loop repair of one planar face with n holes whose outer loop runs the wrong way, along both
// roads: the direct repair of trimmed bodies finds the periphery with a few
// point-in-loop tests and reverses one loop, so it should grow with n; the agent road sorts every
// hole into the face's containment tree, comparing it with the holes already there, so it grows
// with n squared.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_ratio.h"

#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyFixtures.h"
#include "tplgy/tv_bodytag.h"
#include "util/QIROTorvLoopRepair.h"
#include "util/tv_facerepairinput.h"
#include "util/tv_repairloops.h"
#include "veltorv/BODY.h"
#include "veltorv/api_entity.h"

namespace {

XTORV_BENCH_RATIO(direct100, "direct loop repair, 100 holes / 10 holes (linear: 10)", "BM_DirectLoopRepair/100",
                  "BM_DirectLoopRepair/10", 0.0);
XTORV_BENCH_RATIO(direct1000, "direct loop repair, 1000 holes / 100 holes (linear: 10)", "BM_DirectLoopRepair/1000",
                  "BM_DirectLoopRepair/100", 0.0);
XTORV_BENCH_RATIO(agents100, "agent loop repair, 100 holes / 10 holes (quadratic: 100)", "BM_AgentLoopRepair/100",
                  "BM_AgentLoopRepair/10", 0.0);

// The strip [0, 2n + 1] x [0, 3] running clockwise (a periphery the wrong way round) with n unit
// holes along its middle.
BODY* stripWithHoles(int n) {
  std::vector<xtorv::test::SquareLoop> squares{{0, 0, 2.0 * n + 1, 3, true}};
  for (int i = 0; i < n; ++i) squares.push_back({2.0 * i + 1, 1, 2.0 * i + 2, 2, true});
  return xtorv::test::makePlanarSheet(squares);
}

void BM_DirectLoopRepair(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    BODY* body = stripWithHoles(n);
    state.ResumeTiming();
    QIROTorvLoopRepair repair(reinterpret_cast<Tv_BodyTag*>(body));
    repair.repair();
    state.PauseTiming();
    api_del_entity(body);
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_DirectLoopRepair)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_AgentLoopRepair(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Tv_OptionDoc::Reset();
  Tv_OptionDoc::Set("LoopsRepairLimit", QIROValue(n + 1));
  for (auto _ : state) {
    state.PauseTiming();
    BODY* body = stripWithHoles(n);
    state.ResumeTiming();
    {
      Tv_RepairLoops driver(reinterpret_cast<Tv_BodyTag*>(body));
      Tv_FaceRepairInput input;
      driver.classify(input);
      driver.repair(input);
    }
    state.PauseTiming();
    api_del_entity(body);
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
  Tv_OptionDoc::Reset();
}
// 1000 holes would take minutes per iteration on this road (a hundred times the 100 holes).
BENCHMARK(BM_AgentLoopRepair)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
