/*
 * Records a kernel body as a table model and converts such a model back into kernel bodies through
 * the framework's converter. The recording side runs the connector's exporter over a body. The
 * import side replays the model through an exporter factory and pairs it with the connector's
 * importer, each conversion here using a converter of its own. The options and caches that
 * resetImportState empties are shared by the whole process, and importThroughConverter does not
 * empty them, so callers reset between runs that must not affect each other.
 */
#include "support/import/ImportSetUp.h"

#include "qirobase/QIROInternalOptionManager.h"
#include "qiroovrel/QIRORepType.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvBRepExporter.h"
#include "representation/QIROTorvBRepImporter.h"
#include "support/framework/SourceRecorder.h"
#include "tplgy/tv_doctag.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_registry.h"
#include "xkern2k/Gk_ImportMachine.h"

namespace xtorv::test {

SourceModel recordedSourceOf(BODY* body) {
  ENTITY_LIST entities;
  entities.add(body);
  QIROHandle<QIROTorvDocument> document(new QIROTorvDocument(QIROString("XTorv"), &entities));
  QIROBRepExporter* made = nullptr;
  QIROCreateTorvBRepExporter(document.Get(), made);
  QIROHandle<QIROBRepExporter> exporter(made);
  exporter->DoPreProcess();
  return SourceRecorder::record(*exporter);
}

QIROConverter::ExporterFactory tableSourceFactory(const SourceModel& model, SourceMaker maker) {
  // The maker is copied into the closure, so a temporary will do, but the model is held by
  // reference.
  return [&model, maker](QIRODocument* document, QIROExportRepresentation*& out) {
    // An empty maker tests false and gives the plain table-driven exporter.
    out = maker ? maker(document, model) : new TableBRepExporter(document, model);
    return VELIResult(QIROResult::Ok);
  };
}

QIROConverter::ImporterFactory brepImporterFactory(
    std::vector<QIROHandle<QIROImportRepresentation>>* kept) {
  return [kept](QIRODocument* document, QIROImportRepresentation*& out) {
    QIROBRepImporter* made = nullptr;
    const VELIResult result =
        QIROCreateTorvBRepImporter(dynamic_cast<QIROTorvDocument*>(document), made);
    // A creation that leaves made null adds nothing to the list, while its result still goes back
    // to the converter.
    if (kept != nullptr && made != nullptr) kept->emplace_back(made);
    out = made;
    return result;
  };
}

void registerTableImport(QIROConverter& converter, const SourceModel& model,
                         std::vector<QIROHandle<QIROImportRepresentation>>* kept) {
  converter.RegisterExporterFactory(QIROString(kTableSourceType), QIRORepTypeBRep,
                                    tableSourceFactory(model));
  converter.RegisterImporterFactory(QIROString("XTorv"), QIRORepTypeBRep, brepImporterFactory(kept));
}

std::vector<BODY*> ImportRun::bodies() const {
  std::vector<BODY*> found;
  // Without a valid target the list stays null, the loop never runs and the result is empty.
  const ENTITY_LIST* list = target.IsValid() ? target->GetNativeEntityList() : nullptr;
  for (int i = 0; list != nullptr && i < list->count(); ++i) {
    if (is_BODY((*list)[i])) found.push_back(static_cast<BODY*>((*list)[i]));
  }
  return found;
}

int ImportRun::summaryCount(const char* item) const {
  for (int i = 0; i < summary.GetNumberOfItems(); ++i) {
    QIROString name;
    int count = 0;
    summary.GetItemAt(i, name, count);
    // The first item of that name wins, and a recorded count of 0 stays distinct from the -1 of a
    // missing item.
    if (name == QIROString(item)) return count;
  }
  return -1;
}

ImportRun importThroughConverter(const SourceModel& model, const QIROOptions& userOptions,
                                 QIROUnit sourceUnit, QIROUnit targetUnit, const SourceMaker& maker,
                                 const char* sourceType) {
  ImportRun run;
  QIROConverter converter;
  converter.AppendOptions(userOptions);
  converter.RegisterExporterFactory(QIROString(sourceType), QIRORepTypeBRep,
                                    tableSourceFactory(model, maker));
  converter.RegisterImporterFactory(QIROString("XTorv"), QIRORepTypeBRep, brepImporterFactory());
  // The document takes the same type string as the exporter factory registered above, so the two
  // must change together.
  QIROHandle<QIRODocument> source(new QIRODocument(QIROString(sourceType)));
  source->SetLengthUnit(sourceUnit);
  run.target = QIROHandle<QIROTorvDocument>(new QIROTorvDocument());
  run.target->SetLengthUnit(targetUnit);
  run.result = converter.Convert(source.Get(), run.target.Get());
  // Taken whatever the result was, so a failed conversion can still be examined through its
  // summary.
  run.summary = converter.GetSummary();
  return run;
}

void resetImportState() {
  Tv_OptionDoc::Reset();
  QIROInternalOptionManager::Reset();
  Gk_ImportMachine::reset();
  Tv_DocumentTag::bodyCacheMap.clear();
  Tv_DocumentTag::shellCacheMap.clear();
}

}  // namespace xtorv::test
