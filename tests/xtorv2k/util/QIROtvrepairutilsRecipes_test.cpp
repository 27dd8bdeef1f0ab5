// The repair recipes by source system, each run through the document's post-processing over a
// small document that needs its steps: the order of the tasks and progress events, the bodies
// the document ends with (sound by the body checker and OCCT, their volumes and areas kept),
// nothing left behind in the kernel and every option as it was. Then the same documents with
// each kernel block of the recipe made to fail in turn: the document keeps every body, repaired
// or as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/QIROStartTranslateRepairEvent.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qirocommon/VELCEventBus.h"
#include "qirocommon/VELCEventSubscriber.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelTest.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_cocoontag.h"
#include "tplgy/tv_doctag.h"
#include "util/QIROtvrepairutils.h"
#include "veltorv/BODY.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/PLANE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_make_ewires.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/check_status.h"
#include "veltorv/curve.h"
#include "veltorv/curve_check.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"
#include "veltorv/option_header.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/torv_exception.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using namespace xtorv2k::test;
using xtorv::test::BodyPtr;
using xtorv::test::TopologyBuilder;

Tv_BodyTag* tagOf(BODY* body) {
  return reinterpret_cast<Tv_BodyTag*>(body);
}
BODY* bodyOf(Tv_BodyTag* tag) {
  return reinterpret_cast<BODY*>(tag);
}

// The unit block with its lowest corner at (x, y, z), of its own vertices.
BODY* blockAt(double x, double y, double z) {
  std::vector<VELposition> p;
  for (int i = 0; i < 8; ++i)
    p.emplace_back(x + ((i & 1) ? 1 : 0), y + ((i & 2) ? 1 : 0), z + ((i & 4) ? 1 : 0));
  return polyhedronBody(
      p, {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}});
}

// Two unit blocks as two shells of one lump, meeting at the corner (1, 1, 1) in two vertices
// of their own: their shells overlap in a vertex, so the shell separation takes them apart.
BODY* twoShellsMeetingAtACorner() {
  BODY* body = blockAt(0, 0, 0);
  BODY* other = blockAt(1, 1, 1);
  SHELL* moved = other->lump()->shell();
  other->lump()->set_shell(nullptr);
  moved->set_lump(body->lump());
  body->lump()->shell()->set_next(moved);
  api_del_entity(other);
  return body;
}

// A face of two separate squares (two outer loops): face-loop repair gives the second square a
// body of its own.
BODY* twoSquaresInOneFace() {
  return xtorv::test::makePlanarSheet({{0, 0, 1, 1, false}, {2, 0, 3, 1, false}});
}

// A wire of one straight edge of half Gk_Def::FuzzPos.
BODY* tinyWire() {
  EDGE* edge =
      TopologyBuilder::line(TopologyBuilder::vertex(VELposition(0, 0, 0)),
                            TopologyBuilder::vertex(VELposition(Gk_Def::FuzzPos / 2, 0, 0)));
  BODY* wire = nullptr;
  EDGE* edges[] = {edge};
  check_outcome(api_make_ewire(1, edges, wire));
  return wire;
}

// The square sheet whose face lost its surface.
BODY* sheetWithoutSurface() {
  BODY* sheet = xtorv::test::makeSquareSheet();
  ENTITY_LIST faces;
  api_get_faces(sheet, faces);
  static_cast<FACE*>(faces[0])->set_geometry(nullptr);
  return sheet;
}

// The unit square sheet whose loop runs clockwise seen from its normal.
BODY* clockwiseSheet() {
  return xtorv::test::makePlanarSheet({{0, 0, 1, 1, true}});
}

// What a recipe fired, in order: each outermost task by its name, the progress events as "#"
// and their number, the warnings as "!" and their text.
std::vector<std::string> trailOf(const xtorv::test::EventRecorder& events) {
  std::vector<std::string> trail;
  int depth = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const VELCEvent& e = events.at(i);
    if (const auto* start = dynamic_cast<const VELCStartTaskEvent*>(&e)) {
      if (depth++ == 0) trail.push_back(start->GetTaskName().c_str());
    } else if (dynamic_cast<const QIROEndTaskEvent*>(&e) != nullptr) {
      --depth;
    } else if (const auto* repaired = dynamic_cast<const QIROStartTranslateRepairEvent*>(&e)) {
      if (std::string(repaired->GetStageName().c_str()) == "ToTorvRepair") {
        trail.push_back("#" + std::to_string(repaired->GetNumber()));
      }
    } else if (const auto* warning = dynamic_cast<const QIROWarningEvent*>(&e)) {
      trail.push_back("!" + std::string(warning->GetText().c_str()));
    }
  }
  return trail;
}

