// Mutation fuzzing of the B-rep import: each run takes a recorded source model (a kernel test
// fixture as the connector's exporter gives it, or one body of a real CAD file as the exchange
// stand-in reads it, both recorded by the table-driven source's recorder), changes one to three
// of its fields (numbers, counts and indices, links, geometry kinds, topology, answers that go
// missing), and converts it through the connector's B-rep importer with its post-processing,
// healing on in every other round. A run fails on a crash or a sanitizer report (the process
// dies), on a hang (a run longer than --hang seconds aborts the process), on any kernel entity
// left alive once the run's bodies are deleted, and (with --strict 1; otherwise they are counted)
// on bad models taken silently: a conversion that answers 0 without a warning must give the
// bodies its unchanged seed gives, with no fault the seed's bodies do not have (the body
// checker's, parameter curves aside) and finite vertex positions, unless its model check counts
// every body the body checker faults as faulty. The runs follow fixed seeds; the program stops
// after --runs runs or --seconds seconds (counted from its start, recording included), whichever
// comes first. A failing run is described (its seed model and the changes) on stderr and in the
// --out folder; --only N replays run N alone.
//
// usage: xtorv2k_import_fuzz [--runs N] [--seconds S] [--hang S] [--out DIR] [--only N]
//                            [--files 0|1] [--strict 0|1] [--keep-going 0|1]
//                            [--heal 0|1|2] [--known 0|1] [--first N] [--memory-each 0|1]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif

#include "occtexchange/OcctSourceExporter.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirocommon/QIROConversionSummaryEvent.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qiroovrel/QIRODocument.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "run_watchdog.h"
#include "source_mutator.h"
#include "support/events/EventRecorder.h"
#include "support/files/RealFiles.h"
#include "support/framework/SourceRecorder.h"
#include "support/import/ImportSetUp.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/HISTORY_STREAM.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/history.h"

