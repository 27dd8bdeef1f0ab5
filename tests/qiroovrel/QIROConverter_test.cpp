// The converter is the framework that drives every connector: the order of its calls, who holds
// and releases the representations, what the translation context answers while they run and
// which results come back are what every representation relies on.
#include "qiroovrel/QIROConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "qirobase/QIROAbortException.h"
#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionUtils.h"
#include "qiroovrel/QIROAllocException.h"
#include "qiroovrel/QIRODefaultImporterSummary.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIRODocumentHandle.h"
#include "qiroovrel/QIROExportRepresentation.h"
#include "qiroovrel/QIROImportRepresentation.h"
#include "qiroovrel/QIRORepLinker.h"

namespace {
using Journal = std::vector<std::string>;

// What the representations saw of the translation context while they worked.
struct ContextSeen {
  // Stays false when Import is not reached or finds no context. The context answers below then
  // keep their defaults and say nothing about the converter.
  bool hadContext = false;
  // True when GetUnitScaleFactor answered Ok; scale has a meaning in that case alone.
  bool hasScale = false;
  double scale = 0.0;
  bool multiThreadEnabled = false;
  bool usingMultiThread = false;
  bool lastInstance = false;
  bool assemblyContext = false;
  QIRODocument* inputDocument = nullptr;
  // True when a linker already existed while Import ran, since the importer asks without having
  // one made.
  bool targetHasLinker = false;
};

// Knobs and records shared by a test and the representations its factories make.
struct Script {
  Journal journal;
  // The recorders return these three results from the matching steps, so a test picks a failure by
  // setting one before Convert.
  VELIResult preProcessResult = QIROResult::Ok;
  VELIResult importResult = QIROResult::Ok;
  VELIResult postProcessResult = QIROResult::Ok;
  // Runs near the end of Import, after the summary has been filled; an empty function is skipped.
  // Tests use it to throw from inside a representation.
  std::function<void()> duringImport;
  ContextSeen seen;
  // Holds the value read from the user's option, and means something only when
  // sawUserConvertSpline is true.
  bool userConvertSpline = false;
  bool sawUserConvertSpline = false;
};

// Export side of the recording pair. Its processing steps write to the journal before they answer,
// and the destructor writes too, so the journal also shows when the last reference went. The
// Script is held by reference and must outlive the exporter.
class RecordingExporter : public QIROExportRepresentation {
public:
  RecordingExporter(QIRODocument* document, Script& script)
      : QIROExportRepresentation(document), script_(script) {}
  ~RecordingExporter() override { script_.journal.push_back("exporter released"); }

  QIRORepType GetType() const override { return QIRORepTypeBRep; }
  VELIResult ProcessUserOptions() override {
    script_.journal.push_back("exporter ProcessUserOptions");
    QIROOption* option = nullptr;
    // The option pointer is read only after Ok. Without a user option both flags keep their
    // earlier values, as nothing resets them between conversions.
    if (GetUserOption("ConvertSpline", option) == QIROResult::Ok) {
      script_.sawUserConvertSpline = true;
      script_.userConvertSpline = QIROOptionUtils::GetBoolValue(option);
    }
    return QIROResult::Ok;
  }
  VELIResult GetRequiredOptions(QIROOptions& options) override {
    script_.journal.push_back("exporter GetRequiredOptions");
    // These are defaults for the importer. A user option of the same name replaces the value:
    // SplitPeriodic goes from true to false in the options test, while WriteTolInMm stays 1e-6.
    options.AddOption("WriteTolInMm", 1e-6);
    options.AddOption("SplitPeriodic", true);
    return QIROResult::Ok;
  }
  VELIResult DoPreProcess() override {
    script_.journal.push_back("exporter DoPreProcess");
    return script_.preProcessResult;
  }
  VELIResult DoPostProcess() override {
    script_.journal.push_back("exporter DoPostProcess");
    return QIROResult::Ok;
  }

private:
  Script& script_;
};

// Import side of the pair. Import does the real observing: it copies the context's answers into
// the Script, fills a summary of two items and then runs the test's hook. As with the exporter,
// the Script must outlive it.
class RecordingImporter : public QIROImportRepresentation {
public:
  RecordingImporter(QIRODocument* document, Script& script)
      : QIROImportRepresentation(document), script_(script) {}
  ~RecordingImporter() override { script_.journal.push_back("importer released"); }

