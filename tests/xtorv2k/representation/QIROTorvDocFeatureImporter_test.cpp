// The document-feature importer over the table-driven document-feature source: what the options
// let through, selection sets found by name or made with their (split) members, working
// coordinate systems with scale, state, attributes and layers, nested groups, notes, and the
// summary and document the post-processing fills.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROHandle.h"
#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRODefaultImporterSummary.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qiroovrel/QIROIdentifiers.h"
#include "qiroovrel/QIRORepLink.h"
#include "qiroovrel/QIRORepLinker.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/QIROTorvEntityUtils.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvDocFeatureImporter.h"
#include "support/events/EventRecorder.h"
#include "support/framework/DocFeatureModel.h"
#include "support/framework/TableDocFeatureExporter.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/EntityOwner.h"
#include "util/QIROTorvLayerFilterImporter.h"
#include "util/QIROTorvLayerIndex.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/WCS.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/entity_registry.h"
#include "xtorv2k/representation/docfeature_test_kit.h"

namespace {

using xtorv::test::DocFeatureModel;
using xtorv::test::SourceLayer;
using xtorv::test::TableDocFeatureExporter;
using Role = Tv_AttribTransfer::QIROTorvGroupType;
using xtorv::test::currentOf;
using xtorv::test::labelOf;
using xtorv::test::membersOf;

// Import answers kNothing when nothing that counts came in. Notes alone do not count, so this
// result does not mean that the importer made nothing.
constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kNothing = QIROResult::NothingToDo;

// Keeps the order of the summary, so one comparison checks names, counts and order together.
std::vector<std::pair<std::string, int>> itemsOf(const QIRODefaultImporterSummary& summary) {
  std::vector<std::pair<std::string, int>> items;
  for (int i = 0; i < summary.GetNumberOfItems(); ++i) {
    QIROString name;
    int count = 0;
    summary.GetItemAt(i, name, count);
    items.emplace_back(name.str(), count);
  }
  return items;
}

// The source side is sourceDocument_, its linker and the table model_; the target side is target_
// and the importer. A test sets the options, fills model_ and what the target already holds, then
// calls run() once and looks at the importer's lists, the summary and the target's entity list.
class DocFeatureImport : public ::testing::Test, protected xtorv::test::EntityOwner {
protected:
  void SetUp() override {
    // Options are set through static functions and outlive a fixture, so they are reset both
    // before and after each test.
    Tv_OptionDoc::Reset();
    sourceDocument_.GetRepLinker(linker_, true);
  }
  void TearDown() override {
    // The importer must go first: on release it still empties the groups of split pieces, which
    // therefore have to be alive. Next the entities in the target document pass to the owner, and
    // only then is everything deleted.
    importer_ = QIROHandle<QIROTorvDocFeatureImporter>();
    xtorv::test::ownDocumentEntities(*this, target_);
    deleteOwned();
    Tv_OptionDoc::Reset();
  }