namespace {

using Clock = std::chrono::steady_clock;
using xtorv::test::SourceModel;

struct Options {
  long runs = 1000000;
  double seconds = 60.0;
  double hang = 20.0;
  std::string out = ".";
  long only = -1;
  bool files = true;
  bool strict = false;     // a bad model taken silently fails the run too
  bool keepGoing = false;  // a leak is reported and the runs go on (the answer stays a failure)
  int heal = 2;            // healing in no run (0), every run (1) or every other round (2)
  bool known = false;      // the changes of known findings are made too
  long first = 0;          // the number of the first run
  bool memoryEach = false; // the sanitized build looks for lost memory after every run
};

// ---- seeds ---------------------------------------------------------------------------------

// What a conversion gave, as far as the checks read it.
struct Outcome {
  VELIResult result = 0;
  int warnings = 0;
  int faulty = 0;  // bodies the model check's summary counts as faulty
  int bodies = 0;
  int badBodies = 0;  // bodies with a body checker fault or a vertex at a non-finite position
  std::set<xtorv::test::BodyFault> faults;
  bool finite = true;
};

struct Seed {
  std::string name;
  SourceModel model;
  Outcome plain;   // the unchanged model, healing off and on
  Outcome healed;
};

void addFixtureSeeds(std::vector<Seed>& seeds) {
  using namespace xtorv::test;
  const std::pair<const char*, BODY*> fixtures[] = {
      {"UnitBlock", makeUnitBlock()},         {"ReversedBlock", makeReversedBlock()},
      {"SquareSheet", makeSquareSheet()},     {"SheetWithHole", makeSheetWithHole()},
      {"FullCylinder", makeFullCylinder()},   {"CylinderBand", makeCylinderBand()},
      {"ConeWithApexLoop", makeCone(true)},   {"ConeWithoutApexLoop", makeCone(false)},
      {"Sphere", makeSphere()},               {"Torus", makeTorus()},
      {"SplineBand", makeSplineBand()},       {"LineWire", makeLineWire()},
      {"TriangleWire", makeTriangleWire()},   {"Acorn", makeAcorn()},
      {"TwoLumpBlocks", makeTwoLumpBlocks()}, {"BlocksSharingEdge", makeBlocksSharingEdge()},
  };
  for (const auto& [name, body] : fixtures) {
    Seed seed;
    seed.name = std::string("fixture ") + name;
    seed.model = xtorv::test::recordedSourceOf(body);
    seeds.push_back(std::move(seed));
    api_del_entity(body);
  }
}

// Every body of the real files that import quickly, one seed each, as long as it is small
// enough for many runs. Left out: nozzle.igs (its one body takes about a second, most of it in
// projecting parameter curves onto its spline faces), hammer.iges, linkrods.step and the halter
// files (bodies of many hundred records, seconds to a minute each).
void addRealFileSeeds(std::vector<Seed>& seeds) {
  using namespace xtorv::test;
  const RealFile* files[] = {&kNozzleStep, &kScrewStep, &kAssemblyStep};
  constexpr std::size_t kMostRecords = 400;
  for (const RealFile* file : files) {
    std::string why;
    const std::string path = findRealFile(*file, why);
    if (path.empty()) {
      std::fprintf(stderr, "import fuzz: %s\n", why.c_str());
      continue;
    }
    QIRODocument document(QIROString("OcctSource"));
    std::string error;
    QIROHandle<OcctSourceExporter> source = OcctSourceExporter::read(path, &document, error);
    if (!source.IsValid()) {
      std::fprintf(stderr, "import fuzz: %s: %s\n", file->name, error.c_str());
      continue;
    }
    const SourceModel whole = SourceRecorder::record(*source);
    for (std::size_t b = 0; b < whole.bodies.size(); ++b) {
      Seed seed;
      seed.name = std::string(file->name) + " body " + std::to_string(b);
      seed.model = whole;
      seed.model.bodies = {whole.bodies[b]};
      seed.model.freeSurfaces.clear();
      seed.model.freeCurves.clear();
      seed.model.freePoints.clear();
      const Reach reach = reachOf(seed.model);
      if (reach.size() > kMostRecords) continue;
      seeds.push_back(std::move(seed));
    }
  }
}

// ---- known findings --------------------------------------------------------------------------

// Changes that make the import leak or take far too long today, each left to the code's owner
// (noted in the team's claims): the mutator leaves them out unless --known 1 asks for them, so
// that the round fails on new findings only; take a line out once its fault is mended.
struct KnownFinding {
  const char* change;  // how the change's description starts ("[]" for any index)
  const char* what;
};
const KnownFinding kKnownFindings[] = {
    // A curve answered as a kind whose data it lacks: with healing on, the standard repair gives
    // the edge the intersection of its faces' surfaces, which OCCT's intersector takes over 15 s
    // to find for two spline faces of the nozzle (run 5092: curves[16].type = 3).
    {"curves[].type = ", "intersecting two spline surfaces for an edge's curve takes seconds"},
    // A face given another face's surface: its parameter curves are projected onto a surface
    // they do not lie on, over 10 s for one face of the nozzle (a minute under the sanitizers).
    {"faces[].surface = ", "projecting parameter curves onto a surface far from them takes seconds"},
};

std::vector<std::string> leftOutChanges(const Options& options) {
  std::vector<std::string> texts;
  if (options.known) return texts;
  for (const KnownFinding& known : kKnownFindings) texts.emplace_back(known.change);
  return texts;
}

// ---- runs ----------------------------------------------------------------------------------

bool finiteVertices(BODY* body) {
  ENTITY_LIST vertices;
  api_get_vertices(body, vertices);
  for (ENTITY* e = (vertices.init(), vertices.next()); e != nullptr; e = vertices.next()) {
    const VERTEX* vertex = static_cast<VERTEX*>(e);
    if (vertex->geometry() == nullptr) continue;
    const VELposition& p = vertex->geometry()->coords();
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z())) return false;
  }
  return true;
}

