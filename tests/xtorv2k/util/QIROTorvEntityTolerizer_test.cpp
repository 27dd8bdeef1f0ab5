// The entity tolerizer's solid and wire passes on bodies whose edges miss their faces or whose
// vertices miss their edges: the right entities made tolerant and announced, the bodies sound
// afterwards, and the kernel options as they were.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROValue.h"
#include "qiroovrel/QIROEndProcessEntityEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_bodytag.h"
#include "util/QIROTorvEntityTolerizer.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/option_header.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv::test::TopologyBuilder;
using xtorv2k::detail::inApiBlock;
using xtorv2k::test::isSound;
using xtorv2k::test::tag;

class EntityTolerizer : public xtorv2k::test::HealingTest {};

// The values and push depths of the options the passes push and pop.
std::vector<std::string> optionState() {
  // Each entry reads name value/depth, so a value left changed and a push never popped both show
  // up as a differing string: "check_level 10/0" before and "check_level 10/1" after would mean
  // one push too many. A name the kernel does not know gives "unknown" both times and so compares
  // equal.
  std::vector<std::string> state;
  for (const char* name : {"new_pcurve", "check_level", "ihp_use_tcoed_3dcur", "ihp_c2_pcurve", "ihp_pcurve_fit_tol",
                           "careful_curve_self_int_check"}) {
    const option_header* o = find_option(name);
    state.push_back(o == nullptr ? std::string(name) + " unknown"
                                 : std::string(name) + " " + std::to_string(o->count()) + "/" + std::to_string(o->push_depth()));
  }
  return state;
}

// Counts by the entity's kind, not by a tolerance value: an edge is counted once it is a TEDGE. A
// body the pass has left alone therefore gives 0.
int tolerantEdges(BODY* body) {
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  int n = 0;
  for (int i = 0; i < edges.count(); ++i) n += is_TEDGE(edges[i]) ? 1 : 0;
  return n;
}

TEST_F(EntityTolerizer, EdgesOffTheirFaceBecomeTolerantAndAreAnnounced) {
  // Two usability settings times two lifts make four runs, each on a fresh sheet because the pass
  // changes the body it is given.
  for (bool usable : {false, true}) {
    // Set before the tolerizer is built, so the pass sees the value whether it is read on
    // construction or later.
    Tv_OptionDoc::Set("CheckTorvTolerizeUsability", QIROValue(usable));
    for (double lift : {1e-5, 1e-4}) {
      SCOPED_TRACE(std::to_string(lift) + (usable ? " usable" : ""));
      BODY* sheet = xtorv::test::makeSheetOffItsEdges(lift);
      // The sheet must start without tolerant edges; otherwise the count of 4 below would not show
      // that the pass made them.
      ASSERT_EQ(tolerantEdges(sheet), 0);
      // The options are read after the sheet is built and right before the pass, so a difference
      // later can come only from the pass. The recorder is likewise created after the sheet, which
      // keeps events of its construction out of the count.
      const std::vector<std::string> before = optionState();
      xtorv::test::EventRecorder recorder;
      // The tolerizer is a temporary that is gone before the checks run, so the options must be
      // back by the end of its lifetime, not at some later clean-up.
      ASSERT_TRUE(inApiBlock([&] { QIROTorvEntityTolerizer(tag<Tv_BodyTag>(sheet)).tolerizeSolid(); }));
      EXPECT_EQ(tolerantEdges(sheet), 4);
      EXPECT_TRUE(isSound(sheet));
      EXPECT_EQ(optionState(), before);
      const auto replaced = recorder.ofType<QIROEndProcessEntityEvent>();
      // A lower bound of one event for each of the four edges; further announcements do not break
      // the test.
      EXPECT_GE(replaced.size(), 4u);
      api_del_entity(sheet);
    }
  }
}

