/*
 * Takes one exchange file through an ImportRoad and prints what came of it beside a second reading
 * of the same file by OCCT. convertExchangeFile settles the kind of output first, then reads,
 * imports, saves a kernel model if one is wanted, runs the kernel checker and exports each body by
 * itself. The report is printed after that from vectors that share one index per body. A STEP
 * output comes last, from a new export of the bodies together.
 */
#include "ExchangeReport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ImportRoad.h"
#include "occtexchange/OcctFixedRead.h"
#include "occtexchange/OcctShape.h"
#include "veltorv/BODY.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The text after the last dot, in lower case. A dot before the last slash belongs to a directory:
// "parts.v2/gear" has its dot at 5 and its slash at 8 and gives an empty answer, while
// "parts/gear.STP" gives "stp".
std::string lowerExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string tail = path.substr(dot + 1);
  // std::tolower is defined for EOF and the values of unsigned char; the parameter's type keeps a
  // byte above 127 from arriving as a negative number.
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail;
}

// None and Unknown are kept apart because None means a report without a file, while Unknown ends
// the conversion before anything is read.
enum class Output { None, Model, Step, Unknown };

// IGES extensions fall to Unknown: the converter reads that format but does not write it.
Output outputKind(const char* output) {
  if (output == nullptr) return Output::None;
  const std::string tail = lowerExtension(output);
  if (tail == "txt") return Output::Model;
  if (tail == "stp" || tail == "step") return Output::Step;
  return Output::Unknown;
}

// What OCCT's own read makes of the part: its kind by OCCT's counts.
std::string occtKind(const OcctShape& part) {
  // Asked from the highest kind down, since a solid has faces and edges as well: a part with 1
  // solid and 6 faces must stop at the first test.
  if (part.count(OcctShape::Kind::Solid) > 0) return "solid";
  if (part.count(OcctShape::Kind::Face) > 0) return "sheet";
  return part.count(OcctShape::Kind::Edge) > 0 ? "wire" : "point";
}

// The relative difference, printed beside a comparison.
double relative(double value, double reference) {
  // The floor of 1e-12 keeps the division defined for a zero reference, such as the volume of a
  // sheet: 0 against 0 gives 0. With 101 against 100 the answer is 0.01.
  return std::fabs(value - reference) / std::max(1e-12, std::fabs(reference));
}