  QIRORepType GetType() const override { return QIRORepTypeBRep; }
  VELIResult ProcessUserOptions() override {
    script_.journal.push_back("importer ProcessUserOptions");
    return QIROResult::Ok;
  }
  VELIResult SetRequiredOptions(const QIROOptions& options) override {
    script_.journal.push_back("importer SetRequiredOptions");
    // The base class takes over the options, so the recorder has to pass them on. Without this
    // call the options test would find nothing published under /XTorv/.
    return QIROImportRepresentation::SetRequiredOptions(options);
  }
  VELIResult SetExporterOptions(QIROExportRepresentation* source) override {
    // The journal text depends on the argument, so a null or non-exporter source breaks the
    // comparison with the expected order.
    script_.journal.push_back(source != nullptr && source->IsExporter()
                                  ? "importer SetExporterOptions"
                                  : "importer SetExporterOptions without exporter");
    return QIROResult::Ok;
  }
  VELIResult Import(QIROExportRepresentation*) override {
    script_.journal.push_back("importer Import");
    // The context has to be read from inside Import, because the documents get their former
    // contexts back when Convert ends.
    QIROConverter* context = GetTranslationContext();
    script_.seen.hadContext = context != nullptr;
    if (context != nullptr) {
      // Starts at zero, so seen.scale does not pick up an indeterminate value when no factor was
      // set.
      double scale = 0.0;
      script_.seen.hasScale = context->GetUnitScaleFactor(scale) == QIROResult::Ok;
      script_.seen.scale = scale;
      script_.seen.multiThreadEnabled = context->IsOVRMultiThreadEnabled();
      script_.seen.usingMultiThread = context->IsConverterUsingMultiThread();
      script_.seen.lastInstance = context->IsLastInstance();
      script_.seen.assemblyContext = context->GetAssemblyContext();
      script_.seen.inputDocument = context->GetInputDocument();
    }
    QIRORepLinker* linker = nullptr;
    // Passing false keeps this query from creating the linker it is looking for.
    script_.seen.targetHasLinker = GetDocument()->GetRepLinker(linker, false) == QIROResult::Ok;
    // The summary is set up before it is fetched, because the pointer from GetSummary is used
    // directly afterwards.
    InitializeQIROImporterSummary();
    QIRODefaultImporterSummary* summary = nullptr;
    GetSummary(summary);
    summary->AddItem("Solid Bodies", 3);
    summary->AddItem("Sheet Bodies", 1);
    // A hook that throws leaves Import here, so importResult is not returned and the converter has
    // to derive its result from the exception.
    if (script_.duringImport) script_.duringImport();
    return script_.importResult;
  }
  VELIResult PostProcess() override {
    script_.journal.push_back("importer PostProcess");
    return script_.postProcessResult;
  }

private:
  Script& script_;
};

// Gives each test a fresh Script, a converter with recorders registered for BRep, and a source and
// target document. Tests set the knobs in script_, call Convert and then compare the journal or
// what was seen.
class QIROConverterTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Published options live in a process-wide manager. Resetting before and after keeps one
    // test's /XTorv/ values out of the next.
    QIROInternalOptionManager::Reset();
    // The document types are the keys under which the factories are registered, so these two texts
    // must match those in RegisterRecorders.
    source_ = QIRODocumentHandle(new QIRODocument("XMechDesign"));
    target_ = QIRODocumentHandle(new QIRODocument("XTorv"));
    RegisterRecorders(converter_, QIRORepTypeBRep);
  }
  void TearDown() override { QIROInternalOptionManager::Reset(); }

  // Registers one factory for each side under document type and representation type. The lambdas
  // capture this and write to script_, so a converter passed in must not convert after the fixture
  // is gone.
  void RegisterRecorders(QIROConverter& converter, const QIRORepType& type) {
    converter.RegisterExporterFactory("XMechDesign", type,
                                      [this](QIRODocument* d, QIROExportRepresentation*& out) {
                                        script_.journal.push_back("exporter made");
                                        out = new RecordingExporter(d, script_);
                                        return VELIResult(QIROResult::Ok);
                                      });
    converter.RegisterImporterFactory("XTorv", type,
                                      [this](QIRODocument* d, QIROImportRepresentation*& out) {
                                        script_.journal.push_back("importer made");
                                        out = new RecordingImporter(d, script_);
                                        return VELIResult(QIROResult::Ok);
                                      });
  }

  // Declared first and therefore destroyed last, since the representations write to it even from
  // their destructors.
  Script script_;
  QIROConverter converter_;
  QIRODocumentHandle source_;
  QIRODocumentHandle target_;
};

