#include "xtorv2k/representation/brep_import_kit.h"

#include "xtorv2k/representation/export_test_kit.h"

#include "qirobase/QIROInternalOptionManager.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIROImportRepresentation.h"
#include "qiroovrel/QIRORepType.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_registry.h"
#include "veltorv/sg_pcurve.h"
#include "xkern2k/Gk_ImportMachine.h"

namespace xtorv2k::test {

std::vector<BODY*> ImportRun::bodies() const {
  std::vector<BODY*> found;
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
    if (name == QIROString(item)) return count;
  }
  return -1;
}

ImportRun importThroughConverter(const xtorv::test::SourceModel& model, const QIROOptions& userOptions,
                                 QIROUnit sourceUnit, QIROUnit targetUnit, const SourceMaker& maker,
                                 const char* sourceType) {
  ImportRun run;
  QIROConverter converter;
  converter.AppendOptions(userOptions);
  converter.RegisterExporterFactory(QIROString(sourceType), QIRORepTypeBRep,
                                    [&](QIRODocument* d, QIROExportRepresentation*& out) {
                                      out = maker ? maker(d, model) : new xtorv::test::TableBRepExporter(d, model);
                                      return VELIResult(QIROResult::Ok);
                                    });
  converter.RegisterImporterFactory(QIROString("XTorv"), QIRORepTypeBRep,
                                    [](QIRODocument* d, QIROImportRepresentation*& out) {
                                      QIROBRepImporter* made = nullptr;
                                      const VELIResult r =
                                          QIROCreateTorvBRepImporter(dynamic_cast<QIROTorvDocument*>(d), made);
                                      out = made;
                                      return r;
                                    });
  QIROHandle<QIRODocument> source(new QIRODocument(QIROString(sourceType)));
  source->SetLengthUnit(sourceUnit);
  run.target = QIROHandle<QIROTorvDocument>(new QIROTorvDocument());
  run.target->SetLengthUnit(targetUnit);
  run.result = converter.Convert(source.Get(), run.target.Get());
  run.summary = converter.GetSummary();
  return run;
}

DirectImport makeDirectImport(const xtorv::test::SourceModel& model, QIROUnit sourceUnit, QIROUnit targetUnit) {
  DirectImport direct;
  direct.target = QIROHandle<QIROTorvDocument>(new QIROTorvDocument());
  direct.target->SetLengthUnit(targetUnit);
  direct.sourceDocument = QIROHandle<QIRODocument>(new QIRODocument(QIROString(kSourceType)));
  direct.sourceDocument->SetLengthUnit(sourceUnit);
  direct.source = SourceHandle(new xtorv::test::TableBRepExporter(direct.sourceDocument.Get(), model));
  QIROBRepImporter* made = nullptr;
  EXPECT_EQ(QIROCreateTorvBRepImporter(direct.target.Get(), made), QIROResult::Ok);
  direct.importer = ImporterHandle(static_cast<QIROTorvBRepImporter*>(made));
  return direct;
}

void ImportTest::SetUp() {
  CachesEmpty::SetUp();
  Tv_OptionDoc::Reset();
  QIROInternalOptionManager::Reset();
  Gk_ImportMachine::reset();
  events = std::make_unique<xtorv::test::EventRecorder>();
  liveBefore_ = live_entity_count();
}

void ImportTest::TearDown() {
  for (const QIROHandle<QIROTorvDocument>& target : targets_) {
    const ENTITY_LIST* list = target->GetNativeEntityList();
    for (int i = 0; list != nullptr && i < list->count(); ++i) {
      if ((*list)[i] != nullptr) ownOldest((*list)[i]);
    }
  }
  deleteOwned();
  targets_.clear();
  events.reset();
  Tv_OptionDoc::Reset();
  QIROInternalOptionManager::Reset();
  Gk_ImportMachine::reset();
  CachesEmpty::TearDown();
  EXPECT_EQ(live_entity_count(), liveBefore_) << "a kernel entity outlived the test";
}

void ImportTest::ownTarget(QIROTorvDocument* document) {
  targets_.emplace_back(document);
}

ImportRun ImportTest::owned(ImportRun run) {
  ownTarget(run.target.Get());
  return run;
}

xtorv::test::SourceModel recordedModelOf(const std::vector<BODY*>& bodies) {
  std::vector<ENTITY*> entities(bodies.begin(), bodies.end());
  ExportRun run = exportThroughConverter(documentOf(entities).Get());
  EXPECT_TRUE(run.recorded);
  return run.model;
}

CreatorRig makeCreatorRig(const xtorv::test::SourceModel& model, QIROUnit sourceUnit, QIROUnit targetUnit) {
  CreatorRig rig;
  rig.target = QIROHandle<QIROTorvDocument>(new QIROTorvDocument());
  rig.target->SetLengthUnit(targetUnit);
  rig.sourceDocument = QIROHandle<QIRODocument>(new QIRODocument(QIROString(kSourceType)));
  rig.sourceDocument->SetLengthUnit(sourceUnit);
  rig.source = SourceHandle(new xtorv::test::TableBRepExporter(rig.sourceDocument.Get(), model));
  rig.context = std::make_unique<Gk_ImportContext>(rig.target.Get(), rig.sourceDocument.Get());
  rig.creator = std::make_unique<QIROTorvBRepCreator>(rig.source.Get(), rig.context.get(), nullptr);
  return rig;
}

QIROIdentifier CreatorRig::id(xtorv::test::SourceKind kind, int index) const {
  return source->identifierOf(xtorv::test::SourceRef{kind, index});
}

Soundness soundnessOf(BODY* body, bool withKernelPcurves) {
  Soundness s;
  if (withKernelPcurves) sg_add_pcurves_to_entity(body, false);
  s.faults = xtorv::test::describe(xtorv::test::checkBody(body));
  xtorv::test::OcctBody occt(body);
  s.converted = occt.converted();
  if (!s.converted) {
    s.report = occt.error();
    return s;
  }
  s.valid = occt.valid(&s.report);
  s.volume = occt.volume();
  s.area = occt.area();
  return s;
}

std::vector<std::string> warningsOf(const xtorv::test::EventRecorder& events) {
  std::vector<std::string> texts;
  for (const QIROWarningEvent* warning : events.ofType<QIROWarningEvent>()) {
    texts.push_back(warning->GetText().c_str());
  }
  return texts;
}

std::string bodyTextWithoutRunningNumbers(ENTITY* body) {
  std::string text = xtorv::test::modelText(body);
  const std::string mark = "s15:ATTRIB_XTORV_ID i1 i1 i1 i2 i";
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
    std::size_t end = at + mark.size();
    while (end < text.size() && text[end] != ' ' && text[end] != ';') ++end;
    text.erase(at + mark.size(), end - at - mark.size());
  }
  return text;
}

}  // namespace xtorv2k::test
