// The vertex utility: redundant vertices joined away on lines and circles, overlapping slit edges
// merged, and duplicate vertices replaced or collapsed, each on a small body that needs it and
// judged by the checker, OCCT, its volume or area and the replacement events.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROValue.h"
#include "qiroovrel/QIROEndProcessEntityEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/TopologyBuilder.h"
#include "support/kernel/TopologyLists.h"
#include "util/tv_kernelblock.h"
#include "util/tv_vertexutil.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/PLANE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv::test::EdgeUse;
using xtorv::test::TopologyBuilder;
using xtorv2k::detail::inApiBlock;
using xtorv2k::test::entityCounts;
using xtorv2k::test::isSound;
using xtorv2k::test::judge;
using xtorv2k::test::blockWithSplitEdge;
using xtorv2k::test::polyhedronBody;
using xtorv2k::test::sheetWithNearDuplicate;

const double kPi = std::acos(-1.0);

class VertexUtil : public xtorv2k::test::HealingTest {};

TEST_F(VertexUtil, CollinearEdgesOfABlockAreJoinedAndTheRemovalsAnnounced) {
  BODY* block = blockWithSplitEdge();
  VERTEX* middle = xtorv2k::test::vertexNear(block, {0.5, 0, 0});
  ASSERT_EQ(entityCounts(block).edges, 13);
  xtorv::test::EventRecorder recorder;
  ASSERT_TRUE(inApiBlock([&] { Tv_VertexUtil(block).removeRedundantVertices(); }));
  EXPECT_FALSE(is_live_entity(middle));
  const xtorv2k::test::EntityCounts after = entityCounts(block);
  EXPECT_EQ(after.edges, 12);
  EXPECT_EQ(after.vertices, 8);
  EDGE* joined = xtorv2k::test::edgeNear(block, {0.5, 0, 0});
  EXPECT_NEAR(joined->length(false), 1.0, 1e-12);
  EXPECT_TRUE(isSound(block));
  EXPECT_NEAR(judge(block).volume, 1.0, 1e-6);
  const auto events = recorder.ofType<QIROEndProcessEntityEvent>();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]->GetOldEntity().GetNativePointer(), middle);
  EXPECT_EQ(events[1]->GetNewEntity().GetNativePointer(), joined);
  api_del_entity(block);
}

// A circular segment: two arcs of one circle of radius 1 about the origin from angle `from`
// through `from + pi/4` to `from + pi/2`, closed by the chord.
BODY* circularSegment(double from, double secondRadius = 1.0) {
  CURVE* circle = new ELLIPSE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0);
  auto at = [](double r, double angle) { return VELposition(r * std::cos(angle), r * std::sin(angle), 0); };
  VERTEX* a = TopologyBuilder::vertex(at(1, from));
  VERTEX* v = TopologyBuilder::vertex(at(1, from + kPi / 4));
  VERTEX* b = TopologyBuilder::vertex(at(secondRadius, from + kPi / 2));
  const VELinterval first(from, from + kPi / 4), second(from + kPi / 4, from + kPi / 2);
  EDGE* e0 = TopologyBuilder::edge(a, v, circle, FORWARD, &first);
  EDGE* e1 = nullptr;
  if (secondRadius == 1.0) {
    e1 = TopologyBuilder::edge(v, b, circle, FORWARD, &second);
  } else {
    // Another circle through v, tangent to the first there, of another radius.
    const VELposition centre = at(1 - secondRadius, from + kPi / 4);
    CURVE* other = new ELLIPSE(centre, VELunit_vector(0, 0, 1), (at(1, from + kPi / 4) - centre), 1.0);
    const VELinterval along(0.0, kPi / 4);
    b = TopologyBuilder::vertex(other->equation().eval_position(kPi / 4));
    e1 = TopologyBuilder::edge(v, b, other, FORWARD, &along);
  }
  FACE* face = TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD,
                                     {{{e0}, {e1}, {TopologyBuilder::line(b, a)}}});
  return TopologyBuilder::body({face}, true);
}