// The journal of one undisturbed conversion. The exporter's required options are gathered before
// the importer receives them, and all options are settled before DoPreProcess. Release runs
// opposite to creation: the importer was made second and goes first.
const Journal kFullRoad = {"exporter made",
                           "importer made",
                           "exporter ProcessUserOptions",
                           "exporter GetRequiredOptions",
                           "importer ProcessUserOptions",
                           "importer SetRequiredOptions",
                           "importer SetExporterOptions",
                           "exporter DoPreProcess",
                           "importer Import",
                           "exporter DoPostProcess",
                           "importer PostProcess",
                           "importer released",
                           "exporter released"};

TEST_F(QIROConverterTest, DrivesBothRepresentationsInTheFixedOrderAndReleasesThem) {
  EXPECT_EQ(converter_.Convert(source_.Get(), target_.Get()), QIROResult::Ok);
  EXPECT_EQ(script_.journal, kFullRoad);
}

TEST_F(QIROConverterTest, RepresentationsSeeTheTranslationContextWhileTheyRun) {
  // The settings are made before Convert because the importer reads them while it runs. The factor
  // is stored and handed back without arithmetic, so 25.4 can be compared exactly.
  ASSERT_EQ(converter_.SetUnitScaleFactor(25.4), QIROResult::Ok);
  converter_.EnableOVRMultiThread(true);
  converter_.SetMultiThreadFlag(true);
  converter_.SetLastInstanceFlag(true);
  converter_.SetAssemblyContext(true);

  ASSERT_EQ(converter_.Convert(source_.Get(), target_.Get()), QIROResult::Ok);

  EXPECT_TRUE(script_.seen.hadContext);
  EXPECT_TRUE(script_.seen.hasScale);
  EXPECT_EQ(script_.seen.scale, 25.4);
  EXPECT_TRUE(script_.seen.multiThreadEnabled);
  EXPECT_TRUE(script_.seen.usingMultiThread);
  EXPECT_TRUE(script_.seen.lastInstance);
  EXPECT_TRUE(script_.seen.assemblyContext);
  EXPECT_EQ(script_.seen.inputDocument, source_.Get());
  EXPECT_TRUE(script_.seen.targetHasLinker);
  // The documents are given back their own contexts once the conversion is over.
  EXPECT_EQ(source_->GetTranslationContext(), nullptr);
  EXPECT_EQ(target_->GetTranslationContext(), nullptr);
}

TEST_F(QIROConverterTest, ContextWithoutSettingsAnswersNoScaleAndNoFlags) {
  ASSERT_EQ(converter_.Convert(source_.Get(), target_.Get()), QIROResult::Ok);
  // Tells a context without settings from a missing context, which would leave the same false
  // flags.
  EXPECT_TRUE(script_.seen.hadContext);
  EXPECT_FALSE(script_.seen.hasScale);
  EXPECT_FALSE(script_.seen.multiThreadEnabled);
  EXPECT_FALSE(script_.seen.usingMultiThread);
  EXPECT_FALSE(script_.seen.lastInstance);
  EXPECT_FALSE(script_.seen.assemblyContext);
}

TEST_F(QIROConverterTest, RefusesScaleFactorsThatAreNotFinitePositiveNumbers) {
  // Zero and -1 fail on sign, NaN fails any ordinary comparison, and HUGE_VAL is positive but
  // infinite, so a plain check for above zero would let it through.
  for (const double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    EXPECT_EQ(converter_.SetUnitScaleFactor(bad), QIROResult::InvalidArgument) << bad;
  }
  // The 7.0 shows two things: none of the refused factors was stored, and a NotFound answer leaves
  // the output argument untouched.
  double scale = 7.0;
  EXPECT_EQ(converter_.GetUnitScaleFactor(scale), QIROResult::NotFound);
  EXPECT_EQ(scale, 7.0);
}

