#pragma once
// Ratios between two benchmarks of one program, printed after the run beside both timings: the
// programs' speed goals are ratios against a reference measured in the same run, so that a busy
// machine slows both sides alike. By default each ratio is measured in 5 rounds, its two
// benchmarks run right after each other in every round; the table gives the median CPU time of
// each side and the median of the rounds' ratios. A run given --benchmark_filter or
// --benchmark_repetitions runs as told and takes its ratios from the medians it reports.
//
//   XTORV_BENCH_RATIO(block, "empty API block / plain make_copy", "BM_EmptyApiBlock",
//                     "BM_PlainMakeCopy", 0.3);
//
// Benchmarks are named as they are reported, arguments included ("BM_Lookup/100"). A goal of 0
// prints the ratio without one. A ratio whose benchmarks were not both run is left out.
struct BenchRatio {
  const char* label;
  const char* measured;
  const char* reference;
  double goal;
};

// Adds a ratio to the table printed after the run; answers true (for initialising a static).
bool addBenchRatio(const BenchRatio& ratio);

#define XTORV_BENCH_RATIO(id, label, measured, reference, goal) \
  static const bool benchRatio_##id = addBenchRatio(BenchRatio{label, measured, reference, goal})
