// The import driver: its result rule, the stages with their weights, the dispatch of each source
// body by its shape and the import machine's filters, the copy of native bodies across with the
// unit scale, the kernel's file units, and how a body that throws or aborts ends.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROOptionName.h"
#include "qirocommon/QIROConversionStageEvent.h"
#include "qirocommon/QIROStartTranslateEntityEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/framework/SourceFixtures.h"
#include "support/framework/TableGeometryExporter.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/BODY.h"
#include "veltorv/FileInfo.h"
#include "xkern2k/Gk_ImportMachine.h"
#include "xtorv2k/representation/brep_import_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceModel;
using Filter = Gk_ImportMachine::Filter;

// Shares ImportTest's fixture unchanged; the name groups the driver's tests, which run either
// through the whole converter or on an importer called directly.
class ImportDriver : public ImportTest {};

// Keeps the start event of a stage and skips its finishing one, so a stage is listed once, as
// name, count and weight: "Body 3 0.45". Two decimals let the weights be compared as text without
// rounding noise.
std::vector<std::string> stagesOf(const xtorv::test::EventRecorder& events) {
  std::vector<std::string> stages;
  for (const QIROConversionStageEvent* stage : events.ofType<QIROConversionStageEvent>()) {
    if (stage->IsFinished()) continue;
    char weight[32];
    std::snprintf(weight, sizeof weight, "%.2f", stage->GetWeight());
    stages.push_back(stage->GetName().str() + " " + std::to_string(stage->GetCount()) + " " + weight);
  }
  return stages;
}

// Calls Import directly on an empty model: the answer is NothingToDo, and no stage may have been
// announced by then.
TEST_F(ImportDriver, NothingToImportAnswersTwoWithoutStages) {
  DirectImport direct = makeDirectImport(SourceModel());
  EXPECT_EQ(direct.importer->Import(direct.source.Get()), QIROResult::NothingToDo);
  EXPECT_TRUE(stagesOf(*events).empty());
}

// Three blocks and one free point make four items. The expected weights 0.45 and 0.15 stand in the
// same 3 to 1 ratio as the counts, together 0.60.
TEST_F(ImportDriver, StagesWeighTheirShareOfTheSource) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  SourceModel model = recordedModelOf({block, own(xtorv::test::makeUnitBlock()), own(xtorv::test::makeUnitBlock())});
  model.freePoints.push_back(model.addPoint({5.0, 5.0, 5.0}));
  const ImportRun run = owned(importThroughConverter(model));
  EXPECT_EQ(run.result, QIROResult::Ok);
  std::vector<std::string> top;
  // rfind with position 0 matches only a prefix. Other stages are dropped here so that the exact
  // comparison below covers just the body and free point stages, in their order.
  for (const std::string& stage : stagesOf(*events)) {
    if (stage.rfind("Body", 0) == 0 || stage.rfind("Free", 0) == 0) top.push_back(stage);
  }
  EXPECT_EQ(top, (std::vector<std::string>{"Body 3 0.45", "FreePoint 1 0.15"}));
  // The free point arrives as a body of its own, beside the three blocks.
  EXPECT_EQ(run.bodies().size(), 4u);
}