TEST_F(QIROConverterTest, KeepsTheImportersSummaryAfterReleasingIt) {
  ASSERT_EQ(converter_.Convert(source_.Get(), target_.Get()), QIROResult::Ok);
  // By now the importer has been released, as the journal test shows, so the converter must hold a
  // summary that does not depend on it.
  const QIRODefaultImporterSummary& summary = converter_.GetSummary();
  ASSERT_EQ(summary.GetNumberOfItems(), 2);
  QIROString name;
  int count = 0;
  ASSERT_EQ(summary.GetItemAt(0, name, count), QIROResult::Ok);
  EXPECT_EQ(name, QIROString("Solid Bodies"));
  EXPECT_EQ(count, 3);
  ASSERT_EQ(summary.GetItemAt(1, name, count), QIROResult::Ok);
  EXPECT_EQ(name, QIROString("Sheet Bodies"));
  EXPECT_EQ(count, 1);

  // A second conversion reports its own summary, not the sum of both.
  ASSERT_EQ(converter_.Convert(source_.Get(), target_.Get()), QIROResult::Ok);
  // Two items per run: adding to the old summary instead of replacing it would give four.
  EXPECT_EQ(converter_.GetSummary().GetNumberOfItems(), 2);
}

TEST_F(QIROConverterTest, UserOptionsReachRepresentationsAndOverrideRequiredDefaults) {
  // The two options take different routes. ConvertSpline is looked up by the exporter itself as a
  // user option, while SplitPeriodic meets the exporter's own default of true and must win over
  // it.
  QIROOptions user;
  user.AddOption("ConvertSpline", true);
  user.AddOption("SplitPeriodic", false);
  ASSERT_EQ(converter_.AppendOptions(user), QIROResult::Ok);

  ASSERT_EQ(converter_.Convert(source_.Get(), target_.Get()), QIROResult::Ok);

  EXPECT_TRUE(script_.sawUserConvertSpline);
  EXPECT_TRUE(script_.userConvertSpline);
  // The importer took the exporter's defaults with the user's value in place of the default,
  // and published them under its document type.
  QIROOption* split = QIROInternalOptionManager::GetOption("/XTorv/SplitPeriodic");
  ASSERT_NE(split, nullptr);
  // Starts as the opposite of the expected value, so false must have come from the option.
  bool value = true;
  ASSERT_EQ(split->GetValue(value), QIROResult::Ok);
  EXPECT_FALSE(value);
  QIROOption* tolerance = QIROInternalOptionManager::GetOption("/XTorv/WriteTolInMm");
  ASSERT_NE(tolerance, nullptr);
  EXPECT_EQ(QIROOptionUtils::GetDoubleValue(tolerance), 1e-6);
}

// Import and post-process results merge into one. Partial outranks a later NothingToDo, and a
// failure outranks Ok, but between two failures the earlier stays: NotFound then Failure gives
// NotFound.
TEST_F(QIROConverterTest, ResultsOfTheStepsAreGatheredWorstFirst) {
  struct Case {
    const char* name;
    VELIResult import;
    VELIResult postProcess;
    VELIResult expected;
  };
  const Case cases[] = {
      {"AllGood", QIROResult::Ok, QIROResult::Ok, QIROResult::Ok},
      {"NothingImported", QIROResult::NothingToDo, QIROResult::Ok, QIROResult::NothingToDo},
      {"PartialThenNothing", QIROResult::Partial, QIROResult::NothingToDo, QIROResult::Partial},
      {"PostProcessFails", QIROResult::Ok, QIROResult::Failure, QIROResult::Failure},
      {"FirstFailureStays", QIROResult::NotFound, QIROResult::Failure, QIROResult::NotFound},
  };
  // The same converter serves all cases, so results must not carry over. If the fourth case's
  // Failure stayed behind, the fifth would answer Failure instead of NotFound.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_.importResult = c.import;
    script_.postProcessResult = c.postProcess;
    EXPECT_EQ(converter_.Convert(source_.Get(), target_.Get()), c.expected);
  }
}