  // The third option works the other way round from the rest: true means that no associative
  // groups are made. The layer option also rules layer filters, and the attribute option rules
  // notes. Coordinate systems come in whatever is set here.
  void options(bool sets, bool layers, bool groupsAsAssemblies, bool attributes) {
    Tv_OptionDoc::Set("TransferSelectionSets", QIROValue(sets));
    Tv_OptionDoc::Set("TransferLayer", QIROValue(layers));
    Tv_OptionDoc::Set("TranslateGroupAsAssemblies", QIROValue(groupsAsAssemblies));
    Tv_OptionDoc::Set("TransferAttribute", QIROValue(attributes));
  }
  // The source member native names the target entity through the source document's linker.
  void* linked(ENTITY* target) {
    // Makes a fresh source pointer and links it to the target entity, which is how the importer
    // finds the entity for a member. A pointer from newNative alone has no link and stands for a
    // member that was never translated.
    void* native = model_.newNative();
    QIROIdentifiers targets;
    targets.append(QIROIdentifier(QIROTorvEntityUtils::GetIdentifier(target), 0, nullptr, "", {}));
    linker_->AddLink(QIRORepLink(QIROIdentifier(native, 0, nullptr, "", {}), targets));
    return native;
  }
  BODY* body() { return ownOldest(xtorv::test::makeUnitBlock()); }
  // Puts entities into the target as if they had been there before the import, so it has to be
  // called before run().
  void listInTarget(const std::vector<ENTITY*>& entities) {
    ENTITY_LIST list;
    for (ENTITY* e : entities) list.add(e);
    target_.AppendNativeEntityList(list);
  }
  // Import and post-processing through the factory.
  VELIResult run() {
    // The order matters: options are taken from the source, then Import makes the entities, then
    // PostProcess fills the summary and the document. PostProcess runs whatever Import answered,
    // and the importer is kept so that tests can read its lists.
    QIRODocumentFeatureImporter* made = nullptr;
    EXPECT_EQ(QIROCreateTorvDocFeatureImporter(&target_, &made), kOk);
    importer_ = QIROHandle<QIROTorvDocFeatureImporter>(static_cast<QIROTorvDocFeatureImporter*>(made));
    source_ = QIROHandle<TableDocFeatureExporter>(new TableDocFeatureExporter(&sourceDocument_, model_));
    EXPECT_EQ(importer_->SetExporterOptions(source_.Get()), kOk);
    const VELIResult result = importer_->Import(source_.Get());
    EXPECT_EQ(importer_->PostProcess(), kOk);
    return result;
  }
  // A missing summary becomes an empty list, so the test fails on the comparison and not on a null
  // pointer.
  std::vector<std::pair<std::string, int>> summary() {
    QIRODefaultImporterSummary* s = nullptr;
    EXPECT_EQ(importer_->GetSummary(s), kOk);
    return s != nullptr ? itemsOf(*s) : std::vector<std::pair<std::string, int>>{};
  }
  // Counts how often an entity stands in the list: 0 shows it was not appended, and more than 1
  // that it was appended again.
  int listedInTarget(const ENTITY* e) const {
    const ENTITY_LIST* list = target_.GetNativeEntityList();
    int n = 0;
    // The list keeps its own cursor, so init must rewind it before the first next; otherwise a
    // second call would start where the last one stopped.
    for (ENTITY* x = (list->init(), list->next()); x != nullptr; x = list->next()) n += x == e ? 1 : 0;
    return n;
  }