// Every option of the connector and of the kernel, as text.
std::vector<std::string> optionsNow() {
  std::vector<std::string> all;
  for (int i = 0; i < Tv_OptionDoc::Count(); ++i) {
    const QIROOption* option = Tv_OptionDoc::Get(Tv_OptionDoc::NameAt(i));
    std::string text = std::string(Tv_OptionDoc::NameAt(i)) + "=";
    if (option == nullptr) {
      text += "absent";
    } else {
      QIROValue value;
      option->GetValue(value);
      bool b = false;
      int n = 0;
      double d = 0;
      if (value.GetValue(b) == 0)
        text += b ? "true" : "false";
      else if (value.GetValue(n) == 0)
        text += std::to_string(n);
      else if (value.GetValue(d) == 0)
        text += std::to_string(d);
      else
        text += "other";
    }
    all.push_back(text);
  }
  for (int i = 0; i < option_count(); ++i) {
    const option_header* option = find_option(option_name(i));
    all.push_back(std::string(option_name(i)) + "=" + std::to_string(option->value()) +
                  option->string() + "/" + std::to_string(option->push_depth()));
  }
  return all;
}

// The options whose value differs between two readings, as "before -> after".
std::string changedOptions(const std::vector<std::string>& before,
                           const std::vector<std::string>& after) {
  std::string changes;
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i] != after[i]) changes += before[i] + " -> " + after[i] + "; ";
  }
  return changes;
}

// What a body of the document must measure: its volume for a solid, its area for a sheet (0 for
// both for a wire or vertex body).
struct Size {
  double volume, area;
};
constexpr Size kBlock{1.0, 6.0};
constexpr Size kSquare{0.0, 1.0};
constexpr Size kWire{0.0, 0.0};

struct RecipeCase {
  const char* name;
  std::vector<const char*> options;  // switched on besides HealBody
  std::function<std::vector<BODY*>()> document;
  std::vector<std::string> trail;
  std::vector<Size> solids;  // the document's bodies afterwards, in order
  // Bodies of the document that the recipe takes out without deleting them (by input position).
  std::vector<int> dropped;
  // Broken bodies of the document (by input position): when a failed block keeps the recipe from
  // mending or dropping one, it stays as it came, and the judges pass it over.
  std::vector<int> broken;
};