TEST_F(QIROConverterTest, FailedPreProcessSkipsImportButStillPostProcessesAndReleases) {
  script_.preProcessResult = QIROResult::Failure;
  EXPECT_EQ(converter_.Convert(source_.Get(), target_.Get()), QIROResult::Failure);
  Journal expected = kFullRoad;
  // Takes out just the Import entry. What remains demands that both post-process steps still run
  // after the failure and that both releases follow.
  expected.erase(std::find(expected.begin(), expected.end(), "importer Import"));
  EXPECT_EQ(script_.journal, expected);
}

// An exception is handled differently from a returned failure: the rest of the steps,
// post-processing included, is dropped, yet both representations are released and Convert returns
// a result instead of letting the exception out.
TEST_F(QIROConverterTest, ExceptionsFromRepresentationsBecomeResultsAndReleaseBoth) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    VELIResult expected;
  };
  // Abort and allocation errors have results of their own; the standard exception stands for the
  // remaining kinds and becomes Unexpected.
  const Case cases[] = {
      {"Abort", [] { throw QIROAbortException(); }, QIROResult::Abort},
      {"Allocation", [] { throw QIROAllocException(); }, QIROResult::Failure},
      {"Other", [] { throw std::runtime_error("boom"); }, QIROResult::Unexpected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The journal grows over conversions, so it must be emptied before a case is compared with a
    // single run.
    script_.journal.clear();
    script_.duringImport = c.raise;
    EXPECT_EQ(converter_.Convert(source_.Get(), target_.Get()), c.expected);
    // After Import come the two releases directly, with no DoPostProcess or PostProcess between
    // them.
    const Journal expected = {"exporter made",
                              "importer made",
                              "exporter ProcessUserOptions",
                              "exporter GetRequiredOptions",
                              "importer ProcessUserOptions",
                              "importer SetRequiredOptions",
                              "importer SetExporterOptions",
                              "exporter DoPreProcess",
                              "importer Import",
                              "importer released",
                              "exporter released"};
    EXPECT_EQ(script_.journal, expected);
    // The target had no context before, so null shows that the context is also put back on the
    // exception path.
    EXPECT_EQ(target_->GetTranslationContext(), nullptr);
  }
}

