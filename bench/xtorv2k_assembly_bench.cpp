// The flat import of a table-driven assembly of 1,000 instances of 10 part definitions (unit
// blocks in the table-driven B-rep source, each translated and healed by the connector's B-rep
// importer), with the nested conversions post-processed one after another against the threaded
// pass whose post-processing runs on 8 kernel workers. Wall time.
#include <benchmark/benchmark.h>

#include "bench_ratio.h"

#include <string>
#include <vector>

#include "qirobase/QIROHandle.h"
#include "qirobase/QIROValue.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIROImportRepresentation.h"
#include "qiroovrel/QIRODocument.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROFlatTorvAssemblyImporter.h"
#include "support/import/ImportSetUp.h"
#include "support/framework/SourceFixtures.h"
#include "support/framework/TableAssemblyExporter.h"
#include "support/framework/TableBRepExporter.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"
#include "veltorv/thread_work_base.h"

namespace {

using xtorv::test::TableAssemblyExporter;
using xtorv::test::TableAssemblyModel;
using xtorv::test::brepImporterFactory;

constexpr int kDefinitions = 10;
constexpr int kInstances = 1000;
constexpr int kWorkers = 8;

TableAssemblyModel makeModel() {
  TableAssemblyModel model;
  for (int d = 0; d < kDefinitions; ++d) model.addDefinition("Part" + std::to_string(d), false);
  for (int i = 0; i < kInstances; ++i) {
    const int c = model.addComponent(-1, "Instance" + std::to_string(i), i % kDefinitions);
    model.components[c].transform[9] = 2.0 * (i % 40);
    model.components[c].transform[10] = 2.0 * (i / 40);
  }
  return model;
}

void importAssembly(benchmark::State& state, bool threaded) {
  Tv_OptionDoc::Reset();
  // Each definition's body is healed by the standard repair: the post-processing that the
  // threaded pass hands to the pool.
  Tv_OptionDoc::Set("HealBody", QIROValue(true));
  const int workersBefore = thread_count();
  if (threaded) set_thread_count(kWorkers);
  TableAssemblyModel model = makeModel();
  QIRODocument source("TableAssembly");
  source.SetLengthUnit(QIROUnitMillimetre);
  QIROConverter outer;
  outer.EnableOVRMultiThread(threaded);
  TableAssemblyExporter* exporter = new TableAssemblyExporter(&source, model);
  exporter->RaiseReference();
  outer.RegisterExporterFactory("TableAssembly", QIRORepTypeBRep,
                                [](QIRODocument* document, QIROExportRepresentation*& out) {
                                  out = new xtorv::test::TableBRepExporter(
                                      document, xtorv::test::makeUnitBlockSource());
                                  return VELIResult(QIROResult::Ok);
                                });
  // The nested importers stay alive until the import has ended: in the threaded pass the last
  // one finishes the post-processing of all of them.
  std::vector<QIROHandle<QIROImportRepresentation>> importers;
  outer.RegisterImporterFactory("XTorv", QIRORepTypeBRep, brepImporterFactory(&importers));
  std::size_t bodies = 0;
  for (auto _ : state) {
    QIROTorvDocument target;
    target.SetLengthUnit(QIROUnitMillimetre);
    target.SetTranslationContext(&outer);
    QIROImportRepresentation* made = nullptr;
    QIROCreateTorvAssemblyImporter(&target, &made);
    made->RaiseReference();
    made->ProcessUserOptions();
    made->SetExporterOptions(exporter);
    benchmark::DoNotOptimize(made->Import(exporter));
    made->PostProcess();
    made->LowerReference();
    state.PauseTiming();
    importers.clear();
    const ENTITY_LIST placed = *target.GetNativeEntityList();
    bodies = static_cast<std::size_t>(placed.iteration_count());
    for (ENTITY* e = (placed.init(), placed.next()); e != nullptr; e = placed.next()) {
      if (is_live_entity(e)) api_del_entity(e);
    }
    target.SetTranslationContext(nullptr);
    state.ResumeTiming();
  }
  state.counters["bodies"] = static_cast<double>(bodies);
  exporter->LowerReference();
  set_thread_count(workersBefore);
  Tv_OptionDoc::Reset();
}

void BM_FlatAssemblySynchronous(benchmark::State& state) { importAssembly(state, false); }
void BM_FlatAssemblyThreaded(benchmark::State& state) { importAssembly(state, true); }

BENCHMARK(BM_FlatAssemblySynchronous)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FlatAssemblyThreaded)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

XTORV_BENCH_RATIO(threaded, "flat import of 1,000 instances: threaded pass on 8 workers / synchronous",
                  "BM_FlatAssemblyThreaded/real_time", "BM_FlatAssemblySynchronous/real_time", 0);
