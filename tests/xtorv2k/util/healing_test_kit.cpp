/*
 * Builds small polyhedral bodies that each carry one chosen flaw, and offers the measurements that
 * tell whether a healing pass mended it. The builders list corner points and face loops by index,
 * and all but the sheet go through polyhedronBody. A test usually builds a body, finds the flawed
 * entity by position with vertexNear or edgeNear, and afterwards asks isSound, entityCounts or
 * pcurveSpansCoedge about the result. The fixture resets process-wide options around each test, so
 * no setting passes from one test to the next.
 */
#include "xtorv2k/util/healing_test_kit.h"

#include <limits>

#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/option_header.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"

namespace xtorv2k::test {

// The base fixture is set up first and, in TearDown, torn down last, so the option resets always
// run inside its lifetime.
void HealingTest::SetUp() {
  CachesEmpty::SetUp();
  Tv_OptionDoc::Reset();
  reset_all_options();
}

void HealingTest::TearDown() {
  // Failures a test armed through the hooks are cleared before the rest of the teardown, so they
  // cannot reach the resets or the next test.
  test_hook_clear_failures();
  Tv_OptionDoc::Reset();
  reset_all_options();
  CachesEmpty::TearDown();
}

using xtorv::test::TopologyBuilder;

BODY* polyhedronBody(const std::vector<VELposition>& points, const std::vector<std::vector<int>>& faces) {
  return TopologyBuilder::body(TopologyBuilder::polyhedron(points, faces));
}

BODY* blockWithShortEdge(double gap, EDGE** shortEdge) {
  // Corners numbered x + 2y + 4z; corner 7 is split into 7 (1, 1, 1) and 8 (1, 1, 1 - gap).
  std::vector<VELposition> p;
  // The bits of i choose the coordinates: i = 5 is binary 101, which gives (1, 0, 1).
  for (int i = 0; i < 8; ++i) p.emplace_back((i & 1) ? 1 : 0, (i & 2) ? 1 : 0, (i & 4) ? 1 : 0);
  p.emplace_back(1, 1, 1 - gap);
  // Both faces that meet in the short edge must list 7 and 8 next to each other, in opposite
  // directions: 7 then 8 on y = 1, 8 then 7 on x = 1.
  const std::vector<std::vector<int>> faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                               {2, 6, 7, 8, 3}, {0, 4, 6, 2}, {1, 3, 8, 7, 5}};
  BODY* body = polyhedronBody(p, faces);
  // The middle of the short edge lies half a gap below the corner: for a gap of 0.01 the search
  // point is (1, 1, 0.995).
  if (shortEdge != nullptr) *shortEdge = edgeNear(body, VELposition(1, 1, 1 - gap / 2));
  return body;
}

BODY* blockWithSplitEdge() {
  std::vector<VELposition> p;
  for (int i = 0; i < 8; ++i) p.emplace_back((i & 1) ? 1 : 0, (i & 2) ? 1 : 0, (i & 4) ? 1 : 0);
  p.emplace_back(0.5, 0, 0);
  // Point 8 stands between 0 and 1 in the bottom face and in the face y = 0. Leaving it out of one
  // of them would stop the two faces from sharing both halves of the edge.
  return polyhedronBody(p, {{0, 2, 3, 1, 8}, {4, 5, 7, 6}, {0, 8, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}});
}

BODY* sheetWithNearDuplicate(double gap) {
  VERTEX* v[5] = {TopologyBuilder::vertex({0, 0, 0}), TopologyBuilder::vertex({1, 0, 0}),
                  TopologyBuilder::vertex({1, 1, 0}), TopologyBuilder::vertex({0, 1, 0}),
                  TopologyBuilder::vertex({0, 0, gap})};
  // The last line ends at v[4], not v[0], so four edges use five vertices and the loop does not
  // return to its starting vertex.
  std::vector<xtorv::test::EdgeUse> loop = {{TopologyBuilder::line(v[0], v[1])}, {TopologyBuilder::line(v[1], v[2])},
                                            {TopologyBuilder::line(v[2], v[3])}, {TopologyBuilder::line(v[3], v[4])}};
  return TopologyBuilder::body(
      {TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD, {loop})}, true);
}