const RecipeCase kRecipes[] = {
    {"ProE",
     {"HealBodyPostProcessProE"},
     [] {
       return std::vector<BODY*>{xtorv::test::makeTwoLumpBlocks(), twoShellsMeetingAtACorner()};
     },
     {"RemoveSmallEdges", "StandardRepair", "RemoveDuplicateVertices", "#2", "RemoveSmallEdges",
      "StandardRepair", "RemoveDuplicateVertices", "#4"},
     {kBlock, kBlock, kBlock, kBlock},
     {},
     {}},
    {"Mq4",
     {"HealBodyPostProcessMq4"},
     [] {
       return std::vector<BODY*>{twoSquaresInOneFace(), xtorv::test::makeTwoLumpBlocks()};
     },
     {"RemoveSmallEdges", "StandardRepair", "RemoveDuplicateVertices", "#1", "RemoveSmallEdges",
      "StandardRepair", "RemoveDuplicateVertices", "#3", "RemoveSmallEdges", "StandardRepair",
      "RemoveDuplicateVertices", "#4"},
     {kSquare, kBlock, kBlock, kSquare},
     {},
     {0}},
    {"Mq5",
     {"HealBodyPostProcessMq5", "MergeC1Edges"},
     [] {
       return std::vector<BODY*>{xtorv::test::makeBlockWithSplitTop(),
                                 xtorv::test::makeSquareSheet(), twoShellsMeetingAtACorner()};
     },
     {"RemoveSmallEdges", "StandardRepair", "RemoveDuplicateVertices", "#1", "RemoveSmallEdges",
      "StandardRepair", "RemoveDuplicateVertices", "#2", "RemoveSmallEdges", "StandardRepair",
      "RemoveDuplicateVertices", "#3"},
     {kBlock, kSquare, kBlock, kBlock},
     {},
     {}},
    {"Ug",
     {"HealBodyPostProcessUg"},
     [] {
       return std::vector<BODY*>{xtorv::test::makeUnitBlock(), xtorv::test::makeAcorn(),
                                 sheetWithoutSurface(), xtorv::test::makeLineWire()};
     },
     {"RemoveSmallEdges", "StandardRepair", "RemoveSliverFaces", "#1", "#2", "RemoveSmallEdges",
      "StandardRepair", "RemoveSliverFaces", "RemoveSmallEdges", "StandardRepair",
      "RemoveSliverFaces", "#4"},
     {kBlock, kWire, kWire},
     {},
     {2}},
    {"Vda",
     {"HealBodyPostProcessVda", "RepairGeometry"},
     [] {
       return std::vector<BODY*>{tinyWire(), xtorv::test::makeUnitBlock(), twoSquaresInOneFace()};
     },
     {"RemoveSmallEdges", "StandardRepair", "#1", "RemoveSmallEdges", "StandardRepair",
      "!1 new body[ies] created in loop repair", "RemoveDuplicateVertices", "RemoveSliverFaces",
      "#2", "RemoveSmallEdges", "StandardRepair", "RemoveDuplicateVertices", "RemoveSliverFaces",
      "#3"},
     {kBlock, kSquare, kSquare},
     {},
     {2}},
    // Without RepairGeometry: no form fixes, small-edge or small tolerant-edge removal; the
    // short wire still goes and loop repair still runs.
    {"VdaWithoutGeometryRepair",
     {"HealBodyPostProcessVda"},
     [] {
       return std::vector<BODY*>{tinyWire(), xtorv::test::makeUnitBlock(), twoSquaresInOneFace()};
     },
     {"StandardRepair", "#1", "StandardRepair", "!1 new body[ies] created in loop repair",
      "RemoveDuplicateVertices", "RemoveSliverFaces", "#2", "StandardRepair",
      "RemoveDuplicateVertices", "RemoveSliverFaces", "#3"},
     {kBlock, kSquare, kSquare},
     {},
     {2}},
    {"Iges",
     {"HealBodyPostProcessIges"},
     [] {
       return std::vector<BODY*>{twoSquaresInOneFace(), xtorv::test::makeUnitBlock(),
                                 xtorv::test::makeTriangleWire()};
     },
     {"RemoveSmallEdges", "StandardRepair", "!1 new body[ies] created in loop repair",
      "RemoveDuplicateVertices", "#1", "RemoveSmallEdges", "StandardRepair", "#2", "StandardRepair",
      "#3", "RemoveSmallEdges", "StandardRepair", "RemoveDuplicateVertices"},
     {kSquare, kBlock, kWire, kSquare},
     {},
     {0}},
    {"Ps",
     {"HealBodyPostProcessPs"},
     [] {
       return std::vector<BODY*>{xtorv::test::makeUnitBlock(), clockwiseSheet()};
     },
     {"StandardRepair", "RemoveSmallEdges", "RemoveSliverFaces", "#1", "StandardRepair",
      "RemoveSmallEdges", "RemoveSliverFaces", "#2"},
     {kBlock, kSquare},
     {},
     {1}},
    {"Step",
     {"HealBodyPostProcessStep"},
     [] {
       return std::vector<BODY*>{xtorv::test::makeUnitBlock(), twoShellsMeetingAtACorner()};
     },
     {"RemoveSmallEdges", "StandardRepair", "RemoveDuplicateVertices", "#0", "RemoveSmallEdges",
      "StandardRepair", "RemoveDuplicateVertices", "#1"},
     {kBlock, kBlock, kBlock},
     {},
     {}},
    {"JT",
     {"HealBodyPostProcessJT"},
     [] {
       return std::vector<BODY*>{twoShellsMeetingAtACorner(), xtorv::test::makeSquareSheet()};
     },
     {"StandardRepair", "StandardRepair", "StandardRepair", "RemoveDuplicateVertices",
      "RemoveDuplicateVertices", "RemoveDuplicateVertices"},
     {kBlock, kSquare, kBlock},
     {},
     {}},
    {"Ideas",
     {"HealBodyPostProcessIdeas"},
     [] {
       return std::vector<BODY*>{twoShellsMeetingAtACorner(), xtorv::test::makeTriangleWire(),
                                 xtorv::test::makeSquareSheet()};
     },
     {"StandardRepair", "StandardRepair", "StandardRepair", "RemoveDuplicateVertices",
      "RemoveDuplicateVertices", "RemoveDuplicateVertices"},
     {kBlock, kWire, kSquare, kBlock},
     {},
     {}},
    {"Inventor",
     {"HealBodyPostProcessInventor"},
     [] {
       return std::vector<BODY*>{xtorv::test::makeUnitBlock(), xtorv::test::makeLineWire(),
                                 xtorv::test::makeFullCylinder()};
     },
     {"StandardRepair", "StandardRepair"},
     {kBlock, {2.0 * 3.14159265358979323846, 6.0 * 3.14159265358979323846}},
     {1},
     {}},
};