  QIRODocument sourceDocument_;
  QIRORepLinker* linker_ = nullptr;
  QIROTorvDocument target_;
  DocFeatureModel model_;
  QIROHandle<TableDocFeatureExporter> source_;
  QIROHandle<QIROTorvDocFeatureImporter> importer_;
};

// The source is empty, so Import has nothing to do, yet the summary counts the selection set that
// was already in the target. The layer is not a layer filter and leaves that count at 0.
TEST_F(DocFeatureImport, NothingToImportStillCountsWhatTheTargetHeld) {
  options(true, true, false, true);
  VELGROUP* held = xtorv::test::makeSelectionSet(*this, "Held", {}, false);
  VELGROUP* layer = xtorv::test::makeLayer(*this, 3, "Three");
  listInTarget({held, layer});
  EXPECT_EQ(run(), kNothing);
  const std::vector<std::pair<std::string, int>> expected = {
      {"Selection Sets", 1}, {"Layer Filters", 0}, {"Working Coordinate Systems", 0}, {"Associative Groups", 0}};
  EXPECT_EQ(summary(), expected);
  EXPECT_EQ(target_.GetNativeEntityList()->iteration_count(), 2) << "nothing appended twice";
  EXPECT_EQ(listedInTarget(held), 1);
  EXPECT_EQ(listedInTarget(layer), 1);
}

struct OptionCase {
  const char* name;
  bool sets, layers, groupsAsAssemblies, attributes;
  // No option holds back a coordinate system, and one alone makes the result Ok. The row that
  // expects nothing to do must therefore go without it.
  bool withWcs;
  VELIResult result;
  int selectionSets, layerFilters, workingCoordinateSystems, associativeGroups, notes;
};

// With all options off, the coordinate system and the group still come through, since groups are
// held back only by the assembly option. In "OnlyNotesLetThrough" one note group is made, but the
// result is still nothing to do and all four summary counts are 0.
const OptionCase kOptionCases[] = {
    {"AllOff", false, false, false, false, true, kOk, 0, 0, 1, 1, 0},
    {"AllOn", true, true, false, true, true, kOk, 1, 1, 1, 1, 1},
    {"GroupsAsAssemblies", true, true, true, true, true, kOk, 1, 1, 1, 0, 1},
    {"OnlyNotesLetThrough", false, false, true, true, false, kNothing, 0, 0, 0, 0, 1},
    {"SelectionSetsAlone", true, false, true, false, false, kOk, 1, 0, 0, 0, 0},
};

TEST_F(DocFeatureImport, OptionsDecideWhatIsMadeAndCounted) {
  for (const OptionCase& c : kOptionCases) {
    SCOPED_TRACE(c.name);
    // The test framework calls these two once per test, so the loop calls them itself to start
    // each row with fresh options, no importer and no leftovers in the summary counts. They do not
    // touch model_, which is replaced separately.
    TearDown();
    SetUp();
    model_ = DocFeatureModel();
    BODY* b = body();
    if (c.withWcs) model_.addWcs({1, 2, 3}, false);
    model_.addSelectionSet("Set", {linked(b)}, false);
    model_.addLayerFilter("Filter", 1, {4});
    model_.addGroup({linked(b)});
    const int note = model_.addNote("Note");
    // The parameter is needed: a note without any gives no note group, and the note counts of the
    // table would be 0.
    model_.addParameter(note, "P", "1", 1);
    options(c.sets, c.layers, c.groupsAsAssemblies, c.attributes);

    EXPECT_EQ(run(), c.result);
    EXPECT_EQ(importer_->GetSelectionSets().size(), c.selectionSets);
    EXPECT_EQ(importer_->GetWorkingCoordinateSystems().size(), c.workingCoordinateSystems);
    EXPECT_EQ(importer_->GetAssociativeGroups().size(), c.associativeGroups);
    EXPECT_EQ(importer_->GetNoteGroups().size(), c.notes);
    // The importer's lists read above do not cover layer filters, so their number is checked
    // through the summary alone.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Selection Sets", c.selectionSets},
        {"Layer Filters", c.layerFilters},
        {"Working Coordinate Systems", c.workingCoordinateSystems},
        {"Associative Groups", c.associativeGroups}};
    EXPECT_EQ(summary(), expected);
  }
}

TEST_F(DocFeatureImport, ASelectionSetOfAKnownNameTakesTheMembersAndState) {
  options(true, false, false, false);
  BODY* kept = body();
  BODY* added = body();
  // The target's set starts with one member and not current, while the source's set of the same
  // name brings another member and is current. Members are added to the old ones, but the state is
  // replaced.
  VELGROUP* held = xtorv::test::makeSelectionSet(*this, "Picked", {kept}, false);
  listInTarget({held});
  model_.addSelectionSet("Picked", {linked(added), nullptr, model_.newNative()}, true);
  model_.addSelectionSet("Fresh", {linked(kept)}, false);

  EXPECT_EQ(run(), kOk);
  ASSERT_EQ(importer_->GetSelectionSets().size(), 2);
  // The importer's list also holds sets it found in the target, not just those it made.
  EXPECT_EQ(importer_->GetSelectionSets()[0], held) << "no second group of that name";
  EXPECT_EQ(membersOf(held), (std::vector<ENTITY*>{kept, added}))
      << "a null member and one without linked entity are left out";
  EXPECT_EQ(labelOf(held), "Picked");
  EXPECT_TRUE(currentOf(held));
  VELGROUP* fresh = importer_->GetSelectionSets()[1];
  EXPECT_EQ(labelOf(fresh), "Fresh");
  EXPECT_EQ(membersOf(fresh), std::vector<ENTITY*>{kept});
  bool isSet = false;
  // The return value says whether the question could be answered and the flag holds the answer, so
  // both must be true.
  EXPECT_TRUE(Tv_AttribTransfer::isSelectionSet(fresh, isSet) && isSet);
  EXPECT_FALSE(currentOf(fresh));
  // The set found in the target stays listed once and the new one is appended once.
  EXPECT_EQ(listedInTarget(held), 1);
  EXPECT_EQ(listedInTarget(fresh), 1);
}

