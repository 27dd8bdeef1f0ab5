// The flat assembly importer over table-driven assemblies of unit blocks: every instance placed
// once with its transform, names, colour, visibility and aliases; definitions translated once;
// failures reported; the threaded pass giving the synchronous model; cut-tool collections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "qirocommon/QIROConversionStageEvent.h"
#include "qirocommon/QIROStartTranslateRepairEvent.h"
#include "qirocommon/QIROStartTranslationTaskEvent.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROFlatTorvAssemblyImporter.h"
#include "xtorv2k/representation/assembly_test_kit.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyFixtures.h"
#include "util/QIROFlatTorvAssemblyAttribTransfer.h"
#include "util/QIROTorvProductDataCallback.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/ATTRIB_RGB.h"
#include "veltorv/BODY.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"

namespace xtorv::test {
namespace {

// Options are static state in Tv_OptionDoc, so they are cleared on both sides of a test. Without
// that, an option set by one test would still be on in the next. Tests that loop over several
// option settings reset again inside the loop, because this fixture acts once per test.
class AssemblyImport : public ::testing::Test {
protected:
  void SetUp() override { Tv_OptionDoc::Reset(); }
  void TearDown() override { Tv_OptionDoc::Reset(); }
};

// A unit block that its part translation names.
BODY* namedBlock(const char* name) {
  BODY* block = makeUnitBlock();
  api_add_generic_named_attribute(block, "ATTRIB_XTORV_NAME", name);
  return block;
}

// A copy of what the tests compare about one body: its name and the centre computed from its
// vertices.
struct Placed {
  std::string name;
  double centre[3];
};

// Sorts by name so that expectations do not depend on the order in which bodies enter the model.
// The names within one world need to differ, since std::sort gives equal names no fixed order.
// Expected tables that are compared by index must be written in the same name order.
std::vector<Placed> placedBodies(const AssemblyWorld& world) {
  std::vector<Placed> placed;
  for (BODY* body : world.bodies()) {
    Placed p;
    p.name = nameOf(body);
    vertexCentre(body, p.centre);
    placed.push_back(p);
  }
  std::sort(placed.begin(), placed.end(),
            [](const Placed& a, const Placed& b) { return a.name < b.name; });
  return placed;
}

// Two part definitions, one used at the top and inside a sub-assembly that two roots use.
void buildSharedAndNested(AssemblyWorld& world) {
  // addPart and addDefinition return an index into the model's definitions, and place takes such
  // indices. Block ends up placed three times (A, S1/c1, S2/c1) and Brick twice (S1/c2, S2/c2),
  // which gives five bodies from two translated parts.
  const int block = world.addPart("Block", {namedBlock("solid")});
  const int brick = world.addPart("Brick", {namedBlock("brick")});
  const int sub = world.model.addDefinition("Sub", true);
  world.place(sub, "c1", block, 5, 0, 0);
  world.place(sub, "c2", brick, 0, 5, 0);
  // A parent of -1 places the component at the root; otherwise the parent is the index of the
  // sub-assembly definition that contains it.
  world.place(-1, "A", block, 0, 0, 0);
  world.place(-1, "S1", sub, 0, 0, 10);
  world.place(-1, "S2", sub, 0, 0, 20);
}

TEST_F(AssemblyImport, EveryInstanceOfSharedAndNestedDefinitionsIsPlacedOnce) {
  // The count is taken before the world exists, so bodies already alive in the process cancel out
  // of the differences below.
  const int bodiesBefore = live_entity_count("body");
  {
    AssemblyWorld world;
    buildSharedAndNested(world);
    ASSERT_EQ(world.run(), QIROResult::Ok);

    struct Expected {
      const char* name;
      double x, y, z;
    };
    // An untransformed unit block has its centre at 0.5 on each axis, and nested offsets add up.
    // For S1/c1, x is 0.5 + 5 from c1 and z is 0.5 + 10 from S1, giving (5.5, 0.5, 10.5). The rows
    // are in name order to match placedBodies.
    const Expected kExpected[] = {{"A;solid", 0.5, 0.5, 0.5},
                                  {"S1#Sub|c1#Block;solid", 5.5, 0.5, 10.5},
                                  {"S1#Sub|c2#Brick;brick", 0.5, 5.5, 10.5},
                                  {"S2#Sub|c1#Block;solid", 5.5, 0.5, 20.5},
                                  {"S2#Sub|c2#Brick;brick", 0.5, 5.5, 20.5}};
    const std::vector<Placed> placed = placedBodies(world);
    // This has to be an ASSERT: the loop indexes the expected table by the number of placed
    // bodies.
    ASSERT_EQ(placed.size(), std::size(kExpected));
    for (std::size_t i = 0; i < placed.size(); ++i) {
      SCOPED_TRACE(kExpected[i].name);
      EXPECT_EQ(placed[i].name, kExpected[i].name);
      EXPECT_NEAR(placed[i].centre[0], kExpected[i].x, 1e-9);
      EXPECT_NEAR(placed[i].centre[1], kExpected[i].y, 1e-9);
      EXPECT_NEAR(placed[i].centre[2], kExpected[i].z, 1e-9);
    }
    for (BODY* body : world.bodies()) EXPECT_TRUE(occtValid(body));
    // Each part translated once; the sub-assembly built once.
    ASSERT_EQ(world.conversions.size(), 2u);
    // run() is called without an argument here, so these are conversions of the synchronous pass.
    for (const NestedConversion& c : world.conversions) {
      EXPECT_TRUE(c.assemblyContext);
      EXPECT_FALSE(c.multiThreaded);
      EXPECT_FALSE(c.reverseCheck);
    }
    // The three cached definitions are Block, Brick and Sub: the sub-assembly is cached like a
    // part, so its second placement does not build it again.
    EXPECT_EQ(world.importer()->GetNumberOfCachedDefinitions(), 3);
    EXPECT_EQ(world.exporter()->Calls("SetOption:PartPublicationsInAssemblyContext"), 1);
    // The last placement of each definition took its own bodies: no body is left over.
    EXPECT_EQ(live_entity_count("body") - bodiesBefore, 2 + 5);
  }
  // The inner scope has destroyed the world by now, so a body that is still counted here is a
  // leak.
  EXPECT_EQ(live_entity_count("body"), bodiesBefore);
}

TEST_F(AssemblyImport, PlacementsCarryTheComponentTransformWithItsUniformScale) {
  // Input and expected outcome of one root placement. Empty rows stand for no rotation. The scale
  // is separate from the matrix, which may carry a scale of its own, and both affect the placed
  // body.
  struct Case {
    const char* name;
    std::vector<double> rows;
    double scale;
    double x, y, z;  // translation
    bool transformFails;
    double centre[3];
    double volume;
    VELIResult result;
  };
  // The rows multiply a point as a row vector: QuarterTurn sends (0.5, 0.5, 0.5) to x = 0.5 * -1 =
  // -0.5 and y = 0.5 * 1 = 0.5. A diagonal of 2 doubles lengths, so the centre moves to 1 and the
  // volume becomes 8. The component scale of -1 then turns that centre to -1, and a scale of 3
  // gives 1.5 and 27. SingularMatrix also has a translation of 4, which must not be applied when
  // the matrix is refused.
  const Case kCases[] = {
      {"Translated", {}, 1.0, 1, 2, 3, false, {1.5, 2.5, 3.5}, 1.0, QIROResult::Ok},
      {"QuarterTurn", {0, 1, 0, -1, 0, 0, 0, 0, 1}, 1.0, 0, 0, 0, false, {-0.5, 0.5, 0.5}, 1.0,
       QIROResult::Ok},
      {"MatrixOfDeterminantEight", {2, 0, 0, 0, 2, 0, 0, 0, 2}, 1.0, 0, 0, 0, false, {1, 1, 1},
       8.0, QIROResult::Ok},
      {"NegativeScaleFlipsTheMatrix", {2, 0, 0, 0, 2, 0, 0, 0, 2}, -1.0, 0, 0, 0, false,
       {-1, -1, -1}, 8.0, QIROResult::Ok},
      {"Mirrored", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, 1.0, 0, 0, 0, false, {-0.5, 0.5, 0.5}, 1.0,
       QIROResult::Ok},
      {"ComponentScale", {}, 3.0, 0, 0, 0, false, {1.5, 1.5, 1.5}, 27.0, QIROResult::Ok},
      // A placement that cannot be had leaves the body where it was, and says so.
      {"TransformQueryFails", {}, 1.0, 0, 0, 0, true, {0.5, 0.5, 0.5}, 1.0, QIROResult::Failure},
      {"SingularMatrix", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 1.0, 4, 4, 4, false, {0.5, 0.5, 0.5}, 1.0,
       QIROResult::Failure},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AssemblyWorld world;
    const int block = world.addPart("Block", {makeUnitBlock()});
    const int root = world.place(-1, "R", block, c.x, c.y, c.z, c.rows, c.scale);
    // place returns the component's index, and the failure is switched on through it after the
    // placement has been described.
    world.model.components[root].transformFails = c.transformFails;
    EXPECT_EQ(world.run(), c.result);
    const std::vector<BODY*> bodies = world.bodies();
    // The two failing cases also expect one body: a placement that fails still delivers the body,
    // unmoved.
    ASSERT_EQ(bodies.size(), 1u);
    double centre[3];
    vertexCentre(bodies[0], centre);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], c.centre[k], 1e-9);
    EXPECT_NEAR(occtVolume(bodies[0]), c.volume, 1e-6);
    EXPECT_TRUE(occtValid(bodies[0]));
  }
}

