// Duplicate-vertex removal (the change-of-geometry pass) over a wire of n vertices that winds
// through a square grid of unit spacing, every tenth vertex doubled 1e-7 away: the vertices are
// sorted by their distance from the first one and each is compared only with those whose distance
// lies within the largest tolerance of its own, so the work should grow as n log n (the ratio of
// 100,000 to 1,000 vertices near 170) and never as n squared (10,000).
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_ratio.h"

#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/TopologyBuilder.h"
#include "util/tv_kernelblock.h"
#include "util/tv_vertexutil.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"

namespace {

XTORV_BENCH_RATIO(growth, "duplicate vertices, 100,000 / 1,000 vertices (n log n: about 170)",
                  "BM_RemoveDuplicateVertices/100000", "BM_RemoveDuplicateVertices/1000", 0.0);
XTORV_BENCH_RATIO(walks, "listing a wire's edges, 100,000 / 1,000 vertices (linear: 100)",
                  "BM_ListWireEdges/100000", "BM_ListWireEdges/1000", 0.0);

// The wire: row by row through the grid, back and forth, with a short edge to a twin 1e-7 away
// after every tenth vertex.
BODY* serpentine(int n) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  using xtorv::test::TopologyBuilder;
  std::vector<EDGE*> edges;
  VERTEX* previous = nullptr;
  for (int k = 0, made = 0; made < n; ++k) {
    const int row = k / side, col = row % 2 == 0 ? k % side : side - 1 - k % side;
    VERTEX* v = TopologyBuilder::vertex(VELposition(col, row, 0));
    ++made;
    if (previous != nullptr) edges.push_back(TopologyBuilder::line(previous, v));
    previous = v;
    if (k % 10 == 0 && made < n) {
      VERTEX* twin = TopologyBuilder::vertex(VELposition(col, row, 1e-7));
      ++made;
      edges.push_back(TopologyBuilder::line(previous, twin));
      previous = twin;
    }
  }
  BODY* body = nullptr;
  api_make_ewire(static_cast<int>(edges.size()), edges.data(), body);
  return body;
}

void BM_RemoveDuplicateVertices(benchmark::State& state) {
  Tv_OptionDoc::Reset();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    BODY* body = serpentine(n);
    state.ResumeTiming();
    xtorv2k::detail::inApiBlock([&] { Tv_VertexUtil(body).remDuplVerticesByChangeVertGeom(); });
    state.PauseTiming();
    api_del_entity(body);
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
// The kernel's listing of every edge of the same wire, one of the body-wide walks the pass makes:
// its share shows how much of the pass's growth is the kernel's walking rather than the scan.
void BM_ListWireEdges(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BODY* body = serpentine(n);
  for (auto _ : state) {
    ENTITY_LIST edges;
    api_get_edges(body, edges);
    benchmark::DoNotOptimize(edges.count());
  }
  api_del_entity(body);
  state.SetComplexityN(n);
}
BENCHMARK(BM_ListWireEdges)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RemoveDuplicateVertices)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

}  // namespace
