#pragma once
// An import through the framework's converter, set up once for the import tests, the import
// fuzzer and the import benchmarks: a kernel body as the connector's exporter presents it (what
// the table-driven source replays), the converter's factories for the table-driven source and for
// the connector's B-rep importer, one conversion from a source document into a new kernel
// document, and the process-wide import state emptied between conversions.
#include <functional>
#include <vector>

#include "qirobase/QIROHandle.h"
#include "qirobase/QIROOptions.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRODefaultImporterSummary.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROImportRepresentation.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "support/framework/SourceModel.h"
#include "support/framework/TableBRepExporter.h"

class BODY;

namespace xtorv::test {

// The type of the table-driven source's documents: never the target's, so that no import takes
// the copy of native bodies by accident.
constexpr const char* kTableSourceType = "TableSource";

// What the connector's exporter gives of the body (which stays the caller's), after its
// pre-processing, as the table-driven source's recorder records it.
SourceModel recordedSourceOf(BODY* body);

// Makes the source of a conversion; the default makes a plain table-driven source.
using SourceMaker = std::function<TableBRepExporter*(QIRODocument*, const SourceModel&)>;
// The converter's factory for a table-driven source over the model; the model must outlive the
// conversions.
QIROConverter::ExporterFactory tableSourceFactory(const SourceModel& model,
                                                  SourceMaker maker = SourceMaker());
// The converter's factory for the connector's B-rep importer. With kept, every importer made is
// also held there, so that the importers of a series of multi-threaded translations stay alive
// until the last one has finished the post-processing of all of them (clear the list when the
// series has ended); kept must outlive the conversions.
QIROConverter::ImporterFactory brepImporterFactory(
    std::vector<QIROHandle<QIROImportRepresentation>>* kept = nullptr);
// Both factories on the converter, the source's under kTableSourceType.
void registerTableImport(QIROConverter& converter, const SourceModel& model,
                         std::vector<QIROHandle<QIROImportRepresentation>>* kept = nullptr);

// What a conversion gave: its result, the target kernel document and the importer summary.
struct ImportRun {
  VELIResult result = 0;
  QIROHandle<QIROTorvDocument> target;
  QIRODefaultImporterSummary summary;
  // The bodies of the target's entity list, in order.
  std::vector<BODY*> bodies() const;
  // The summary's count of that item (-1 when it is not there).
  int summaryCount(const char* item) const;
};

// Converts the model's B-rep from a table-driven source document (length unit sourceUnit, of
// type sourceType) into a new kernel document (unit targetUnit) with the connector's importer,
// the user options given to the converter. The target's entities are the caller's.
ImportRun importThroughConverter(const SourceModel& model,
                                 const QIROOptions& userOptions = QIROOptions(),
                                 QIROUnit sourceUnit = QIROUnitMillimetre,
                                 QIROUnit targetUnit = QIROUnitMillimetre,
                                 const SourceMaker& maker = SourceMaker(),
                                 const char* sourceType = kTableSourceType);

// Empties what a conversion leaves for the next one in the process: the kernel-base options, the
// framework's internal options, the import machine and the document tag's topology caches.
void resetImportState();

}  // namespace xtorv::test
