// Mutation fuzzing of the saved-model reader, read as the converter reads a model: each run takes
// a seed model (the kernel test fixtures saved one by one and together, and a model of the
// connector's own entity and attribute classes), mutates its text a few times, restores it,
// reports it through the connector's tags and releases it again. A run fails on a crash or a
// sanitizer report (the process dies), on a hang (a run longer than --hang seconds aborts the
// process) and on any kernel entity left alive afterwards. The failing model is written to the
// --out folder. The runs follow fixed seeds; the program stops after --runs runs or --seconds
// seconds, whichever comes first, and prints how many it made.
//
// usage: xtorv2k_restore_fuzz [--runs N] [--seconds S] [--hang S] [--out DIR]
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "ModelReport.h"
#include "run_watchdog.h"
#include "support/kernel/BodyFixtures.h"
#include "util/tv_assembly.h"
#include "util/tv_assemdeletemgr.h"
#include "util/tv_attdwtl.h"
#include "util/tv_attmark.h"
#include "util/tv_formation.h"
#include "util/tv_part.h"
#include "veltorv/BODY.h"
#include "veltorv/EE_LIST.h"
#include "veltorv/HISTORY_STREAM.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/history.h"
#include "veltorv/savres.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  long runs = 1000000;
  double seconds = 60.0;
  double hang = 20.0;
  std::string out = ".";
};

// ---- seeds ---------------------------------------------------------------------------------

std::string saveText(ENTITY_LIST& list) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return "";
  std::string text;
  if (api_save_entity_list(file, list).ok()) {
    std::rewind(file);
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  }
  std::fclose(file);
  return text;
}

std::vector<BODY*> fixtureBodies() {
  using namespace xtorv::test;
  return {makeUnitBlock(),       makeReversedBlock(),     makeSquareSheet(),     makeSheetWithHole(),
          makeFullCylinder(),    makeCylinderBand(),      makeCone(true),        makeCone(false),
          makeSphere(),          makeTorus(),             makeSplineBand(),      makeLineWire(),
          makeTriangleWire(),    makeAcorn(),             makeTwoLumpBlocks(),   makeBlocksSharingEdge(),
          makeEdgeOffItsVertices()};
}

// An assembly tree over three bodies whose faces and edges carry the connector's attributes, the
// kernel's named attributes and a group.
std::string connectorModel() {
  BODY* block = xtorv::test::makeUnitBlock();
  BODY* sheet = xtorv::test::makeSquareSheet();
  BODY* cylinder = xtorv::test::makeFullCylinder();
  ENTITY_LIST carriers;
  api_get_faces(block, carriers);
  api_get_edges(block, carriers);
  api_get_vertices(block, carriers);
  int values[3] = {3, 5, 8};
  (new ATTRIB_DWTL_IGES_LAYER(carriers[0]))->set_mult_layer(3, values);
  (new ATTRIB_DWTL_IGES_LAYER(carriers[1]))->set_single_layer(12);
  auto* label = new ATTRIB_DWTL_IGES_LABEL(carriers[2]);
  std::strcpy(label->label, "HOLE-3");
  auto* colour = new ATTRIB_DWTL_IGES_COLOR(carriers[3]);
  colour->color_number = 9;
  colour->rgb[0] = 0.25;
  new ATTRIB_DWTL_IGES_DE_ENTRY(carriers[4], 42);
  new ATTRIB_DWTL_IGES_LINEWEIGHT(carriers[5]);
  new ATTRIB_DWTL_IGES_LINEFONT(carriers[6]);
  new ATTRIB_DWTL_IGES_TORV_SURF_RANGE(carriers[7]);
  new ATTRIB_DWTL_IGES_SRFMAP(carriers[8], IGES_SRF_MAPPING(3));
  new ATTRIB_VDA(carriers[9], "dir/file.vda", 7);
  new ATTRIB_DWTL_VDA(carriers[10]);
  AttDW_Mark::setMark(carriers[11], Gk_Marker(5));
  api_add_generic_named_attribute(carriers[12], "ATTRIB_XTORV_NAME", "edge-1");
  api_add_generic_named_attribute(carriers[12], "ATTRIB_XTORV_LAYER", 4);
  api_add_generic_named_attribute(carriers[13], "ATTRIB_XTORV_CONVFACT", 25.4);
  api_add_generic_named_attribute(sheet, "ATTRIB_XTORV_NAME", L"sheet");
  auto* group = new VELGROUP();
  api_ct_add_to_group(block, group);
  api_ct_add_to_group(carriers[0], group);
  auto* sub = new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), translate_transf(VELvector(0, 0, -1)));
  sub->appendPart(new TV_PART(cylinder, VELtransf()));
  auto* root = new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), translate_transf(VELvector(1, 2, 3)));
  root->appendPart(new TV_PART(block, rotate_transf(0.3, VELvector(0, 0, 1))));
  root->appendPart(new TV_PART(sheet, scale_transf(2.0)));
  root->appendFormation(new TV_FORMATION(sub, translate_transf(VELvector(0, 0, 5))));
  root->appendFormation(new TV_FORMATION(sub, translate_transf(VELvector(0, 0, 10))));
  ENTITY_LIST list;
  list.add(root);
  list.add(group);
  const std::string text = saveText(list);
  {
    Tv_AssemDeleteMgr manager(root);
    manager.loseAssem();
  }
  api_del_entity(group);
  return text;
}

