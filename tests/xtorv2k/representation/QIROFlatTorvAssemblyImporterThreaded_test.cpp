// The flat assembly importer with the connector's own B-rep importer behind every part
// definition, made by a factory that keeps nothing (as the framework's own nested conversions
// hold their importer only while Convert runs): the threaded pass on the kernel's pool gives the
// model of the synchronous one, and every nested importer stays until its document has been
// finished. The thread-sanitized build runs this program.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROHandle.h"
#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptions.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIROImportRepresentation.h"
#include "qiroovrel/QIRORepType.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROFlatTorvAssemblyImporter.h"
#include "representation/QIROTorvBRepImporter.h"
#include "support/framework/SourceFixtures.h"
#include "support/framework/TableAssemblyExporter.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/thread_work_base.h"
#include "xtorv2k/representation/brep_import_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceModel;
using xtorv::test::TableAssemblyExporter;
using xtorv::test::TableAssemblyModel;

constexpr const char* kAssemblyType = "TableAssembly";

// What became of the nested importers: how many went, and how many of those went while their
// kernel document had not received its bodies yet (its post-processing unfinished).
struct ImporterFates {
  int made = 0;
  int gone = 0;
  int goneUnfinished = 0;
};

class WatchedImporter : public QIROTorvBRepImporter {
public:
  WatchedImporter(QIROTorvDocument* document, ImporterFates& fates)
      : QIROTorvBRepImporter(document), document_(document), fates_(fates) {
    ++fates_.made;
  }
  ~WatchedImporter() override {
    ++fates_.gone;
    const ENTITY_LIST* list = document_ != nullptr ? document_->GetNativeEntityList() : nullptr;
    if (list == nullptr || list->count() == 0) ++fates_.goneUnfinished;
  }

private:
  QIROTorvDocument* document_;
  ImporterFates& fates_;
};

struct Outcome {
  VELIResult result = 0;
  std::vector<std::string> bodies;  // save texts, sorted
  ImporterFates fates;
};

class ThreadedAssemblyImport : public ImportTest {
protected:
  void TearDown() override {
    set_thread_count(1);
    ImportTest::TearDown();
  }

  // Three part definitions in the table-driven B-rep source (a block, a cylinder and a sphere,
  // each healed), five placements of them and a sub-assembly placed twice.
  void SetUp() override {
    ImportTest::SetUp();
    parts_.push_back(xtorv::test::makeUnitBlockSource());
    parts_.push_back(recordedModelOf({own(xtorv::test::makeFullCylinder())}));
    parts_.push_back(recordedModelOf({own(xtorv::test::makeSphere())}));
    const char* names[] = {"Block", "Cylinder", "Sphere"};
    for (int i = 0; i < 3; ++i) {
      const int d = model_.addDefinition(names[i], false);
      model_.definitions[d].content.push_back(&parts_[static_cast<std::size_t>(i)]);
      const int c = model_.addComponent(-1, std::string("P") + names[i], d);
      model_.components[c].transform[9] = 4.0 * i;
    }
    const int sub = model_.addDefinition("Sub", true);
    const int inner = model_.addComponent(sub, "inner", 0);
    model_.components[inner].transform[10] = 3.0;
    model_.addComponent(sub, "round", 1);
    for (int i = 0; i < 2; ++i) {
      const int c = model_.addComponent(-1, "S" + std::to_string(i), sub);
      model_.components[c].transform[11] = 5.0 * (i + 1);
    }
  }

