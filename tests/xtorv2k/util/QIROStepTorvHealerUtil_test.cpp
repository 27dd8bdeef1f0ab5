// The healer's utilities for other callers: surface checks, spline faces cut down to their
// faces, two-stretch straight edge curves made one segment, wire bodies of single edges.
#include <vector>

#include <gtest/gtest.h>

#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "util/QIROStepTorvHealer.h"
#include "veltorv/BODY.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/intcurve.h"
#include "veltorv/plane.h"
#include "veltorv/spline.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv::test::TopologyBuilder;
using xtorv2k::test::entityCounts;
using xtorv2k::test::isSound;
using xtorv2k::test::judge;

// Runs the healer's static helpers on small models built by hand and compares surface ranges,
// lengths, areas and entity counts with known numbers. The bilinear and polylineWire builders turn
// point lists into degree-1 splines whose geometry can be worked out on paper, and listed fetches
// faces or edges from a body after a call. The tests share no model: each builds its bodies, calls
// the helper, reads the geometry again from the topology and deletes the bodies with
// api_del_entity.
class StepHealerUtilities : public xtorv2k::test::CachesEmpty {};

// Copies the entities into a vector and leaves out null slots of the list. The outcome of the
// lister is dropped, so a failed call shows up as a short or empty result; callers that take
// front() need at least one entity.
std::vector<ENTITY*> listed(ENTITY* owner, outcome (*lister)(ENTITY*, ENTITY_LIST&)) {
  ENTITY_LIST list;
  lister(owner, list);
  std::vector<ENTITY*> out;
  for (int i = 0; i < list.count(); ++i) {
    if (list[i] != nullptr) out.push_back(list[i]);
  }
  return out;
}

// A bilinear spline surface over [0, 2] x [0, 2] through the grid rows (u-major, two points
// per row).
bs3_surface bilinear(const std::vector<VELposition>& rows) {
  // Six points, for example, give nu = 3 rows across u.
  const int nu = static_cast<int>(rows.size()) / 2;
  std::vector<double> ku = {0, 0};
  // Degree 1 needs nu + 2 knots with the ends doubled. With nu = 3 the loop adds 2.0 * 1 / 2 = 1,
  // giving 0, 0, 1, 2, 2, so the middle row lies exactly at u = 1. With nu = 2 it adds nothing.
  for (int i = 1; i + 1 < nu; ++i) ku.push_back(2.0 * i / (nu - 1));
  ku.push_back(2);
  ku.push_back(2);
  const double kv[] = {0, 0, 2, 2};
  return bs3_surface_from_ctrlpts(1, 0, 0, 0, nu, 1, 0, 0, 0, 2, rows.data(), nullptr, VELresabs,
                                  static_cast<int>(ku.size()), ku.data(), 4, kv, bs3_surface_knottol());
}

TEST_F(StepHealerUtilities, SurfacesWithoutCollapsedInnerPointsAreValid) {
  const spline flat(bilinear({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {2, 2, 0}}));
  EXPECT_TRUE(QIROStepTorvHealer::isSurfValid(flat));
  EXPECT_TRUE(QIROStepTorvHealer::isSurfValid(plane(VELposition(0, 0, 0), VELunit_vector(0, 0, 1))));
  // The middle row collapsed to a point: the surface has no normal along u = 1.
  const spline pinched(bilinear({{0, 0, 0}, {0, 2, 0}, {1, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 2, 0}}));
  EXPECT_FALSE(QIROStepTorvHealer::isSurfValid(pinched));
}

TEST_F(StepHealerUtilities, SplineFacesAreCutDownToTheirFaces) {
  // The unit square on a flat spline over [0, 2] x [0, 2].
  SPLINE* surface = new SPLINE(spline(bilinear({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {2, 2, 0}})));
  std::vector<VERTEX*> v = {TopologyBuilder::vertex({0, 0, 0}), TopologyBuilder::vertex({1, 0, 0}),
                            TopologyBuilder::vertex({1, 1, 0}), TopologyBuilder::vertex({0, 1, 0})};
  std::vector<xtorv::test::EdgeUse> loop;
  // The modulo joins the last vertex back to the first, and neighbouring edges share their vertex
  // objects, which closes the loop.
  for (int i = 0; i < 4; ++i) loop.push_back({TopologyBuilder::line(v[i], v[(i + 1) % 4])});
  FACE* face = TopologyBuilder::face(surface, FORWARD, {loop});
  BODY* sheet = TopologyBuilder::body({face}, true);
  QIRODynamicArray<FACE*> faces;
  // The null entry comes first to show that it neither stops the work nor keeps the face after it
  // from being cut.
  faces.append(nullptr);
  faces.append(face);
  QIROStepTorvHealer::subsetFaces(faces);
  // The equation is read after the call, because cutting may give the face another surface.
  const spline& cut = static_cast<const spline&>(face->geometry()->equation());
  const VELpar_box range = bs3_surface_range(cut.sur());
  EXPECT_NEAR(range.high().u - range.low().u, 1.0, 1e-6);
  EXPECT_NEAR(range.high().v - range.low().v, 1.0, 1e-6);
  EXPECT_TRUE(isSound(sheet));
  EXPECT_NEAR(judge(sheet).area, 1.0, 1e-9);
  api_del_entity(sheet);

  // Faces on other surfaces keep theirs.
  BODY* square = xtorv::test::makeSquareSheet();
  FACE* planar = static_cast<FACE*>(listed(square, api_get_faces).front());
  // The pointer itself is compared below, so even an equal replacement surface would fail.
  const SURFACE* before = planar->geometry();
  QIRODynamicArray<FACE*> planes;
  planes.append(planar);
  QIROStepTorvHealer::subsetFaces(planes);
  EXPECT_EQ(planar->geometry(), before);
  api_del_entity(square);
}

