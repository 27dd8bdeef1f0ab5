// The B-rep exporter's life cycle: the factory, what it owns and leaves behind, its options (user
// options copied in and the process-wide ones put back), the document pre-processing with its
// associative groups, and the topology caches around each body.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROOptions.h"
#include "qirogeometry/QIROGeometryRegistry.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRODocumentFeatureExporter.h"
#include "qiroovrel/QIRORepLink.h"
#include "qiroovrel/QIRORepLinker.h"
#include "qirotorvbase/QIROTorvIdentifierCast.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyFixtures.h"
#include "tplgy/tv_doctag.h"
#include "veltorv/BODY.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_topology.h"
#include "xkern2k/QIROGeometryExporter.h"
#include "xtorv2k/representation/export_test_kit.h"

namespace {

using xtorv2k::test::ExporterHandle;

constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kFailure = QIROResult::Failure;
constexpr VELIResult kNotFound = QIROResult::NotFound;

class ExporterLife : public xtorv2k::test::ExportTest {};

// Runs the lister into a fresh list and returns entry i. The outcome is dropped and i is not
// compared with the count, so the caller has to know that the owner has more than i entities of
// that kind.
ENTITY* nth(ENTITY* owner, outcome (*lister)(ENTITY*, ENTITY_LIST&), int i) {
  ENTITY_LIST list;
  lister(owner, list);
  return list[i];
}

TEST_F(ExporterLife, FactoryMakesTheExporterAndItsReleaseLetsGoOfAllGeometry) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  EDGE* edge = static_cast<EDGE*>(nth(block, api_get_edges, 0));
  // Taken before the exporter exists, because the block itself already holds uses of the curve.
  // The later checks compare with this number, not with a fixed one.
  const int curveUses = edge->geometry()->use_count();
  auto document = xtorv2k::test::documentOf({block});
  // Declared outside the inner block so that the address outlives the exporter. Afterwards it is
  // only a key for the registry lookup and is not read through.
  const void* point = nullptr;
  {
    // The handle lives just as long as this block. The checks after the closing brace count on the
    // exporter being gone by then.
    ExporterHandle x = xtorv2k::test::makeExporter(document.Get());
    QIROGeometryExporter* geometry = nullptr;
    EXPECT_EQ(x->GetGeometryExporter(geometry), kOk);
    EXPECT_NE(geometry, nullptr);
    QIROAttributeExporter* attributes = nullptr;
    EXPECT_EQ(x->GetAttributeExporter(attributes), kOk);
    EXPECT_NE(attributes, nullptr);
    // The order matters from here on: the document pre-process gathers the bodies, GetBodyAt hands
    // one out, and PreProcessBody opens it before its edges are asked about.
    ASSERT_EQ(x->DoPreProcess(), kOk);
    // A walk that asks every edge's curve and every vertex's point, and releases nothing.
    QIROIdentifier body;
    ASSERT_EQ(x->GetBodyAt(0, body), kOk);
    ASSERT_EQ(x->PreProcessBody(body), kOk);
    ENTITY_LIST edges;
    api_get_edges(block, edges);
    for (int i = 0; i < edges.count(); ++i) {
      const QIROIdentifier id(edges[i], QIROBRepExporter::QIROBRepTypeEdge, x.Get(), QIROString("Tv_EdgeTag"),
                              QIROIdentifierCastHandle());
      QIROIdentifier curve, start, pointId;
      ASSERT_EQ(x->GetCurveFromEdge(id, curve), kOk);
      ASSERT_EQ(x->GetStartVertexFromEdge(id, start), kOk);
      ASSERT_EQ(x->GetPointFromVertex(start, pointId), kOk);
      point = pointId.GetNativePointer();
    }
    // A block has 12 edges with a curve each but 8 vertices. The loop asks for 12 start points, so
    // some vertices are asked for repeatedly, and 8 cached points show that a repeated request
    // adds no entry.
    EXPECT_EQ(x->CachedCurveCount(), 12);
    EXPECT_EQ(x->CachedPointCount(), 8);
    // One use more than before: the cache holds the curve once while the exporter lives.
    EXPECT_EQ(edge->geometry()->use_count(), curveUses + 1);
    EXPECT_TRUE(QIROGeometryRegistry::FindPoint(point).IsValid());
    ASSERT_EQ(x->PostProcessBody(body), kOk);
  }
  // The caches went with the exporter: the curve has its own uses again, the points are gone.
  EXPECT_EQ(edge->geometry()->use_count(), curveUses);
  EXPECT_FALSE(QIROGeometryRegistry::FindPoint(point).IsValid());
  // The map is static and would carry a forgotten entry into later tests. PostProcessBody should
  // already have removed the one made for this body.
  EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.count(), 0);
}