TEST_F(AssemblyImport, ColourAndVisibilityFollowTransferAttributeAliasesAlways) {
  for (const bool transfer : {true, false}) {
    SCOPED_TRACE(transfer ? "TransferAttribute on" : "TransferAttribute off");
    // The first pass turns TransferAttribute on, so without this reset it would still be on in the
    // pass that is meant to run without it.
    Tv_OptionDoc::Reset();
    if (transfer) Tv_OptionDoc::Set("TransferAttribute", true);
    AssemblyWorld world;
    const int block = world.addPart("Block", {makeUnitBlock()});
    const int a = world.place(-1, "A", block, 0, 0, 0);
    world.place(-1, "B", block, 10, 0, 0);
    TableAssemblyModel::Component& hidden = world.model.components[a];
    hidden.hasColour = true;
    // Two channels lie outside 0 to 1 on purpose: 1.5 has to arrive as 1.0 and -0.2 as 0.0, while
    // 0.5 passes unchanged. The fourth value is not looked at afterwards.
    const double colour[4] = {1.5, -0.2, 0.5, 0.0};
    std::copy(colour, colour + 4, hidden.colour);
    hidden.hasShow = true;
    hidden.show = false;
    hidden.aliases = {"left", ""};
    ASSERT_EQ(world.run(), QIROResult::Ok);

    BODY* placedA = nullptr;
    BODY* placedB = nullptr;
    // The conditional picks the pointer that is assigned, so a body with a name other than A lands
    // in placedB. The name check below then confirms that it is the expected one.
    for (BODY* body : world.bodies()) (nameOf(body) == "A" ? placedA : placedB) = body;
    ASSERT_NE(placedA, nullptr);
    ASSERT_NE(placedB, nullptr);
    EXPECT_EQ(nameOf(placedB), "B#Block");

    const ATTRIB_RGB* rgb = static_cast<const ATTRIB_RGB*>(find_attrib(placedA, ATTRIB_RGB_TYPE));
    // With the option off the attribute has to be missing, so the channel checks sit behind a null
    // test.
    ASSERT_EQ(rgb != nullptr, transfer);
    if (rgb != nullptr) {
      EXPECT_EQ(rgb->red(), 1.0);
      EXPECT_EQ(rgb->green(), 0.0);
      EXPECT_EQ(rgb->blue(), 0.5);
    }
    ATTRIB_GEN_NAME* show = nullptr;
    api_find_named_attribute(placedA, "ATTRIB_XTORV_SHOW", show);
    EXPECT_EQ(show != nullptr, transfer);
    EXPECT_EQ(find_attrib(placedB, ATTRIB_RGB_TYPE), nullptr);
    // When the option is on, show still holds A's attribute from the lookup above. The null
    // expectation therefore also requires a lookup without a match to clear its output.
    api_find_named_attribute(placedB, "ATTRIB_XTORV_SHOW", show);
    EXPECT_EQ(show, nullptr);

    // The alias reaches the body and each of its faces, edges and vertices; the empty one not.
    EXPECT_EQ(aliasesOf(placedA), std::vector<std::string>{"left"});
    // The three listers share one signature, which lets a single loop cover faces, edges and
    // vertices.
    for (auto lister : {&api_get_faces, &api_get_edges, &api_get_vertices}) {
      ENTITY_LIST entities;
      lister(placedA, entities);
      // Without this check an empty list would skip the loop below and pass without having
      // compared anything.
      ASSERT_GT(entities.iteration_count(), 0);
      for (ENTITY* e = (entities.init(), entities.next()); e != nullptr; e = entities.next()) {
        EXPECT_EQ(aliasesOf(e), std::vector<std::string>{"left"});
      }
    }
    EXPECT_TRUE(aliasesOf(placedB).empty());
  }
}