void PrintTo(const RecipeCase& c, std::ostream* os) {
  *os << c.name;
}

// The body by the two judges. Coedges on planes may lack parameter curves (the STEP healer takes
// them away); OCCT needs them, so the kernel's own are added first.
Verdict judged(Tv_BodyTag* body) {
  sg_add_pcurves_to_entity(bodyOf(body), false);
  return judge(bodyOf(body), false);
}

class Recipes : public HealingTest, public ::testing::WithParamInterface<RecipeCase> {
 protected:
  void SetUp() override {
    HealingTest::SetUp();
    before_ = live_entity_count();
  }
  void TearDown() override {
    test_hook_clear_failures();
    EXPECT_EQ(live_entity_count(), before_) << "entities leaked";
    HealingTest::TearDown();
  }

  void switchOn(const RecipeCase& c) {
    ASSERT_TRUE(Tv_OptionDoc::Set("HealBody", QIROValue(true)));
    for (const char* option : c.options) ASSERT_TRUE(Tv_OptionDoc::Set(option, QIROValue(true)));
  }

  // The document's bodies after its post-processing, taken out of it. input receives the bodies
  // the document started with.
  // With failing, the kernel block of that number (counted from the start of the
  // post-processing) fails.
  QIRODynamicArray<Tv_BodyTag*> postProcess(const RecipeCase& c, std::vector<BODY*>& input,
                                            int failing = 0) {
    input = c.document();
    Tv_DocumentTag document(nullptr);
    for (BODY* body : input) document.appendSolid(tagOf(body), false);
    if (failing > 0)
      test_hook_fail_nth_api_block(failing, veltorv::error_number(veltorv::ApiError::Failed));
    document.PostProcess();
    test_hook_clear_failures();
    QIRODynamicArray<Tv_BodyTag*> solids = document.GetSolids();
    document.Clear();
    return solids;
  }

  // Deletes what the document holds and what the recipe took out without deleting; afterwards
  // the kernel must hold what it held before the document was made.
  void release(const RecipeCase& c, const QIRODynamicArray<Tv_BodyTag*>& solids,
               const std::vector<BODY*>& input) {
    for (Tv_BodyTag* s : solids) {
      if (is_live_entity(s)) api_del_entity(bodyOf(s));
    }
    for (int i : c.dropped) {
      if (is_live_entity(input[i])) api_del_entity(input[i]);
    }
    EXPECT_EQ(live_entity_count(), before_) << "the recipe left entities behind that no body holds";
  }

  int before_ = 0;
};

TEST_P(Recipes, RepairTheDocumentsBodiesAndKeepThemAll) {
  const RecipeCase& c = GetParam();
  switchOn(c);
  const std::vector<std::string> options = optionsNow();
  std::vector<BODY*> input;
  QIRODynamicArray<Tv_BodyTag*> solids;
  std::vector<std::string> trail;
  {
    xtorv::test::EventRecorder events;
    solids = postProcess(c, input);
    trail = trailOf(events);
  }
  EXPECT_EQ(trail, c.trail);
  EXPECT_EQ(changedOptions(options, optionsNow()), "") << "every option as it was";
  ASSERT_EQ(solids.size(), static_cast<int>(c.solids.size()));
  for (int i = 0; i < solids.size(); ++i) {
    SCOPED_TRACE("body " + std::to_string(i));
    ASSERT_TRUE(is_live_entity(solids[i]));
    const Verdict v = judged(solids[i]);
    EXPECT_EQ(v.checkerFaults, "");
    EXPECT_TRUE(v.occtValid) << v.occtReport;
    EXPECT_NEAR(v.volume, c.solids[i].volume, 1e-6);
    EXPECT_NEAR(v.area, c.solids[i].area, 1e-3 * (1.0 + c.solids[i].area));
  }
  release(c, solids, input);
}