  // One import of the assembly; threaded on that many workers, synchronous for 0.
  Outcome run(int workers) {
    Outcome outcome;
    if (workers > 0) set_thread_count(workers);
    QIRODocument source(kAssemblyType);
    source.SetLengthUnit(QIROUnitMillimetre);
    QIROConverter outer;
    outer.EnableOVRMultiThread(workers > 0);
    outer.AppendOptions(userOptions_);
    QIROHandle<TableAssemblyExporter> exporter(new TableAssemblyExporter(&source, model_));
    TableAssemblyExporter* assembly = exporter.Get();
    outer.RegisterExporterFactory(kAssemblyType, QIRORepTypeBRep,
                                  [assembly](QIRODocument* document, QIROExportRepresentation*& out) {
                                    const TableAssemblyModel::Definition* d = assembly->DefinitionOf(document);
                                    if (d == nullptr || d->content.empty()) {
                                      out = nullptr;
                                      return VELIResult(QIROResult::Failure);
                                    }
                                    out = new xtorv::test::TableBRepExporter(
                                        document, *static_cast<const SourceModel*>(d->content[0]));
                                    return VELIResult(QIROResult::Ok);
                                  });
    ImporterFates& fates = outcome.fates;
    outer.RegisterImporterFactory("XTorv", QIRORepTypeBRep,
                                  [&fates](QIRODocument* document, QIROImportRepresentation*& out) {
                                    out = new WatchedImporter(dynamic_cast<QIROTorvDocument*>(document), fates);
                                    return VELIResult(QIROResult::Ok);
                                  });
    QIROHandle<QIROTorvDocument> target(new QIROTorvDocument());
    target->SetLengthUnit(QIROUnitMillimetre);
    target->SetTranslationContext(&outer);
    ownTarget(target.Get());
    QIROImportRepresentation* made = nullptr;
    EXPECT_EQ(QIROCreateTorvAssemblyImporter(target.Get(), &made), QIROResult::Ok);
    QIROHandle<QIROImportRepresentation> importer(made);
    importer->ProcessUserOptions();
    importer->SetExporterOptions(exporter.Get());
    outcome.result = importer->Import(exporter.Get());
    outcome.result &= importer->PostProcess();
    importer = QIROHandle<QIROImportRepresentation>();
    target->SetTranslationContext(nullptr);
    const ENTITY_LIST* list = target->GetNativeEntityList();
    for (int i = 0; list != nullptr && i < list->count(); ++i) {
      if (is_BODY((*list)[i])) outcome.bodies.push_back(bodyTextWithoutRunningNumbers((*list)[i]));
    }
    std::sort(outcome.bodies.begin(), outcome.bodies.end());
    return outcome;
  }

  std::vector<SourceModel> parts_;
  TableAssemblyModel model_;
  QIROOptions userOptions_;
};

TEST_F(ThreadedAssemblyImport, PoolGivesTheSynchronousModelAndKeepsEachImporterUntilItsDocumentIsDone) {
  Tv_OptionDoc::Set(QIROString("HealBody"), QIROValue(true));
  const Outcome synchronous = run(0);
  ASSERT_EQ(synchronous.result, QIROResult::Ok);
  // Three placements at the top and two of the sub-assembly's two.
  ASSERT_EQ(synchronous.bodies.size(), 7u);
  EXPECT_EQ(synchronous.fates.made, 3);
  EXPECT_EQ(synchronous.fates.goneUnfinished, 0);
  for (int workers : {1, 4}) {
    SCOPED_TRACE(workers);
    const Outcome threaded = run(workers);
    EXPECT_EQ(threaded.result, QIROResult::Ok);
    EXPECT_EQ(threaded.bodies, synchronous.bodies);
    EXPECT_EQ(threaded.fates.made, 3);
    // Every importer went, none before the last conversion had finished its document.
    EXPECT_EQ(threaded.fates.gone, 3);
    EXPECT_EQ(threaded.fates.goneUnfinished, 0);
  }
}

// The process-wide options, member by member: unset, or set to a value.
std::vector<std::pair<bool, QIROValue>> optionState() {
  std::vector<std::pair<bool, QIROValue>> state;
  for (int i = 0; i < Tv_OptionDoc::Count(); ++i) {
    QIROValue value;
    const QIROOption* option = Tv_OptionDoc::Get(QIROString(Tv_OptionDoc::NameAt(i)));
    if (option != nullptr) option->GetValue(value);
    state.emplace_back(option != nullptr, value);
  }
  return state;
}

// The nested importers change the process-wide options while they run; once the pass has ended
// they are as before, threaded or not: the importers kept for the join undo their changes in
// the reverse order of making them, the last one's first.
TEST_F(ThreadedAssemblyImport, NestedImportersLeaveTheOptionsAsTheyFoundThem) {
  Tv_OptionDoc::Set(QIROString("HealBody"), QIROValue(true));
  userOptions_.AddOption(QIROString("DoCheckTorvModel"), true);
  userOptions_.AddOption(QIROString("Healing"), false);
  const auto before = optionState();
  for (int workers : {0, 2}) {
    SCOPED_TRACE(workers);
    ASSERT_EQ(run(workers).result, QIROResult::Ok);
    const auto after = optionState();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].first, before[i].first) << Tv_OptionDoc::NameAt(static_cast<int>(i));
      EXPECT_TRUE(after[i].second == before[i].second) << Tv_OptionDoc::NameAt(static_cast<int>(i));
    }
  }
}

}  // namespace
}  // namespace xtorv2k::test