TEST_F(AssemblyImport, DefinitionThatFailsIsReportedAndTheOthersArePlaced) {
  const int bodiesBefore = live_entity_count("body");
  {
    EventRecorder events;
    AssemblyWorld world;
    const int good = world.addPart("Good", {makeUnitBlock()});
    const int bad = world.addPart("Bad", {makeUnitBlock()});
    world.model.definitions[bad].loadFails = true;
    // A definition with an empty type is announced under the source name UNKNOWN, while the one
    // that keeps its default type is announced as TABLE.
    world.model.definitions[bad].type = "";
    world.place(-1, "G", good, 0, 0, 0);
    world.place(-1, "X", bad, 5, 0, 0);
    world.place(-1, "G2", good, 10, 0, 0);
    // One definition failed and another was placed, which makes the result Partial. Good is used
    // twice but converted once, so there are two bodies from one conversion.
    EXPECT_EQ(world.run(), QIROResult::Partial);
    EXPECT_EQ(world.bodies().size(), 2u);
    ASSERT_EQ(world.conversions.size(), 1u);
    EXPECT_EQ(world.conversions[0].definition, "Good");
    std::set<std::string> sources;
    // The names go into a set, so this checks which sources were announced and not how often. The
    // event for the bad definition shows that a task is announced even when loading then fails.
    for (const auto* task : events.ofType<QIROStartTranslationTaskEvent>()) {
      sources.insert(task->GetSourceName().str());
    }
    EXPECT_EQ(sources, (std::set<std::string>{"TABLE", "UNKNOWN"}));
  }
  // The bad definition's prototypes and everything else are gone with the world.
  EXPECT_EQ(live_entity_count("body"), bodiesBefore);

  AssemblyWorld allBad;
  const int bad = allBad.addPart("Bad", {makeUnitBlock()});
  allBad.model.definitions[bad].loadFails = true;
  allBad.place(-1, "X", bad, 0, 0, 0);
  // When no definition can be loaded, nothing is placed and the result is a failure rather than
  // Partial.
  EXPECT_TRUE(allBad.run().isFailure());
  EXPECT_TRUE(allBad.bodies().empty());
}