// The error_code overload reports a failure through its argument instead of throwing, so a file
// that was never created does not get in the way of the caller's own message.
void removeQuietly(const char* path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

bool isExchangeFile(const char* path) {
  const std::string tail = lowerExtension(path == nullptr ? "" : path);
  return tail == "stp" || tail == "step" || tail == "igs" || tail == "iges";
}

int convertExchangeFile(const char* path, const char* output, std::FILE* out, std::FILE* err) {
  const Output wanted = outputKind(output);
  if (wanted == Output::Unknown) {
    std::fprintf(err,
                 "xtorv2k_convert: %s: the output is a kernel model (.txt) or STEP (.stp, .step)\n",
                 output);
    return 2;
  }
  ImportRoad road;
  road.onProgress([err](const std::string& line) { std::fprintf(err, "%s\n", line.c_str()); });

  std::fprintf(err, "reading %s\n", path);
  auto start = Clock::now();
  std::string error;
  if (!road.read(path, error)) {
    std::fprintf(err, "xtorv2k_convert: %s\n", error.c_str());
    return 2;
  }
  const double readTime = secondsSince(start);
  int sourceBodies = 0;
  road.source()->GetNumberOfBodies(sourceBodies);

  std::fprintf(err, "importing %d bodies\n", sourceBodies);
  start = Clock::now();
  // The answer is printed in the report but decides nothing: the run is judged by the bodies that
  // arrived, so those left by an import that answers an error are still checked and exported.
  const VELIResult imported = road.import();
  const double importTime = secondsSince(start);
  const std::vector<BODY*> bodies = road.bodies();

  // Written before the checks: the export's pre-processing works on the bodies themselves.
  start = Clock::now();
  // Only a kernel model is written at this point. saveModel removes its own partial file, so
  // nothing is left to clean up here.
  if (wanted == Output::Model && !road.saveModel(output, error)) {
    std::fprintf(err, "xtorv2k_convert: %s\n", error.c_str());
    return 2;
  }
  double writeTime = secondsSince(start);

  std::fprintf(err, "checking and exporting %zu bodies\n", bodies.size());
  start = Clock::now();
  std::vector<int> faults;
  // All bodies are checked before the first is exported, because an export's pre-processing could
  // change what the checker sees.
  for (BODY* body : bodies) faults.push_back(ImportRoad::checkerFaults(body));
  const double checkTime = secondsSince(start);
  start = Clock::now();
  std::vector<ExportedBody> exported;
  for (BODY* body : bodies) exported.push_back(road.exportBody(body));
  const double exportTime = secondsSince(start);

  std::fprintf(err, "reading %s with OCCT's own fixing\n", path);
  start = Clock::now();
  bool sewn = false;
  std::string referenceError;
  // A failed second reading leaves the reference null. That costs the comparison lines but has no
  // part in the exit code.
  const OcctShape reference = OcctFixedRead::read(path, referenceError, &sewn);
  const double referenceTime = secondsSince(start);
  // Parts are paired with bodies by position, which makes sense only for equal counts: 3 bodies
  // against 2 parts get no line of comparison each, just the totals.
  const bool oneToOne =
      !reference.isNull() && reference.partCount() == static_cast<int>(bodies.size());

  std::fprintf(out, "%s: %s file, %d bodies as read (shape fixing off)\n", path,
               road.sourceSystem().c_str(), sourceBodies);
  std::fprintf(out, "import: %zu kernel bodies (importer answer 0x%x)\n", bodies.size(),
               static_cast<unsigned>(imported));
  int sound = 0;
  int valid = 0;
  double volume = 0.0;
  double area = 0.0;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    std::fprintf(out, "body %zu: %s; %s\n", i + 1, bodyKindName(kindOf(bodies[i])),
                 countsOf(bodies[i]).text().c_str());
    if (faults[i] == 0) {
      ++sound;
      std::fprintf(out, "  kernel check: sound\n");
    } else {
      std::fprintf(out, "  kernel check: %d faulty entities\n", faults[i]);
    }
    const ExportedBody& e = exported[i];
    valid += e.valid ? 1 : 0;
    volume += e.shape.volume();
    area += e.shape.area();
    const std::string verdict = e.valid ? "valid by OCCT's check" : "not valid (" + e.report + ")";
    std::fprintf(out, "  exported: %d solids, %d faces; %s; volume %.9g, area %.9g\n",
                 e.shape.count(OcctShape::Kind::Solid), e.shape.count(OcctShape::Kind::Face),
                 verdict.c_str(), e.shape.volume(), e.shape.area());
    if (oneToOne) {
      const OcctShape part = reference.part(static_cast<int>(i));
      std::fprintf(out,
                   "  OCCT's own read: %s, %s; volume %.9g, area %.9g (relative difference %.2g, "
                   "%.2g)\n",
                   occtKind(part).c_str(), part.isValid() ? "valid" : "not valid", part.volume(),
                   part.area(), relative(e.shape.volume(), part.volume()),
                   relative(e.shape.area(), part.area()));
    }
    // The healing entries were made from the same bodies() list at the end of the import, so index
    // i means the same body in both.
    if (i < road.bodyHealing().size()) {
      std::fprintf(out, "  healing: %s\n", road.bodyHealing()[i].text().c_str());
    }
  }
  // No bodies at all must not pass as success, though 0 == 0 would hold in both comparisons. With
  // 3 bodies, 3 sound and 2 valid, the answer is false.
  const bool allValid = !bodies.empty() && sound == static_cast<int>(bodies.size()) &&
                        valid == static_cast<int>(bodies.size());
  std::fprintf(out,
               "total: %zu bodies, %d sound by the kernel check, %d valid by OCCT's check; volume "
               "%.9g, area %.9g\n",
               bodies.size(), sound, valid, volume, area);
  if (reference.isNull()) {
    std::fprintf(out, "OCCT's own read: none (%s)\n", referenceError.c_str());
  } else {
    int referenceValid = 0;
    for (int i = 0; i < reference.partCount(); ++i)
      referenceValid += reference.part(i).isValid() ? 1 : 0;
    std::fprintf(out,
                 "OCCT's own read (default fixing%s): %d parts, %d valid; volume %.9g, area %.9g\n",
                 sewn ? " and sewing" : "", reference.partCount(), referenceValid,
                 reference.volume(), reference.area());
  }
  if (!road.healing().empty()) {
    // Every step the healing ran, in the order each first ran, with the number of its runs (once
    // per body, as a rule); what each changed is in the bodies' own lines.
    std::vector<std::pair<std::string, int>> steps;
    for (const HealingStep& step : road.healing()) {
      // A search through a vector keeps the order of the first runs, which a sorted map would
      // lose: tasks B, A, B come out as "B x2, A".
      auto same = std::find_if(steps.begin(), steps.end(), [&](const auto& s) { return s.first == step.task; });
      if (same != steps.end()) {
        ++same->second;
      } else {
        steps.emplace_back(step.task, 1);
      }
    }
    std::string line;
    for (const auto& [task, n] : steps) {
      line += (line.empty() ? "" : ", ") + task + (n > 1 ? " x" + std::to_string(n) : "");
    }
    std::fprintf(out, "healing ran: %s\n", line.c_str());
  }
  if (road.healingElsewhere().changed()) {
    std::fprintf(out, "healing of bodies that did not come through: %s\n",
                 road.healingElsewhere().text().c_str());
  }
  for (const std::string& w : road.warnings()) std::fprintf(out, "warning: %s\n", w.c_str());
  for (std::size_t i = 0; i < exported.size(); ++i) {
    for (const std::string& p : exported[i].problems) {
      std::fprintf(out, "warning: body %zu: %s\n", i + 1, p.c_str());
    }
  }
  if (bodies.empty()) std::fprintf(out, "no body came through\n");

  if (wanted == Output::Step) {
    start = Clock::now();
    // One shape of all bodies, exported anew; the exit code still rests on the separate exports
    // made above.
    const ExportedBody all = road.exportAll();
    if (!all.shape.writeStep(output, error)) {
      // A write that fails midway may leave part of a file, which must not be taken for a result.
      removeQuietly(output);
      std::fprintf(err, "xtorv2k_convert: %s\n", error.c_str());
      return 2;
    }
    writeTime = secondsSince(start);
  }
  if (wanted != Output::None) std::fprintf(out, "written: %s\n", output);
  std::fprintf(out,
               "time: read %.3f s, import %.3f s, check %.3f s, export %.3f s, OCCT's own read "
               "%.3f s, write %.3f s\n",
               readTime, importTime, checkTime, exportTime, referenceTime, writeTime);
  // Code 1 takes nothing back: the report and a written output both stand.
  return allValid ? 0 : 1;
}