// Pieces of a split body are recognised by a marked kernel group they share. A set that names one
// piece must take them all.
TEST_F(DocFeatureImport, ABodyTheImportSplitJoinsAsItsPiecesAndTheirGroupEmptiesOnRelease) {
  options(true, false, false, false);
  BODY* whole = body();
  BODY* pieceA = body();
  BODY* pieceB = body();
  VELGROUP* pieces = own(new VELGROUP());
  api_ct_add_to_group(pieceA, pieces);
  api_ct_add_to_group(pieceB, pieces);
  // This attribute is the mark. Without it the group would be treated like the plain one below,
  // and only pieceA would join the set.
  Tv_AttribTransfer::SetIntegerAttrib(pieces, "ATTRIB_XTORV_SEPARATED_BODIES", 1, true, SplitKeep,
                                      MergeKeepKept, TransIgnore, CopyCopy);
  VELGROUP* plain = own(new VELGROUP());  // a group without the mark is not looked into
  api_ct_add_to_group(whole, plain);
  // Only pieceA is linked, yet pieceB joins too. The pieces take the place of the member that led
  // to them, so the order becomes pieceA, pieceB, whole.
  model_.addSelectionSet("Split", {linked(pieceA), linked(whole)}, false);

  EXPECT_EQ(run(), kOk);
  ASSERT_EQ(importer_->GetSelectionSets().size(), 1);
  VELGROUP* set = importer_->GetSelectionSets()[0];
  EXPECT_EQ(membersOf(set), (std::vector<ENTITY*>{pieceA, pieceB, whole}));
  EXPECT_EQ(membersOf(pieces).size(), 2u) << "emptied only when the importer goes";
  // Dropping the handle releases the importer, which empties the marked group but leaves it alive.
  // The unmarked group and the members of the new set must not change.
  importer_ = QIROHandle<QIROTorvDocFeatureImporter>();
  ASSERT_TRUE(is_live_entity(pieces));
  EXPECT_TRUE(membersOf(pieces).empty());
  EXPECT_EQ(membersOf(plain), std::vector<ENTITY*>{whole});
  EXPECT_EQ(membersOf(set), (std::vector<ENTITY*>{pieceA, pieceB, whole}));
}

TEST_F(DocFeatureImport, SelectionSetsWithoutLinkerOrAttributesAreMadeEmptyOrNotAtAll) {
  options(true, false, false, false);
  BODY* b = body();
  model_.addSelectionSet("Loose", {linked(b)}, false);
  // With the links gone no member can be resolved. The set is still made, under its name and
  // empty, unlike an associative group, which is not made when none of its members resolve.
  linker_->Clear();
  EXPECT_EQ(run(), kOk);
  ASSERT_EQ(importer_->GetSelectionSets().size(), 1);
  EXPECT_TRUE(membersOf(importer_->GetSelectionSets()[0]).empty());

  TearDown();
  SetUp();
  options(true, false, false, false);
  model_ = DocFeatureModel();
  model_.addSelectionSet("Unnamed", {}, false);
  // The set's name cannot be read now, and without a name no set is made. The result is still Ok
  // because it follows what the source reported, not what was made.
  model_.hasAttributeExporter = false;
  EXPECT_EQ(run(), kOk) << "the source reported a selection set";
  EXPECT_EQ(importer_->GetSelectionSets().size(), 0) << "names come from the attribute exporter";
}

