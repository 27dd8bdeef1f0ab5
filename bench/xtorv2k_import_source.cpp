/*
 * Prepares one body for repeated imports: the connector's exporter is run over it and its output
 * recorded as a model, which a table exporter later presents to the importer. The two functions
 * share only that model, and the converter gets factories rather than finished representations.
 */
#include "xtorv2k_import_source.h"

#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIROImportRepresentation.h"
#include "qiroovrel/QIRORepType.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "representation/QIROTorvBRepExporter.h"
#include "representation/QIROTorvBRepImporter.h"
#include "support/framework/SourceRecorder.h"
#include "support/framework/TableBRepExporter.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"

xtorv::test::SourceModel recordedSourceOf(BODY* body) {
  // Locals are destroyed in reverse order, so the exporter's handle goes first, then the
  // document's, and last this list, whose address the document was given.
  ENTITY_LIST entities;
  entities.add(body);
  QIROHandle<QIROTorvDocument> document(new QIROTorvDocument(QIROString("XTorv"), &entities));
  QIROBRepExporter* made = nullptr;
  QIROCreateTorvBRepExporter(document.Get(), made);
  QIROHandle<QIROBRepExporter> exporter(made);
  exporter->DoPreProcess();
  return xtorv::test::SourceRecorder::record(*exporter);
}

void registerImportFactories(QIROConverter& converter, const xtorv::test::SourceModel& model,
                             std::vector<QIROHandle<QIROImportRepresentation>>* kept) {
  // The lambda captures the model by reference, so registering copies no geometry.
  converter.RegisterExporterFactory(QIROString(kBenchSourceType), QIRORepTypeBRep,
                                    [&model](QIRODocument* d, QIROExportRepresentation*& out) {
                                      out = new xtorv::test::TableBRepExporter(d, model);
                                      return VELIResult(QIROResult::Ok);
                                    });
  converter.RegisterImporterFactory(QIROString("XTorv"), QIRORepTypeBRep,
                                    [kept](QIRODocument* d, QIROImportRepresentation*& out) {
                                      QIROBRepImporter* made = nullptr;
                                      const VELIResult r =
                                          QIROCreateTorvBRepImporter(dynamic_cast<QIROTorvDocument*>(d), made);
                                      // A failed creation leaves no empty entry in the list, while
                                      // its result still reaches the converter.
                                      if (kept != nullptr && made != nullptr) kept->emplace_back(made);
                                      out = made;
                                      return r;
                                    });
}
