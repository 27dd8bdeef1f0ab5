// Options set on a representation are read elsewhere by key (kernel-base option objects, the
// surface wrappers): the publication under "/" + document type + "/" + name is the link.
#include "qiroovrel/QIRORepresentation.h"

#include <gtest/gtest.h>

#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionUtils.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRODefaultImporterSummary.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIRODocumentFactory.h"
#include "qiroovrel/QIROExportRepresentation.h"
#include "qiroovrel/QIROIdentifiers.h"
#include "qiroovrel/QIROImportRepresentation.h"
#include "qiroovrel/QIRORepLinker.h"

namespace {
// Overrides only the type query, so whatever else the tests read from an exporter (options,
// document, pre- and post-processing) is the behaviour of the base class itself.
class Exporter : public QIROExportRepresentation {
public:
  explicit Exporter(QIRODocument* document) : QIROExportRepresentation(document) {}
  QIRORepType GetType() const override { return QIRORepTypeBRep; }
};

// Import accepts any exporter, even null, and translates nothing. The tests are after the option,
// summary, unit and linker handling that the base class adds around it.
class Importer : public QIROImportRepresentation {
public:
  explicit Importer(QIRODocument* document) : QIROImportRepresentation(document) {}
  QIRORepType GetType() const override { return QIRORepTypeBRep; }
  VELIResult Import(QIROExportRepresentation*) override { return QIROResult::Ok; }
};

// Stands in where only the address of a factory matters: the translation context test compares
// pointers and never asks it for a document.
class NoFactory : public QIRODocumentFactory {
public:
  VELIResult CreateDocument(const QIROString&, QIROConverter*, QIRODocument*& document,
                            bool) override {
    // The out-pointer is cleared before the failure is returned, so a caller that looks at it
    // anyway finds null and not a stale document.
    document = nullptr;
    return QIROResult::Failure;
  }
};

// Published options live in a static manager and outlive the representation that set them. Without
// a reset on both sides, a key left by one test could satisfy or break a lookup in the next, above
// all the checks that expect null.
class QIRORepresentationTest : public ::testing::Test {
protected:
  void SetUp() override { QIROInternalOptionManager::Reset(); }
  void TearDown() override { QIROInternalOptionManager::Reset(); }
};

TEST_F(QIRORepresentationTest, SetOptionIsPublishedUnderDocumentTypeAndName) {
  QIRODocument document("XTorv");
  Exporter exporter(&document);
  ASSERT_EQ(exporter.SetOption("UseSurfaceLimits", true), QIROResult::Ok);

  // The full key is "/" + "XTorv" + "/" + "UseSurfaceLimits"; a lookup by key needs the leading
  // slash.
  QIROOption* published = QIROInternalOptionManager::GetOption("/XTorv/UseSurfaceLimits");
  ASSERT_NE(published, nullptr);
  EXPECT_TRUE(QIROOptionUtils::GetBoolValue(published));
  // The two-part lookup takes the document type without slashes and must reach the very same
  // object, hence the comparison of pointers and not of values.
  EXPECT_EQ(QIROInternalOptionManager::GetOption("XTorv", "UseSurfaceLimits"), published);

  // A later value replaces the earlier one in both places; readers keep their option object.
  ASSERT_EQ(exporter.SetOption("UseSurfaceLimits", false), QIROResult::Ok);
  // The pointer must not change when the value does: a reader that fetched the option once keeps
  // using it and sees false without a second lookup.
  EXPECT_EQ(QIROInternalOptionManager::GetOption("/XTorv/UseSurfaceLimits"), published);
  EXPECT_FALSE(QIROOptionUtils::GetBoolValue(published));
  // Publication says nothing about what the exporter itself stores, so its own option is read back
  // separately. Starting from null shows that GetOption filled the pointer in.
  QIROOption* own = nullptr;
  ASSERT_EQ(exporter.GetOption("UseSurfaceLimits", own), QIROResult::Ok);
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(QIROOptionUtils::GetBoolValue(own));
}

TEST_F(QIRORepresentationTest, PublishedOptionsKeepTheirKindAndStayApartPerDocumentType) {
  QIRODocument torv("XTorv");
  QIRODocument mech("XMechDesign");
  Importer toTorv(&torv);
  Exporter fromMech(&mech);
  // One name under two document types gives two keys, "/XTorv/WriteTolInMm" and
  // "/XMechDesign/WriteTolInMm". If the type were missing from the key, the 2.5 set second would
  // overwrite the 1e-6. One setter is an importer and the other an exporter, so both sides publish
  // alike.
  toTorv.SetOption("WriteTolInMm", 1e-6);
  fromMech.SetOption("WriteTolInMm", 2.5);
  // A string literal converts to bool by a built-in conversion, which C++ prefers to a
  // user-defined one. Without an overload of its own the text would be stored as true; the
  // comparison with "TORV" below catches that.
  toTorv.SetOption("ReadProcessor", "TORV");
  toTorv.SetOption("UsePCurvesOnSurfaceType", 2);

  // Exact comparison of doubles is fine here, since the value is only stored and read back and no
  // arithmetic touches it.
  EXPECT_EQ(
      QIROOptionUtils::GetDoubleValue(QIROInternalOptionManager::GetOption("/XTorv/WriteTolInMm")),
      1e-6);
  EXPECT_EQ(QIROOptionUtils::GetDoubleValue(
                QIROInternalOptionManager::GetOption("/XMechDesign/WriteTolInMm")),
            2.5);
  QIROValue text;
  ASSERT_EQ(QIROInternalOptionManager::GetOption("/XTorv/ReadProcessor")->GetValue(text),
            QIROResult::Ok);
  EXPECT_EQ(text, QIROValue("TORV"));
  EXPECT_EQ(QIROOptionUtils::GetIntValue(
                QIROInternalOptionManager::GetOption("/XTorv/UsePCurvesOnSurfaceType")),
            2);
}

// A type can be missing in two ways, an untyped document or no document at all. Both must still
// store the option and report Ok, and the null document must not be dereferenced on the way to the
// key.
TEST_F(QIRORepresentationTest, WithoutDocumentTypeTheOptionIsOnlyStored) {
  QIRODocument untyped;
  Exporter overUntyped(&untyped);
  Exporter overNothing(nullptr);
  EXPECT_EQ(overUntyped.SetOption("CheckBody", true), QIROResult::Ok);
  EXPECT_EQ(overNothing.SetOption("CheckBody", true), QIROResult::Ok);
  // This is the key that an empty type would produce: "/" + "" + "/" + "CheckBody". Finding
  // nothing there shows that publication was skipped and not done under a malformed key.
  EXPECT_EQ(QIROInternalOptionManager::GetOption("//CheckBody"), nullptr);
  QIROOption* own = nullptr;
  EXPECT_EQ(overUntyped.GetOption("CheckBody", own), QIROResult::Ok);
  EXPECT_EQ(overNothing.GetOption("CheckBody", own), QIROResult::Ok);
}

TEST_F(QIRORepresentationTest, EmptyNamesAndUnknownOptionsAreRefusedWithoutSideEffects) {
  QIRODocument document("XTorv");
  Exporter exporter(&document);
  EXPECT_EQ(exporter.SetOption("", true), QIROResult::InvalidArgument);
  // An empty name would have been published under "/XTorv/", so the refusal has to come before the
  // publication.
  EXPECT_EQ(QIROInternalOptionManager::GetOption("/XTorv/"), nullptr);

  // The address of a local option tells an untouched out-pointer from a cleared one, which a null
  // start could not. GetOption leaves it alone on NotFound, so a caller may preset a fallback.
  QIROOption sentinel;
  QIROOption* option = &sentinel;
  EXPECT_EQ(exporter.GetOption("NeverSet", option), QIROResult::NotFound);
  EXPECT_EQ(option, &sentinel);
}

TEST_F(QIRORepresentationTest, InitializeOptionsForgetsOwnOptionsButNotPublishedOnes) {
  QIRODocument document("XTorv");
  Exporter exporter(&document);
  exporter.SetOption("SplitPeriodic", true);
  // Resetting one representation clears its own list only. The published option stays, because
  // other readers may still look it up by key.
  ASSERT_EQ(exporter.InitializeOptions(), QIROResult::Ok);
  QIROOption* own = nullptr;
  EXPECT_EQ(exporter.GetOption("SplitPeriodic", own), QIROResult::NotFound);
  EXPECT_NE(QIROInternalOptionManager::GetOption("/XTorv/SplitPeriodic"), nullptr);
}

TEST_F(QIRORepresentationTest, GetOptionsListsOptionsInTheOrderTheyWereFirstSet) {
  QIRODocument document("XTorv");
  Exporter exporter(&document);
  // B=1, A=2, B=3 must list as B, A with B holding 3: setting a name again changes the value in
  // place and keeps its position. Sorting by name or by last use would both give A, B.
  exporter.SetOption("B", 1);
  exporter.SetOption("A", 2);
  exporter.SetOption("B", 3);
  QIROOptions options;
  ASSERT_EQ(exporter.GetOptions(options), QIROResult::Ok);
  ASSERT_EQ(options.Count(), 2);
  // Enumeration keeps a cursor inside the list, so it has to be started before the first GetNext.
  options.InitEnumeration();
  QIROString name;
  options.GetNext()->GetName(name);
  EXPECT_EQ(name, QIROString("B"));
  // The lookup by name sits between two GetNext calls, so it must not move the cursor; the next
  // call still has to yield A.
  EXPECT_EQ(QIROOptionUtils::GetIntValue(options.FindOption("B")), 3);
  options.GetNext()->GetName(name);
  EXPECT_EQ(name, QIROString("A"));
}

TEST_F(QIRORepresentationTest, UserOptionsComeFromTheTranslationContext) {
  QIRODocument document("XTorv");
  Importer importer(&document);
  QIROOption* option = nullptr;
  // With no translation context on the document, the lookup reports NotFound and the two getters
  // give null. None of them may assume that a context exists.
  EXPECT_EQ(importer.GetUserOption("HealBody", option), QIROResult::NotFound);
  EXPECT_EQ(importer.GetTranslationContext(), nullptr);
  EXPECT_EQ(importer.GetDocumentFactory(), nullptr);

  QIROConverter converter;
  NoFactory factory;
  converter.SetDocumentFactory(&factory);
  converter.GetUserOptions().AddOption("HealBody", true);
  // The context is set on the document after the importer was built. The importer therefore has to
  // ask its document at each call and cannot keep what it found at construction.
  document.SetTranslationContext(&converter);
  EXPECT_EQ(importer.GetTranslationContext(), &converter);
  EXPECT_EQ(importer.GetDocumentFactory(), &factory);
  ASSERT_EQ(importer.GetUserOption("HealBody", option), QIROResult::Ok);
  EXPECT_TRUE(QIROOptionUtils::GetBoolValue(option));
  // A context that lacks the option gives the same NotFound as no context at all, so callers need
  // only one check.
  EXPECT_EQ(importer.GetUserOption("TransferLayer", option), QIROResult::NotFound);
}

TEST(QIROExportRepresentation, BaseAnswersAreThoseOfAnExporterWithNothingToAdd) {
  QIRODocument document("XTorv");
  Exporter exporter(&document);
  EXPECT_TRUE(exporter.IsExporter());
  EXPECT_EQ(exporter.GetDocument(), &document);
  QIROOptions required;
  // Having no requirements is a success with an empty list, not a NotFound.
  EXPECT_EQ(exporter.GetRequiredOptions(required), QIROResult::Ok);
  EXPECT_EQ(required.Count(), 0);
  // Any non-null value shows whether the out-parameter is reset.
  QIROAttributeExporter* attributes = reinterpret_cast<QIROAttributeExporter*>(&document);
  // Unlike GetOption, this call clears its out-pointer on NotFound.
  EXPECT_EQ(exporter.GetAttributeExporter(attributes), QIROResult::NotFound);
  EXPECT_EQ(attributes, nullptr);
  // The hooks succeed by default, so an exporter that needs no preparation or clean-up can leave
  // them out.
  EXPECT_EQ(exporter.DoPreProcess(), QIROResult::Ok);
  EXPECT_EQ(exporter.DoPostProcess(), QIROResult::Ok);
}

TEST(QIROImportRepresentation, SummaryExistsOnlyAfterItIsInitialised) {
  QIRODocument document("XTorv");
  Importer importer(&document);
  EXPECT_FALSE(importer.IsExporter());
  // Any non-null value shows whether the out-parameter is reset.
  QIRODefaultImporterSummary* summary = reinterpret_cast<QIRODefaultImporterSummary*>(&document);
  EXPECT_EQ(importer.GetSummary(summary), QIROResult::NotFound);
  EXPECT_EQ(summary, nullptr);

  // Nothing creates the summary implicitly: GetSummary alone reports NotFound and null until this
  // call has been made.
  ASSERT_EQ(importer.InitializeQIROImporterSummary(), QIROResult::Ok);
  ASSERT_EQ(importer.GetSummary(summary), QIROResult::Ok);
  ASSERT_NE(summary, nullptr);
  summary->AddItem("Wire Bodies", 2);
  // A second initialisation keeps the summary and what it holds.
  ASSERT_EQ(importer.InitializeQIROImporterSummary(), QIROResult::Ok);
  QIRODefaultImporterSummary* again = nullptr;
  ASSERT_EQ(importer.GetSummary(again), QIROResult::Ok);
  EXPECT_EQ(again, summary);
  // One entry was added with the amount 2, and the count is of entries, hence 1. A summary rebuilt
  // by the second initialisation would hold 0.
  EXPECT_EQ(again->GetNumberOfItems(), 1);
}

TEST(QIROImportRepresentation, SetRequiredOptionsMakesThemImporterOptions) {
  // This test sets options without the fixture, so it resets the shared manager itself, here and
  // again at its end.
  QIROInternalOptionManager::Reset();
  QIRODocument document("XTorv");
  Importer importer(&document);
  QIROOptions options;
  options.AddOption("UseNewPCurve", true);
  options.AddOption("NewPCurveFit", 0.01);
  // Options taken over as a list behave as if set one by one: the importer stores them and they
  // are published under the document type. One is checked in each place.
  ASSERT_EQ(importer.SetRequiredOptions(options), QIROResult::Ok);
  QIROOption* option = nullptr;
  ASSERT_EQ(importer.GetOption("UseNewPCurve", option), QIROResult::Ok);
  EXPECT_TRUE(QIROOptionUtils::GetBoolValue(option));
  EXPECT_EQ(
      QIROOptionUtils::GetDoubleValue(QIROInternalOptionManager::GetOption("/XTorv/NewPCurveFit")),
      0.01);
  QIROInternalOptionManager::Reset();
}

TEST(QIROImportRepresentation, SetUnitAndExporterOptionsNeedTheirObjects) {
  QIRODocument document("XTorv");
  Importer importer(&document);
  // The importer keeps the unit on its document, which is where it is read back. Without a
  // document there is no place for it, hence the Failure further down.
  ASSERT_EQ(importer.SetUnit(QIROUnitInch), QIROResult::Ok);
  // Starts from a unit other than the expected one, so a getter that wrote nothing would be
  // noticed.
  QIROUnit unit = QIROUnitNone;
  ASSERT_EQ(document.GetLengthUnit(unit), QIROResult::Ok);
  EXPECT_EQ(unit, QIROUnitInch);
  Importer withoutDocument(nullptr);
  EXPECT_EQ(withoutDocument.SetUnit(QIROUnitInch), QIROResult::Failure);
  EXPECT_EQ(importer.SetExporterOptions(nullptr), QIROResult::Failure);
  // An exporter without a single option is a valid source; only a missing exporter is refused.
  Exporter source(&document);
  EXPECT_EQ(importer.SetExporterOptions(&source), QIROResult::Ok);
}

TEST(QIROImportRepresentation, EntitiesCreatedFromASourceComeFromTheDocumentsLinker) {
  QIRODocument document("XTorv");
  Importer importer(&document);
  int source = 0;
  int made = 0;
  // The identifiers are only compared and never resolved, so the addresses of two local integers
  // are enough to tell source and result apart.
  const QIROIdentifier sourceId(&source, 5, nullptr, "FACE", QIROIdentifierCastHandle());
  QIROIdentifiers created;
  // Before any link exists the query reports NotFound; it has to cope with a document that has no
  // linker yet.
  EXPECT_EQ(importer.GetEntitiesCreatedFrom(sourceId, created), QIROResult::NotFound);

  QIRORepLinker* linker = nullptr;
  ASSERT_EQ(document.GetRepLinker(linker, true), QIROResult::Ok);
  QIROIdentifiers targets;
  targets.append(QIROIdentifier(&made, 5, nullptr, "FACE", QIROIdentifierCastHandle()));
  // One source maps to a list of results, because translating one entity may create several. Here
  // the list holds a single target.
  linker->AddLink(QIRORepLink(sourceId, targets));
  ASSERT_EQ(importer.GetEntitiesCreatedFrom(sourceId, created), QIROResult::Ok);
  ASSERT_EQ(created.size(), 1);
  // The address leads back to the target. Getting &source here would mean the link had been
  // followed the wrong way.
  EXPECT_EQ(created[0].GetNativePointer(), &made);
}
}  // namespace
