// The standard repair of a body of n faces on periodic B-spline surfaces (n sheets round a spline
// cylinder, as lumps of one body), with the closed-face split and the resurfacing check switched
// on: every face is split and checked, so the work should grow with n and no faster.
#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "xtorv2k_grid_sheet.h"

#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyFixtures.h"
#include "tplgy/tv_bodytag.h"
#include "veltorv/BODY.h"
#include "veltorv/LUMP.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_transf.h"

namespace {

XTORV_BENCH_RATIO(growth100, "standard repair, 100 faces / 10 faces (linear: 10)", "BM_StandardRepair/100",
                  "BM_StandardRepair/10", 0.0);
XTORV_BENCH_RATIO(growth1000, "standard repair, 1000 faces / 100 faces (linear: 10)", "BM_StandardRepair/1000",
                  "BM_StandardRepair/100", 0.0);

void BM_StandardRepair(benchmark::State& state) {
  Tv_OptionDoc::Reset();
  Tv_OptionDoc::Set("PropEdgeReqd", QIROValue(true));
  Tv_OptionDoc::Set("DoSplineResurface", QIROValue(1));
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    BODY* body = makeSplineBands(n);
    state.ResumeTiming();
    reinterpret_cast<Tv_BodyTag*>(body)->doStandardRepair();
    state.PauseTiming();
    api_del_entity(body);
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
  Tv_OptionDoc::Reset();
}
BENCHMARK(BM_StandardRepair)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