constexpr long kFailingRuns = 40;

// The document's bodies by the two judges: all sound, with their volumes and areas summed.
struct Totals {
  double volume = 0, area = 0;
};

TEST_P(Recipes, KeepEveryBodyWhenAnyOfTheirKernelBlocksFails) {
  const RecipeCase& c = GetParam();
  switchOn(c);
  Totals expected;
  for (const Size& s : c.solids) {
    expected.volume += s.volume;
    expected.area += s.area;
  }
  std::vector<BODY*> input;
  const long start = test_hook_api_block_count();
  QIRODynamicArray<Tv_BodyTag*> solids = postProcess(c, input);
  const long blocks = test_hook_api_block_count() - start;
  release(c, solids, input);
  ASSERT_GT(blocks, 0);
  // Every block when there are few; else an even spread of them, the first and last among them,
  // so that the test stays short.
  const long stride = (blocks + kFailingRuns - 1) / kFailingRuns;
  for (long k = 1; k <= blocks; k = (k == blocks || k + stride <= blocks) ? k + stride : blocks) {
    SCOPED_TRACE("block " + std::to_string(k) + " of " + std::to_string(blocks) + " fails");
    const std::vector<std::string> options = optionsNow();
    solids = postProcess(c, input, static_cast<int>(k));
    EXPECT_EQ(changedOptions(options, optionsNow()), "");
    Totals found;
    bool allLive = true;
    for (Tv_BodyTag* s : solids) {
      allLive = allLive && s != nullptr && is_live_entity(s);
      if (!allLive) break;
      bool broken = false;
      for (int b : c.broken) broken = broken || bodyOf(s) == input[b];
      const Verdict v = judged(s);
      if (!broken) {
        EXPECT_EQ(v.checkerFaults, "");
        EXPECT_TRUE(v.occtValid) << v.occtReport;
      }
      // A broken body OCCT cannot measure (a face without surface) adds nothing; one whose face
      // runs backwards counts its area unsigned.
      if (std::isfinite(v.volume) && std::isfinite(v.area)) {
        found.volume += v.volume;
        found.area += std::fabs(v.area);
      }
    }
    ASSERT_TRUE(allLive) << "a deleted body stayed in the document";
    EXPECT_NEAR(found.volume, expected.volume, 1e-6);
    EXPECT_NEAR(found.area, expected.area, 1e-3 * (1.0 + expected.area));
    release(c, solids, input);
  }
}

// A flat spline face over [0, 1]^2 at z = 0 that is only a slit out and back along v = 0.5:
// its parameter span has no length in v, so the repair takes the face out.
BODY* slitSplineSheet() {
  const VELposition corners[4] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  const double knots[4] = {0, 0, 1, 1};
  SPLINE* flat =
      new SPLINE(bs3_surface_from_ctrlpts(1, 0, 0, 0, 2, 1, 0, 0, 0, 2, corners, nullptr, VELresabs,
                                          4, knots, 4, knots, bs3_surface_knottol()),
                 0.0);
  EDGE* slit = TopologyBuilder::line(TopologyBuilder::vertex({0.6, 0.5, 0}),
                                     TopologyBuilder::vertex({0.9, 0.5, 0}));
  FACE* face =
      TopologyBuilder::face(flat, FORWARD,
                            {{{slit, FORWARD, VELpar_pos(0.6, 0.5), VELpar_pos(0.9, 0.5)},
                              {slit, REVERSED, VELpar_pos(0.9, 0.5), VELpar_pos(0.6, 0.5)}}});
  return TopologyBuilder::body({face}, true);
}

// Requests the kernel's interruption when the n-th standard repair starts.
class InterruptAtRepair : public VELCEventSubscriber {
 public:
  explicit InterruptAtRepair(int n) : n_(n) { VELCEventBus::Subscribe(this); }
  ~InterruptAtRepair() override {
    VELCEventBus::Unsubscribe(this);
    torv_clear_interrupt();
  }
  void OnEvent(const VELCEvent& event) override {
    const auto* start = dynamic_cast<const VELCStartTaskEvent*>(&event);
    if (start != nullptr && std::string(start->GetTaskName().c_str()) == "StandardRepair" &&
        ++seen_ == n_) {
      torv_request_interrupt();
    }
  }

 private:
  int n_;
  int seen_ = 0;
};

class RecipeCases : public HealingTest {};

