// Cost of the kernel's API block and of backup() per changed entity, each against a plain
// make_copy of the same entity (the work a backup cannot avoid).
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "veltorv/ENTITY.h"
#include "veltorv/api_block.h"
#include "veltorv/entity_macros.h"

namespace {

XTORV_BENCH_RATIO(emptyBlock, "empty API block / plain make_copy", "BM_EmptyApiBlock",
                  "BM_PlainMakeCopy", 0.3);

// A small entity with the fields of a typical topology record.
class BENCH_NODE : public ENTITY {
public:
  void set_value(int v) {
    backup();
    value_ = v;
  }
  ENTITY* make_copy() const override {
    BENCH_NODE* copy = new BENCH_NODE();
    if (copy == nullptr) return nullptr;
    *copy = *this;
    fixup_copy(copy);
    return copy;
  }
  TORV_ROLL_BACK(BENCH_NODE)

private:
  int value_ = 0;
  double box_[6] = {};
  ENTITY* next_ = nullptr;
  ENTITY* owner_ = nullptr;
};

outcome emptyBlock() {
  API_BEGIN
  API_END
  return result;
}

void BM_EmptyApiBlock(benchmark::State& state) {
  set_logging(false);
  for (auto _ : state) {
    outcome result = emptyBlock();
    benchmark::DoNotOptimize(result);
  }
  set_logging(true);
}
BENCHMARK(BM_EmptyApiBlock);

// One block that changes n entities: the per-item time is the cost of one backup (with its share
// of closing the board, which frees the copy).
outcome changeAll(std::vector<BENCH_NODE*>& nodes, int value) {
  API_BEGIN
    for (BENCH_NODE* n : nodes) n->set_value(value);
  API_END
  return result;
}

void BM_BackupPerEntity(benchmark::State& state) {
  set_logging(false);
  std::vector<BENCH_NODE*> nodes;
  for (int i = 0; i < state.range(0); ++i) nodes.push_back(new BENCH_NODE());
  int value = 0;
  for (auto _ : state) {
    outcome result = changeAll(nodes, ++value);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  for (BENCH_NODE* n : nodes) n->lose();
  set_logging(true);
}
BENCHMARK(BM_BackupPerEntity)->Arg(1000);

// The same entity copied and freed outside any block.
void BM_PlainMakeCopy(benchmark::State& state) {
  BENCH_NODE* node = new BENCH_NODE();
  for (auto _ : state) {
    ENTITY* copy = node->make_copy();
    benchmark::DoNotOptimize(copy);
    delete copy;
  }
  state.SetItemsProcessed(state.iterations());
  node->lose();
}
BENCHMARK(BM_PlainMakeCopy);

}  // namespace