// A wire of one edge on a degree-1 intcurve through the points.
BODY* polylineWire(const std::vector<VELposition>& points, EDGE** edge) {
  // Three points give the knots 0, 0, 1, 2, 2 and four give 0, 0, 1, 2, 3, 3, one unit of
  // parameter per stretch whatever its length. At least two points are needed.
  std::vector<double> knots = {0, 0};
  for (std::size_t i = 1; i + 1 < points.size(); ++i) knots.push_back(static_cast<double>(i));
  knots.push_back(static_cast<double>(points.size() - 1));
  knots.push_back(static_cast<double>(points.size() - 1));
  bs3_curve bs = bs3_curve_from_ctrlpts(1, 0, 0, 0, static_cast<int>(points.size()), points.data(), nullptr, VELresabs,
                                        static_cast<int>(knots.size()), knots.data(), VELresnor);
  *edge = TopologyBuilder::edge(TopologyBuilder::vertex(points.front()), TopologyBuilder::vertex(points.back()),
                                new INTCURVE(intcurve(bs, 0.0)));
  EDGE* edges[1] = {*edge};
  BODY* body = nullptr;
  api_make_ewire(1, edges, body);
  return body;
}

TEST_F(StepHealerUtilities, TwoStraightStretchesBecomeOneSegmentButCornersStay) {
  struct Case {
    const char* name;
    std::vector<VELposition> points;
    bool changed;
  };
  // The first case has stretches of length 1 and 2, so the direction counts and not equal spacing.
  // The third is just as straight but has three stretches, and it must stay as it is.
  const Case cases[] = {
      {"StraightThroughTheMiddle", {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, true},
      {"Corner", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, false},
      {"ThreeStretches", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EDGE* edge = nullptr;
    BODY* wire = polylineWire(c.points, &edge);
    // Measured before the call, since the call may change the geometry of the edge.
    const double length = edge->length(false);
    EXPECT_EQ(QIROStepTorvHealer::changeGeomIfReqdForDeg1(edge), c.changed);
    // Fetched again from the wire, so that the checks see what the body now holds and do not rely
    // on the old pointer.
    EDGE* now = static_cast<EDGE*>(listed(wire, api_get_edges).front());
    const intcurve& ic = static_cast<const intcurve&>(now->geometry()->equation());
    EXPECT_EQ(bs3_curve_num_ctrlpts(ic.cur()), c.changed ? 2 : static_cast<int>(c.points.size()));
    EXPECT_NEAR(now->length(false), length, 1e-9);
    EXPECT_TRUE(isSound(wire));
    api_del_entity(wire);
  }
  EXPECT_FALSE(QIROStepTorvHealer::changeGeomIfReqdForDeg1(nullptr));
}

TEST_F(StepHealerUtilities, AnEdgeCopiedIntoAWireBodyOfItsOwn) {
  BODY* out = nullptr;
  EXPECT_EQ(QIROStepTorvHealer::CreateNewWireBody(nullptr, out).error_number(), 1);
  EXPECT_EQ(out, nullptr);

  BODY* block = xtorv::test::makeUnitBlock();
  EDGE* edge = static_cast<EDGE*>(listed(block, api_get_edges).front());
  EXPECT_FALSE(QIROStepTorvHealer::isEdgeNonMani(edge));
  EXPECT_FALSE(QIROStepTorvHealer::isEdgeNonMani(nullptr));
  ASSERT_TRUE(QIROStepTorvHealer::CreateNewWireBody(edge, out).ok());
  ASSERT_NE(out, nullptr);
  // The block has many more edges, so these counts show that the one edge came across with its two
  // ends and nothing else.
  EXPECT_EQ(entityCounts(out).edges, 1);
  EXPECT_EQ(entityCounts(out).vertices, 2);
  EXPECT_NEAR(static_cast<EDGE*>(listed(out, api_get_edges).front())->length(false), edge->length(false), 1e-12);
  EXPECT_TRUE(isSound(out));
  EXPECT_TRUE(isSound(block));  // the block keeps its edge
  api_del_entity(out);
  api_del_entity(block);
}

}  // namespace
