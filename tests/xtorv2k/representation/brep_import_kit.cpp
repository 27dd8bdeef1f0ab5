/*
 * Builds the objects that B-rep import tests work on and judges the bodies that come out.
 * makeDirectImport and makeCreatorRig each set up a target document, a source document and a
 * table-driven source, and differ in whether an importer or a creator sits on top. ImportTest
 * frames a test with resets and a count of live kernel entities, which balances only if imported
 * targets are handed to ownTarget or owned. The remaining functions turn bodies and events into
 * values that tests can compare.
 */
#include "xtorv2k/representation/brep_import_kit.h"

#include "xtorv2k/representation/export_test_kit.h"

#include "qirocommon/QIROWarningEvent.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_registry.h"
#include "veltorv/sg_pcurve.h"

namespace xtorv2k::test {

DirectImport makeDirectImport(const xtorv::test::SourceModel& model, QIROUnit sourceUnit, QIROUnit targetUnit) {
  DirectImport direct;
  direct.target = QIROHandle<QIROTorvDocument>(new QIROTorvDocument());
  direct.target->SetLengthUnit(targetUnit);
  direct.sourceDocument = QIROHandle<QIRODocument>(new QIRODocument(QIROString(kSourceType)));
  direct.sourceDocument->SetLengthUnit(sourceUnit);
  direct.source = SourceHandle(new xtorv::test::TableBRepExporter(direct.sourceDocument.Get(), model));
  QIROBRepImporter* made = nullptr;
  // A failure is recorded without leaving the function, since GoogleTest's ASSERT macros cannot be
  // used in one that returns a value.
  EXPECT_EQ(QIROCreateTorvBRepImporter(direct.target.Get(), made), QIROResult::Ok);
  direct.importer = ImporterHandle(static_cast<QIROTorvBRepImporter*>(made));
  return direct;
}

// The count is taken last, so whatever the resets free or create is already part of the baseline.
void ImportTest::SetUp() {
  CachesEmpty::SetUp();
  xtorv::test::resetImportState();
  events = std::make_unique<xtorv::test::EventRecorder>();
  liveBefore_ = live_entity_count();
}

// Entities are collected and deleted while targets_ still keeps their documents alive. The count
// is compared only after the base class has torn down too, so entities it releases are not
// reported as leaks.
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
  xtorv::test::resetImportState();
  CachesEmpty::TearDown();
  EXPECT_EQ(live_entity_count(), liveBefore_) << "a kernel entity outlived the test";
}

void ImportTest::ownTarget(QIROTorvDocument* document) {
  targets_.emplace_back(document);
}

// Lets a test wrap the import call itself; the handle in targets_ keeps the document alive after
// the returned run is gone.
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

// With withKernelPcurves the body itself is changed before it is checked. When OCCT cannot convert
// it, report holds the conversion error, valid stays false and the measures stay 0, but the kernel
// checker's faults are filled in.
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
  // The mark stays in the text, so the search has to resume one character further on or it would
  // find the same place for ever.
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
    std::size_t end = at + mark.size();
    while (end < text.size() && text[end] != ' ' && text[end] != ';') ++end;
    // Only what follows the mark goes, up to the next space or semicolon: an ending of "i2 i57;"
    // becomes "i2 i;".
    text.erase(at + mark.size(), end - at - mark.size());
  }
  return text;
}

}  // namespace xtorv2k::test
