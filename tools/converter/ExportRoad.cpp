/*
 * Restores a saved kernel model and passes its bodies through the B-rep exporter into one OCCT
 * shape, which is checked part by part, reported and, on request, written as STEP. exportModel
 * handles the file and the restored entities and cleans up whatever code exportRestored gives
 * back. The report is printed before the write, so it stands even when the write fails.
 */
#include "ExportRoad.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ModelReport.h"
#include "occtexchange/OcctShape.h"
#include "occtexchange/OcctTargetBuilder.h"
#include "qirobase/QIROHandle.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "representation/QIROTorvBRepExporter.h"
#include "tplgy/tv_doctag.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"
#include "veltorv/message_module.h"
#include "veltorv/savres.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Builds the OCCT shape of the restored bodies through the exporter and reports it; false when
// the output was asked for and could not be written.
int exportRestored(const char* path, const ENTITY_LIST& restored, const char* output,
                   std::FILE* out, std::FILE* err) {
  ENTITY_LIST bodies;
  // Empty slots and entities that are not bodies are left out of the export; they stay in the
  // caller's list, which is the one released at the end.
  for (int i = 0; i < restored.count(); ++i) {
    ENTITY* e = restored[i];
    if (e != nullptr && e->identity(1) == BODY_TYPE) bodies.add(e);
  }
  const auto start = std::chrono::steady_clock::now();
  std::fprintf(err, "exporting %d bodies\n", bodies.count());
  // The document gets the address of the local list, which is declared earlier and so outlives it.
  QIROHandle<QIROTorvDocument> document(new QIROTorvDocument(QIROString("XTorv"), &bodies));
  QIROBRepExporter* made = nullptr;
  if (QIROCreateTorvBRepExporter(document.Get(), made) != QIROResult::Ok || made == nullptr) {
    std::fprintf(err, "xtorv2k_convert: the B-rep exporter cannot be made\n");
    return 2;
  }
  OcctShape shape;
  std::vector<std::string> problems;
  {
    // The inner scope lets the exporter go once the shape is built, ahead of the document.
    // Pre-processing comes first so that build works from the prepared bodies.
    QIROHandle<QIROTorvBRepExporter> exporter(static_cast<QIROTorvBRepExporter*>(made));
    exporter->DoPreProcess();
    OcctTargetBuilder::build(*exporter, shape, &problems);
  }
  const double exportTime = secondsSince(start);
  std::fprintf(out, "export of %s: %d bodies through the B-rep exporter into OCCT\n", path,
               shape.partCount());
  int valid = 0;
  for (int i = 0; i < shape.partCount(); ++i) {
    const OcctShape part = shape.part(i);
    std::string report;
    // The check puts its reason into report, which is printed in place of "valid" when the part
    // fails.
    const bool good = part.isValid(&report);
    valid += good ? 1 : 0;
    std::fprintf(out, "body %d: %d solids, %d faces, %d edges; %s by OCCT's check; volume %.9g, area %.9g\n",
                 i + 1, part.count(OcctShape::Kind::Solid), part.count(OcctShape::Kind::Face),
                 part.count(OcctShape::Kind::Edge), good ? "valid" : report.c_str(), part.volume(),
                 part.area());
  }
  std::fprintf(out, "total: %d bodies, %d valid; volume %.9g, area %.9g\n", shape.partCount(),
               valid, shape.volume(), shape.area());
  for (const std::string& p : problems) std::fprintf(out, "warning: %s\n", p.c_str());
  const auto writeStart = std::chrono::steady_clock::now();
  if (output != nullptr) {
    std::string error;
    if (!shape.writeStep(output, error)) {
      std::error_code ignored;
      std::filesystem::remove(output, ignored);
      std::fprintf(err, "xtorv2k_convert: %s\n", error.c_str());
      return 2;
    }
    std::fprintf(out, "written: %s\n", output);
  }
  std::fprintf(out, "time: export %.3f s, write %.3f s\n", exportTime, secondsSince(writeStart));
  // Problems weigh as much as the check: 4 valid parts of 4 with one warning still give 1.
  return valid == shape.partCount() && problems.empty() ? 0 : 1;
}

}  // namespace

int exportModel(const char* path, const char* output, std::FILE* out, std::FILE* err) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) {
    std::fprintf(err, "xtorv2k_convert: cannot open %s\n", path);
    return 2;
  }
  ENTITY_LIST restored;
  const outcome result = api_restore_entity_list(file, restored);
  // Closed before the result is looked at, so that the failing path leaves no open file either.
  std::fclose(file);
  if (!result.ok()) {
    const char* why = message_module::text(result.error_number());
    std::fprintf(err, "xtorv2k_convert: cannot restore %s: %s\n", path,
                 why != nullptr ? why : "kernel error");
    return 2;
  }
  const int code = exportRestored(path, restored, output, out, err);
  // These maps are static and outlast the call; they are emptied before the bodies they may refer
  // to are released.
  Tv_DocumentTag::bodyCacheMap.clear();
  Tv_DocumentTag::shellCacheMap.clear();
  releaseRestored(restored);
  return code;
}
