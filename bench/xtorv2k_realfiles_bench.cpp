// The real files of the exchange tests, each through three roads in one run: OCCT's raw read (the
// exchange source, shape fixing off), the connector's import of that raw data into healed kernel
// bodies, and OCCT's own fixing (ShapeFix_Shape, and sewing for a face soup) of the same raw
// shape. The ratio import / ShapeFix is measured per file. Peak memory is measured in child
// processes started afresh: the converter's road (read, import, export; with the peak reached
// after its read and after its import) against OCCT's fixed read of the file, also above the
// memory of a process that does nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <ShapeFix_Shape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ImportRoad.h"
#include "bench_ratio.h"
#include "occtexchange/OcctFixedRead.h"
#include "occtexchange/OcctShape.h"
#include "occtexchange/OcctSourceExporter.h"
#include "qiroovrel/QIRODocument.h"
#include "support/files/RealFiles.h"

namespace {

using xtorv::test::RealFile;

struct Bench {
  const RealFile* file;
  const char* id;  // the benchmarks' argument
};

const Bench kFiles[] = {
    {&xtorv::test::kNozzleStep, "nozzle.stp"},      {&xtorv::test::kNozzleIges, "nozzle.igs"},
    {&xtorv::test::kHammerIges, "hammer.iges"},     {&xtorv::test::kScrewStep, "screw.step"},
    {&xtorv::test::kLinkrodsStep, "linkrods.step"}, {&xtorv::test::kAssemblyStep, "as1-tu-203.stp"},
    {&xtorv::test::kHalterStep, "halter.stp"},      {&xtorv::test::kHalterIges, "halter.igs"},
};

#define XTORV_FILE_RATIO(id, file)                                                        \
  XTORV_BENCH_RATIO(id, "import / ShapeFix_Shape (and sewing), " file, "BM_Import/" file, \
                    "BM_ShapeFix/" file, 1.0)
XTORV_FILE_RATIO(nozzleStep, "nozzle.stp");
XTORV_FILE_RATIO(nozzleIges, "nozzle.igs");
XTORV_FILE_RATIO(hammer, "hammer.iges");
XTORV_FILE_RATIO(screw, "screw.step");
XTORV_FILE_RATIO(linkrods, "linkrods.step");
XTORV_FILE_RATIO(assembly, "as1-tu-203.stp");
XTORV_FILE_RATIO(halterStep, "halter.stp");
XTORV_FILE_RATIO(halterIges, "halter.igs");

void rawRead(benchmark::State& state, std::string path) {
  for (auto _ : state) {
    QIRODocument document;
    std::string error;
    const auto source = OcctSourceExporter::read(path, &document, error);
    if (!source) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(source.Get());
  }
}

void import(benchmark::State& state, std::string path) {
  ImportRoad road;
  std::string error;
  if (!road.read(path, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::size_t bodies = 0;
  for (auto _ : state) {
    road.import();
    bodies = road.bodies().size();
  }
  state.counters["bodies"] = static_cast<double>(bodies);
}

void shapeFix(benchmark::State& state, std::string path) {
  QIRODocument document;
  std::string error;
  const auto source = OcctSourceExporter::read(path, &document, error);
  if (!source) {
    state.SkipWithError(error.c_str());
    return;
  }
  const OcctShape raw = source->rawShape();
  const TopoDS_Shape& shape = *static_cast<const TopoDS_Shape*>(raw.nativeShape());
  const bool soup = TopExp_Explorer(shape, TopAbs_FACE, TopAbs_SHELL).More();
  for (auto _ : state) {
    // ShapeFix changes the shapes it is given: each round fixes a copy of its own.
    state.PauseTiming();
    const TopoDS_Shape copy = BRepBuilderAPI_Copy(shape, Standard_True).Shape();
    state.ResumeTiming();
    ShapeFix_Shape fix(copy);
    fix.Perform();
    TopoDS_Shape fixed = fix.Shape();
    if (soup) {
      BRepBuilderAPI_Sewing sewing(1e-3);
      sewing.Add(fixed);
      sewing.Perform();
      fixed = sewing.SewedShape();
    }
    benchmark::DoNotOptimize(fixed);
  }
}

// Peak memory is measured in a fresh process: this program started again with the job in its
// environment, which it runs before anything else and ends.
constexpr const char* kPeakJob = "XTORV_REALFILES_PEAK_JOB";

// A field of the process's own status in kilobytes: VmHWM, the peak resident memory (a fresh
// process starts its own, which a forked child's resource usage would not), or RssAnon, the
// resident memory that is no file's (the heap; the rest is mostly the code of the libraries,
// counted once touched).
double ownStatus(const char* field = "VmHWM:") {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0.0;
  char line[256];
  double kilobytes = 0.0;
  const std::string format = std::string(field) + " %lf";
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, format.c_str(), &kilobytes) == 1) break;
  }
  std::fclose(status);
  return kilobytes;
}

