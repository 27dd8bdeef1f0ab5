// Multi-threaded post-processing: a series of 64 translations, each importing one body of spline
// bands from the table-driven source, healing it (standard repair with the closed-face split and
// the resurfacing check) and checking it, once on the calling thread and once on the kernel's pool of 1, 2, 4
// and 8 workers. The counter "speedup" is the wall time of the calling-thread series, measured in
// the same run just before, over that of the pooled series (goal: at least 5 at 8 workers; the
// imports themselves stay on the calling thread). BM_ImportSeriesWithoutHealing is the same
// series on the calling thread without the healing: the share of the work that stays serial.
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "xtorv2k_grid_sheet.h"
#include "support/import/ImportSetUp.h"

#include "qirobase/QIROHandle.h"
#include "qirobase/QIROValue.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIROImportRepresentation.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"
#include "veltorv/thread_work_base.h"

namespace {

constexpr int kDocuments = 64;
constexpr int kBandsPerBody = 8;

xtorv::test::SourceModel recordedBands() {
  BODY* body = makeSplineBands(kBandsPerBody);
  xtorv::test::SourceModel model = xtorv::test::recordedSourceOf(body);
  api_del_entity(body);
  return model;
}

// Each band is a one-face sheet of its own, which by default becomes a loose trimmed face; the
// series heals connected bands.
void setTopologyRoad() { Tv_OptionDoc::Set("ImportSingleFace2DShellAsTopology", QIROValue(true)); }

// The series of translations; with workers > 0 on the pool, the last translation joining. The
// importers stay alive until the series has ended. Answers the wall time in seconds.
double runSeries(const xtorv::test::SourceModel& model, int workers) {
  if (workers > 0) set_thread_count(workers);
  const auto start = std::chrono::steady_clock::now();
  std::vector<QIROHandle<QIROImportRepresentation>> importers;
  std::vector<QIROHandle<QIROTorvDocument>> targets;
  for (int i = 0; i < kDocuments; ++i) {
    QIROConverter converter;
    converter.EnableOVRMultiThread(workers > 0);
    converter.SetMultiThreadFlag(workers > 0);
    converter.SetLastInstanceFlag(i + 1 == kDocuments);
    xtorv::test::registerTableImport(converter, model, &importers);
    QIROHandle<QIRODocument> source(new QIRODocument(QIROString(xtorv::test::kTableSourceType)));
    targets.emplace_back(new QIROTorvDocument());
    converter.Convert(source.Get(), targets.back().Get());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  importers.clear();
  for (const QIROHandle<QIROTorvDocument>& target : targets) {
    ENTITY_LIST made = *target->GetNativeEntityList();
    api_del_entity_list(made);
  }
  set_thread_count(1);
  return seconds;
}

void BM_PostProcessSeries(benchmark::State& state) {
  Tv_OptionDoc::Reset();
  Tv_OptionDoc::Set("HealBody", QIROValue(true));
  Tv_OptionDoc::Set("PropEdgeReqd", QIROValue(true));
  Tv_OptionDoc::Set("DoSplineResurface", QIROValue(1));
  Tv_OptionDoc::Set("CheckBody", QIROValue(true));
  setTopologyRoad();
  const xtorv::test::SourceModel model = recordedBands();
  const int workers = static_cast<int>(state.range(0));
  const double calling = runSeries(model, 0);
  double pooled = 0.0;
  for (auto _ : state) {
    const double seconds = runSeries(model, workers);
    pooled += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["documents"] = kDocuments;
  state.counters["speedup"] = calling / (pooled / static_cast<double>(state.iterations()));
  Tv_OptionDoc::Reset();
}
void BM_ImportSeriesWithoutHealing(benchmark::State& state) {
  Tv_OptionDoc::Reset();
  setTopologyRoad();
  const xtorv::test::SourceModel model = recordedBands();
  for (auto _ : state) state.SetIterationTime(runSeries(model, 0));
  state.counters["documents"] = kDocuments;
}
BENCHMARK(BM_ImportSeriesWithoutHealing)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostProcessSeries)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