// Each row switches filters off, imports one fixture and reads the path taken from the source's
// query log, since the body count alone would not show which path ran.
TEST_F(ImportDriver, EachBodyTakesThePathItsShapeAndTheFiltersAllow) {
  struct DispatchCase {
    const char* name;
    const char* fixture;
    std::vector<Filter> refused;
    // Also decides the expected result below: 0 means NothingToDo, anything more means Ok.
    std::size_t bodies;
    // Queries the path asks, and queries no path may ask.
    std::vector<std::string> asked;
    // Queries whose presence in the log would show that a refused or wrong path was entered.
    std::vector<std::string> notAsked;
  };
  const DispatchCase cases[] = {
      {"SolidAsTopology", "UnitBlock", {}, 1, {"GetLumpFromBody"}, {"GetNumberOfFacesFromBody"}},
      // A body with lumps never tries the other-topology path.
      {"SolidRefused", "UnitBlock", {Filter::Tplgy, Filter::TplgyToTrimAdapter}, 0, {}, {"GetNumberOfFacesFromBody", "GetLumpFromBody"}},
      {"SheetAsTopology", "SquareSheet", {}, 1, {"Get2DShellFromBody"}, {}},
      {"SheetRefused", "SquareSheet", {Filter::Trim}, 0, {}, {"Get2DShellFromBody"}},
      {"WireRefused", "LineWire", {Filter::Wire}, 0, {}, {"GetWireFromBody"}},
      {"AcornRefused", "Acorn", {Filter::Point}, 0, {}, {"GetAcornFromBody"}},
  };
  for (const DispatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The filter defaults are shared static state, so a row must start from the reset ones;
    // otherwise the refusals of the row before would still hold.
    Gk_ImportMachine::reset();
    for (Filter filter : c.refused) Gk_ImportMachine::setDefault(filter, false);
    BODY* fixture = nullptr;
    for (const NamedBody& named : allFixtureBodies()) {
      // Each body in the list is handed over, not just the matching one, and the loop runs on
      // after the match so that none is left without an owner.
      own(named.body);
      if (named.name == c.fixture) fixture = named.body;
    }
    // Declared outside the import call because the log is read after it; the handle keeps the
    // source alive while the maker hands out a plain pointer.
    SourceHandle kept;
    const ImportRun run = owned(importThroughConverter(
        recordedModelOf({fixture}), QIROOptions(), QIROUnitMillimetre, QIROUnitMillimetre,
        [&kept](QIRODocument* d, const SourceModel& m) {
          kept = SourceHandle(new xtorv::test::TableBRepExporter(d, m));
          return kept.Get();
        }));
    EXPECT_EQ(run.bodies().size(), c.bodies);
    // A refused body is not an error: with no other body in the model the import ends as
    // NothingToDo.
    EXPECT_EQ(run.result, c.bodies > 0 ? QIROResult::Ok : QIROResult::NothingToDo);
    for (const std::string& query : c.asked) EXPECT_GT(kept->log().count(query), 0) << query;
    for (const std::string& query : c.notAsked) EXPECT_EQ(kept->log().count(query), 0) << query;
  }
}

// A null source and a source of the wrong kind get different answers, NotFound and Failure. After
// both, the body list must be empty and index 0 must give null.
TEST_F(ImportDriver, SourceThatIsNoBRepExporterIsRefused) {
  DirectImport direct = makeDirectImport(SourceModel());
  EXPECT_EQ(direct.importer->Import(nullptr), QIROResult::NotFound);
  QIROHandle<xtorv::test::TableGeometryExporter> geometry(direct.source->geometryExporter());
  EXPECT_EQ(direct.importer->Import(geometry.Get()), QIROResult::Failure);
  EXPECT_EQ(direct.importer->GetCocoonBodyCount(), 0);
  EXPECT_EQ(direct.importer->GetCocoonBodyAt(0), nullptr);
}

TEST_F(ImportDriver, KernelFileUnitsFollowTheTargetDocument) {
  struct UnitCase {
    QIROUnit target;
    double millimetres;
  };
  // The file units are global to the kernel, so the value found here is what must be back after
  // each importer has gone.
  const double before = save_info()->units();
  for (const UnitCase& c : {UnitCase{QIROUnitMillimetre, 1.0}, UnitCase{QIROUnitMetre, 1000.0}, UnitCase{QIROUnitInch, 25.4}}) {
    SCOPED_TRACE(c.millimetres);
    {
      // The inner block ends the importer's life before the second check. Inside it the units must
      // be the target's length in millimetres, for example 25.4 for inch.
      DirectImport direct = makeDirectImport(xtorv::test::makeUnitBlockSource(), QIROUnitMillimetre, c.target);
      direct.importer->Import(direct.source.Get());
      EXPECT_DOUBLE_EQ(save_info()->units(), c.millimetres);
      ownTarget(direct.target.Get());
      // Target and bodies are handed to the fixture while the importer still exists, as its body
      // list cannot be asked afterwards.
      for (int i = 0; i < direct.importer->GetCocoonBodyCount(); ++i) {
        own(reinterpret_cast<BODY*>(direct.importer->GetCocoonBodyAt(i)));
      }
    }
    // The document tag puts the units back when the importer goes.
    EXPECT_DOUBLE_EQ(save_info()->units(), before);
  }
}