TEST_F(VertexUtil, ArcsOfOneCircleAreJoinedAlsoAcrossTheCurvesSeam) {
  // Segments round angle 0 and round angle pi: one of the two joined arcs crosses the seam of the
  // circle's parameter, whichever way the kernel wraps it.
  for (double from : {-kPi / 4, 3 * kPi / 4}) {
    SCOPED_TRACE(from);
    BODY* sheet = circularSegment(from);
    ASSERT_TRUE(inApiBlock([&] { Tv_VertexUtil(sheet).removeRedundantVertices(); }));
    EXPECT_EQ(entityCounts(sheet).edges, 2);
    EDGE* arc = xtorv2k::test::edgeNear(sheet, {std::cos(from + kPi / 4), std::sin(from + kPi / 4), 0});
    EXPECT_NEAR(arc->length(false), kPi / 2, 1e-9);
    EXPECT_TRUE(isSound(sheet));
    EXPECT_NEAR(judge(sheet).area, (kPi / 2 - 1) / 2, 1e-6);
    api_del_entity(sheet);
  }
}

TEST_F(VertexUtil, VerticesThatAreNotRedundantStay) {
  struct Case {
    const char* name;
    BODY* (*make)();
  };
  const Case cases[] = {
      {"ArcsOfDifferentRadius", [] { return circularSegment(0.0, 0.5); }},
      {"Kink",
       [] {
         return polyhedronBody({{0, 0, 0}, {0.5, 0.01, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3, 4}});
       }},
      {"NamedEdge",
       [] {
         BODY* b = polyhedronBody({{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3, 4}});
         api_add_generic_named_attribute(xtorv2k::test::edgeNear(b, {0.25, 0, 0}), "ATTRIB_XTORV_ALIAS", "kept");
         return b;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    const int edges = entityCounts(body).edges;
    ASSERT_TRUE(inApiBlock([&] { Tv_VertexUtil(body).removeRedundantVertices(); }));
    EXPECT_EQ(entityCounts(body).edges, edges);
    api_del_entity(body);
  }
}

TEST_F(VertexUtil, ExactDuplicatesOfAShellAreReplacedByTheLaterVertex) {
  // The sheet's loop ends on a second vertex 1e-7 from the one it starts at.
  BODY* sheet = sheetWithNearDuplicate(1e-7);
  ASSERT_FALSE(isSound(sheet));
  ASSERT_TRUE(inApiBlock([&] { Tv_VertexUtil(sheet).remDuplVerticesByReplaceVert(); }));
  EXPECT_EQ(entityCounts(sheet).vertices, 4);
  EXPECT_TRUE(isSound(sheet));
  EXPECT_NEAR(judge(sheet).area, 1.0, 1e-6);
  api_del_entity(sheet);
}

TEST_F(VertexUtil, ChangeOfGeometryMakesTheSurvivorTolerantAndAnnouncesItself) {
  BODY* sheet = sheetWithNearDuplicate(5e-7);
  xtorv::test::EventRecorder recorder;
  ASSERT_TRUE(inApiBlock([&] { Tv_VertexUtil(sheet).remDuplVerticesByChangeVertGeom(); }));
  EXPECT_EQ(entityCounts(sheet).vertices, 4);
  EXPECT_TRUE(is_TVERTEX(xtorv2k::test::vertexNear(sheet, {0, 0, 0})));
  EXPECT_TRUE(isSound(sheet));
  const std::vector<std::string> names = recorder.typeNames();
  ASSERT_GE(names.size(), 2u);
  api_del_entity(sheet);
}

TEST_F(VertexUtil, AShortEdgeBetweenATolerantAndAPlainVertexCollapsesOntoTheTolerantOne) {
  Tv_OptionDoc::Set("ChangeVertexGeom", QIROValue(true));
  EDGE* shortEdge = nullptr;
  BODY* block = xtorv2k::test::blockWithShortEdge(0.0005, &shortEdge);
  TVERTEX* tolerantCorner = nullptr;
  ASSERT_TRUE(api_replace_vertex_with_tvertex(shortEdge->start(), tolerantCorner).ok());
  ASSERT_TRUE(inApiBlock([&] { tolerantCorner->set_tolerance(0.001); }));
  ASSERT_TRUE(inApiBlock([&] { Tv_VertexUtil(block).remDuplVerticesByChangeVertGeom(); }));
  EXPECT_FALSE(is_live_entity(shortEdge));
  EXPECT_TRUE(is_live_entity(tolerantCorner));
  EXPECT_EQ(entityCounts(block).edges, 12);
  EXPECT_EQ(entityCounts(block).vertices, 8);
  EXPECT_TRUE(isSound(block));
  // The corner stays where the tolerant vertex was; the edge that ended at the removed vertex
  // still ends 0.0005 below it, inside the vertex's tolerance, so OCCT measures the block short by
  // about that gap's share.
  EXPECT_NEAR(judge(block).volume, 1.0, 0.0005);
  api_del_entity(block);
}

// A square sheet with a slot 0.02 wide cut in from x = 1 to x = -0.5; the two tips, tolerant
// vertices at x = 0 on either side of the slot, lie on one loop without a common edge: merging
// them would pinch the loop at a point.
BODY* slottedSheet(TVERTEX*& tipA, TVERTEX*& tipB) {
  BODY* sheet = TopologyBuilder::body(TopologyBuilder::polyhedron({{0, 0.01, 0}, {1, 0.01, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0},
                                                                  {1, -1, 0}, {1, -0.01, 0}, {0, -0.01, 0}, {-0.5, -0.01, 0},
                                                                  {-0.5, 0.01, 0}},
                                                                 {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}),
                                      true);
  EXPECT_TRUE(api_replace_vertex_with_tvertex(xtorv2k::test::vertexNear(sheet, {0, 0.01, 0}), tipA).ok());
  EXPECT_TRUE(api_replace_vertex_with_tvertex(xtorv2k::test::vertexNear(sheet, {0, -0.01, 0}), tipB).ok());
  EXPECT_TRUE(inApiBlock([&] {
    tipA->set_tolerance(0.03);
    tipB->set_tolerance(0.01);
  }));
  return sheet;
}

TEST_F(VertexUtil, AMergeThatWouldPinchALoopIsRefusedUnlessAllowed) {
  Tv_OptionDoc::Set("ChangeVertexGeom", QIROValue(true));
  TVERTEX* a = nullptr;
  TVERTEX* b = nullptr;
  BODY* refused = slottedSheet(a, b);
  ASSERT_EQ(entityCounts(refused).vertices, 10);
  ASSERT_TRUE(inApiBlock([&] { Tv_VertexUtil(refused).remDuplVerticesByChangeVertGeom(); }));
  EXPECT_EQ(entityCounts(refused).vertices, 10);
  EXPECT_TRUE(isSound(refused));
  api_del_entity(refused);

  Tv_OptionDoc::Set("AllowNonManiVertex", QIROValue(true));
  BODY* allowed = slottedSheet(a, b);
  ASSERT_TRUE(inApiBlock([&] { Tv_VertexUtil(allowed).remDuplVerticesByChangeVertGeom(); }));
  EXPECT_EQ(entityCounts(allowed).vertices, 9);
  api_del_entity(allowed);
}

TEST_F(VertexUtil, OverlappingSlitEdgesOfALoopBecomeOneSharedEdge) {
  // A square face with a slit from (1, 0) to (1, 1) cut in and out along two separate edges.
  VERTEX* p0 = TopologyBuilder::vertex({0, 0, 0});
  VERTEX* p1 = TopologyBuilder::vertex({1, 0, 0});
  VERTEX* tip = TopologyBuilder::vertex({1, 1, 0});
  VERTEX* p2 = TopologyBuilder::vertex({2, 0, 0});
  VERTEX* p3 = TopologyBuilder::vertex({2, 2, 0});
  VERTEX* p4 = TopologyBuilder::vertex({0, 2, 0});
  std::vector<EdgeUse> loop = {{TopologyBuilder::line(p0, p1)}, {TopologyBuilder::line(p1, tip)},
                               {TopologyBuilder::line(tip, p1)}, {TopologyBuilder::line(p1, p2)},
                               {TopologyBuilder::line(p2, p3)},  {TopologyBuilder::line(p3, p4)},
                               {TopologyBuilder::line(p4, p0)}};
  BODY* sheet =
      TopologyBuilder::body({TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD, {loop})}, true);
  ASSERT_EQ(entityCounts(sheet).edges, 7);
  ASSERT_TRUE(inApiBlock([&] { Tv_VertexUtil(sheet).remDuplVerticesByChangeVertGeom(); }));
  EXPECT_EQ(entityCounts(sheet).edges, 6);
  EXPECT_EQ(entityCounts(sheet).coedges, 7);
  EDGE* slit = xtorv2k::test::edgeNear(sheet, {1, 0.5, 0});
  ASSERT_NE(slit->coedge(), nullptr);
  EXPECT_EQ(slit->coedge()->partner()->partner(), slit->coedge());
  EXPECT_NE(slit->coedge()->partner(), slit->coedge());
  EXPECT_TRUE(xtorv::test::checkBody(sheet).empty()) << xtorv::test::describe(xtorv::test::checkBody(sheet));
  api_del_entity(sheet);
}

}  // namespace
