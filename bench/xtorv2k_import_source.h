#pragma once
// Shared by the import benchmarks: a kernel body as the table-driven source records it from the
// connector's exporter, and a converter set up to import such a source with the connector's
// importer.
#include <vector>

#include "qirobase/QIROHandle.h"
#include "support/framework/SourceModel.h"

class BODY;
class QIROConverter;
class QIROImportRepresentation;

// The source documents' type (never the target's, so that no import copies native bodies).
constexpr const char* kBenchSourceType = "TableSource";

// What the connector's exporter gives of the body (which stays the caller's).
xtorv::test::SourceModel recordedSourceOf(BODY* body);
// Registers the table-driven source over model and the connector's importer factory; with kept,
// every importer made is also held there (the multi-threaded road needs them alive until the
// last translation of a series has joined). model and kept must outlive the conversions.
void registerImportFactories(QIROConverter& converter, const xtorv::test::SourceModel& model,
                             std::vector<QIROHandle<QIROImportRepresentation>>* kept = nullptr);
