// A kernel document's features through the framework's converter: exported by the connector's
// document-feature exporter, imported by its importer into a new kernel document, and exported
// again, after a stand-in for the B-rep import of the same translation has linked the bodies
// (splitting one of them).
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROHandle.h"
#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRODefaultImporterSummary.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qiroovrel/QIROIdentifiers.h"
#include "qiroovrel/QIRORepLink.h"
#include "qiroovrel/QIRORepLinker.h"
#include "qiroovrel/QIRORepTypes.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/QIROTorvEntityUtils.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvDocFeatureExporter.h"
#include "representation/QIROTorvDocFeatureImporter.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_collection.h"
#include "xtorv2k/representation/docfeature_test_kit.h"

namespace {

// The kernel document is a plain member, while its entities come partly from the test and partly
// from the importer, so TearDown has to gather them from the document.
class DocFeatureRoundTrip : public ::testing::Test, protected xtorv::test::EntityOwner {
protected:
  // The options are shared state outside the fixture, hence the reset on both sides of a test.
  void SetUp() override { Tv_OptionDoc::Reset(); }
  void TearDown() override {
    // The document's entities come under the fixture's ownership first, so that deleteOwned
    // removes them together with those the test made.
    xtorv::test::ownDocumentEntities(*this, target_);
    deleteOwned();
    Tv_OptionDoc::Reset();
  }