// The scale is the factor given to the translation context, and x is where a source x of 10 must
// land: 10 * 25.4 = 254, or 10 unchanged when no factor was set.
struct ScaleCase {
  const char* name;
  std::optional<double> scale;
  double x;
};

TEST_F(DocFeatureImport, WorkingCoordinateSystemsArePlacedInTheTargetUnit) {
  const ScaleCase cases[] = {{"Inches", 25.4, 254.0}, {"NoFactorKnown", std::nullopt, 10.0}};
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    options(false, true, false, false);
    QIROConverter context;
    if (c.scale) context.SetUnitScaleFactor(*c.scale);
    // The context is local to this pass of the loop while the document outlives it. It is taken
    // out again right after the import, before the first ASSERT could leave the test early.
    sourceDocument_.SetTranslationContext(&context);
    model_ = DocFeatureModel();
    const int top = model_.addWcs({10, 0, 0}, true);
    // This reference is good only until the next addWcs call, which may move the records.
    auto& record = model_.workingCoordinateSystems[static_cast<std::size_t>(top)];
    // Read row by row, the first column is (0, 1, 0) and the first row is (0, -1, 0). The x axis
    // must follow the column; a transposed matrix would send it to -y and fail the check below.
    record.placement->affine = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    record.placement->scale = 2.0;  // a placement keeps its axes, never a scale
    record.attributes.name = "Top";
    record.attributes.layer = 3;
    void* const topNative = record.native;  // the record moves as the table grows
    // The record names its layer by number only; the name "Three" has to come from this table.
    model_.layers[3] = SourceLayer{"Three", std::nullopt, std::nullopt};
    const int broken = model_.addWcs({1, 1, 1}, false);
    // Without a placement this system cannot be read. The one added after it shows that the import
    // goes on, and it ends up at index 1 of the importer's list.
    model_.workingCoordinateSystems[static_cast<std::size_t>(broken)].placement.reset();
    model_.addWcs({0, 0, 7}, false);
    // The recorder has to exist before the import runs, or it would miss the events.
    xtorv::test::EventRecorder events;

    EXPECT_EQ(run(), kOk);
    sourceDocument_.SetTranslationContext(nullptr);
    ASSERT_EQ(importer_->GetWorkingCoordinateSystems().size(), 2) << "the unreadable one is left out";
    WCS* made = importer_->GetWorkingCoordinateSystems()[0];
    const VELtransf placement = made->to_model();
    EXPECT_NEAR(placement.translation().x(), c.x, 1e-9);
    EXPECT_NEAR(placement.translation().y(), 0.0, 1e-12);
    // The factor 2 of the source placement must vanish completely: the scaling is exactly 1, and
    // the origin lies at 254, not at 508.
    EXPECT_EQ(placement.scaling(), 1.0);
    // Transforming the point (1, 0, 0) gives the origin plus the turned x axis. Taking off the
    // origin's x leaves 0, and y needs no correction because the origin's y is 0.
    const VELposition xAxis = VELposition(1, 0, 0) * placement;
    EXPECT_NEAR(xAxis.x() - placement.translation().x(), 0.0, 1e-12);
    EXPECT_NEAR(xAxis.y(), 1.0, 1e-12) << "the framework's column (0, 1, 0) is the image of x";
    EXPECT_TRUE(currentOf(made));
    EXPECT_FALSE(currentOf(importer_->GetWorkingCoordinateSystems()[1]));
    EXPECT_EQ(labelOf(made), "Top");
    // The layer is not stored as a number on the coordinate system but as membership in the
    // layer's kernel group, so it is looked up through the groups.
    ENTITY_LIST groups;
    api_ct_return_groups(made, groups);
    ASSERT_EQ(groups.iteration_count(), 1);
    EXPECT_EQ(labelOf(groups[0]), "Three");
    EXPECT_EQ(listedInTarget(groups[0]), 1) << "the layer is the index's and goes to the document";

    const auto ends = events.ofType<QIROEndTranslateEntityEvent>();
    // Three systems were offered and two were made. The unreadable one sends no end event, so the
    // events line up with the importer's list.
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0]->GetResult(), kOk);
    EXPECT_EQ(ends[0]->GetSource().GetNativePointer(), topNative);
    EXPECT_EQ(ends[0]->GetTarget().GetNativePointer(), made);
    EXPECT_EQ(ends[0]->GetSource().GetType(),
              QIRODocumentFeatureExporter::QIRODocumentFeatureTypeWorkingCoordinateSystem);
    EXPECT_EQ(ends[0]->GetTarget().GetTypeName().str(), "WCS");
  }
}