// One conversion of the model through the connector's B-rep importer; what it made is deleted.
Outcome convert(const SourceModel& model, bool heal) {
  xtorv::test::resetImportState();
  // The user asks for the model check, whose summary names the bodies found faulty.
  Tv_OptionDoc::Set(QIROString("CheckBody"), QIROValue(true));
  if (heal) Tv_OptionDoc::Set(QIROString("HealBody"), QIROValue(true));
  Outcome outcome;
  {
    xtorv::test::EventRecorder events;
    const xtorv::test::ImportRun run = xtorv::test::importThroughConverter(model);
    outcome.result = run.result;
    outcome.warnings = static_cast<int>(events.count<QIROWarningEvent>());
    for (const QIROConversionSummaryEvent* summary : events.ofType<QIROConversionSummaryEvent>()) {
      outcome.faulty += summary->GetTotal() - summary->GetGood();
    }
    const ENTITY_LIST made = *run.target->GetNativeEntityList();
    xtorv::test::CheckOptions check;
    check.requirePcurves = false;
    for (ENTITY* e = (made.init(), made.next()); e != nullptr; e = made.next()) {
      if (!is_BODY(e)) continue;
      ++outcome.bodies;
      const std::vector<xtorv::test::Fault> faults = xtorv::test::checkBody(static_cast<BODY*>(e), check);
      for (const xtorv::test::Fault& fault : faults) outcome.faults.insert(fault.kind);
      const bool finite = finiteVertices(static_cast<BODY*>(e));
      outcome.finite = outcome.finite && finite;
      if (!faults.empty() || !finite) ++outcome.badBodies;
    }
    for (ENTITY* e = (made.init(), made.next()); e != nullptr; e = made.next()) {
      if (is_live_entity(e)) api_del_entity(e);
    }
  }
  xtorv::test::resetImportState();
  // The kernel keeps every committed block in the thread's history; a run's is not needed again.
  if (HISTORY_STREAM* history = get_default_stream(false)) history->clear();
  return outcome;
}

// Why a conversion that answered 0 without a warning took a bad model silently; empty when it
// did not, or when it said something.
std::string silentFault(const Outcome& run, const Outcome& seed) {
  if (run.result != QIROResult::Ok || run.warnings > 0 || run.faulty > seed.faulty) return "";
  if (run.bodies < seed.bodies) {
    return std::to_string(seed.bodies - run.bodies) + " of the seed's bodies lost without a word";
  }
  // The model check counts faulty bodies, not faults: a body of the seed that is faulty already
  // (the nozzle's, healing off) is counted once whatever else a change breaks in it. Every body
  // the body checker faults being counted is an answer.
  if (run.badBodies > 0 && run.faulty >= run.badBodies) return "";
  for (xtorv::test::BodyFault fault : run.faults) {
    if (seed.faults.count(fault) == 0) return std::string("a body with the fault ") + faultName(fault) + " reported as sound";
  }
  if (!run.finite && seed.finite) return "a vertex at a position that is not finite reported as sound";
  return "";
}

int baseline = 0;
std::vector<int> baselineKinds;

// The run under way, for the death callback and the watchdog.
std::mutex currentLock;
std::string currentRun;
char deathText[8192];
char deathPath[4096];

// The kinds of entity left alive beyond the count at the start, for a leak's description.
const char* const kEntityKinds[] = {"body", "lump", "shell", "subshell", "face", "loop", "coedge", "edge",
                                    "vertex", "wire", "apoint", "curve", "pcurve", "surface", "attrib",
                                    "attrib_gen_name", "attrib_gen_string", "attrib_gen_integer",
                                    "attrib_gen_real", "attrib_col", "attrib_rgb", "velgroup", "ee_list", "transform"};

std::vector<int> aliveByKind() {
  std::vector<int> counts;
  for (const char* kind : kEntityKinds) counts.push_back(live_entity_count(kind));
  return counts;
}

std::string leftAlive(const std::vector<int>& before) {
  std::string text = std::to_string(live_entity_count() - baseline) + " entities left alive:";
  const std::vector<int> now = aliveByKind();
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] != before[i]) text += " " + std::string(kEntityKinds[i]) + " " + std::to_string(now[i] - before[i]);
  }
  return text;
}

using xtorv::fuzz::nowMs;