TEST_F(RecipeCases, AnInterruptedRecipeLeavesEveryBodyButThoseDeleted) {
  // The first body is deleted by its recipe; the interruption comes with the standard repair of
  // the second and ends the recipe. The cocoon must hold the second and third bodies, not the
  // deleted one.
  struct Case {
    const char* name;
    const char* option;
    BODY* (*doomed)();
  };
  const Case cases[] = {{"Ug", "HealBodyPostProcessUg", sheetWithoutSurface},
                        {"Iges", "HealBodyPostProcessIges", slitSplineSheet},
                        {"Step", "HealBodyPostProcessStep", xtorv::test::makeUnitBlock}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tv_OptionDoc::Reset();
    ASSERT_TRUE(Tv_OptionDoc::Set("HealBody", QIROValue(true)));
    ASSERT_TRUE(Tv_OptionDoc::Set(c.option, QIROValue(true)));
    BODY* doomed = c.doomed();
    BodyPtr block(xtorv::test::makeUnitBlock());
    BodyPtr cylinder(xtorv::test::makeFullCylinder());
    Tv_CocoonTag cocoon;
    for (BODY* b : {doomed, block.get(), cylinder.get()}) cocoon.addBody(tagOf(b));
    bool raised = false;
    {
      InterruptAtRepair interrupt(2);
      try {
        QIROTvRepairUtils::postProcessHeal(&cocoon);
      } catch (const torv_exception&) {
        raised = true;
      }
    }
    EXPECT_TRUE(raised) << "the interruption passes on";
    const QIRODynamicArray<Tv_BodyTag*> bodies = cocoon.getBodies();
    const bool deleted = !is_live_entity(doomed);
    std::vector<BODY*> expected;
    if (!deleted) expected.push_back(doomed);
    expected.push_back(block.get());
    expected.push_back(cylinder.get());
    std::vector<BODY*> found;
    for (Tv_BodyTag* b : bodies) found.push_back(bodyOf(b));
    EXPECT_EQ(found, expected);
    if (!deleted) api_del_entity(doomed);
  }
}