TEST_F(AssemblyImport, SourcesThatAreNoAssemblyOrHaveNoRootsAreRefused) {
  AssemblyWorld world;
  world.run();
  // A null source is told apart from an empty one: it is an invalid argument, while an assembly
  // without roots gets another result.
  EXPECT_EQ(world.importer()->Import(nullptr), QIROResult::InvalidArgument);
  // The empty model has no root components.
  EXPECT_EQ(world.run(), 2);
  EXPECT_TRUE(world.bodies().empty());
}

TEST_F(AssemblyImport, ThreadedPassGivesTheSynchronousModelWithOneLastInstance) {
  AssemblyWorld synchronous;
  buildSharedAndNested(synchronous);
  ASSERT_EQ(synchronous.run(false), QIROResult::Ok);
  AssemblyWorld threaded;
  buildSharedAndNested(threaded);
  ASSERT_EQ(threaded.run(true), QIROResult::Ok);

  const std::vector<Placed> a = placedBodies(synchronous);
  const std::vector<Placed> b = placedBodies(threaded);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, b[i].name);
    // The centres are compared exactly, without a tolerance: the threaded pass has to do the same
    // arithmetic in the same order as the synchronous one.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a[i].centre[k], b[i].centre[k]);
  }
  ASSERT_EQ(threaded.conversions.size(), 2u);
  EXPECT_TRUE(threaded.conversions[0].multiThreaded);
  // Conversions are recorded in the order they ran, so the flag must be off for the first and on
  // for the final one.
  EXPECT_FALSE(threaded.conversions[0].lastInstance);
  EXPECT_TRUE(threaded.conversions[1].lastInstance);
  // Results are counted per part definition, Block and Brick. The five placements and the
  // sub-assembly do not add to it.
  EXPECT_EQ(threaded.importer()->GetNumberOfThreadedResults(), 2);
}