void describeRun(const Options& options, const std::string& text) {
  std::lock_guard<std::mutex> hold(currentLock);
  currentRun = text;
  std::snprintf(deathText, sizeof deathText, "import fuzz: the process died in this run:\n%s\n", text.c_str());
  std::snprintf(deathPath, sizeof deathPath, "%s/import_fuzz_crash.txt", options.out.c_str());
}

// Writes the run under way where the crash can be read; async-signal-safe calls only.
void onDeath() {
  const std::size_t length = std::strlen(deathText);
  if (write(2, deathText, length) < 0) return;
  const int file = open(deathPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file >= 0) {
    if (write(file, deathText, length) < 0) {
    }
    close(file);
  }
}

void onSignal(int signal) {
  onDeath();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void writeFinding(const Options& options, const char* what, const std::string& text) {
  const std::string path = options.out + "/import_fuzz_" + what + ".txt";
  if (std::FILE* file = std::fopen(path.c_str(), "w")) {
    std::fprintf(file, "%s\n", text.c_str());
    std::fclose(file);
  }
  std::fprintf(stderr, "import fuzz: %s in this run (also in %s):\n%s\n", what, path.c_str(), text.c_str());
}

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--runs") options.runs = std::atol(argv[i + 1]);
    else if (flag == "--seconds") options.seconds = std::atof(argv[i + 1]);
    else if (flag == "--hang") options.hang = std::atof(argv[i + 1]);
    else if (flag == "--out") options.out = argv[i + 1];
    else if (flag == "--only") options.only = std::atol(argv[i + 1]);
    else if (flag == "--files") options.files = std::atoi(argv[i + 1]) != 0;
    else if (flag == "--strict") options.strict = std::atoi(argv[i + 1]) != 0;
    else if (flag == "--keep-going") options.keepGoing = std::atoi(argv[i + 1]) != 0;
    else if (flag == "--heal") options.heal = std::atoi(argv[i + 1]);
    else if (flag == "--known") options.known = std::atoi(argv[i + 1]) != 0;
    else if (flag == "--first") options.first = std::atol(argv[i + 1]);
    else if (flag == "--memory-each") options.memoryEach = std::atoi(argv[i + 1]) != 0;
    else return false;
  }
  return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: xtorv2k_import_fuzz [--runs N] [--seconds S] [--hang S] [--out DIR] [--only N] [--files 0|1] [--strict 0|1] [--keep-going 0|1]\n"
                 "       [--heal 0|1|2] [--known 0|1] [--first N] [--memory-each 0|1]\n");
    return 2;
  }
  const Clock::time_point start = Clock::now();
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(onDeath);
#else
  std::signal(SIGSEGV, onSignal);
  std::signal(SIGBUS, onSignal);
  std::signal(SIGFPE, onSignal);
  std::signal(SIGILL, onSignal);
