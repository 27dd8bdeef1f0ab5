// The cost of importing a source body of n faces through the connector's B-rep importer: a sheet
// of k x k planar faces, recorded once from the connector's own exporter into the table-driven
// source, imported through the framework's converter (options, import, post-processing) into a
// new kernel document each time. The time per face should stay about the same from 100 to
// 10,000 faces (counter "per_face", in seconds). Memory: "model_MB" is what the recorded source
// model takes, "body_MB" what the imported body takes, and "peak_MB" the growth of the
// process's peak memory while the size ran (sizes run from small to large).
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "xtorv2k_grid_sheet.h"
#include "support/import/ImportSetUp.h"

#include "qirobase/QIROHandle.h"
#include "qiroovrel/QIROConverter.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"

namespace {

XTORV_BENCH_RATIO(growth, "import of 10,000 faces / of 100 (100 is linear)", "BM_ImportFaces/10000",
                  "BM_ImportFaces/100", 0.0);

xtorv::test::SourceModel recordedGrid(int k) {
  BODY* body = makeGridSheet(k);
  xtorv::test::SourceModel model = xtorv::test::recordedSourceOf(body);
  api_del_entity(body);
  return model;
}

// One import into a new kernel document; the bodies it made are deleted afterwards.
void importOnce(const xtorv::test::SourceModel& model, double* bodyMegabytes) {
  QIROConverter converter;
  xtorv::test::registerTableImport(converter, model);
  QIROHandle<QIRODocument> source(new QIRODocument(QIROString(xtorv::test::kTableSourceType)));
  QIROHandle<QIROTorvDocument> target(new QIROTorvDocument());
  const double before = allocatedMegabytes();
  converter.Convert(source.Get(), target.Get());
  if (bodyMegabytes != nullptr) *bodyMegabytes = allocatedMegabytes() - before;
  ENTITY_LIST made = *target->GetNativeEntityList();
  api_del_entity_list(made);
}

void BM_ImportFaces(benchmark::State& state) {
  const int k = static_cast<int>(std::lround(std::sqrt(static_cast<double>(state.range(0)))));
  const double peakBefore = peakMegabytes();
  const double allocatedBefore = allocatedMegabytes();
  const xtorv::test::SourceModel model = recordedGrid(k);
  const double modelMegabytes = allocatedMegabytes() - allocatedBefore;
  for (auto _ : state) importOnce(model, nullptr);
  double bodyMegabytes = 0.0;
  importOnce(model, &bodyMegabytes);
  const double faces = static_cast<double>(k) * k;
  state.counters["faces"] = faces;
  state.counters["per_face"] =
      benchmark::Counter(faces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["model_MB"] = modelMegabytes;
  state.counters["body_MB"] = bodyMegabytes;
  state.counters["peak_MB"] = peakMegabytes() - peakBefore;
}
BENCHMARK(BM_ImportFaces)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