TEST_F(EntityTolerizer, VerticesOffTheirEdgeBecomeTolerantAndSoundBodiesStayAsTheyAre) {
  BODY* off = xtorv::test::makeEdgeOffItsVertices();
  ASSERT_TRUE(inApiBlock([&] { QIROTorvEntityTolerizer(tag<Tv_BodyTag>(off)).tolerizeSolid(); }));
  EXPECT_TRUE(isSound(off));
  // The gap at the origin may be closed in two ways, by a tolerant vertex there or by a tolerant
  // edge through (0.5, 0, 0), and either is accepted.
  EXPECT_TRUE(is_TVERTEX(xtorv2k::test::vertexNear(off, {0, 0, 0})) || is_TEDGE(xtorv2k::test::edgeNear(off, {0.5, 0, 0})));
  // The vertex at (1, 1, 0) has to stay an ordinary one: the pass may touch only what is off its
  // geometry.
  EXPECT_FALSE(is_TVERTEX(xtorv2k::test::vertexNear(off, {1, 1, 0})));
  api_del_entity(off);

  BODY* block = xtorv::test::makeUnitBlock();
  // Created only after the first body has been treated, so the events of that repair cannot spoil
  // the check that the block causes none.
  xtorv::test::EventRecorder recorder;
  ASSERT_TRUE(inApiBlock([&] { QIROTorvEntityTolerizer(tag<Tv_BodyTag>(block)).tolerizeSolid(); }));
  EXPECT_EQ(tolerantEdges(block), 0);
  EXPECT_TRUE(recorder.ofType<QIROEndProcessEntityEvent>().empty());
  EXPECT_TRUE(isSound(block));
  api_del_entity(block);
}

// A wire of two straight edges (0,0,0)-(1,0,0)-(1,1,0); the second runs backwards along its curve
// when backwards is set (its curve starts at the far end).
BODY* twoEdgeWire(bool backwards) {
  // Vertex b is shared by both edges, which is what joins them into one wire at (1, 0, 0).
  VERTEX* a = TopologyBuilder::vertex({0, 0, 0});
  VERTEX* b = TopologyBuilder::vertex({1, 0, 0});
  VERTEX* c = TopologyBuilder::vertex({1, 1, 0});
  EDGE* second = nullptr;
  if (backwards) {
    const VELinterval range(0.0, 1.0);
    // The line starts at (1, 1, 0) and runs along (0, -1, 0), so c lies at parameter 0 and b at
    // parameter 1. The edge goes from b to c, against its curve, yet is declared FORWARD; that
    // contradiction is what the wire pass is tested on.
    second = TopologyBuilder::edge(b, c, new STRAIGHT(VELposition(1, 1, 0), VELunit_vector(0, -1, 0)), FORWARD, &range);
  } else {
    second = TopologyBuilder::line(b, c);
  }
  EDGE* edges[2] = {TopologyBuilder::line(a, b), second};
  BODY* body = nullptr;
  api_make_ewire(2, edges, body);
  return body;
}

TEST_F(EntityTolerizer, WirePassTurnsBackwardEdgesOnlyWhenAsked) {
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    Tv_OptionDoc::Set("FixCurveSense", QIROValue(fix));
    BODY* wire = twoEdgeWire(true);
    // The pointer is taken before the pass and read after it, so the test also relies on the edge
    // being corrected in place and not replaced by a new object.
    EDGE* backwards = xtorv2k::test::edgeNear(wire, {1, 0.5, 0});
    ASSERT_TRUE(inApiBlock([&] { QIROTorvEntityTolerizer(tag<Tv_BodyTag>(wire)).tolerizeWire(); }));
    // One comparison covers both rounds: with the option on the sense must have become REVERSED,
    // with it off the edge must not be REVERSED.
    EXPECT_EQ(backwards->sense() == REVERSED, fix);
    api_del_entity(wire);
  }
  // A wire whose edges run the right way keeps its senses.
  Tv_OptionDoc::Set("FixCurveSense", QIROValue(true));
  // The option stays on here, which shows that it turns only edges that need it and does not flip
  // every edge of the wire.
  BODY* wire = twoEdgeWire(false);
  ASSERT_TRUE(inApiBlock([&] { QIROTorvEntityTolerizer(tag<Tv_BodyTag>(wire)).tolerizeWire(); }));
  EXPECT_EQ(xtorv2k::test::edgeNear(wire, {1, 0.5, 0})->sense(), FORWARD);
  EXPECT_TRUE(isSound(wire, false));
  api_del_entity(wire);
}

}  // namespace
