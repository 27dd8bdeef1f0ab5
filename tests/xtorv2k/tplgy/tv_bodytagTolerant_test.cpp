// The body tag's tolerant-topology repair and its edge and parameter-curve routines, over small
// sheets with one known fault each: a tolerant vertex that swallows a short edge, parameter
// curves shifted off or run against their edges, a kinked edge curve.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelLists.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_bodytagTolerant.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SHELL.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"
#include "veltorv/option_header.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "veltorv/tolerant_check.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

// Puts one fault at a time into a small sheet and checks that it is found or mended. The free
// routines are called directly on a coedge, while the FixTTIErrors tests go through fix, which
// runs the member by way of this struct and brings back its flag and the names of the tasks
// announced. Results are read from the body afterwards: its model text where nothing may change,
// the checker's faults where a repair must succeed, and the number of edges where one must be
// split.
struct Tv_BodyTagPrivateAccess {
  static void fix(Tv_BodyTag* body, bool& flag) { body->FixTTIErrors(flag); }
};

namespace {

using namespace xtorv2k::test;
using xtorv::test::EventRecorder;
using xtorv::test::TopologyBuilder;

// Takes the first face of the first shell, so it suits only bodies whose face of interest is that
// one, such as the one-face sheets here.
FACE* onlyFace(BODY* body) { return body->lump()->shell()->face(); }

// The unit square sheet with a fifth vertex d below its corner (0, 1): the edge up to the corner
// is d long.
BODY* sheetWithShortEdge(double d) {
  const std::vector<VELposition> points = {VELposition(0, 0, 0), VELposition(1, 0, 0), VELposition(1, 1, 0),
                                           VELposition(0, 1, 0), VELposition(0, 1 - d, 0)};
  // Point 4 follows point 3 in the loop, so with d = 0.005 the short edge joins (0, 1, 0) and (0,
  // 0.995, 0).
  return TopologyBuilder::body(TopologyBuilder::polyhedron(points, {{0, 1, 2, 3, 4}}), true);
}

COEDGE* coedgeEndingAt(BODY* body, const VELposition& p) {
  // The loop has no condition of its own: it tests each coedge once and stops when the next one is
  // the start again. This relies on the coedges forming a closed ring.
  for (COEDGE* c = onlyFace(body)->loop()->start();; c = c->next()) {
    if ((c->end_pos() - p).len() < 1e-12) return c;
    if (c->next() == onlyFace(body)->loop()->start()) return nullptr;
  }
}

TEST(hasNeighbourWithinVertexTolerance, ATolerantVertexSwallowsOnlyANearerNeighbour) {
  struct Case {
    const char* name;
    double d;
    bool tolerant;
    bool expected;
  };
  // The tolerance set below is 0.01, so a neighbour 0.005 away lies inside it and one 0.02 away
  // outside. The plain case uses the same 0.005 and shows that closeness alone is not enough.
  const Case cases[] = {{"PlainVertices", 0.005, false, false},
                        {"NeighbourInside", 0.005, true, true},
                        {"NeighbourOutside", 0.02, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* sheet = sheetWithShortEdge(c.d);
    COEDGE* toCorner = coedgeEndingAt(sheet, VELposition(0, 1, 0));
    ASSERT_NE(toCorner, nullptr);
    if (c.tolerant) {
      TVERTEX* tv = nullptr;
      ASSERT_TRUE(api_replace_vertex_with_tvertex(toCorner->end(), tv).ok());
      // Set by hand, so that the expected answers rest on 0.01 and not on whatever tolerance the
      // replacement chose.
      tv->set_tolerance(0.01);
    }
    EXPECT_EQ(hasNeighbourWithinVertexTolerance(toCorner), c.expected);
    api_del_entity(sheet);
  }
  EXPECT_FALSE(hasNeighbourWithinVertexTolerance(nullptr));
}

// Gives the coedge a parameter curve moved by shift, or run the other way.
void spoilPcurve(COEDGE* coedge, const VELpar_vec& shift, bool reverse) {
  const pcurve& old = coedge->geometry()->equation();
  // The shift and the reversal change a curve in place, so they work on a copy and leave the
  // coedge's present curve alone until it is replaced.
  bs2_curve b = bs2_curve_copy(old.cur());
  bs2_curve_shift(b, shift);
  if (reverse) {
    const VELinterval r = bs2_curve_range(b);
    bs2_curve_reverse(b);
    // Puts the range back to what it was before the reversal, so the curve differs in direction
    // only: its start parameter now gives the former end point.
    bs2_curve_reparam(r.start_pt(), r.end_pt(), b);
  }
  coedge->set_geometry(new PCURVE(pcurve(b, 0.0, plane())));
}

TEST(pcurveDisagreesWithEdge, FindsParameterCurvesOffOrAgainstTheirEdges) {
  struct Case {
    const char* name;
    VELpar_vec shift;
    bool reverse;
    bool disagrees;
  };
  // The reversed curve covers the same points as the correct one, so it is caught only by
  // comparing positions at matching parameters, not by distance from the edge as a whole.
  const Case cases[] = {{"Correct", VELpar_vec(), false, false},
                        {"Shifted", VELpar_vec(0.0, 1e-4), false, true},
                        {"RunsAgainst", VELpar_vec(), true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* sheet = xtorv::test::makeSquareSheet();
    COEDGE* coedge = onlyFace(sheet)->loop()->start();
    if (c.shift.du != 0.0 || c.shift.dv != 0.0 || c.reverse) spoilPcurve(coedge, c.shift, c.reverse);
    EXPECT_EQ(pcurveDisagreesWithEdge(coedge, onlyFace(sheet)), c.disagrees);
    api_del_entity(sheet);
  }
}

struct Fixed {
  bool flag = false;
  std::vector<std::string> events;
};

Fixed fix(BODY* body) {
  // The recorder has to exist before the repair runs in order to hear its tasks. The names are
  // copied out as strings because the recorder ends with this function.
  EventRecorder recorder;
  Fixed out;
  Tv_BodyTagPrivateAccess::fix(tag<Tv_BodyTag>(body), out.flag);
  for (std::size_t i = 0; i < recorder.size(); ++i) {
    if (const auto* start = dynamic_cast<const VELCStartTaskEvent*>(&recorder.at(i))) {
      out.events.push_back(start->GetStartName().c_str());
    } else if (const auto* end = dynamic_cast<const QIROEndTaskEvent*>(&recorder.at(i))) {
      out.events.push_back(end->GetEndName().c_str());
    }
  }
  return out;
}

class Tv_BodyTagFixTTIErrorsTest : public CachesEmpty {};

TEST_F(Tv_BodyTagFixTTIErrorsTest, ASoundBodyOnlySeesTheOptionsUndoneAndTheTasks) {
  BODY* block = xtorv::test::makeUnitBlock();
  const std::string before = xtorv::test::modelText(block);
  option_header* newPcurve = find_option("new_pcurve");
  option_header* checkLevel = find_option("check_level");
  ASSERT_TRUE(newPcurve != nullptr && checkLevel != nullptr);
  // The option is changed beforehand so that a repair which set it without undoing that would
  // show: it must still be on afterwards, and check_level must have its old count.
  newPcurve->push(1);
  const int level = checkLevel->count();
  const Fixed fixed = fix(block);
  EXPECT_TRUE(newPcurve->on());
  EXPECT_EQ(checkLevel->count(), level);
  newPcurve->pop();
  EXPECT_FALSE(fixed.flag);
  EXPECT_EQ(xtorv::test::modelText(block), before);
  // The first task ends before the second starts; they follow each other and are not nested.
  const std::vector<std::string> expected = {"FixTTIErrorsByTORVAPIStart", "FixTTIErrorsByTORVAPIEnd", "FixTTIErrorsStart",
                                             "FixTTIErrorsEnd"};
  EXPECT_EQ(fixed.events, expected);
  api_del_entity(block);
}

TEST_F(Tv_BodyTagFixTTIErrorsTest, DisagreeingParameterCurvesAreMadeAgainWithTolerantEdges) {
  for (bool tolerantFirst : {false, true}) {
    SCOPED_TRACE(tolerantFirst ? "TolerantEdge" : "PlainEdge");
    BODY* sheet = xtorv::test::makeSquareSheet();
    EDGE* edge = xtorv::test::listedEdges(sheet)[0];
    if (tolerantFirst) {
      TEDGE* tedge = nullptr;
      ASSERT_TRUE(api_replace_edge_with_tedge(edge, tedge).ok());
      // The replacement takes the plain edge's place, so the coedge to spoil must be reached
      // through the new edge.
      edge = tedge;
    }
    // Off by more than the kernel's repair absorbs.
    spoilPcurve(edge->coedge(), VELpar_vec(0.0, 1e-2), false);
    const Fixed fixed = fix(sheet);
    EXPECT_FALSE(fixed.flag);
    // The edge is looked up again because the repair may have put a tolerant one in its place. The
    // assertion on its type also guards the cast to TCOEDGE below.
    EDGE* now = xtorv::test::listedEdges(sheet)[0];
    ASSERT_TRUE(is_TEDGE(now));
    tm_chk_info* report = tm_check_tedge_tcoedge_bad_geom(static_cast<TCOEDGE*>(now->coedge()));
    EXPECT_EQ(report, nullptr);
    delete report;
    EXPECT_FALSE(pcurveDisagreesWithEdge(now->coedge(), onlyFace(sheet)));
    const std::vector<xtorv::test::Fault> faults = xtorv::test::checkBody(sheet);
    EXPECT_TRUE(faults.empty()) << xtorv::test::describe(faults);
    api_del_entity(sheet);
  }
}

TEST_F(Tv_BodyTagFixTTIErrorsTest, AFailingRepairBlockLeavesTheBodyAsItWas) {
  BODY* sheet = xtorv::test::makeSquareSheet();
  TEDGE* tedge = nullptr;
  ASSERT_TRUE(api_replace_edge_with_tedge(xtorv::test::listedEdges(sheet)[0], tedge).ok());
  spoilPcurve(tedge->coedge(), VELpar_vec(0.0, 1e-2), false);
  // Taken after the spoiling, so the baseline includes the shifted curve: a failed repair must
  // leave even the fault as it was.
  const std::string before = xtorv::test::modelText(sheet);
  test_hook_fail_api_function("repairTolerantCoedge", veltorv::error_number(veltorv::ApiError::Failed));
  const Fixed fixed = fix(sheet);
  test_hook_clear_failures();
  EXPECT_FALSE(fixed.flag);
  EXPECT_EQ(xtorv::test::modelText(sheet), before);
  api_del_entity(sheet);
}

// The square sheet whose bottom edge runs on a polyline with a kink at its middle, bent into the
// square by bend there and lifted off it by lift.
BODY* sheetWithKinkedEdge(double bend, double lift = 0.0) {
  BODY* sheet = xtorv::test::makeSquareSheet();
  EDGE* edge = xtorv::test::listedEdges(sheet)[0];
  const VELinterval r = edge->param_range();
  // The end points are read before the new curve is set, since they become its outer control
  // points.
  const VELposition a = edge->start_pos(), b = edge->end_pos();
  const VELposition pts[3] = {a, VELposition(0.5 * (a.x() + b.x()), bend, lift), b};
  const double mid = r.interpolate(0.5);
  // Degree 1 with three control points needs five knots. Over a range of 0 to 1 they are 0, 0,
  // 0.5, 1, 1, so the direction jumps at 0.5, while the edge's parameter range stays as it was.
  const double knots[5] = {r.start_pt(), r.start_pt(), mid, r.end_pt(), r.end_pt()};
  edge->set_geometry(new INTCURVE(intcurve(bs3_curve_from_ctrlpts(1, 0, 0, 0, 3, pts, nullptr, 0.0, 5, knots, 0.0), 0.0)));
  // The old parameter curve followed the straight edge and no longer matches, so a new one is
  // fitted.
  TopologyBuilder::fitPcurve(edge->coedge(), onlyFace(sheet)->geometry()->equation());
  return sheet;
}

TEST_F(Tv_BodyTagFixTTIErrorsTest, ATolerantEdgeStillBadAfterANewParameterCurveIsSplitAtItsKink) {
  // The kinked edge also leaves the face by more than a new parameter curve can mend.
  BODY* sheet = sheetWithKinkedEdge(0.3, 2.0 * VELresfit);
  TEDGE* tedge = nullptr;
  ASSERT_TRUE(api_replace_edge_with_tedge(xtorv::test::listedEdges(sheet)[0], tedge).ok());
  // With no tolerance of its own, the edge cannot absorb the lift off the face, so it stays bad
  // and the split is reached.
  tedge->set_tolerance(0.0);
  const int edgesBefore = static_cast<int>(xtorv::test::listedEdges(sheet).size());
  const Fixed fixed = fix(sheet);
  EXPECT_TRUE(fixed.flag);
  // One kink cuts one edge in two, a gain of one. The flag is true here, whereas it stayed false
  // when only parameter curves were remade.
  EXPECT_EQ(static_cast<int>(xtorv::test::listedEdges(sheet).size()), edgesBefore + 1);
  api_del_entity(sheet);
}

TEST(splitEdgeAtCurveDiscontinuities, SplitsOnlyAtDiscontinuitiesInsideTheEdge) {
  struct Case {
    const char* name;
    bool kinked;
    bool expected;
    int extraEdges;
  };
  const Case cases[] = {{"SmoothLine", false, false, 0}, {"KinkInside", true, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* sheet = c.kinked ? sheetWithKinkedEdge(0.3) : xtorv::test::makeSquareSheet();
    const int before = static_cast<int>(xtorv::test::listedEdges(sheet).size());
    COEDGE* coedge = xtorv::test::listedEdges(sheet)[0]->coedge();
    // Kept only to compare addresses; it is not read through after the call.
    const PCURVE* old = coedge->geometry();
    ENTITY_LIST touched;
    EXPECT_EQ(splitEdgeAtCurveDiscontinuities(coedge, &touched), c.expected);
    EXPECT_EQ(static_cast<int>(xtorv::test::listedEdges(sheet).size()), before + c.extraEdges);
    // The parameter curve was made again either way.
    EXPECT_NE(coedge->geometry(), old);
    // A split reports two entries for the one edge it cut; without a split the list stays empty.
    EXPECT_EQ(touched.iteration_count(), c.extraEdges == 0 ? 0 : 2);
    const std::vector<xtorv::test::Fault> faults = xtorv::test::checkBody(sheet);
    EXPECT_TRUE(faults.empty()) << xtorv::test::describe(faults);
    api_del_entity(sheet);
  }
  EXPECT_FALSE(splitEdgeAtCurveDiscontinuities(nullptr));
}

}  // namespace