TEST_F(DocFeatureImport, NestedGroupsBecomeNestedCollectionsAndOnlyTheOuterIsCounted) {
  options(false, false, false, false);
  BODY* first = body();
  BODY* second = body();
  BODY* third = body();
  DocFeatureModel& m = model_;
  // Gives the source pointer by which one group can be named as a member of another. It looks the
  // group up by index on each call, since the table may grow in between.
  auto nativeOf = [&m](int group) { return m.groups[static_cast<std::size_t>(group)].native; };
  const int inner = m.addGroup({linked(second)});
  // A group that is not listed is not offered by the source as a group of its own, so it can be
  // reached only as a member of the outer one.
  m.groups[static_cast<std::size_t>(inner)].listed = false;
  // A member without linked entity is left out; the members after it are still taken.
  m.addGroup({linked(first), m.newNative(), nativeOf(inner), linked(third)});
  // Groups that hold each other: the cycle ends, and what can be made is made.
  const int cycleA = m.addGroup({});
  const int cycleB = m.addGroup({nativeOf(cycleA)});
  m.groups[static_cast<std::size_t>(cycleB)].listed = false;
  // The loop can be closed only now, because cycleB did not exist when cycleA was added. The walk
  // goes from cycleA to cycleB and stops on meeting cycleA again; cycleB then has no members and
  // is dropped, and cycleA keeps just the first body.
  m.groups[static_cast<std::size_t>(cycleA)].members = {nativeOf(cycleB), linked(first)};
  m.addGroup({m.newNative()});  // nothing of it resolves: no collection

  EXPECT_EQ(run(), kOk);
  const QIRODynamicArray<VELCOLLECTION*>& groups = importer_->GetAssociativeGroups();
  // Three groups were listed: the outer one, cycleA and the one that resolves to nothing. The last
  // makes no collection, which leaves two.
  ASSERT_EQ(groups.size(), 2);
  const std::vector<ENTITY*> outerMembers = membersOf(groups[0]);
  // The outer group named four members. The unlinked one is missing, the rest keep their order,
  // and the nested collection stands in the middle.
  ASSERT_EQ(outerMembers.size(), 3u);
  EXPECT_EQ(outerMembers[0], first);
  EXPECT_EQ(outerMembers[2], third);
  ASSERT_TRUE(Tv_AttribTransfer::isVELCollection(outerMembers[1]));
  VELCOLLECTION* nested = static_cast<VELCOLLECTION*>(outerMembers[1]);
  EXPECT_EQ(membersOf(nested), std::vector<ENTITY*>{second});
  // The save behaviour is set on both levels, so a nested collection must get it as well, not only
  // the listed ones.
  EXPECT_EQ(groups[0]->collection_save_behavior(), 1);
  EXPECT_EQ(nested->collection_save_behavior(), 1);
  EXPECT_EQ(membersOf(groups[1]), std::vector<ENTITY*>{first}) << "the cycle's inner group is empty";
  EXPECT_EQ(listedInTarget(groups[0]), 1);
  EXPECT_EQ(listedInTarget(nested), 0) << "a nested collection belongs to its parent";
  EXPECT_EQ(summary().back(), (std::pair<std::string, int>{"Associative Groups", 2}));
}