TEST_F(RecipeCases, DeletedBodiesAreNeverLeftInTheCocoon) {
  // Without interruption the Ug and Iges recipes delete those bodies outright: two of them,
  // first and third, leave the bodies between and after in their order, and the progress numbers
  // of those keep their positions.
  struct Case {
    const char* option;
    BODY* (*doomed)();
    std::vector<std::string> progress;
    int warnings;
  };
  const Case cases[] = {{"HealBodyPostProcessUg", sheetWithoutSurface, {"#2", "#4"}, 0},
                        {"HealBodyPostProcessIges", slitSplineSheet, {"#2", "#4"}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Tv_OptionDoc::Reset();
    ASSERT_TRUE(Tv_OptionDoc::Set("HealBody", QIROValue(true)));
    ASSERT_TRUE(Tv_OptionDoc::Set(c.option, QIROValue(true)));
    BODY* doomed[2] = {c.doomed(), c.doomed()};
    BodyPtr block(xtorv::test::makeUnitBlock());
    BodyPtr cylinder(xtorv::test::makeFullCylinder());
    Tv_CocoonTag cocoon;
    for (BODY* b : {doomed[0], block.get(), doomed[1], cylinder.get()}) cocoon.addBody(tagOf(b));
    xtorv::test::EventRecorder events;
    QIROTvRepairUtils::postProcessHeal(&cocoon);
    EXPECT_FALSE(is_live_entity(doomed[0]));
    EXPECT_FALSE(is_live_entity(doomed[1]));
    std::vector<BODY*> found;
    for (Tv_BodyTag* b : cocoon.getBodies()) found.push_back(bodyOf(b));
    EXPECT_EQ(found, (std::vector<BODY*>{block.get(), cylinder.get()}));
    std::vector<std::string> progress;
    int removed = 0;
    for (const std::string& step : trailOf(events)) {
      if (step[0] == '#') progress.push_back(step);
      removed += step == "!1 body containing degenerate face(s) removed" ? 1 : 0;
    }
    EXPECT_EQ(progress, c.progress);
    EXPECT_EQ(removed, c.warnings);
  }
}

// The standard repair inside the Iges recipe runs with TrimSurfsWithoutErr on; afterwards the
// option holds what it held before (also true or false set by the user), or is absent again.
class TrimOptionDuringRepair : public VELCEventSubscriber {
 public:
  TrimOptionDuringRepair() { VELCEventBus::Subscribe(this); }
  ~TrimOptionDuringRepair() override { VELCEventBus::Unsubscribe(this); }
  void OnEvent(const VELCEvent& event) override {
    const auto* start = dynamic_cast<const VELCStartTaskEvent*>(&event);
    if (start == nullptr || std::string(start->GetTaskName().c_str()) != "StandardRepair") return;
    bool on = false;
    seen.push_back(Tv_OptionDoc::TrimSurfsWithoutErr != nullptr &&
                   Tv_OptionDoc::TrimSurfsWithoutErr->GetValue(on) == 0 && on);
  }
  std::vector<bool> seen;
};

TEST_F(RecipeCases, IgesPutsTrimSurfsWithoutErrBackAsItWas) {
  struct Case {
    const char* name;
    int before;  // -1 absent, else the value
  };
  for (const Case& c : {Case{"Absent", -1}, Case{"False", 0}, Case{"True", 1}}) {
    SCOPED_TRACE(c.name);
    Tv_OptionDoc::Reset();
    ASSERT_TRUE(Tv_OptionDoc::Set("HealBody", QIROValue(true)));
    ASSERT_TRUE(Tv_OptionDoc::Set("HealBodyPostProcessIges", QIROValue(true)));
    if (c.before >= 0) {
      ASSERT_TRUE(Tv_OptionDoc::Set("TrimSurfsWithoutErr", QIROValue(c.before == 1)));
    }
    BodyPtr block(xtorv::test::makeUnitBlock());
    Tv_CocoonTag cocoon;
    cocoon.addBody(tagOf(block.get()));
    TrimOptionDuringRepair during;
    QIROTvRepairUtils::postProcessHeal(&cocoon);
    // With the option absent there is nothing to set.
    EXPECT_EQ(during.seen, std::vector<bool>{c.before >= 0});
    QIROOption* after = Tv_OptionDoc::TrimSurfsWithoutErr;
    if (c.before < 0) {
      EXPECT_EQ(after, nullptr);
    } else {
      bool value = false;
      ASSERT_NE(after, nullptr);
      EXPECT_EQ(after->GetValue(value), 0u);
      EXPECT_EQ(value, c.before == 1);
    }
  }
}

TEST_F(RecipeCases, StepKeepsABodyTheHealerDoesNotGiveBack) {
  // The healer gives back a body without lump in none of its arrays and leaves it alive: the
  // cocoon keeps it, so that no body is lost to the document.
  ASSERT_TRUE(Tv_OptionDoc::Set("HealBodyPostProcessStep", QIROValue(true)));
  BodyPtr empty(new BODY());
  BodyPtr block(xtorv::test::makeUnitBlock());
  Tv_CocoonTag cocoon;
  cocoon.addBody(tagOf(empty.get()));
  cocoon.addBody(tagOf(block.get()));
  QIROTvRepairUtils::postProcessHeal(&cocoon);
  std::vector<BODY*> found;
  for (Tv_BodyTag* b : cocoon.getBodies()) found.push_back(bodyOf(b));
  EXPECT_EQ(found, (std::vector<BODY*>{empty.get(), block.get()}));
}

// The unit square sheet whose side along y = 0 is a cubic arch through (0.5, 0.5, 0) written with
// a spare knot, which gives it two coincident control points there.
BODY* sheetWithCoincidentControlPoints(EDGE** arch) {
  const VELposition points[5] = {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0.5, 0}, {0.5, 0, 0}, {1, 0, 0}};
  const double knots[9] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  bs3_curve bs = bs3_curve_from_ctrlpts(3, 0, 0, 0, 5, points, nullptr, 0.0, 9, knots, 0.0);
  VERTEX* v[4] = {TopologyBuilder::vertex({0, 0, 0}), TopologyBuilder::vertex({1, 0, 0}),
                  TopologyBuilder::vertex({1, 1, 0}), TopologyBuilder::vertex({0, 1, 0})};
  const VELinterval range(0.0, 1.0);
  *arch = TopologyBuilder::edge(v[0], v[1], make_curve(intcurve(bs, 0.0)), FORWARD, &range);
  std::vector<xtorv::test::EdgeUse> loop = {{*arch},
                                            {TopologyBuilder::line(v[1], v[2])},
                                            {TopologyBuilder::line(v[2], v[3])},
                                            {TopologyBuilder::line(v[3], v[0])}};
  return TopologyBuilder::body(
      {TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD,
                             {loop})},
      true);
}