// A block of edge 1 mm brought into a metre document has edge 0.001, so its volume is 0.001 cubed,
// 1e-9. The tolerance of 1e-18 is scaled to that small value.
TEST_F(ImportDriver, NativeBodiesAreCopiedAcrossWithTheUnitScale) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  SourceModel model;
  const int body = model.addBody();
  model.bodies[static_cast<std::size_t>(body)].native = block;
  const ImportRun run = owned(importThroughConverter(model, QIROOptions(), QIROUnitMillimetre, QIROUnitMetre,
                                                     SourceMaker(), "XMechDesign"));
  EXPECT_EQ(run.result, QIROResult::Ok);
  ASSERT_EQ(run.bodies().size(), 1u);
  // The source keeps its own body: the result must be another object, or both sides would own the
  // same one.
  EXPECT_NE(run.bodies()[0], block);
  xtorv::test::OcctBody copy(run.bodies()[0]);
  EXPECT_NEAR(copy.volume(), 1e-9, 1e-18);
  // Sets the global file units to 1.0, the value for millimetres, before the second import.
  save_info()->set_units(1.0);
  // No body to copy is nothing imported, not a success.
  SourceModel empty;
  // This body entry gets no native pointer.
  empty.addBody();
  const ImportRun none = owned(importThroughConverter(empty, QIROOptions(), QIROUnitMillimetre, QIROUnitMillimetre,
                                                      SourceMaker(), "XTorv"));
  EXPECT_EQ(none.result, QIROResult::NothingToDo);
  EXPECT_TRUE(none.bodies().empty());
}

// A source whose lump count query throws something that is no kernel error.
class ThrowingSource : public xtorv::test::TableBRepExporter {
public:
  using TableBRepExporter::TableBRepExporter;
  // Throws for body 0 alone; other bodies get the table's normal answer, so one import shows both
  // a broken and a good body.
  VELIResult GetNumberOfLumpsFromBody(const QIROIdentifier& body, int& n) override {
    if (body == identifierOf(xtorv::test::SourceRef{xtorv::test::SourceKind::Body, 0})) throw std::runtime_error("broken");
    return TableBRepExporter::GetNumberOfLumpsFromBody(body, n);
  }
};

// The first of two blocks throws. The second must still come through, which keeps the result Ok
// with one body and exactly one warning.
TEST_F(ImportDriver, BodyEndedByAForeignExceptionIsReportedAndItsBracketClosed) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  const SourceModel model = recordedModelOf({block, own(xtorv::test::makeUnitBlock())});
  int postProcessed = 0;
  QIROHandle<ThrowingSource> kept;
  const ImportRun run = owned(importThroughConverter(
      model, QIROOptions(), QIROUnitMillimetre, QIROUnitMillimetre, [&](QIRODocument* d, const SourceModel& m) {
        auto* source = new ThrowingSource(d, m);
        // Keeps a reference of the test's own, so the log can still be read once the import is
        // over.
        kept = QIROHandle<ThrowingSource>(source);
        return source;
      }));
  postProcessed = kept->log().count("PostProcessBody");
  // Two calls for two bodies: the one that threw is post-processed too, so what was opened for it
  // is closed.
  EXPECT_EQ(postProcessed, 2);
  EXPECT_EQ(run.result, QIROResult::Ok);
  EXPECT_EQ(run.bodies().size(), 1u);
  EXPECT_EQ(warningsOf(*events), std::vector<std::string>{"An entity could not be translated."});
}

// The request is already pending when the import starts, and must end it with Abort and no bodies.
TEST_F(ImportDriver, AbortRequestedDuringABodyEndsTheImport) {
  Gk_ErrMgr::requestAbort();
  const ImportRun run = owned(importThroughConverter(xtorv::test::makeUnitBlockSource()));
  // Cleared before the checks because the request is static state that would reach later imports;
  // the result is already held in run.
  Gk_ErrMgr::clearAbort();
  EXPECT_EQ(run.result, QIROResult::Abort);
  EXPECT_TRUE(run.bodies().empty());
}

}  // namespace
}  // namespace xtorv2k::test
