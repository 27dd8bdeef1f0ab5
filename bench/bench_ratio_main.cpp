#include "bench_ratio.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

std::vector<BenchRatio>& ratios() {
  static std::vector<BenchRatio> table;
  return table;
}

double nanosecondsPer(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond: return 1.0;
    case benchmark::kMicrosecond: return 1e3;
    case benchmark::kMillisecond: return 1e6;
    case benchmark::kSecond: return 1e9;
  }
  return 1.0;
}

// The console output as usual, keeping each benchmark's median CPU time per iteration (or its
// only measurement when it ran once).
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      const double ns = run.GetAdjustedCPUTime() * nanosecondsPer(run.time_unit);
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[name] = ns;
      } else if (run.repetitions <= 1) {
        medians_.emplace(name, ns);
      }
    }
  }

  void printRatios() const {
    bool header = false;
    for (const BenchRatio& r : ratios()) {
      const auto measured = medians_.find(r.measured);
      const auto reference = medians_.find(r.reference);
      if (measured == medians_.end() || reference == medians_.end()) continue;
      if (!header) {
        std::printf("\nRatios (median CPU time per iteration):\n");
        header = true;
      }
      const double ratio = measured->second / reference->second;
      std::printf("  %-62s %12.1f ns / %12.1f ns = %6.2f", r.label, measured->second,
                  reference->second, ratio);
      if (r.goal > 0.0) std::printf("   goal <= %.2f %s", r.goal, ratio <= r.goal ? "met" : "MISSED");
      std::printf("\n");
    }
  }

private:
  std::map<std::string, double> medians_;
};

}  // namespace

bool addBenchRatio(const BenchRatio& ratio) {
  ratios().push_back(ratio);
  return true;
}

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  bool repetitionsGiven = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitionsGiven = true;
  }
  // The repetitions of all benchmarks run interleaved in random order, so that a change in the
  // machine's load during the run reaches both sides of a ratio alike.
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  static char interleaved[] = "--benchmark_enable_random_interleaving=true";
  if (!repetitionsGiven) {
    args.push_back(repetitions);
    args.push_back(aggregatesOnly);
    args.push_back(interleaved);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  benchmark::Shutdown();
  return 0;
}
