// The healing report read from the events the healing fires, on small bodies whose healing does
// one known thing: each count is checked against what the body shows before and after (tolerant
// edges and vertices, faces, vertices), the steps against the task that did it, and changes are
// told apart body by body.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "HealingReport.h"
#include "ImportRoad.h"
#include "qirobase/QIROString.h"
#include "qirocommon/VELCConversionStageEvent.h"
#include "qirocommon/VELCEventBus.h"
#include "qirocommon/VELCEventSubscriber.h"
#include "support/files/RealFiles.h"
#include "support/kernel/BodyFixtures.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_bodytagSplit.h"
#include "util/QIROtvrepairutils.h"
#include "util/tv_edgeutl.h"
#include "util/tv_kernelblock.h"
#include "util/tv_vertexutil.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv2k::detail::inApiBlock;
using xtorv2k::test::blockWithSplitEdge;
using xtorv2k::test::sheetWithNearDuplicate;

// Hands every event fired while it lives to the recorder.
class Listening : public VELCEventSubscriber {
 public:
  explicit Listening(HealingRecorder& recorder) : recorder_(recorder) { VELCEventBus::Subscribe(this); }
  ~Listening() override { VELCEventBus::Unsubscribe(this); }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;
  void OnEvent(const VELCEvent& event) override { recorder_.record(event); }

 private:
  HealingRecorder& recorder_;
};

// What a body shows: the counts the report is measured against.
struct Shown {
  int faces = 0, edges = 0, vertices = 0, tolerantEdges = 0, tolerantVertices = 0;
};

Shown shown(BODY* body) {
  const xtorv2k::test::EntityCounts counts = xtorv2k::test::entityCounts(body);
  Shown s{counts.faces, counts.edges, counts.vertices, 0, 0};
  ENTITY_LIST edges, vertices;
  api_get_edges(body, edges);
  api_get_vertices(body, vertices);
  for (ENTITY* e = (edges.init(), edges.next()); e != nullptr; e = edges.next()) s.tolerantEdges += is_TEDGE(e) ? 1 : 0;
  for (ENTITY* v = (vertices.init(), vertices.next()); v != nullptr; v = vertices.next()) {
    s.tolerantVertices += is_TVERTEX(v) ? 1 : 0;
  }
  return s;
}

Tv_BodyTag* tagOf(BODY* body) { return reinterpret_cast<Tv_BodyTag*>(body); }

class HealingReport : public xtorv2k::test::HealingTest {};

