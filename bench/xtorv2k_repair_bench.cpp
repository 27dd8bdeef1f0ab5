// The standard repair of a body of n faces on periodic B-spline surfaces (n sheets round a spline
// cylinder, as lumps of one body), with the closed-face split and the resurfacing check switched
// on: every face is split and checked, so the work should grow with n and no faster.
#include <benchmark/benchmark.h>

#include "bench_ratio.h"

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

// n spline bands, each moved along x, as the lumps of the first one's body.
BODY* bandsBody(int n) {
  BODY* body = xtorv::test::makeSplineBand();
  LUMP* last = body->lump();
  for (int i = 1; i < n; ++i) {
    BODY* band = xtorv::test::makeSplineBand();
    api_apply_transf(band, translate_transf(VELvector(3.0 * i, 0, 0)));
    api_change_body_trans(band, nullptr, false);
    LUMP* lump = band->lump();
    band->set_lump(nullptr);
    api_del_entity(band);
    last->set_next(lump);
    lump->set_body(body);
    last = lump;
  }
  return body;
}

void BM_StandardRepair(benchmark::State& state) {
  Tv_OptionDoc::Reset();
  Tv_OptionDoc::Set("PropEdgeReqd", QIROValue(true));
  Tv_OptionDoc::Set("DoSplineResurface", QIROValue(1));
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    BODY* body = bandsBody(n);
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