TEST_F(AssemblyImport, LastInstanceIsTheLastConversionThatRunsWhenALaterDefinitionFails) {
  // Gives the three parts distinct names and offsets of 0, 3 and 6 in x. Both worlds need the same
  // model, since the visiting order seen in one is used to choose the failure in the other.
  auto threeParts = [](AssemblyWorld& world) {
    const char* names[] = {"First", "Second", "Third"};
    for (int i = 0; i < 3; ++i) {
      const int part = world.addPart(names[i], {makeUnitBlock()});
      world.place(-1, std::string("P") + names[i], part, 3.0 * i, 0, 0);
    }
  };
  // Whichever definition the pass visits last is made to fail to load.
  AssemblyWorld world;
  threeParts(world);
  world.run(true);
  // The visiting order is observed in a first run instead of being assumed from the order in which
  // the parts were added.
  const std::string visitedLast = world.conversions.back().definition;
  AssemblyWorld failing;
  threeParts(failing);
  // Assigns the flag on each definition from the name comparison, so exactly one of the three
  // fails.
  for (TableAssemblyModel::Definition& d : failing.model.definitions) {
    d.loadFails = d.name == visitedLast;
  }
  EXPECT_EQ(failing.run(true), QIROResult::Partial);
  ASSERT_EQ(failing.conversions.size(), 2u);
  EXPECT_FALSE(failing.conversions[0].lastInstance);
  // The definition that would have been last never reaches a conversion, so the flag has to move
  // to the second one. An importer that fixed the last instance before loading would leave it
  // unset.
  EXPECT_TRUE(failing.conversions[1].lastInstance);
  EXPECT_EQ(failing.bodies().size(), 2u);
}

TEST_F(AssemblyImport, CutFeatureOfASubAssemblyTravelsWithEachPlacement) {
  Tv_OptionDoc::Set("TranslateAssemblyFeatures", true);
  AssemblyWorld world;
  const int block = world.addPart("Block", {makeUnitBlock()});
  const int sub = world.model.addDefinition("Sub", true);
  // The index of c1 is kept because the feature below names its target by component index.
  const int target = world.place(sub, "c1", block, 0, 0, 0);
  world.place(sub, "c2", block, 3, 0, 0);
  // A feature pairs a list of tool bodies with a list of target components. The sub-assembly then
  // refers to it by its position in model.features, which is 0 because it is the first one added.
  world.model.features.push_back({{world.owner().ownOldest(namedBlock("cutter"))}, {target}});
  world.model.definitions[sub].features = {0};
  world.place(-1, "S1", sub, 0, 0, 10);
  world.place(-1, "S2", sub, 0, 0, 20);
  ASSERT_EQ(world.run(), QIROResult::Ok);

  std::vector<VELCOLLECTION*> collections;
  const ENTITY_LIST* list = world.target()->GetNativeEntityList();
  // Collections share the target's entity list with the placed bodies, so they are picked out by
  // type. init() rewinds the list's own cursor before the first next().
  for (ENTITY* e = (list->init(), list->next()); e != nullptr; e = list->next()) {
    if (e->identity(0) == VELCOLLECTION_TYPE) collections.push_back(static_cast<VELCOLLECTION*>(e));
  }
  ASSERT_EQ(collections.size(), 2u);
  std::set<std::string> toolNames;
  for (VELCOLLECTION* collection : collections) {
    // The order inside a collection matters: the tool comes first and the body it cuts second. The
    // casts below depend on it.
    ASSERT_EQ(collection->member_count(), 2);
    const ENTITY_LIST& members = collection->member_list();
    BODY* tool = static_cast<BODY*>(members[0]);
    BODY* cut = static_cast<BODY*>(members[1]);
    EXPECT_TRUE(QIROFlatTorvAssemblyAttribTransfer::IsAssemblyCutTool(tool));
    EXPECT_FALSE(QIROFlatTorvAssemblyAttribTransfer::IsAssemblyCutTool(cut));
    toolNames.insert(nameOf(tool));
    // The target is the placed body of component c1 of this placement: the tool moved with it.
    EXPECT_EQ(list->lookup(cut) >= 0, true);
    double toolCentre[3];
    double cutCentre[3];
    vertexCentre(tool, toolCentre);
    vertexCentre(cut, cutCentre);
    // Tool and target are both unit blocks at the origin of the sub-assembly, so they coincide
    // only if the tool received the same placement. For S1 both centres are (0.5, 0.5, 10.5), for
    // S2 (0.5, 0.5, 20.5).
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(toolCentre[k], cutCentre[k], 1e-9);
  }
  EXPECT_EQ(toolNames, (std::set<std::string>{"S1|cutter", "S2#Sub|cutter"}));
  // Only the tools' conversion asks for reversed bodies to be checked.
  int reverseChecks = 0;
  for (const NestedConversion& c : world.conversions) reverseChecks += c.reverseCheck ? 1 : 0;
  EXPECT_EQ(reverseChecks, 1);
  // The tools belong to the model through their collections only.
  EXPECT_EQ(world.bodies().size(), 4u);
}