std::vector<std::string> seedModels() {
  std::vector<std::string> seeds;
  ENTITY_LIST all;
  for (BODY* body : fixtureBodies()) {
    ENTITY_LIST one;
    one.add(body);
    seeds.push_back(saveText(one));
    all.add(body);
  }
  seeds.push_back(saveText(all));
  api_del_entity_list(all);
  seeds.push_back(connectorModel());
  return seeds;
}

// ---- mutations -----------------------------------------------------------------------------

// A saved model cut into tokens as the reader reads them: literals (s<length>:<bytes>) whole,
// everything else up to white space; record ends are kept as ";" tokens.
struct Tokens {
  std::vector<std::string> items;
  std::vector<int> record;  // the record each token belongs to (-1 for the header and trailer)
  int records = 0;

  static Tokens parse(const std::string& text) {
    Tokens t;
    std::size_t pos = 0;
    int current = -1;
    int seen = 0;
    while (pos < text.size()) {
      while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
      if (pos >= text.size()) break;
      std::size_t end = pos;
      if (text[pos] == 's') {
        std::size_t digits = pos + 1;
        while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
        if (digits > pos + 1 && digits < text.size() && text[digits] == ':') {
          const std::size_t length = std::strtoul(text.substr(pos + 1, digits - pos - 1).c_str(), nullptr, 10);
          end = std::min(text.size(), digits + 1 + length);
        }
      }
      if (end == pos) {
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
      }
      t.items.push_back(text.substr(pos, end - pos));
      // Six header tokens, then records of a chain, fields and ";".
      if (seen >= 6 && current < 0 && t.items.back() != "END") current = t.records;
      t.record.push_back(current);
      if (t.items.back() == ";") {
        current = -1;
        ++t.records;
      }
      ++seen;
      pos = end;
    }
    return t;
  }

  std::string text() const {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
      out += items[i];
      out += items[i] == ";" || i == 5 ? '\n' : ' ';
    }
    return out;
  }
};

class Mutator {
public:
  explicit Mutator(std::uint64_t seed) : random_(seed) {}

  std::string mutate(const std::string& seed) {
    Tokens t = Tokens::parse(seed);
    const int steps = 1 + static_cast<int>(pick(3));
    for (int s = 0; s < steps && !t.items.empty(); ++s) step(t);
    std::string text = t.text();
    if (pick(20) == 0 && !text.empty()) {
      // A byte changed anywhere, or the file cut short.
      const std::size_t at = pick(text.size());
      if (pick(2) == 0) text[at] = static_cast<char>(pick(256));
      else text.resize(at);
    }
    return text;
  }

private:
  std::size_t pick(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

  // A token of the kind (its first character), or -1.
  int tokenOf(const Tokens& t, char kind) {
    std::vector<int> candidates;
    for (std::size_t i = 6; i < t.items.size(); ++i) {
      if (!t.items[i].empty() && t.items[i][0] == kind) candidates.push_back(static_cast<int>(i));
    }
    return candidates.empty() ? -1 : candidates[pick(candidates.size())];
  }

  void step(Tokens& t) {
    switch (pick(9)) {
      case 0:
      case 1:
      case 2: {
        // A reference to another record: the record itself, a neighbour, null or any.
        const int i = tokenOf(t, '$');
        if (i < 0) return;
        const int self = t.record[static_cast<std::size_t>(i)];
        const int choices[] = {self, self + 1, self - 1, -1, static_cast<int>(pick(static_cast<std::size_t>(t.records) + 1)) - 1};
        t.items[static_cast<std::size_t>(i)] = "$" + std::to_string(choices[pick(5)]);
        return;
      }
      case 3: {
        const int i = tokenOf(t, 'i');
        if (i < 0) return;
        const long old = std::strtol(t.items[static_cast<std::size_t>(i)].c_str() + 1, nullptr, 10);
        const long choices[] = {0, 1, -1, 2, 3, 10, 11, 255, 65536, INT_MAX, INT_MIN, old + 1, old - 1, -old};
        t.items[static_cast<std::size_t>(i)] = "i" + std::to_string(choices[pick(14)]);
        return;
      }
      case 4:
      case 5: {
        const int i = tokenOf(t, 'r');
        if (i < 0) return;
        const double old = std::strtod(t.items[static_cast<std::size_t>(i)].c_str() + 1, nullptr);
        const double choices[] = {0.0,    -0.0,   1.0,    -1.0,         1e29,     -1e29,          1e300,
                                  -1e300, 1e-300, 5e-324, old * 1e20, -old,     old * (1 + 1e-9), old + 1e-7,
                                  1e15,   3.14159265358979};
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "r%.17g", choices[pick(16)]);
        t.items[static_cast<std::size_t>(i)] = buffer;
        return;
      }
      case 6: {
        const std::size_t i = 6 + pick(t.items.size() > 6 ? t.items.size() - 6 : 1);
        if (i < t.items.size()) {
          t.items.erase(t.items.begin() + static_cast<long>(i));
          t.record.erase(t.record.begin() + static_cast<long>(i));
        }
        return;
      }
      case 7: {
        const std::size_t i = 6 + pick(t.items.size() > 6 ? t.items.size() - 6 : 1);
        if (i < t.items.size()) {
          t.items.insert(t.items.begin() + static_cast<long>(i), t.items[i]);
          t.record.insert(t.record.begin() + static_cast<long>(i), t.record[i]);
        }
        return;
      }
      default: {
        // The header's counts.
        if (t.items.size() < 6) return;
        const std::size_t which = 4 + pick(2);
        const long old = std::strtol(t.items[which].c_str(), nullptr, 10);
        const long choices[] = {old + 1, old - 1, 0, old * 2};
        t.items[which] = std::to_string(choices[pick(4)]);
        return;
      }
    }
  }