TEST_F(ExporterLife, OptionsAreFoundUnderTheDocumentsTypeWithXMechDesignReadAsXTorv) {
  struct Case {
    const char* documentType;
    const char* publishedUnder;  // the internal option's document type, or null for none
    VELIResult result;
    int value;  // of the option found
  };
  const Case cases[] = {
      {"XTorv", "XTorv", kOk, 1},
      {"XMechDesign", "XTorv", kOk, 1},
      {"XMechDesign", "XMechDesign", kNotFound, 0},
      {"Other", "Other", kOk, 1},
      {"Other", "XTorv", kNotFound, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.documentType) + " / " + c.publishedUnder);
    // Each row starts without internal options, otherwise the option published by the row before
    // could answer this one.
    QIROInternalOptionManager::Reset();
    // The path is built from the row: the second one publishes "/XTorv/Depth" and then asks from
    // an XMechDesign document. The third publishes "/XMechDesign/Depth", which must not be found,
    // because that document type is looked up as XTorv.
    QIROInternalOptionManager::SetOption(QIROString("/") + QIROString(c.publishedUnder) + QIROString("/Depth"),
                                         QIROValue(1));
    auto document = xtorv2k::test::documentOf({}, c.documentType);
    ExporterHandle x = xtorv2k::test::makeExporter(document.Get());
    QIROOption* option = nullptr;
    EXPECT_EQ(x->GetOption(QIROString("Depth"), option), c.result);
    EXPECT_EQ(QIROOptionUtils::GetIntValue(option), c.value);
  }
  // An option only the exporter holds comes from the base.
  QIROInternalOptionManager::Reset();
  auto document = xtorv2k::test::documentOf({}, "Other");
  ExporterHandle x = xtorv2k::test::makeExporter(document.Get());
  // The qualified call writes straight into the base class's options and passes by any override.
  x->QIRORepresentation::SetOption(QIROString("Depth"), QIROValue(3));
  // Cleared once more after the set, so that the 3 read below can only come from the exporter's
  // own options.
  QIROInternalOptionManager::Reset();
  QIROOption* option = nullptr;
  EXPECT_EQ(x->GetOption(QIROString("Depth"), option), kOk);
  EXPECT_EQ(QIROOptionUtils::GetIntValue(option), 3);
}

// The exporter option or Tv_OptionDoc member a run left, read after the exporter's options were
// processed inside a converter run.
struct UserOptionCase {
  // The name given to the converter. The same value is then expected under the name in
  // exporterOption or documentOption, whichever is not null.
  const char* user;
  QIROValue value;
  const char* exporterOption;  // or null
  const char* documentOption;  // a Tv_OptionDoc member, or null
};

TEST_F(ExporterLife, UserOptionsReachTheExporterAndTheDocumentOptions) {
  // ConvertSpline appears twice because its value picks the document option. True sets the
  // ConvertSpline member to true; false sets SplineAsRational, and that to false, so the member
  // must exist and still read as false.
  const UserOptionCase cases[] = {
      {"UseAnalyticSurfaceDef", QIROValue(true), "NeedAnalyticWhileSplining", nullptr},
      {"SplitPeriodic", QIROValue(true), "SplitPeriodicPreProcess", nullptr},
      {"CleanModel", QIROValue(true), "Export/Preprocess/CleanModel", nullptr},
      {"DoCheckTorvModel", QIROValue(true), QIROOptionName::CheckBody, nullptr},
      {"ExportUseSurfaceLimits", QIROValue(true), QIROOptionName::UseSurfaceLimits, nullptr},
      {"ConvertSpline", QIROValue(true), nullptr, "ConvertSpline"},
      {"ConvertSpline", QIROValue(false), nullptr, "SplineAsRational"},
      {"EnableSurfaceSimplification", QIROValue(true), nullptr, "EnableSurfaceSimplification"},
      {"TranslateFreePoints", QIROValue(true), nullptr, "_exportFreePoints"},
  };
  for (const UserOptionCase& c : cases) {
    SCOPED_TRACE(c.user);
    // These options are process-wide. Starting each row with none set is what allows the end of
    // the loop to expect null again.
    Tv_OptionDoc::Reset();
    auto document = xtorv2k::test::documentOf({});
    QIROConverter converter;
    converter.GetUserOptions().AddOption(QIROString(c.user), c.value);
    QIRODocument target("Target");
    // The user options are reached through the document's translation context, so the converter
    // has to be attached before ProcessUserOptions runs.
    document->SetTranslationContext(&converter);
    {
      ExporterHandle x = xtorv2k::test::makeExporter(document.Get());
      EXPECT_EQ(x->ProcessUserOptions(), kOk);
      if (c.exporterOption != nullptr) {
        QIROOption* option = nullptr;
        // Reads the base class's options directly, without the lookup by document type that the
        // exporter's own GetOption does.
        ASSERT_EQ(x->QIRORepresentation::GetOption(QIROString(c.exporterOption), option), kOk);
        QIROValue value;
        ASSERT_EQ(option->GetValue(value), kOk);
        EXPECT_EQ(value, c.value);
      }
      if (c.documentOption != nullptr) {
        const QIROOption* option = Tv_OptionDoc::Get(QIROString(c.documentOption));
        ASSERT_NE(option, nullptr);
        bool expected = false;
        // Turns the row's QIROValue into a bool by way of a temporary option, so that two bools
        // are compared below.
        ASSERT_EQ(QIROOption(QIROString("v"), c.value).GetValue(expected), kOk);
        EXPECT_EQ(QIROOptionUtils::GetBoolValue(option), expected);
      }
      // An option the user did not give stays unset.
      QIROOption* untouched = nullptr;
      EXPECT_NE(x->QIRORepresentation::GetOption(QIROString("EnableWideCharacter"), untouched), kOk);
    }
    // The document options are back as they were: absent.
    if (c.documentOption != nullptr) {
      EXPECT_EQ(Tv_OptionDoc::Get(QIROString(c.documentOption)), nullptr);
    }
    // Locals are destroyed in reverse order, so the converter goes before the document. Detaching
    // it here keeps the document from holding a pointer to a dead converter.
    document->SetTranslationContext(nullptr);
  }
}