#endif
  std::signal(SIGABRT, onSignal);

  // The import's internal assertions fire on nearly every bad model: counted, not printed.
  Gk_ErrMgr::setHandler([](const Gk_ErrMgr::Report&) {});
  baseline = live_entity_count();
  baselineKinds = aliveByKind();
  std::vector<Seed> seeds;
  addFixtureSeeds(seeds);
  if (options.files) addRealFileSeeds(seeds);
  if (live_entity_count() != baseline) {
    std::fprintf(stderr, "import fuzz: making the seeds left %d entities alive\n", live_entity_count() - baseline);
    return 1;
  }
  // A run longer than the hang limit ends the process, the run written down.
  xtorv::fuzz::RunWatchdog watchdog(options.hang, [&options] {
    std::lock_guard<std::mutex> hold(currentLock);
    writeFinding(options, "hang", currentRun);
  });
  int result = 0;
  // The seeds themselves first: what each gives unchanged is what its mutations are held to.
  for (Seed& seed : seeds) {
    describeRun(options, "seed " + seed.name + " unchanged");
    watchdog.started(nowMs());
    seed.plain = convert(seed.model, false);
    if (live_entity_count() != baseline) {
      writeFinding(options, "leak", currentRun + ", healing off\n" + leftAlive(baselineKinds));
      result = 1;
      break;
    }
    seed.healed = convert(seed.model, true);
    watchdog.ended();
    if (live_entity_count() != baseline) {
      writeFinding(options, "leak", currentRun + "\n" + leftAlive(baselineKinds));
      result = 1;
      break;
    }
  }
  const long seedCount = static_cast<long>(seeds.size());
  const std::vector<std::string> leftOut = leftOutChanges(options);
  long runs = 0;
  long answered = 0;
  // Bad models taken silently: their number, and the first run of each kind of fault.
  long silentRuns = 0;
  std::set<std::string> silentKinds;
  std::string silentText;
  long long slowestMs = 0;
  long slowestRun = -1;
  long leaks = 0;
  for (long run = options.only >= 0 ? options.only : options.first; (result == 0 || options.keepGoing) && seedCount > 0; ++run) {
    if (options.only >= 0 && run > options.only) break;
    if (options.only < 0 && (runs >= options.runs ||
                             std::chrono::duration<double>(Clock::now() - start).count() > options.seconds)) {
      break;
    }
    // A run's seed and changes depend on its number only.
    const Seed& seed = seeds[static_cast<std::size_t>(run % seedCount)];
    const bool heal = options.heal == 1 || (options.heal == 2 && (run / seedCount) % 2 == 1);
    SourceModel model = seed.model;
    xtorv::test::SourceMutator mutator(0x1f0e0000u + static_cast<std::uint64_t>(run), leftOut);
    const std::string changes = mutator.mutate(model);
    const std::string text = "run " + std::to_string(run) + ", seed " + seed.name + (heal ? ", healing on" : "") +
                             ", changes:\n" + changes;
    if (options.only >= 0) std::printf("%s\n", text.c_str());
    describeRun(options, text);
    const long long started = nowMs();
    watchdog.started(started);
    const Outcome outcome = convert(model, heal);
    watchdog.ended();
    if (nowMs() - started > slowestMs) {
      slowestMs = nowMs() - started;
      slowestRun = run;
    }
    ++runs;
    const Outcome& unchanged = heal ? seed.healed : seed.plain;
    if (outcome.result != QIROResult::Ok || outcome.warnings > 0 || outcome.faulty > unchanged.faulty) ++answered;
    if (live_entity_count() != baseline) {
      writeFinding(options, "leak", text + "\n" + leftAlive(baselineKinds));
      result = 1;
      if (!options.keepGoing) break;
      // What leaked stays; later runs are measured from here.
      baseline = live_entity_count();
      baselineKinds = aliveByKind();
      ++leaks;
    }
#if defined(__SANITIZE_ADDRESS__)
    // Memory the run lost, named with the run (the check at the end names no run).
    if (options.memoryEach && __lsan_do_recoverable_leak_check() != 0) {
      writeFinding(options, "memory", text);
      result = 1;
      if (!options.keepGoing) break;
    }
#endif
    const std::string silent = silentFault(outcome, unchanged);
    if (!silent.empty()) {
      ++silentRuns;
      if (silentKinds.insert(silent).second) silentText += text + "\n" + silent + "\n\n";
      if (options.strict) {
        writeFinding(options, "silent", text + "\n" + silent);
        result = 1;
        break;
      }
    }
  }
  if (silentRuns > 0) {
    const std::string path = options.out + "/import_fuzz_silent.txt";
    if (std::FILE* file = std::fopen(path.c_str(), "w")) {
      std::fprintf(file, "%s", silentText.c_str());
      std::fclose(file);
    }
    std::printf("import fuzz: %ld bad models taken without a word, of %zu kinds (the first of each kind in %s):\n",
                silentRuns, silentKinds.size(), path.c_str());
    for (const std::string& kind : silentKinds) std::printf("  %s\n", kind.c_str());
  }
  std::printf("import fuzz: %ld runs over %ld seed models, %ld answered with a result code or warning, %ld leaking, %.1f s (slowest run %.3f s, run %ld)\n",
              runs, seedCount, answered, leaks, std::chrono::duration<double>(Clock::now() - start).count(),
              static_cast<double>(slowestMs) / 1000.0, slowestRun);
  return result;
}