BODY* blockWithTopStrip(double width) {
  std::vector<VELposition> p;
  for (int i = 0; i < 8; ++i) p.emplace_back((i & 1) ? 1 : 0, (i & 2) ? 1 : 0, (i & 4) ? 1 : 0);
  p.emplace_back(0, 1 - width, 1);
  p.emplace_back(1, 1 - width, 1);
  // Points 8 and 9 also split the top edges of the faces x = 0 and x = 1, so those loops name them
  // too. Two splits and the new edge 8-9 bring twelve edges to fifteen.
  return polyhedronBody(p, {{0, 2, 3, 1}, {4, 5, 9, 8}, {8, 9, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 8, 6, 2}, {1, 3, 7, 9, 5}});
}

Verdict judge(BODY* body, bool requirePcurves) {
  Verdict v;
  xtorv::test::CheckOptions options;
  options.requirePcurves = requirePcurves;
  v.checkerFaults = xtorv::test::describe(xtorv::test::checkBody(body, options));
  xtorv::test::OcctBody occt(body);
  // Without a conversion there is nothing to measure: occtValid stays false, volume and area stay
  // 0, and the report holds the reason.
  if (!occt.converted()) {
    v.occtReport = "not converted: " + occt.error();
    return v;
  }
  v.occtValid = occt.valid(&v.occtReport);
  v.volume = occt.volume();
  v.area = occt.area();
  return v;
}

::testing::AssertionResult isSound(BODY* body, bool requirePcurves) {
  const Verdict v = judge(body, requirePcurves);
  if (v.checkerFaults.empty() && v.occtValid) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "checker: " << v.checkerFaults << " OCCT: " << v.occtReport;
}

EntityCounts entityCounts(ENTITY* entity) {
  EntityCounts c;
  ENTITY_LIST faces, loops, coedges, edges, vertices;
  api_get_faces(entity, faces);
  api_get_loops(entity, loops);
  api_get_coedges(entity, coedges);
  api_get_edges(entity, edges);
  api_get_vertices(entity, vertices);
  c.faces = faces.iteration_count();
  c.loops = loops.iteration_count();
  c.coedges = coedges.iteration_count();
  c.edges = edges.iteration_count();
  c.vertices = vertices.iteration_count();
  return c;
}

VERTEX* vertexNear(BODY* body, const VELposition& p) {
  ENTITY_LIST vertices;
  api_get_vertices(body, vertices);
  VERTEX* best = nullptr;
  // Starting from infinity lets the first finite distance win. The strict comparison below keeps
  // the earlier vertex when two are equally near.
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int i = 0; i < vertices.count(); ++i) {
    VERTEX* v = static_cast<VERTEX*>(vertices[i]);
    if (v == nullptr) continue;
    const double d = (v->position() - p).len();
    if (d < bestDistance) {
      bestDistance = d;
      best = v;
    }
  }
  return best;
}

EDGE* edgeNear(BODY* body, const VELposition& p) {
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  EDGE* best = nullptr;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int i = 0; i < edges.count(); ++i) {
    EDGE* e = static_cast<EDGE*>(edges[i]);
    if (e == nullptr) continue;
    // Edges are ranked by their midpoints alone, so a long edge passing through p can lose to a
    // short one centred nearby.
    const double d = (e->mid_pos(false) - p).len();
    if (d < bestDistance) {
      bestDistance = d;
      best = e;
    }
  }
  return best;
}

::testing::AssertionResult pcurveSpansCoedge(COEDGE* coedge, double tol) {
  if (coedge == nullptr || coedge->geometry() == nullptr) return ::testing::AssertionFailure() << "no parameter curve";
  if (coedge->loop() == nullptr || coedge->loop()->face() == nullptr || coedge->loop()->face()->geometry() == nullptr) {
    return ::testing::AssertionFailure() << "no face surface";
  }
  const pcurve& pc = coedge->geometry()->equation();
  const surface& sf = coedge->loop()->face()->geometry()->equation();
  const VELinterval range = coedge->param_range();
  // The coedge's own range drives the parameter curve, whose point is then lifted through the
  // surface into space. Only the two ends are compared, so a curve that strays in between still
  // passes; a distance equal to tol passes too.
  const double atStart = (sf.eval_position(pc.eval_position(range.start_pt())) - coedge->start_pos()).len();
  const double atEnd = (sf.eval_position(pc.eval_position(range.end_pt())) - coedge->end_pos()).len();
  if (atStart > tol || atEnd > tol) {
    return ::testing::AssertionFailure() << "ends " << atStart << " and " << atEnd << " away";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace xtorv2k::test
