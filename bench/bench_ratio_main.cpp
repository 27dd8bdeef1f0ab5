#include "bench_ratio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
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


// CPU time per iteration of each run, in nanoseconds, and the counters of each benchmark's last
// run; prints nothing.
class Recorder : public benchmark::BenchmarkReporter {
public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
        last_ = run.GetAdjustedCPUTime() * nanosecondsPer(run.time_unit);
        if (!run.counters.empty()) counters_[run.run_name.str()] = run.counters;
      }
    }
  }
  // name=value for each counter, per benchmark that has counters.
  void printCounters() const {
    for (const auto& [name, counters] : counters_) {
      std::printf("  %s (last round):", name.c_str());
      for (const auto& [counter, value] : counters) std::printf(" %s=%g", counter.c_str(), value.value);
      std::printf("\n");
    }
  }
  // The time of the last run, or a negative number when none was reported since the last call.
  double take() {
    const double t = last_;
    last_ = -1.0;
    return t;
  }

private:
  double last_ = -1.0;
  std::map<std::string, benchmark::UserCounters> counters_;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// A filter that matches exactly the given benchmark names.
std::string exactly(const std::vector<std::string>& names) {
  std::string spec = "^(";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) spec += '|';
    for (char c : names[i]) {
      if (std::strchr(".[]()*+?^$|\\{}", c) != nullptr) spec += '\\';
      spec += c;
    }
  }
  return spec + ")$";
}

// Each ratio measured in rounds: in every round its two benchmarks run once each, one right
// after the other (which goes first alternates), and the round's ratio is taken from that pair,
// so that a change in the machine's load between rounds reaches both sides alike. The table
// gives the median of each side and the median of the rounds' ratios. The benchmarks of no ratio
// run once afterwards, reported as usual.
void runInPairs(int rounds) {
  struct Measured {
    std::vector<double> measured, reference, ratio;
  };
  std::vector<Measured> results(ratios().size());
  Recorder recorder;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < ratios().size(); ++i) {
      const BenchRatio& r = ratios()[i];
      const bool referenceFirst = (static_cast<std::size_t>(round) + i) % 2 == 1;
      double measured = -1.0;
      double reference = -1.0;
      for (int side = 0; side < 2; ++side) {
        const bool isReference = (side == 0) == referenceFirst;
        benchmark::RunSpecifiedBenchmarks(&recorder, exactly({isReference ? r.reference : r.measured}));
        (isReference ? reference : measured) = recorder.take();
      }
      if (measured <= 0.0 || reference <= 0.0) continue;  // not both run
      results[i].measured.push_back(measured);
      results[i].reference.push_back(reference);
      results[i].ratio.push_back(measured / reference);
    }
  }
  std::vector<std::string> inRatios;
  for (const BenchRatio& r : ratios()) {
    inRatios.push_back(r.measured);
    inRatios.push_back(r.reference);
  }
  // A program whose benchmarks all stand in ratios has none left: the library's complaint about
  // an empty match is dropped then.
  benchmark::ConsoleReporter console;
  std::ostringstream errors;
  console.SetErrorStream(&errors);
  if (benchmark::RunSpecifiedBenchmarks(&console, "-" + exactly(inRatios)) > 0) {
    std::fputs(errors.str().c_str(), stderr);
  }

  std::printf("\nRatios (medians of %d rounds, CPU time per iteration; ratio: median of the rounds' ratios):\n",
              rounds);
  for (std::size_t i = 0; i < ratios().size(); ++i) {
    const BenchRatio& r = ratios()[i];
    if (results[i].ratio.empty()) continue;
    const double ratio = median(results[i].ratio);
    std::printf("  %-62s %12.1f ns / %12.1f ns = %6.2f", r.label, median(results[i].measured),
                median(results[i].reference), ratio);
    if (r.goal > 0.0) std::printf("   goal <= %.2f %s", r.goal, ratio <= r.goal ? "met" : "MISSED");
    std::printf("\n");
  }
  recorder.printCounters();
}

}  // namespace

bool addBenchRatio(const BenchRatio& ratio) {
  ratios().push_back(ratio);
  return true;
}

int main(int argc, char** argv) {
  // A run told which benchmarks or how many repetitions to run is run as told, its ratios taken
  // from the medians (or single runs) it reports; otherwise the ratios are measured in pairs.
  bool ownRun = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0 ||
        std::strncmp(argv[i], "--benchmark_filter", 18) == 0) {
      ownRun = true;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (ownRun) {
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
  } else {
    runInPairs(5);
  }
  benchmark::Shutdown();
  return 0;
}
