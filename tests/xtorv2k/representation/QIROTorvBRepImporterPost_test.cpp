// The post-processing of imports: the summary's counts by kind, and a series of translations
// whose documents are post-processed on the kernel's pool (1, 2, 4 and 8 workers) giving the same
// bodies and summaries as the calling thread, with a failure on a worker reported.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qirocommon/QIROWarningEvent.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIROImportRepresentation.h"
#include "qiroovrel/QIRORepType.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/thread_work_base.h"
#include "xtorv2k/representation/brep_import_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceModel;
using Summary = std::vector<std::pair<std::string, int>>;

Summary itemsOf(QIRODefaultImporterSummary* summary) {
  Summary items;
  for (int i = 0; summary != nullptr && i < summary->GetNumberOfItems(); ++i) {
    QIROString name;
    int count = 0;
    summary->GetItemAt(i, name, count);
    items.emplace_back(name.str(), count);
  }
  return items;
}

// What each translation of a series left: the converter's answer, the save text of every body
// of its kernel document and its importer's own summary.
struct Series {
  std::vector<VELIResult> answers;
  std::vector<std::vector<std::string>> bodies;
  std::vector<Summary> summaries;
};

class ImportPost : public ImportTest {
protected:
  void TearDown() override {
    test_hook_clear_failures();
    set_thread_count(1);
    ImportTest::TearDown();
  }

  // One translation per model, in order. With workers > 0 the translations run multi-threaded
  // on a pool of that many threads, the last one joining; with 0 each post-processes on the
  // calling thread. The importers stay alive until the series has ended, as the framework keeps
  // them.
  Series runSeries(const std::vector<const SourceModel*>& models, int workers) {
    if (workers > 0) set_thread_count(workers);
    std::vector<ImporterHandle> importers;
    std::vector<QIROHandle<QIROTorvDocument>> targets;
    Series series;
    for (std::size_t i = 0; i < models.size(); ++i) {
      QIROConverter converter;
      converter.EnableOVRMultiThread(workers > 0);
      converter.SetMultiThreadFlag(workers > 0);
      converter.SetLastInstanceFlag(i + 1 == models.size());
      const SourceModel& model = *models[i];
      converter.RegisterExporterFactory(QIROString(kSourceType), QIRORepTypeBRep,
                                        [&model](QIRODocument* d, QIROExportRepresentation*& out) {
                                          out = new xtorv::test::TableBRepExporter(d, model);
                                          return VELIResult(QIROResult::Ok);
                                        });
      converter.RegisterImporterFactory(QIROString("XTorv"), QIRORepTypeBRep,
                                        [&importers](QIRODocument* d, QIROImportRepresentation*& out) {
                                          QIROBRepImporter* made = nullptr;
                                          const VELIResult r =
                                              QIROCreateTorvBRepImporter(dynamic_cast<QIROTorvDocument*>(d), made);
                                          importers.emplace_back(static_cast<QIROTorvBRepImporter*>(made));
                                          out = made;
                                          return r;
                                        });
      QIROHandle<QIRODocument> source(new QIRODocument(QIROString(kSourceType)));
      targets.emplace_back(new QIROTorvDocument());
      ownTarget(targets.back().Get());
      series.answers.push_back(converter.Convert(source.Get(), targets.back().Get()));
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
      std::vector<std::string> texts;
      const ENTITY_LIST* list = targets[i]->GetNativeEntityList();
      for (int e = 0; list != nullptr && e < list->count(); ++e) {
        if (is_BODY((*list)[e])) texts.push_back(bodyTextWithoutRunningNumbers((*list)[e]));
      }
      series.bodies.push_back(std::move(texts));
      QIRODefaultImporterSummary* summary = nullptr;
      if (i < importers.size()) importers[i]->GetSummary(summary);
      series.summaries.push_back(itemsOf(summary));
    }
    return series;
  }
};

TEST_F(ImportPost, SummaryCountsEachBodyByItsKind) {
  std::vector<BODY*> bodies{own(xtorv::test::makeUnitBlock()), own(xtorv::test::makeSquareSheet()),
                            own(xtorv::test::makeSheetWithHole()), own(xtorv::test::makeLineWire()),
                            own(xtorv::test::makeAcorn())};
  const ImportRun run = owned(importThroughConverter(recordedModelOf(bodies)));
  ASSERT_EQ(run.bodies().size(), 5u);
  // A one-face sheet is a sheet, not a solid; an acorn is no wire body.
  EXPECT_EQ(itemsOf(const_cast<QIRODefaultImporterSummary*>(&run.summary)),
            (Summary{{"Mixed Bodies", 0},
                     {"Solid Bodies", 1},
                     {"Sheet Bodies", 2},
                     {"Wire Bodies", 1},
                     {"Acorn Bodies", 1},
                     {"Free Surfaces", 0},
                     {"Free Curves", 0},
                     {"Free Points", 0}}));
}

TEST_F(ImportPost, PoolWorkersGiveTheBodiesAndSummariesOfTheCallingThread) {
  Tv_OptionDoc::Set(QIROString("HealBody"), QIROValue(true));
  std::vector<SourceModel> kinds;
  for (BODY* body : {own(xtorv::test::makeUnitBlock()), own(xtorv::test::makeFullCylinder()),
                     own(xtorv::test::makeSphere()), own(xtorv::test::makeTwoLumpBlocks()),
                     own(xtorv::test::makeBlockWithSplitTop()), own(xtorv::test::makeSquareSheet()),
                     own(xtorv::test::makeTorus()), own(xtorv::test::makeLineWire())}) {
    kinds.push_back(recordedModelOf({body}));
  }
  std::vector<const SourceModel*> models;
  for (int i = 0; i < 64; ++i) models.push_back(&kinds[static_cast<std::size_t>(i) % kinds.size()]);

  const Series calling = runSeries(models, 0);
  for (std::size_t i = 0; i < models.size(); ++i) {
    ASSERT_EQ(calling.bodies[i].size(), 1u) << i;
    EXPECT_FALSE(calling.bodies[i][0].empty()) << i;
    EXPECT_EQ(calling.summaries[i].size(), 8u) << i;
  }
  for (int workers : {1, 2, 4, 8}) {
    SCOPED_TRACE(workers);
    const Series pooled = runSeries(models, workers);
    for (std::size_t i = 0; i < models.size(); ++i) {
      EXPECT_EQ(pooled.answers[i], QIROResult::Ok) << i;
      EXPECT_EQ(pooled.bodies[i], calling.bodies[i]) << i;
      EXPECT_EQ(pooled.summaries[i], calling.summaries[i]) << i;
    }
  }
}

TEST_F(ImportPost, FailureOnAWorkerIsReportedByTheLastTranslation) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  const SourceModel model = recordedModelOf({block});
  // The workers' post-processing blocks fail at their start.
  test_hook_fail_api_function("Process", 1);
  const Series pooled = runSeries({&model, &model, &model}, 2);
  test_hook_clear_failures();
  EXPECT_EQ(pooled.answers[0], QIROResult::Ok);
  EXPECT_EQ(pooled.answers[1], QIROResult::Ok);
  EXPECT_TRUE(pooled.answers[2].isFailure());
  EXPECT_EQ(warningsOf(*events), (std::vector<std::string>(3, "1 document failed to post-process")));
}

}  // namespace
}  // namespace xtorv2k::test