TEST_F(ExporterLife, DocumentOptionsChangedByAnExportAreRestoredWhenItEnds) {
  // An explicit false as the starting state. It differs both from absent and from the true the
  // user asks for, so the test can tell restoring from mere clearing.
  ASSERT_TRUE(Tv_OptionDoc::Set("ConvertSpline", QIROValue(false)));
  auto document = xtorv2k::test::documentOf({});
  // Brings in a second change that the user options do not ask for: HealBodyPostProcessInventor is
  // expected on once the options are processed.
  document->SetSourceSystem(QIROString("INVENTOR"));
  QIROConverter converter;
  converter.GetUserOptions().AddOption(QIROString("ConvertSpline"), QIROValue(true));
  document->SetTranslationContext(&converter);
  {
    ExporterHandle x = xtorv2k::test::makeExporter(document.Get());
    x->ProcessUserOptions();
    EXPECT_TRUE(QIROOptionUtils::GetBoolValue(Tv_OptionDoc::ConvertSpline));
    EXPECT_TRUE(QIROOptionUtils::GetBoolValue(Tv_OptionDoc::HealBodyPostProcessInventor));
    // Asked twice, the state before the first change is the one kept.
    x->ProcessUserOptions();
  }
  // Checked before the value, because absent and false are different states: the option has to be
  // there again and hold false. The two members below were absent at the start and must be null
  // again.
  ASSERT_NE(Tv_OptionDoc::ConvertSpline, nullptr);
  EXPECT_FALSE(QIROOptionUtils::GetBoolValue(Tv_OptionDoc::ConvertSpline));
  EXPECT_EQ(Tv_OptionDoc::SplineAsRational, nullptr);
  EXPECT_EQ(Tv_OptionDoc::HealBodyPostProcessInventor, nullptr);
  document->SetTranslationContext(nullptr);
}

TEST_F(ExporterLife, DocumentWithoutEntitiesHasNothingToExport) {
  auto document = xtorv2k::test::documentOf({});
  ExporterHandle x = xtorv2k::test::makeExporter(document.Get());
  EXPECT_EQ(x->DoPreProcess(), QIROResult::NothingToDo);
  EXPECT_EQ(x->DoPreProcess(), QIROResult::NothingToDo);
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int n = -1;
  EXPECT_EQ(x->GetNumberOfBodies(n), kOk);
  EXPECT_EQ(n, 0);
  QIROOptions required;
  EXPECT_EQ(x->GetRequiredOptions(required), kOk);
}