TEST_F(HealingReport, EachCountIsWhatTheBodyShowsBeforeAndAfter) {
  struct Case {
    const char* name;
    std::function<BODY*()> make;
    std::function<void(BODY*)> heal;
    std::vector<std::string> steps;
    // The count the case is about, read from the report.
    std::function<int(const BodyHealing&)> count;
    int expected;
  };
  const Case kCases[] = {
      {"AGapNeedsATolerantEdge", [] { return xtorv::test::makeEdgeOffItsVertices(); },
       [](BODY* b) { tagOf(b)->doStandardRepair(); }, {"StandardRepair"},
       [](const BodyHealing& h) { return h.edgesTolerized; }, 1},
      {"ASheetOffItsEdgesIsMadeTolerantWhole", [] { return xtorv::test::makeSheetOffItsEdges(1e-4); },
       [](BODY* b) { QIROTvRepairUtils::makeTolerant(b); }, {},
       [](const BodyHealing& h) { return h.edgesTolerized; }, 4},
      {"ASliverFaceIsRemoved", [] { return xtorv2k::test::blockWithTopStrip(5e-6); },
       [](BODY* b) { Tv_PostProcessUtil(tagOf(b)).removeSliverFaces(1e-5, false); }, {"RemoveSliverFaces"},
       [](const BodyHealing& h) { return h.facesRemoved; }, 1},
      {"AClosedFaceIsSplitAtItsSeam", [] { return xtorv::test::makeSplineBand(); },
       [](BODY* b) { splitBodyClosedSplineFaces(b); }, {},
       [](const BodyHealing& h) { return h.facesSplit; }, 1},
      {"NearDuplicateVerticesMerge", [] { return sheetWithNearDuplicate(5e-7); },
       [](BODY* b) { ASSERT_TRUE(inApiBlock([&] { Tv_VertexUtil(b).remDuplVerticesByChangeVertGeom(); })); },
       {"RemoveDuplicateVertices"}, [](const BodyHealing& h) { return h.verticesMerged; }, 1},
      {"AShortEdgeGoesAndItsEndsMerge", [] { return xtorv2k::test::blockWithShortEdge(1e-7); },
       [](BODY* b) { ASSERT_TRUE(inApiBlock([&] { Tv_PostProcessUtil(tagOf(b)).removeSmallEdges(1e-5, true); })); },
       {"RemoveSmallEdges"},
       [](const BodyHealing& h) { return h.verticesMerged; }, 1},
      {"ACollinearSplitIsJoined", [] { return blockWithSplitEdge(); },
       [](BODY* b) { ASSERT_TRUE(inApiBlock([&] { Tv_VertexUtil(b).removeRedundantVertices(); })); }, {},
       [](const BodyHealing& h) { return h.edgesJoined; }, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    const Shown before = shown(body);
    HealingRecorder recorder;
    {
      Listening listening(recorder);
      c.heal(body);
    }
    const Shown after = shown(body);
    const std::vector<BodyHealing> report = recorder.report({body});
    ASSERT_EQ(report.size(), 1u);
    const BodyHealing& h = report[0];
    EXPECT_EQ(c.count(h), c.expected) << h.text();
    EXPECT_EQ(h.steps, c.steps) << h.text();
    // Every count against the body itself: the tolerant entities it gained, the faces cut off
    // less those taken out, and the vertices that went into others or between joined edges.
    EXPECT_EQ(h.edgesTolerized, after.tolerantEdges - before.tolerantEdges) << h.text();
    EXPECT_EQ(h.verticesTolerized, after.tolerantVertices - before.tolerantVertices) << h.text();
    EXPECT_EQ(h.facesMade - h.facesRemoved, after.faces - before.faces) << h.text();
    // A cut adds the vertices of its new edges.
    if (h.facesSplit == 0) {
      EXPECT_EQ(h.verticesMerged + h.edgesJoined, before.vertices - after.vertices) << h.text();
    }
    EXPECT_TRUE(h.changed());
    api_del_entity(body);
  }
}

TEST_F(HealingReport, ChangesGoToTheBodyTheyHappenedInAndStepsThatDidNothingAreLeftOut) {
  BODY* block = xtorv2k::test::blockWithTopStrip(5e-6);
  BODY* sheet = sheetWithNearDuplicate(5e-7);
  BODY* gone = sheetWithNearDuplicate(5e-7);
  BODY* untouched = xtorv::test::makeUnitBlock();
  HealingRecorder recorder;
  {
    Listening listening(recorder);
    for (BODY* b : {block, sheet, gone, untouched}) {
      Tv_PostProcessUtil(tagOf(b)).removeSliverFaces(1e-5, false);
      ASSERT_TRUE(inApiBlock([&] { Tv_VertexUtil(b).remDuplVerticesByChangeVertGeom(); }));
    }
  }
  api_del_entity(gone);
  BodyHealing elsewhere;
  const std::vector<BodyHealing> report = recorder.report({sheet, untouched, block}, &elsewhere);
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[0].verticesMerged, 1) << report[0].text();
  EXPECT_EQ(report[0].facesRemoved, 0) << report[0].text();
  EXPECT_EQ(report[0].steps, std::vector<std::string>{"RemoveDuplicateVertices"});
  EXPECT_FALSE(report[1].changed()) << report[1].text();
  EXPECT_EQ(report[1].text(), "nothing changed");
  EXPECT_EQ(report[2].facesRemoved, 1) << report[2].text();
  EXPECT_EQ(report[2].verticesMerged, 0) << report[2].text();
  EXPECT_EQ(report[2].steps, std::vector<std::string>{"RemoveSliverFaces"});
  // The body deleted since: its merge is still told, apart from the bodies that came through;
  // the tolerant vertex it left went with it.
  EXPECT_EQ(elsewhere.verticesMerged, 1) << elsewhere.text();
  EXPECT_EQ(elsewhere.verticesTolerized, 0) << elsewhere.text();
  for (BODY* b : {block, sheet, untouched}) api_del_entity(b);
}