TEST_F(AssemblyImport, StagesAndEventsOfOneImport) {
  struct Case {
    const char* name;
    bool heal;
    double rootWeight;
  };
  // With repair postponed until after the translation, the root stage takes 0.6 of the progress
  // and leaves the rest for later. Otherwise it takes all of it.
  const Case kCases[] = {{"HealingLater", true, 0.6}, {"HealingInPlace", false, 1.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Tv_OptionDoc::Reset();
    if (c.heal) {
      Tv_OptionDoc::Set("HealBody", true);
      Tv_OptionDoc::Set("HealAssemBodiesAfterCompleteTranslation", true);
    }
    EventRecorder events;
    AssemblyWorld world;
    const int block = world.addPart("Block", {makeUnitBlock()});
    world.model.definitions[block].parts = 1;
    world.place(-1, "A", block, 0, 0, 0);
    world.place(-1, "B", block, 2, 0, 0);
    world.run();
    std::vector<std::string> stages;
    for (const auto* stage : events.ofType<QIROConversionStageEvent>()) {
      // The repair stages of the post-processing are another test's.
      if (stage->GetName().str().rfind("ToTorvRepair", 0) == 0) continue;
      stages.push_back(stage->GetName().str() + (stage->IsFinished() ? " end" : ""));
      if (stage->GetName() == QIROString("AssemblyRoot")) {
        EXPECT_EQ(stage->GetWeight(), c.rootWeight);
        // The count is the number of root placements, A and B, not the number of definitions,
        // which is one.
        EXPECT_EQ(stage->GetCount(), 2);
      }
    }
    // A's part stage contains a nested translation because the block is translated there. B reuses
    // that result, so its part stage opens and closes with nothing inside.
    const std::vector<std::string> expected = {
        "AssemblyRoot",     "AssemblyRootPart", "QIROStackedTranslationStage",
        "QIROStackedTranslationStage end", "AssemblyRootPart end", "AssemblyRootPart",
        "AssemblyRootPart end", "AssemblyRoot end"};
    EXPECT_EQ(stages, expected);
  }
}

TEST_F(AssemblyImport, AssembledBodiesAreRepairedAfterTheTranslationAndOlderEntitiesAreLeftAlone) {
  // The expectations are the same for both values: the option for repair after the translation is
  // enough to start it, whether or not HealBody is set.
  for (const bool heal : {true, false}) {
    SCOPED_TRACE(heal ? "HealBody on" : "HealBody off");
    Tv_OptionDoc::Reset();
    Tv_OptionDoc::Set("HealAssemBodiesAfterCompleteTranslation", true);
    if (heal) Tv_OptionDoc::Set("HealBody", true);
    AssemblyWorld world;
    // This body is in the target before the import starts, so it has to keep its place at index 0
    // with the two placed bodies behind it.
    ENTITY_LIST older;
    older.add(makeUnitBlock());
    world.target()->AppendNativeEntityList(older);
    const int block = world.addPart("Block", {makeUnitBlock()});
    world.place(-1, "A", block, 0, 0, 0);
    world.place(-1, "B", block, 5, 0, 0);
    EventRecorder events;
    ASSERT_EQ(world.run(), QIROResult::Ok);

    const ENTITY_LIST* list = world.target()->GetNativeEntityList();
    ASSERT_EQ(list->iteration_count(), 3);
    EXPECT_EQ((*list)[0], older[0]);
    int repairStages = 0;
    int assemblyStages = 0;
    for (const auto* stage : events.ofType<QIROConversionStageEvent>()) {
      // A stage is reported at its start and at its end; skipping the end counts it once.
      if (stage->IsFinished()) continue;
      if (stage->GetName() == QIROString("ToTorvRepair")) ++repairStages;
      if (stage->GetName() == QIROString("ToTorvRepairAssembly")) {
        ++assemblyStages;
        EXPECT_EQ(stage->GetCount(), 3);
      }
    }
    // The assembly stage and the event numbers cover all three list entries, yet just two repair
    // stages start. That matches the two placed bodies, with the older one passed over.
    EXPECT_EQ(repairStages, 2);
    EXPECT_EQ(assemblyStages, 1);
    std::vector<int> numbers;
    for (const auto* repaired : events.ofType<QIROStartTranslateRepairEvent>()) {
      numbers.push_back(repaired->GetNumber());
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    for (BODY* body : world.bodies()) EXPECT_TRUE(occtValid(body));
  }
}

TEST_F(AssemblyImport, PostProcessWithoutRepairOptionsDoesNothing) {
  AssemblyWorld world;
  const int block = world.addPart("Block", {makeUnitBlock()});
  world.place(-1, "A", block, 0, 0, 0);
  EventRecorder events;
  ASSERT_EQ(world.run(), QIROResult::Ok);
  for (const auto* stage : events.ofType<QIROConversionStageEvent>()) {
    EXPECT_NE(stage->GetName(), QIROString("ToTorvRepairAssembly"));
  }
  // Called directly with null arguments, the repair reports a failure.
  EXPECT_EQ(world.importer()->HealAssembledBodies(nullptr, nullptr), QIROResult::Failure);
}

// One call as the callback received it, with the strings copied so that they can be compared after
// the import has finished.
struct ProductDataCall {
  int entities;
  std::string first;
  std::string third;
  bool flag;
};
// The callback is a plain function pointer with no context argument, so its record has to be at
// namespace scope. The test clears it before use.
std::vector<ProductDataCall> productDataCalls;

// A null list is recorded as -1 to keep it apart from an empty one. Null strings become empty, so
// the expectations cannot tell those two apart. The second string is not recorded.
void recordProductData(ENTITY_LIST* entities, const char* first, const char*, const char* third,
                       bool flag) {
  productDataCalls.push_back({entities != nullptr ? entities->iteration_count() : -1,
                              first != nullptr ? first : "", third != nullptr ? third : "", flag});
}

TEST_F(AssemblyImport, ProductDataCallbackHearsEachPlacementEachSubAssemblyAndTheModel) {
  productDataCalls.clear();
  QIROTorvSetProductDataCallback(&recordProductData);
  Tv_OptionDoc::Set("HealBodyPostProcessMq5", true);
  {
    AssemblyWorld world;
    const int block = world.addPart("Block", {makeUnitBlock()});
    const int sub = world.model.addDefinition("Sub", true);
    world.place(sub, "c1", block, 0, 0, 0);
    world.place(-1, "A", block, 0, 0, 0);
    world.place(-1, "S", sub, 0, 0, 5);
    ASSERT_EQ(world.run(), QIROResult::Ok);
    // The final call is compared with the size of the finished list instead of a fixed number.
    const int modelEntities = world.target()->GetNativeEntityList()->iteration_count();
    // The calls follow the building order: A is placed, then c1 inside Sub, then Sub is complete,
    // and after that S can be placed. S brings one entity because Sub has a single component.
    struct Expected {
      int entities;
      const char* first;
      const char* third;
      bool flag;
    };
    // Placements name their component last and say whether its definition is a sub-assembly; a
    // built sub-assembly gives its definition name first; the whole model comes last.
    const Expected kExpected[] = {{1, "", "A", false},
                                  {1, "", "c1", false},
                                  {1, "Sub", "", true},
                                  {1, "", "S", true},
                                  {modelEntities, "", "", true}};
    ASSERT_EQ(productDataCalls.size(), std::size(kExpected));
    for (std::size_t i = 0; i < productDataCalls.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(productDataCalls[i].entities, kExpected[i].entities);
      EXPECT_EQ(productDataCalls[i].first, kExpected[i].first);
      EXPECT_EQ(productDataCalls[i].third, kExpected[i].third);
      EXPECT_EQ(productDataCalls[i].flag, kExpected[i].flag);
    }
  }
  // The registration outlives the world, so it is withdrawn here to keep later imports from
  // calling the recorder.
  QIROTorvSetProductDataCallback(nullptr);
}

}  // namespace
}  // namespace xtorv::test
