#include "ExchangeReport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "occtexchange/OcctShape.h"
#include "occtexchange/OcctSourceExporter.h"
#include "occtexchange/OcctTargetBuilder.h"
#include "qirobase/QIROString.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROIdentifier.h"
#include "xkern2k/QIROAttributeExporter.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int count(QIROBRepExporter& source, const QIROIdentifier& body,
          VELIResult (QIROBRepExporter::*query)(const QIROIdentifier&, int&)) {
  int n = 0;
  return (source.*query)(body, n) == QIROResult::Ok ? n : 0;
}

std::string kindOf(int lumps, int sheets, int faces, int wires, int acorns) {
  std::vector<std::string> parts;
  if (lumps > 0) parts.push_back(std::to_string(lumps) + (lumps == 1 ? " solid" : " solids"));
  if (sheets > 0) parts.push_back(std::to_string(sheets) + (sheets == 1 ? " sheet" : " sheets"));
  if (faces > 0) parts.push_back(std::to_string(faces) + " loose faces");
  if (wires > 0) parts.push_back(std::to_string(wires) + (wires == 1 ? " wire" : " wires"));
  if (acorns > 0) parts.push_back(std::to_string(acorns) + (acorns == 1 ? " point" : " points"));
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
  return text.empty() ? "empty" : text;
}

}  // namespace

bool isExchangeFile(const char* path) {
  std::string name(path == nullptr ? "" : path);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return false;
  std::string tail = name.substr(dot + 1);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == "stp" || tail == "step" || tail == "igs" || tail == "iges";
}

int reportExchangeFile(const char* path, const char* output, std::FILE* out, std::FILE* err) {
  const auto start = std::chrono::steady_clock::now();
  std::fprintf(err, "reading %s\n", path);
  QIRODocument document;
  std::string error;
  const QIROHandle<OcctSourceExporter> source = OcctSourceExporter::read(path, &document, error);
  if (!source) {
    std::fprintf(err, "xtorv2k_convert: %s\n", error.c_str());
    return 2;
  }
  const double readTime = secondsSince(start);
  std::fprintf(err, "checking the raw data\n");
  const auto checkStart = std::chrono::steady_clock::now();
  OcctShape raw;
  std::vector<std::string> problems;
  OcctTargetBuilder::build(*source, raw, &problems);
  QIROAttributeExporter* attributes = nullptr;
  source->GetAttributeExporter(attributes);

  int bodies = 0;
  source->GetNumberOfBodies(bodies);
  std::fprintf(out, "%s: %s file, %d bodies as read (shape fixing off)\n", path,
               document.GetSourceSystem().c_str(), bodies);
  int rawValid = 0;
  for (int i = 0; i < bodies; ++i) {
    QIROIdentifier body;
    if (source->GetBodyAt(i, body) != QIROResult::Ok) continue;
    const std::string kind =
        kindOf(count(*source, body, &QIROBRepExporter::GetNumberOfLumpsFromBody),
               count(*source, body, &QIROBRepExporter::GetNumberOf2DShellsFromBody),
               count(*source, body, &QIROBRepExporter::GetNumberOfFacesFromBody),
               count(*source, body, &QIROBRepExporter::GetNumberOfWiresFromBody),
               count(*source, body, &QIROBRepExporter::GetNumberOfAcornsFromBody));
    QIROString name;
    const bool named = attributes != nullptr && attributes->GetName(body, name) == QIROResult::Ok;
    const OcctShape part = raw.part(i);
    const bool valid = part.isValid();
    rawValid += valid ? 1 : 0;
    std::fprintf(out, "body %d%s%s: %s; %d faces, %d edges, %d vertices\n", i,
                 named ? " " : "", named ? name.c_str() : "", kind.c_str(),
                 part.count(OcctShape::Kind::Face), part.count(OcctShape::Kind::Edge),
                 part.count(OcctShape::Kind::Vertex));
    std::fprintf(out, "  raw data: %s by OCCT's check, volume %.6g, area %.6g\n",
                 valid ? "valid" : "not valid", part.volume(), part.area());
  }
  std::fprintf(out, "total: %d bodies, %d valid as read\n", bodies, rawValid);
  for (const std::string& p : problems) std::fprintf(out, "warning: %s\n", p.c_str());
  std::fprintf(out,
               "not converted: the import road into kernel bodies is not built yet, so no body "
               "came through%s\n",
               output != nullptr ? " and nothing was written" : "");
  std::fprintf(out, "time: read %.3f s, check %.3f s\n", readTime, secondsSince(checkStart));
  return 1;
}