TEST_F(ExporterLife, SelectionSetsAndFlattenedCollectionsAreDeclaredOnEveryPreProcess) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  ENTITY_LIST faces;
  api_get_faces(block, faces);
  VELGROUP* selection = own(new VELGROUP());
  Tv_AttribTransfer::setGroupType(selection, Tv_AttribTransfer::QIROTorvGroupSelectionSet);
  // Faces 0 to 2 go into the selection set and, below, 4 and 5 into the inner collection. Face 3
  // is in neither, so no link may name it.
  for (int i = 0; i < 3; ++i) api_ct_add_to_group(faces[i], selection);
  VELCOLLECTION* outer = own(new VELCOLLECTION());
  VELCOLLECTION* inner = own(new VELCOLLECTION());
  inner->add_member(faces[4]);
  inner->add_member(faces[5]);
  // The outer collection holds only the inner one. Links for faces 4 and 5, and none for the inner
  // collection itself, show that nesting is resolved down to the members.
  outer->add_member(inner);

  auto document = xtorv2k::test::documentOf({block, selection, outer});
  QIRORepLinker* linker = nullptr;
  ASSERT_EQ(document->GetRepLinker(linker, true), kOk);
  ExporterHandle x = xtorv2k::test::makeExporter(document.Get());
  ASSERT_EQ(x->DoPreProcess(), kOk);
  ASSERT_EQ(linker->GetNumberOfLinks(), 5);
  // The order is part of the check: the selection set's 3 faces first, then the 2 from the
  // collections, 5 links in all.
  const void* expected[5] = {faces[0], faces[1], faces[2], faces[4], faces[5]};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    QIRORepLink link;
    ASSERT_EQ(linker->GetLinkAt(i, link), kOk);
    const QIROIdentifier& source = link.GetSource();
    EXPECT_EQ(source.GetNativePointer(), expected[i]);
    EXPECT_EQ(source.GetType(), QIRODocumentFeatureExporter::QIRODocumentFeatureTypeAssociativeGroup);
    EXPECT_EQ(source.GetTypeName(), QIROString("ENTITY"));
    EXPECT_EQ(source.GetRepresentation(), x.Get());
    // Each link leads from an entity to itself: source and single target carry the same pointer.
    ASSERT_EQ(link.GetTargets().size(), 1);
    EXPECT_EQ(link.GetTargets()[0].GetNativePointer(), expected[i]);
    // Members of collections carry a cast; members of selection sets none.
    EXPECT_EQ(source.GetCastHandle().IsValid(), i >= 3);
  }
  // Marked done: a second call only counts and declares again.
  EXPECT_EQ(x->DoPreProcess(), kOk);
  // The linker does not merge equal links, so the second declaration brings 5 + 5 = 10.
  EXPECT_EQ(linker->GetNumberOfLinks(), 10);
  int n = 0;
  EXPECT_EQ(x->GetNumberOfBodies(n), kOk);
  // The selection set and the collections do not count as bodies, and the second call has not
  // added the block again.
  EXPECT_EQ(n, 1);
}

TEST_F(ExporterLife, PropertiesExportIsPreProcessedAgainWithoutGatheringAgain) {
  Tv_OptionDoc::Set("PreprocessBodyPreProcessProperties", QIROValue(true));
  BODY* block = own(xtorv::test::makeUnitBlock());
  auto document = xtorv2k::test::documentOf({block});
  ExporterHandle x = xtorv2k::test::makeExporter(document.Get());
  EXPECT_EQ(x->DoPreProcess(), kOk);
  // With the option set above, a pre-process that succeeds still leaves the document tag unmarked,
  // so the next call does the work again. The body count below must not grow from that.
  EXPECT_FALSE(x->GetDocumentTag()->IsPreprocessDone());
  EXPECT_EQ(x->DoPreProcess(), kOk);
  int n = 0;
  EXPECT_EQ(x->GetNumberOfBodies(n), kOk);
  EXPECT_EQ(n, 1);  // gathered once
}

TEST_F(ExporterLife, BodyBracketsFillAndEmptyTheTopologyCaches) {
  // One body with two lumps, each with its own shell, so the maps must count bodies and shells
  // separately: 1 and 2 after PreProcessBody.
  BODY* blocks = own(xtorv::test::makeTwoLumpBlocks());
  auto document = xtorv2k::test::documentOf({blocks});
  ExporterHandle x = xtorv2k::test::makeExporter(document.Get());
  ASSERT_EQ(x->DoPreProcess(), kOk);
  QIROIdentifier body;
  ASSERT_EQ(x->GetBodyAt(0, body), kOk);
  // Shells that were never cached: nothing to remove, still 0.
  EXPECT_EQ(x->PostProcessBody(body), kOk);
  ASSERT_EQ(x->PreProcessBody(body), kOk);
  EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.count(), 1);
  EXPECT_EQ(Tv_DocumentTag::shellCacheMap.count(), 2);
  EXPECT_EQ(x->PostProcessBody(body), kOk);
  EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.count(), 0);
  EXPECT_EQ(Tv_DocumentTag::shellCacheMap.count(), 0);
  // An identifier that names nothing.
  EXPECT_EQ(x->PreProcessBody(QIROIdentifier()), kOk);
  // An empty identifier is accepted when opening and refused when closing, so Ok from
  // PreProcessBody does not prove that there was a body.
  EXPECT_EQ(x->PostProcessBody(QIROIdentifier()), kFailure);
}

}  // namespace