// The kernel's live entities of the kinds the report counts, taken when the import's repair stage
// opens and when it closes: an oracle that owes nothing to the notices.
class RepairStageCensus : public VELCEventSubscriber {
 public:
  struct Census {
    int tolerantEdges = 0, tolerantVertices = 0, vertices = 0, faces = 0;
  };
  RepairStageCensus() { VELCEventBus::Subscribe(this); }
  ~RepairStageCensus() override { VELCEventBus::Unsubscribe(this); }
  RepairStageCensus(const RepairStageCensus&) = delete;
  RepairStageCensus& operator=(const RepairStageCensus&) = delete;
  void OnEvent(const VELCEvent& event) override {
    const auto* stage = dynamic_cast<const VELCConversionStageEvent*>(&event);
    if (stage == nullptr || !(stage->GetName() == QIROString("ToTorvRepair"))) return;
    (stage->IsFinished() ? after : before) = take();
  }
  Census before, after;

 private:
  static Census take() {
    Census c;
    c.tolerantEdges = live_entity_count("tedge");
    c.tolerantVertices = live_entity_count("tvertex");
    c.vertices = live_entity_count("vertex") + c.tolerantVertices;
    c.faces = live_entity_count("face");
    return c;
  }
};

// Real files whose healing tolerizes and merges: what the bodies' reports add up to is what the
// repair stage changed in the kernel, and a body is told only what happened in it.
TEST(HealingReportOfRealFiles, TheBodiesReportsAddUpToWhatTheRepairStageChanged) {
  for (const xtorv::test::RealFile* file :
       {&xtorv::test::kScrewStep, &xtorv::test::kNozzleIges, &xtorv::test::kHammerIges, &xtorv::test::kAssemblyStep}) {
    SCOPED_TRACE(file->name);
    std::string why;
    const std::string path = xtorv::test::findRealFile(*file, why);
    if (path.empty()) {
      std::printf("skipped: %s\n", why.c_str());
      continue;
    }
    ImportRoad road;
    std::string error;
    ASSERT_TRUE(road.read(path, error)) << error;
    RepairStageCensus census;
    road.import();
    const std::vector<BODY*> bodies = road.bodies();
    ASSERT_EQ(road.bodyHealing().size(), bodies.size());
    BodyHealing total = road.healingElsewhere();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      const BodyHealing& h = road.bodyHealing()[i];
      const Shown s = shown(bodies[i]);
      // The tolerant entities a body has are those its healing made (none come in tolerant).
      EXPECT_EQ(h.edgesTolerized, s.tolerantEdges) << "body " << i + 1 << ": " << h.text();
      EXPECT_EQ(h.verticesTolerized, s.tolerantVertices) << "body " << i + 1 << ": " << h.text();
      total.edgesTolerized += h.edgesTolerized;
      total.verticesTolerized += h.verticesTolerized;
      total.verticesMerged += h.verticesMerged;
      total.edgesJoined += h.edgesJoined;
      total.facesMade += h.facesMade;
      total.facesRemoved += h.facesRemoved;
    }
    EXPECT_EQ(census.before.tolerantEdges, 0);
    EXPECT_EQ(total.edgesTolerized, census.after.tolerantEdges - census.before.tolerantEdges);
    EXPECT_EQ(total.verticesTolerized, census.after.tolerantVertices - census.before.tolerantVertices);
    EXPECT_EQ(total.verticesMerged + total.edgesJoined, census.before.vertices - census.after.vertices);
    EXPECT_EQ(total.facesMade - total.facesRemoved, census.after.faces - census.before.faces);
  }
}

TEST(HealingReportText, ZeroCountsAreLeftOut) {
  BodyHealing h;
  EXPECT_EQ(h.text(), "nothing changed");
  h.steps = {"StandardRepair", "RemoveDuplicateVertices"};
  h.edgesTolerized = 7;
  h.verticesMerged = 1;
  h.facesSplit = 1;
  h.facesMade = 2;
  EXPECT_EQ(h.text(), "StandardRepair, RemoveDuplicateVertices: 7 edges tolerized, 1 vertex merged, 1 face split (2 new faces)");
}

}  // namespace