// Whether some edge intcurve of the body has coincident control points.
bool hasCoincidentControlPoints(BODY* body) {
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  bool coincident = false;
  for (int i = 0; i < edges.count(); ++i) {
    const EDGE* edge = static_cast<EDGE*>(edges[i]);
    if (edge == nullptr || edge->geometry() == nullptr ||
        edge->geometry()->equation().type() != intcurve_type_number)
      continue;
    const intcurve& ic = static_cast<const intcurve&>(edge->geometry()->equation());
    check_status_list* wanted = new check_status_list(check_coincident_ctrlpts);
    check_fix input, result;
    check_status_list* found = bs3_curve_check(ic.cur(-1.0, false), &ic, input, result, wanted);
    coincident = coincident || check_status_list::contains(found, check_coincident_ctrlpts);
    check_status_list::delete_list(found);
    check_status_list::delete_list(wanted);
  }
  return coincident;
}

TEST_F(RecipeCases, IgesAndPsRemoveCoincidentControlPoints) {
  for (const char* option : {"HealBodyPostProcessIges", "HealBodyPostProcessPs"}) {
    SCOPED_TRACE(option);
    Tv_OptionDoc::Reset();
    ASSERT_TRUE(Tv_OptionDoc::Set("HealBody", QIROValue(true)));
    ASSERT_TRUE(Tv_OptionDoc::Set(option, QIROValue(true)));
    EDGE* arch = nullptr;
    BodyPtr sheet(sheetWithCoincidentControlPoints(&arch));
    ASSERT_TRUE(hasCoincidentControlPoints(sheet.get()));
    Tv_CocoonTag cocoon;
    cocoon.addBody(tagOf(sheet.get()));
    QIROTvRepairUtils::postProcessHeal(&cocoon);
    ASSERT_EQ(cocoon.getBodies().size(), 1);
    EXPECT_EQ(bodyOf(cocoon.getBodies()[0]), sheet.get());
    EXPECT_FALSE(hasCoincidentControlPoints(sheet.get()));
    EXPECT_TRUE(isSound(sheet.get(), false));
  }
}

TEST_F(RecipeCases, TheProEBodyFormKeepsTheLumpsInTheBody) {
  // Nobody would keep bodies split off here: the body keeps both lumps, sound, with both volumes.
  BodyPtr body(xtorv::test::makeTwoLumpBlocks());
  const int bodies = live_entity_count("body");
  ASSERT_GT(bodies, 0);
  QIROTvRepairUtils::postProcessRepairProe(tagOf(body.get()));
  EXPECT_EQ(live_entity_count("body"), bodies) << "no body made beside it";
  ENTITY_LIST lumps;
  api_get_lumps(body.get(), lumps);
  EXPECT_EQ(lumps.iteration_count(), 2);
  const Verdict v = judge(body.get(), false);
  EXPECT_EQ(v.checkerFaults, "");
  EXPECT_TRUE(v.occtValid) << v.occtReport;
  EXPECT_NEAR(v.volume, 2.0, 1e-6);
}

TEST_F(RecipeCases, Mq5MinimisesEachBody) {
  // The ring's two faces lie on equal planes held by two surface entities: afterwards they share
  // one, and the sheet keeps its area.
  ASSERT_TRUE(Tv_OptionDoc::Set("HealBodyPostProcessMq5", QIROValue(true)));
  BodyPtr ring(xtorv::test::makeSplitRingSheet());
  const double area = judge(ring.get(), false).area;
  auto surfaces = [&] {
    ENTITY_LIST faces;
    api_get_faces(ring.get(), faces);
    std::vector<const SURFACE*> found;
    for (int i = 0; i < faces.count(); ++i) {
      const SURFACE* sf = static_cast<FACE*>(faces[i])->geometry();
      if (std::find(found.begin(), found.end(), sf) == found.end()) found.push_back(sf);
    }
    return found.size();
  };
  ASSERT_EQ(surfaces(), 2u);
  Tv_CocoonTag cocoon;
  cocoon.addBody(tagOf(ring.get()));
  QIROTvRepairUtils::postProcessHeal(&cocoon);
  EXPECT_EQ(surfaces(), 1u);
  ASSERT_TRUE(isSound(ring.get(), false));
  EXPECT_NEAR(judge(ring.get(), false).area, area, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(EachSource, Recipes, ::testing::ValuesIn(kRecipes),
                         [](const ::testing::TestParamInfo<RecipeCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