TEST_F(DocFeatureImport, NotesBecomeLabelledCollectionsOfParameters) {
  options(false, false, true, true);
  const int spec = model_.addNote("Spec");
  model_.addParameter(spec, "Length", "12.5", 2);
  const int lost = model_.addParameter(spec, "Lost", "x", 1);
  // A parameter without a source pointer is skipped by itself; "Material" after it must still
  // arrive.
  model_.parameters[static_cast<std::size_t>(lost)].native = nullptr;
  model_.addParameter(spec, "Material", "Steel", 1);
  // Of three notes just one is made: this one has no parameters, and the last has a parameter but
  // no source pointer of its own.
  model_.addNote("Empty");
  const int unnamed = model_.addNote("Ghost");
  model_.addParameter(unnamed, "P", "1", 1);
  model_.notes[static_cast<std::size_t>(unnamed)].native = nullptr;

  EXPECT_EQ(run(), kNothing) << "notes are not counted";
  ASSERT_EQ(importer_->GetNoteGroups().size(), 1);
  VELCOLLECTION* note = importer_->GetNoteGroups()[0];
  EXPECT_EQ(labelOf(note), "Spec");
  // Starts with a role other than the expected one, so an output that was never written cannot
  // pass as a note.
  Tv_AttribTransfer::QIROTorvGroupType role = Role::QIROTorvGroupLayer;
  EXPECT_TRUE(Tv_AttribTransfer::getGroupType(note, role));
  EXPECT_EQ(role, Role::QIROTorvGroupNote);
  struct Parameter {
    std::string name, value;
    int type;
    bool operator==(const Parameter& o) const { return name == o.name && value == o.value && type == o.type; }
  };
  std::vector<Parameter> parameters;
  // Each member of the note is one parameter: its label is the name, a string attribute holds the
  // value and an integer attribute the type. The value stays text, so "12.5" must come back as
  // written and not as a number.
  for (ENTITY* p : membersOf(note)) {
    ATTRIB_GEN_NAME* value = nullptr;
    ATTRIB_GEN_NAME* type = nullptr;
    api_find_named_attribute(p, "QIRO_TORV_VALUE", value);
    api_find_named_attribute(p, "QIRO_TORV_VALUE_TYPE", type);
    // Both the presence and the exact attribute class are checked before the casts further down,
    // which would otherwise rest on an unproven type.
    ASSERT_TRUE(value != nullptr && is_ATTRIB_GEN_STRING(value));
    ASSERT_TRUE(type != nullptr && is_ATTRIB_GEN_INTEGER(type));
    parameters.push_back({labelOf(p), static_cast<ATTRIB_GEN_STRING*>(value)->value(),
                          static_cast<ATTRIB_GEN_INTEGER*>(type)->value()});
  }
  EXPECT_EQ(parameters, (std::vector<Parameter>{{"Length", "12.5", 2}, {"Material", "Steel", 1}}));
  EXPECT_EQ(listedInTarget(note), 1);
}

TEST_F(DocFeatureImport, SourcesThatAreNoDocumentFeatureExportersAreRefused) {
  QIRODocumentFeatureImporter* made = nullptr;
  ASSERT_EQ(QIROCreateTorvDocFeatureImporter(&target_, &made), kOk);
  importer_ = QIROHandle<QIROTorvDocFeatureImporter>(static_cast<QIROTorvDocFeatureImporter*>(made));
  EXPECT_STREQ(made->GetType().GetName(), "DocumentFeature");
  EXPECT_FALSE(made->IsExporter());
  // The two calls refuse a null source with different codes: a failure for the options, an invalid
  // argument for the import.
  EXPECT_EQ(importer_->SetExporterOptions(nullptr), QIROResult::Failure);
  EXPECT_EQ(importer_->Import(nullptr), QIROResult::InvalidArgument);
  // Post-processing must also work when no import succeeded, and the summary then still lists all
  // four kinds.
  EXPECT_EQ(importer_->PostProcess(), kOk);
  EXPECT_EQ(summary().size(), 4u);
  EXPECT_EQ(QIROCreateTorvDocFeatureImporter(&target_, nullptr), QIROResult::Failure);
}

}  // namespace