void printStage(const char* name) {
  std::printf("stage %s %.0f %.0f\n", name, ownStatus(), ownStatus("RssAnon:"));
}

// The peak so far and the heap after each stage of the job, "stage <name> <kB> <kB>" lines
// before the last.
void runPeakJob(const std::string& job) {
  const std::size_t colon = job.find(':');
  const std::string what = job.substr(0, colon);
  const std::string path = colon == std::string::npos ? std::string() : job.substr(colon + 1);
  std::string error;
  if (what == "road") {
    ImportRoad converter;
    if (converter.read(path, error)) {
      printStage("read");
      converter.import();
      printStage("import");
      converter.exportAll();
    }
  } else if (what == "occt") {
    OcctFixedRead::read(path, error);
    printStage("fixed");
  }
}

const bool kPeakJobRun = [] {
  const char* job = std::getenv(kPeakJob);
  if (job == nullptr) return false;
  runPeakJob(job);
  std::printf("%.0f\n", ownStatus());
  std::fflush(nullptr);
  _exit(0);
}();

struct Stage {
  double peak = 0.0;
  double heap = 0.0;
};

// The peak resident memory of this program run again for the job, in kilobytes; the figures after
// the job's stages go into stages when asked.
double childPeak(const std::string& job, std::map<std::string, Stage>* stages = nullptr) {
  int channel[2];
  if (pipe(channel) != 0) return 0.0;
  const pid_t child = fork();
  if (child == 0) {
    setenv(kPeakJob, job.c_str(), 1);
    dup2(channel[1], STDOUT_FILENO);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    close(channel[0]);
    char self[] = "/proc/self/exe";
    char* const argv[] = {self, nullptr};
    execv(self, argv);
    _exit(127);
  }
  close(channel[1]);
  std::string text;
  char buffer[64];
  ssize_t n = 0;
  while (child > 0 && (n = read(channel[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  close(channel[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  // The job's own output comes first; its peak is the last line.
  const std::size_t last = text.find_last_of('\n', text.size() >= 2 ? text.size() - 2 : 0);
  if (stages != nullptr) {
    char name[32];
    Stage stage;
    for (std::size_t at = 0; (at = text.find("stage ", at)) != std::string::npos; ++at) {
      if (std::sscanf(text.c_str() + at, "stage %31s %lf %lf", name, &stage.peak, &stage.heap) == 3) {
        (*stages)[name] = stage;
      }
    }
  }
  return std::atof(text.c_str() + (last == std::string::npos ? 0 : last + 1));
}

void peakMemory(benchmark::State& state, std::string path) {
  double base = 0.0;
  double road = 0.0;
  double occt = 0.0;
  std::map<std::string, Stage> stages;
  for (auto _ : state) {
    base = childPeak("idle");
    road = childPeak("road:" + path, &stages);
    occt = childPeak("occt:" + path, &stages);
  }
  state.counters["converter_kB"] = road;
  // Where the road's peak is reached: after the source's read (OCCT's document-layer read with
  // its attributes), after the import with healing, or in the export (with OCCT's check of what
  // it made, which OCCT's fixed read has no counterpart of). The heaps after the import and
  // after OCCT's fixed read tell data from the code the libraries touch.
  state.counters["read_kB"] = stages["read"].peak;
  state.counters["import_kB"] = stages["import"].peak;
  state.counters["ratio_import"] = occt > 0.0 ? stages["import"].peak / occt : 0.0;
  state.counters["heap_import_kB"] = stages["import"].heap;
  state.counters["heap_occt_kB"] = stages["fixed"].heap;
  state.counters["occt_fixed_read_kB"] = occt;
  state.counters["idle_kB"] = base;
  state.counters["ratio"] = occt > 0.0 ? road / occt : 0.0;
  state.counters["ratio_above_idle"] = occt > base ? (road - base) / (occt - base) : 0.0;
}

// Registers the four benchmarks of every file that is installed.
const bool kRegistered = [] {
  for (const Bench& b : kFiles) {
    std::string why;
    const std::string path = xtorv::test::findRealFile(*b.file, why);
    if (path.empty()) {
      std::fprintf(stderr, "%s left out: %s\n", b.id, why.c_str());
      continue;
    }
    const std::string id = b.id;
    benchmark::RegisterBenchmark(("BM_RawRead/" + id).c_str(), rawRead, path)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Import/" + id).c_str(), import, path)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_ShapeFix/" + id).c_str(), shapeFix, path)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_PeakMemory/" + id).c_str(), peakMemory, path)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  return true;
}();

}  // namespace