  std::mt19937_64 random_;
};

// ---- runs ----------------------------------------------------------------------------------

using xtorv::fuzz::nowMs;

std::mutex currentLock;
std::string currentModel;

void writeModel(const Options& options, const char* what, const std::string& text) {
  const std::string path = options.out + "/restore_fuzz_" + what + ".txt";
  if (std::FILE* file = std::fopen(path.c_str(), "w")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  std::fprintf(stderr, "restore fuzz: %s; the model is in %s\n", what, path.c_str());
}

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--runs") options.runs = std::atol(argv[i + 1]);
    else if (flag == "--seconds") options.seconds = std::atof(argv[i + 1]);
    else if (flag == "--hang") options.hang = std::atof(argv[i + 1]);
    else if (flag == "--out") options.out = argv[i + 1];
    else return false;
  }
  return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: xtorv2k_restore_fuzz [--runs N] [--seconds S] [--hang S] [--out DIR]\n");
    return 2;
  }
  const int baseline = live_entity_count();
  const std::vector<std::string> seeds = seedModels();
  if (live_entity_count() != baseline) {
    std::fprintf(stderr, "restore fuzz: making the seeds left %d entities alive\n", live_entity_count() - baseline);
    return 1;
  }
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (sink == nullptr) return 2;
  // A run longer than the hang limit ends the process, its model written down.
  xtorv::fuzz::RunWatchdog watchdog(options.hang, [&options] {
    std::lock_guard<std::mutex> hold(currentLock);
    writeModel(options, "hang", currentModel);
  });
  const Clock::time_point start = Clock::now();
  long runs = 0;
  long restored = 0;
  long long slowestMs = 0;
  int result = 0;
  const long seedCount = static_cast<long>(seeds.size());
  for (; runs < options.runs; ++runs) {
    if (std::chrono::duration<double>(Clock::now() - start).count() > options.seconds) break;
    // The seeds themselves come first: each must restore and leave nothing behind.
    const std::string& seed = seeds[static_cast<std::size_t>(runs % seedCount)];
    Mutator mutator(0x5eed0000u + static_cast<std::uint64_t>(runs));
    const std::string text = runs < seedCount ? seed : mutator.mutate(seed);
    {
      std::lock_guard<std::mutex> hold(currentLock);
      currentModel = text;
    }
    std::FILE* file = std::tmpfile();
    if (file == nullptr) break;
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    const long long started = nowMs();
    watchdog.started(started);
    const int code = reportModel(file, "mutated model", sink, sink);
    watchdog.ended();
    slowestMs = std::max(slowestMs, nowMs() - started);
    std::fclose(file);
    if (code == 0) ++restored;
    // The kernel keeps every committed block in the thread's history; a run's is not needed again.
    if (HISTORY_STREAM* history = get_default_stream(false)) history->clear();
    if (code != 0 && runs < seedCount) {
      std::fprintf(stderr, "restore fuzz: seed model %ld does not restore\n", runs);
      writeModel(options, "seed", text);
      result = 1;
      ++runs;
      break;
    }
    if (live_entity_count() != baseline) {
      std::fprintf(stderr, "restore fuzz: run %ld left %d entities alive\n", runs, live_entity_count() - baseline);
      writeModel(options, "leak", text);
      result = 1;
      ++runs;
      break;
    }
  }
  std::fclose(sink);
  std::printf("restore fuzz: %ld runs over %zu seed models, %ld restored, %ld rejected, %.1f s (slowest run %.3f s)\n",
              runs, seeds.size(), restored, runs - restored,
              std::chrono::duration<double>(Clock::now() - start).count(), static_cast<double>(slowestMs) / 1000.0);
  return result;
}