// The exporter is made first, so its failure must keep the importer factory from being called.
// When the importer's factory fails, the exporter already exists and has to be released.
TEST_F(QIROConverterTest, FactoryFailuresMakeNothingMoreAndReleaseWhatWasMade) {
  struct Case {
    const char* name;
    bool exporterFails;
    bool failingFactoryHandsOutObject;
    Journal expected;
  };
  const Case cases[] = {
      {"ExporterFactoryFails", true, false, {"exporter factory failed"}},
      {"ImporterFactoryFails",
       false,
       false,
       {"exporter made", "importer factory failed", "exporter released"}},
      {"FailingFactoryStillHandsOutAnObject",
       false,
       true,
       {"exporter made", "importer factory failed", "importer released", "exporter released"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_.journal.clear();
    // A new converter for each case, because a failing factory stays registered and would spoil
    // the cases after it.
    QIROConverter converter;
    RegisterRecorders(converter, QIRORepTypeBRep);
    if (c.exporterFails) {
      // Registering again under the same pair of types replaces the recorder's factory, as the
      // expected journal lacks "exporter made".
      converter.RegisterExporterFactory("XMechDesign", QIRORepTypeBRep,
                                        [this](QIRODocument*, QIROExportRepresentation*& out) {
                                          script_.journal.push_back("exporter factory failed");
                                          out = nullptr;
                                          return VELIResult(QIROResult::Failure);
                                        });
    } else {
      // Copied into a local so that the lambda kept by the converter holds its own value, not a
      // reference to the loop's case.
      const bool handOut = c.failingFactoryHandsOutObject;
      converter.RegisterImporterFactory(
          "XTorv", QIRORepTypeBRep,
          [this, handOut](QIRODocument* d, QIROImportRepresentation*& out) {
            script_.journal.push_back("importer factory failed");
            // With handOut set, the factory reports Failure and still delivers an object. The
            // converter must release that one too, hence "importer released" ahead of "exporter
            // released" in the third case.
            out = handOut ? new RecordingImporter(d, script_) : nullptr;
            return VELIResult(QIROResult::Failure);
          });
    }
    EXPECT_EQ(converter.Convert(source_.Get(), target_.Get()), QIROResult::Failure);
    EXPECT_EQ(script_.journal, c.expected);
  }
}

TEST_F(QIROConverterTest, RepresentationTypeWithoutFactoriesIsReportedAndOthersStillRun) {
  QIRORepTypes types;
  // The type without factories comes first on purpose: a converter that stopped there would leave
  // the journal empty. The BRep run succeeds afterwards, but the NotFound from the first type
  // remains the overall result.
  types.append(QIRORepTypeDocumentFeature);
  types.append(QIRORepTypeBRep);
  converter_.SetRepresentations(types);
  EXPECT_EQ(converter_.Convert(source_.Get(), target_.Get()), QIROResult::NotFound);
  EXPECT_EQ(script_.journal, kFullRoad);
}

TEST_F(QIROConverterTest, ConvertsEachRepresentationTypeInTurn) {
  RegisterRecorders(converter_, QIRORepTypeDocumentFeature);
  QIRORepTypes types;
  types.append(QIRORepTypeBRep);
  types.append(QIRORepTypeDocumentFeature);
  converter_.SetRepresentations(types);
  EXPECT_EQ(converter_.Convert(source_.Get(), target_.Get()), QIROResult::Ok);
  // The expected journal is one full run after another, so the first pair must be released before
  // the second type's exporter is made.
  Journal twice = kFullRoad;
  twice.insert(twice.end(), kFullRoad.begin(), kFullRoad.end());
  EXPECT_EQ(script_.journal, twice);
}

TEST_F(QIROConverterTest, NullDocumentsAreRefusedBeforeAnythingIsMade) {
  EXPECT_EQ(converter_.Convert(nullptr, target_.Get()), QIROResult::InvalidArgument);
  EXPECT_EQ(converter_.Convert(source_.Get(), nullptr), QIROResult::InvalidArgument);
  // Covers both calls: no factory ran, even when just the target was missing.
  EXPECT_TRUE(script_.journal.empty());
}

TEST_F(QIROConverterTest, ReleasesOnlyItsOwnReferenceOfARepresentation) {
  // A factory that keeps a reference of its own: the converter's release must not delete the
  // exporter under it.
  QIROExportRepresentation* kept = nullptr;
  converter_.RegisterExporterFactory(
      "XMechDesign", QIRORepTypeBRep,
      [this, &kept](QIRODocument* d, QIROExportRepresentation*& out) {
        out = new RecordingExporter(d, script_);
        // Takes a reference on behalf of kept. Once the converter has let go of its own, exactly
        // this one is left, which the count of 1 below confirms.
        out->RaiseReference();
        kept = out;
        return VELIResult(QIROResult::Ok);
      });
  ASSERT_EQ(converter_.Convert(source_.Get(), target_.Get()), QIROResult::Ok);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::count(script_.journal.begin(), script_.journal.end(), "exporter released"), 0);
  EXPECT_EQ(kept->GetReferenceCount(), 1);
  // Gives up the last reference, which deletes the exporter and writes the journal entry checked
  // next. The kept pointer must not be used after this.
  kept->LowerReference();
  EXPECT_EQ(script_.journal.back(), "exporter released");
}

TEST_F(QIROConverterTest, DocumentsKeepAContextTheyHadBefore) {
  QIROConverter outer;
  // The source starts with a context and the target without one, so each document must get back
  // its own former value: outer for the source, null for the target.
  source_->SetTranslationContext(&outer);
  ASSERT_EQ(converter_.Convert(source_.Get(), target_.Get()), QIROResult::Ok);
  EXPECT_EQ(source_->GetTranslationContext(), &outer);
  EXPECT_EQ(target_->GetTranslationContext(), nullptr);
}
}  // namespace
