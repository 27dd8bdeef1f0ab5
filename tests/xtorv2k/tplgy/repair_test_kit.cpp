/*
 * Builds bodies for the repair tests and reduces results to values that are easy to compare:
 * topology counts, volume and area, and a list of task names. A body is examined twice, first by
 * the checker on the kernel's own data and then by OCCT on a converted shape, and the outcomes are
 * merged. The spline patch is put together from the bottom up, from control points and knots
 * through surface, vertices and edges to one face. The fixture resets process-wide options around
 * each test, so settings made in one do not reach the next.
 */
#include "xtorv2k/tplgy/repair_test_kit.h"

#include <memory>

#include "qirobase/QIROInternalOptionManager.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/BODY.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/curve.h"
#include "veltorv/spline.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"

namespace xtorv2k::test {

// Only the pointer's type changes: both directions keep the address, so a round trip gives the
// original pointer and ownership stays where it was.
Tv_BodyTag* bodyTag(BODY* body) { return reinterpret_cast<Tv_BodyTag*>(body); }
BODY* kernelBody(Tv_BodyTag* body) { return reinterpret_cast<BODY*>(body); }

namespace {
int countOf(ENTITY* e, outcome (*lister)(ENTITY*, ENTITY_LIST&)) {
  ENTITY_LIST list;
  // The lister's outcome is dropped, so a failed listing shows up only as an unexpected count.
  lister(e, list);
  return list.count();
}
}  // namespace

Counts countsOf(ENTITY* body) {
  return {countOf(body, api_get_faces), countOf(body, api_get_edges), countOf(body, api_get_vertices)};
}

// Uses EXPECT rather than ASSERT, so a faulty body still yields measures and the caller can go on
// to compare them.
Measures measure(BODY* body) {
  const std::vector<xtorv::test::Fault> faults = xtorv::test::checkBody(body);
  EXPECT_TRUE(faults.empty()) << xtorv::test::describe(faults);
  xtorv::test::OcctBody shape(body);
  EXPECT_TRUE(shape.converted()) << shape.error();
  std::string report;
  // A shape that was not converted is never asked for its validity. It counts as invalid, and the
  // report stays empty.
  const bool valid = shape.converted() && shape.valid(&report);
  EXPECT_TRUE(valid) << report;
  return {faults.empty() && valid, shape.volume(), shape.area()};
}

namespace {
// Knots for degree 1 with both end values doubled, which makes n + 2 in all, the number n control
// points need. For n = 4 the result is 0, 0, 1, 2, 3, 3.
std::vector<double> clampedKnots(int n) {
  std::vector<double> knots{0.0};
  for (int i = 0; i < n; ++i) knots.push_back(static_cast<double>(i));
  knots.push_back(static_cast<double>(n - 1));
  return knots;
}
}  // namespace

BODY* makeSplinePatch(int nu, int nv, bool crease, double inset) {
  using xtorv::test::TopologyBuilder;
  std::vector<VELposition> points;
  for (int i = 0; i < nu; ++i) {
    // The second index runs fastest, so the points of one column lie together. With nu = 5 the
    // raised column is i = 2. With nu = 2 it would be i = 1, the border, which tilts the patch
    // instead of creasing it.
    for (int j = 0; j < nv; ++j) points.emplace_back(i, j, crease && i == nu / 2 ? 1.0 : 0.0);
  }
  const std::vector<double> ku = clampedKnots(nu);
  const std::vector<double> kv = clampedKnots(nv);
  bs3_surface net = bs3_surface_from_ctrlpts(1, 0, 0, 0, nu, 1, 0, 0, 0, nv, points.data(), nullptr, VELresabs,
                                             static_cast<int>(ku.size()), ku.data(), static_cast<int>(kv.size()),
                                             kv.data(), bs3_surface_knottol());
  SPLINE* surface = new SPLINE(net, 0.0);
  const spline& eq = surface->def();
  // The inset must stay below half of the shorter range, or the limits meet or cross. With nu = 5
  // and an inset of 0.5, u runs from 0.5 to 3.5.
  const double u0 = inset, u1 = nu - 1 - inset, v0 = inset, v1 = nv - 1 - inset;
  // Corners go anticlockwise in parameter space from (u0, v0). They are evaluated on the surface
  // itself, so they coincide with the ends of the parameter lines used for the edges.
  VERTEX* corner[4] = {TopologyBuilder::vertex(eq.eval_position(VELpar_pos(u0, v0))),
                       TopologyBuilder::vertex(eq.eval_position(VELpar_pos(u1, v0))),
                       TopologyBuilder::vertex(eq.eval_position(VELpar_pos(u1, v1))),
                       TopologyBuilder::vertex(eq.eval_position(VELpar_pos(u0, v1)))};
  // Takes over the curve it is given and frees it on return, once make_curve has been called on
  // it. The range cuts the line to the stretch between the two vertices.
  auto line = [&](curve* c, VERTEX* a, VERTEX* b, double t0, double t1) {
    std::unique_ptr<curve> owned(c);
    const VELinterval range(t0, t1);
    return TopologyBuilder::edge(a, b, make_curve(*owned), FORWARD, &range);
  };
  EDGE* bottom = line(eq.u_param_line(v0), corner[0], corner[1], u0, u1);
  EDGE* right = line(eq.v_param_line(u1), corner[1], corner[2], v0, v1);
  // Top and left run towards increasing parameter, like their opposite sides, so that their ranges
  // ascend. The loop below therefore uses both reversed.
  EDGE* top = line(eq.u_param_line(v1), corner[3], corner[2], u0, u1);
  EDGE* left = line(eq.v_param_line(u0), corner[0], corner[3], v0, v1);
  // The edges are parameter lines: their parameter curves are the straight lines between corners.
  const VELpar_pos c0(u0, v0), c1(u1, v0), c2(u1, v1), c3(u0, v1);
  // The parameter points follow the loop and not the edge: the top edge runs from c3 to c2, but is
  // entered here from c2 to c3.
  FACE* face = TopologyBuilder::face(surface, FORWARD,
                                     {{{bottom, FORWARD, c0, c1}, {right, FORWARD, c1, c2}, {top, REVERSED, c2, c3},
                                       {left, REVERSED, c3, c0}}});
  return TopologyBuilder::body({face}, true);
}

void KernelLeakCheck::SetUp() {
  xtorv::test::LeakCheckedTest::SetUp();
  Tv_OptionDoc::Reset();
  QIROInternalOptionManager::Reset();
}

void KernelLeakCheck::TearDown() {
  // Runs in the opposite order to SetUp: the options are reset before the base fixture's own
  // teardown, not after it.
  Tv_OptionDoc::Reset();
  QIROInternalOptionManager::Reset();
  xtorv::test::LeakCheckedTest::TearDown();
}

// Events of other types are skipped. Task A with task B nested inside it gives +A, +B, -B, -A, so
// the order shows the nesting as well as the sequence.
std::vector<std::string> taskTrail(const xtorv::test::EventRecorder& events) {
  std::vector<std::string> trail;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const VELCEvent& e = events.at(i);
    if (const auto* start = dynamic_cast<const VELCStartTaskEvent*>(&e)) {
      trail.push_back("+" + std::string(start->GetTaskName().c_str()));
    } else if (const auto* end = dynamic_cast<const QIROEndTaskEvent*>(&e)) {
      trail.push_back("-" + std::string(end->GetTaskName().c_str()));
    }
  }
  return trail;
}

}  // namespace xtorv2k::test