  QIROTorvDocument target_;
};

// Each call makes its own exporter, so a second description of a document takes nothing over from
// an earlier one. DoPreProcess has to run before the features are read.
std::vector<std::string> exportedFeatures(QIRODocument& document,
                                          const std::function<std::string(const ENTITY*)>& nameOf) {
  QIRODocumentFeatureExporter* made = nullptr;
  EXPECT_EQ(QIROCreateTorvDocFeatureExporter(&document, &made), 0u);
  QIROHandle<QIRODocumentFeatureExporter> exporter(made);
  exporter->DoPreProcess();
  return xtorv::test::describeFeatures(*exporter, nameOf);
}

// Compares text descriptions taken before and after the conversion. The two documents hold
// different entities, so each side has its own function that maps pointers to shared names.
TEST_F(DocFeatureRoundTrip, AKernelDocumentsFeaturesComeBackEqual) {
  // Set ahead of the first export, so that the conversion and both descriptions run under the same
  // options.
  for (const char* option : {"TransferSelectionSets", "TransferLayer", "TransferAttribute"}) {
    Tv_OptionDoc::Set(option, QIROValue(true));
  }
  xtorv::test::FeatureDocument source(*this);
  const auto sourceName = [&](const ENTITY* e) -> std::string {
    if (e == source.a) return "A";
    if (e == source.b) return "B";
    if (e == source.sketch) return "Sketch";
    return "?";
  };
  const std::vector<std::string> before = exportedFeatures(source.document, sourceName);

  // What the B-rep import leaves: a copied, b split into two pieces under a marked group, and the
  // links from the source bodies to what was made of them (the first piece for b).
  BODY* a = ownOldest(xtorv::test::makeUnitBlock());
  BODY* b = ownOldest(xtorv::test::makeUnitBlock());
  BODY* bPiece = ownOldest(xtorv::test::makeUnitBlock());
  VELGROUP* pieces = own(new VELGROUP());
  api_ct_add_to_group(b, pieces);
  api_ct_add_to_group(bPiece, pieces);
  // This mark is how the group is told from an ordinary one, and the group is the only tie between
  // b and bPiece.
  Tv_AttribTransfer::SetIntegerAttrib(pieces, "ATTRIB_XTORV_SEPARATED_BODIES", 1, true, SplitKeep,
                                      MergeKeepKept, TransIgnore, CopyCopy);
  ENTITY_LIST bodies;
  for (ENTITY* e : std::vector<ENTITY*>{a, b, bPiece}) bodies.add(e);
  target_.AppendNativeEntityList(bodies);
  QIRORepLinker* linker = nullptr;
  source.document.GetRepLinker(linker, true);
  // Records one source entity with one target, both as identifiers that carry just the native
  // pointer.
  auto link = [&](ENTITY* from, ENTITY* to) {
    QIROIdentifiers targets;
    targets.append(QIROIdentifier(to, 0, nullptr, "", {}));
    linker->AddLink(QIRORepLink(QIROIdentifier(from, 0, nullptr, "", {}), targets));
  };
  link(source.a, a);
  // bPiece gets no link of its own, so it can reach the selection set only by way of the marked
  // group. The sketch layer gets none either.
  link(source.b, b);

  QIROConverter converter;
  converter.RegisterExporterFactory("XTorv", QIRORepTypeDocumentFeature,
                                    [](QIRODocument* document, QIROExportRepresentation*& out) {
                                      // The create function wants a pointer to this exact pointer
                                      // type, so the result passes through a local before it is
                                      // assigned to the base-class reference.
                                      QIRODocumentFeatureExporter* made = nullptr;
                                      const VELIResult r = QIROCreateTorvDocFeatureExporter(document, &made);
                                      out = made;
                                      return r;
                                    });
  converter.RegisterImporterFactory("XTorv", QIRORepTypeDocumentFeature,
                                    [](QIRODocument* document, QIROImportRepresentation*& out) {
                                      QIRODocumentFeatureImporter* made = nullptr;
                                      const VELIResult r = QIROCreateTorvDocFeatureImporter(document, &made);
                                      out = made;
                                      return r;
                                    });
  QIRORepTypes types;
  // Document features are the only representation converted here; the bodies and links prepared
  // above take the place of a B-rep conversion.
  types.append(QIRORepTypeDocumentFeature);
  converter.SetRepresentations(types);
  ASSERT_EQ(converter.Convert(&source.document, &target_), 0u);

  const auto targetName = [&](const ENTITY* e) -> std::string {
    if (e == a) return "A";
    if (e == b) return "B";
    if (e == bPiece) return "B (piece)";
    return "?";
  };
  // Starts from the source's own description, so every line not rewritten below must come back
  // unchanged.
  std::vector<std::string> expected = before;
  for (std::string& line : expected) {
    // The split body is there as both its pieces; a layer as selection-set member has no link
    // from the B-rep import and stays behind.
    if (line == "Set Picked current=1 {A, B}") line = "Set Picked current=1 {A, B, B (piece)}";
    if (line == "Set Both current=0 {Sketch}") line = "Set Both current=0 {}";
  }
  EXPECT_EQ(exportedFeatures(target_, targetName), expected);

  // The expected counts are asked of a new exporter over the source, not written as literals, so
  // they follow the fixture document when it changes.
  int wcs = 0, sets = 0, filters = 0, groups = 0;
  {
    QIRODocumentFeatureExporter* made = nullptr;
    QIROCreateTorvDocFeatureExporter(&source.document, &made);
    QIROHandle<QIRODocumentFeatureExporter> again(made);
    again->DoPreProcess();
    again->GetNumberOfWorkingCoordinateSystems(wcs);
    again->GetNumberOfSelectionSets(sets);
    again->GetNumberLayerFilters(filters);
    again->GetNumberOfGroups(groups);
  }
  std::vector<std::pair<std::string, int>> summary;
  for (int i = 0; i < converter.GetSummary().GetNumberOfItems(); ++i) {
    QIROString name;
    int count = 0;
    converter.GetSummary().GetItemAt(i, name, count);
    summary.emplace_back(name.str(), count);
  }
  // Compared as a sequence: the order of the summary items counts as well as their numbers.
  const std::vector<std::pair<std::string, int>> counted = {
      {"Selection Sets", sets}, {"Layer Filters", filters}, {"Working Coordinate Systems", wcs},
      {"Associative Groups", groups}};
  EXPECT_EQ(summary, counted);

  // Nothing twice: one layer group per number, every entity listed once.
  std::map<int, int> layersByNumber;
  std::map<const ENTITY*, int> listings;
  const ENTITY_LIST* listed = target_.GetNativeEntityList();
  for (ENTITY* e = (listed->init(), listed->next()); e != nullptr; e = listed->next()) {
    ++listings[e];
    bool isLayer = false;
    int number = -1;
    // The number is read only for entities that are layers, so other groups with an ID do not
    // enter the count.
    if (Tv_AttribTransfer::isLayer(e, isLayer) && isLayer && Tv_AttribTransfer::getID(e, number)) {
      ++layersByNumber[number];
    }
  }
  // The source has three layer groups, two of them numbered 1 (Parts and Shadow) and one numbered
  // 2. The target must hold a single group for each number.
  EXPECT_EQ(layersByNumber, (std::map<int, int>{{1, 1}, {2, 1}}));
  for (const auto& [entity, times] : listings) EXPECT_EQ(times, 1);
  // The group can still be read here because the fixture owns it until TearDown.
  EXPECT_TRUE(xtorv::test::membersOf(pieces).empty())
      << "the split bodies' group is emptied when the importer goes";
}

}  // namespace
