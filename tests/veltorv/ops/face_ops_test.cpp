// Face operations of the kernel: parameter and model boxes, point classification, trimming a
// face's surface, tolerant edges, and splitting faces along parameter lines. Expected values are
// the closed forms of the fixtures (unit cylinder of height 2, cone of slant sqrt 5, rational
// circle band, torus 3/1); the resulting topology is judged by the independent body checker and
// by OCCT's checker and area integrator.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "support/kernel/TopologyLists.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TORUS.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_loop.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/cone.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/face_box.h"
#include "veltorv/point_in_face.h"
#include "veltorv/sg_split_face.h"
#include "veltorv/surface.h"
#include "veltorv/trim_face.h"

namespace {

using namespace xtorv::test;

constexpr double kPi = 3.14159265358979323846;
const double kSlant = std::sqrt(5.0);

int edgeCount(ENTITY* e) {
  ENTITY_LIST edges;
  EXPECT_TRUE(api_get_edges(e, edges).ok());
  return edges.count();
}

// The band round the unit cylinder from z = 0 to z = 2 bounded by its two circles alone, without
// a seam: two loops that go round the axis in opposite ways.
BODY* makeSeamlessBand() {
  CONE* side = new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0, 1.0));
  const cone& eq = side->def();
  VERTEX* bottomVertex = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0.0, kPi)));
  VERTEX* topVertex = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(2.0, kPi)));
  const VELinterval turn(-kPi, kPi);
  std::unique_ptr<curve> bottomCircle(eq.v_param_line(0.0));
  std::unique_ptr<curve> topCircle(eq.v_param_line(2.0));
  EDGE* bottom = TopologyBuilder::edge(bottomVertex, bottomVertex, make_curve(*bottomCircle), FORWARD, &turn);
  EDGE* top = TopologyBuilder::edge(topVertex, topVertex, make_curve(*topCircle), FORWARD, &turn);
  FACE* face = TopologyBuilder::face(side, FORWARD,
                                     {{{bottom, FORWARD, VELpar_pos(0.0, -kPi), std::nullopt}},
                                      {{top, REVERSED, VELpar_pos(2.0, kPi), std::nullopt}}});
  return TopologyBuilder::body({face}, true);
}

struct BodyDeleter {
  void operator()(BODY* b) const { api_del_entity(b); }
};
using BodyPtr = std::unique_ptr<BODY, BodyDeleter>;

void expectSound(BODY* body) {
  const std::vector<Fault> faults = checkBody(body);
  EXPECT_TRUE(faults.empty()) << describe(faults);
}

// Whether each face's edges lie on one side of the plane y = 0, and both sides are taken.
void expectHalves(BODY* body) {
  bool above = false, below = false;
  for (FACE* face : facesOf(body)) {
    ENTITY_LIST edges;
    ASSERT_TRUE(api_get_edges(face, edges).ok());
    double low = 1e9, high = -1e9;
    for (int i = 0; i < edges.count(); ++i) {
      const EDGE* e = static_cast<const EDGE*>(edges[i]);
      const VELinterval r = e->param_range();
      for (double f : {0.25, 0.5, 0.75}) {
        const double y = e->geometry()->equation().eval_position(e->curve_param(r.interpolate(f))).y();
        low = std::min(low, y);
        high = std::max(high, y);
      }
    }
    EXPECT_TRUE(low >= -1e-9 || high <= 1e-9) << "a face on both sides: " << low << " .. " << high;
    above = above || low >= -1e-9;
    below = below || high <= 1e-9;
  }
  EXPECT_TRUE(above && below);
}

double occtArea(BODY* body) {
  OcctBody shape(body);
  EXPECT_TRUE(shape.converted()) << shape.error();
  std::string report;
  EXPECT_TRUE(shape.valid(&report)) << report;
  return shape.area();
}

class FaceOps : public ::testing::Test {
protected:
  void SetUp() override { before_ = live_entity_count(); }
  void TearDown() override {
    test_hook_clear_failures();
    EXPECT_EQ(live_entity_count(), before_) << "entities leaked";
  }
  int before_ = 0;
};

// --- parameter box ---------------------------------------------------------------------------

struct ParBoxCase {
  const char* name;
  BODY* (*make)();
  double u0, u1, v0, v1;
};

BODY* coneWithApexLoop() { return makeCone(true); }
BODY* coneWithoutApexLoop() { return makeCone(false); }

TEST_F(FaceOps, ParameterBoxOfLoopsAndOfLooplessFaces) {
  const ParBoxCase cases[] = {
      {"square sheet", makeSquareSheet, 0, 1, 0, 1},
      {"sheet with hole", makeSheetWithHole, 0, 3, 0, 3},
      {"cylinder band", makeCylinderBand, 0, 2, -kPi, kPi},
      {"seamless band", makeSeamlessBand, 0, 2, -kPi, kPi},
      {"cone with apex loop", coneWithApexLoop, 0, kSlant, -kPi, kPi},
      // The loops alone do not reach the apex.
      {"cone without apex loop", coneWithoutApexLoop, 0, 0, -kPi, kPi},
      {"spline band", makeSplineBand, 0, 2 * kPi, 0, 1},
      {"sphere", makeSphere, -kPi / 2, kPi / 2, -kPi, kPi},
      {"torus", makeTorus, -kPi, kPi, -kPi, kPi},
  };
  for (const ParBoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    VELpar_box box;
    ASSERT_TRUE(sg_get_face_par_box(firstFace(body.get()), box));
    EXPECT_NEAR(box.u_range().start_pt(), c.u0, 1e-9);
    EXPECT_NEAR(box.u_range().end_pt(), c.u1, 1e-9);
    EXPECT_NEAR(box.v_range().start_pt(), c.v0, 1e-9);
    EXPECT_NEAR(box.v_range().end_pt(), c.v1, 1e-9);
  }
}

TEST_F(FaceOps, ParameterBoxFromEdgesWhenParameterCurvesAreMissing) {
  BodyPtr body(makeCylinderBand());
  FACE* face = firstFace(body.get());
  COEDGE* c = face->loop()->start();
  do {
    c->set_geometry(nullptr);
    c = c->next();
  } while (c != face->loop()->start());
  VELpar_box box;
  ASSERT_TRUE(sg_get_face_par_box(face, box));
  // Unwrapped across the seam: a whole turn in v, wherever the walk started.
  EXPECT_NEAR(box.u_range().start_pt(), 0.0, 1e-6);
  EXPECT_NEAR(box.u_range().end_pt(), 2.0, 1e-6);
  EXPECT_NEAR(box.v_range().length(), 2 * kPi, 1e-6);
}

TEST_F(FaceOps, ParameterBoxRefusesWhatItCannotBound) {
  const VELpar_box untouched(VELpar_pos(7, 7), VELpar_pos(8, 8));
  VELpar_box box = untouched;
  EXPECT_FALSE(sg_get_face_par_box(nullptr, box));
  BodyPtr sheet(makeSquareSheet());
  FACE* face = firstFace(sheet.get());
  SURFACE* surface = face->geometry();
  surface->add();
  face->set_geometry(nullptr);
  EXPECT_FALSE(sg_get_face_par_box(face, box));
  // A plane face without loops covers an unbounded range.
  face->set_geometry(surface);
  surface->remove();
  LOOP* loop = face->loop();
  face->set_loop(nullptr);
  EXPECT_FALSE(sg_get_face_par_box(face, box));
  face->set_loop(loop);
  EXPECT_TRUE(box == untouched);
}

// --- model box -------------------------------------------------------------------------------

TEST_F(FaceOps, FaceBoxIsTheKeptBoundOrTheSurfaceOverTheLoops) {
  BodyPtr body(makeCylinderBand());
  FACE* face = firstFace(body.get());
  // A cone patch is bounded exactly by its boundary arcs.
  const VELbox box = get_face_box(face);
  EXPECT_NEAR((box.low() - VELposition(-1, -1, 0)).len(), 0.0, 1e-9);
  EXPECT_NEAR((box.high() - VELposition(1, 1, 2)).len(), 0.0, 1e-9);
  const VELtransf shift = translate_transf(VELvector(5, 0, 0));
  EXPECT_NEAR((get_face_box(face, &shift).low() - VELposition(4, -1, 0)).len(), 0.0, 1e-9);
  // A cone face bounded by its base circle alone stops at the circle: its loops do not reach
  // the apex.
  BodyPtr cone(makeCone(false));
  const VELbox coneBox = get_face_box(firstFace(cone.get()));
  EXPECT_NEAR((coneBox.high() - VELposition(1, 1, 0)).len(), 0.0, 1e-9);
  BodyPtr sphere(makeSphere());
  const VELbox sphereBox = get_face_box(firstFace(sphere.get()));
  EXPECT_TRUE(sphereBox.contains(VELposition(0, 0, 1), 1e-9) && sphereBox.contains(VELposition(-1, 0, 0), 1e-9));
  face->set_bound(new VELbox(VELposition(10, 10, 10), VELposition(11, 11, 11)));
  EXPECT_NEAR(get_face_box(face).low().x(), 10.0, 0.0);
  EXPECT_TRUE(get_face_box(nullptr).empty());
}

// --- point classification --------------------------------------------------------------------

struct PointCase {
  const char* name;
  BODY* (*make)();
  VELposition point;
  point_face_containment expected;
};

TEST_F(FaceOps, PointsAgainstFaces) {
  const PointCase cases[] = {
      {"sheet inside", makeSheetWithHole, VELposition(0.5, 0.5, 0), point_inside_face},
      {"sheet in the hole", makeSheetWithHole, VELposition(1.5, 1.5, 0), point_outside_face},
      {"sheet on the hole's edge", makeSheetWithHole, VELposition(1.0, 1.5, 0), point_boundary_face},
      {"sheet beyond its edge", makeSheetWithHole, VELposition(4, 1, 0), point_outside_face},
      {"sheet, off its plane", makeSheetWithHole, VELposition(0.5, 0.5, 0.5), point_outside_face},
      {"band inside", makeCylinderBand, VELposition(1, 0, 1), point_inside_face},
      {"band across the seam", makeCylinderBand, VELposition(-1, 0, 1), point_boundary_face},
      {"band near the seam", makeCylinderBand, VELposition(std::cos(3.1), std::sin(3.1), 1), point_inside_face},
      {"band above its top", makeCylinderBand, VELposition(0, 1, 3), point_outside_face},
      {"band on its bottom", makeCylinderBand, VELposition(0, -1, 0), point_boundary_face},
      {"seamless band inside", makeSeamlessBand, VELposition(0, -1, 1.5), point_inside_face},
      {"seamless band below", makeSeamlessBand, VELposition(0, -1, -0.5), point_outside_face},
      {"cone apex without its loop", coneWithoutApexLoop, VELposition(0, 0, 2), point_inside_face},
      {"cone apex on its loop", coneWithApexLoop, VELposition(0, 0, 2), point_boundary_face},
      {"cone halfway up", coneWithoutApexLoop, VELposition(0.5, 0, 1), point_inside_face},
      {"sphere, any point", makeSphere, VELposition(0, 0, 1), point_inside_face},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    EXPECT_EQ(point_in_face(c.point, firstFace(body.get())), c.expected);
  }
}

// Every face of a block and of the inside-out block: the centre of its corners is inside, a
// point of its plane beyond a corner is outside, and a corner is on its boundary. This holds
// whichever way the face is turned against its surface.
TEST_F(FaceOps, PointsAgainstEveryFaceOfBlocksEitherWayRound) {
  for (BODY* (*make)() : {makeUnitBlock, makeReversedBlock}) {
    BodyPtr block(make());
    for (FACE* face : facesOf(block.get())) {
      ENTITY_LIST vertices;
      ASSERT_TRUE(api_get_vertices(face, vertices).ok());
      ASSERT_EQ(vertices.count(), 4);
      VELvector sum(0, 0, 0);
      for (int i = 0; i < 4; ++i) sum = sum + (static_cast<VERTEX*>(vertices[i])->position() - VELposition(0, 0, 0));
      const VELposition centre = VELposition(0, 0, 0) + sum * 0.25;
      const VELposition corner = static_cast<VERTEX*>(vertices[0])->position();
      EXPECT_EQ(point_in_face(centre, face), point_inside_face);
      EXPECT_EQ(point_in_face(corner + (corner - centre), face), point_outside_face);
      EXPECT_EQ(point_in_face(corner, face), point_boundary_face);
    }
  }
}

TEST_F(FaceOps, PointClassificationHonoursTransformBoundAndBadInput) {
  BodyPtr body(makeSquareSheet());
  FACE* face = firstFace(body.get());
  const VELtransf shift = translate_transf(VELvector(0, 0, 5));
  EXPECT_EQ(point_in_face(VELposition(0.5, 0.5, 5), face, &shift), point_inside_face);
  EXPECT_EQ(point_in_face(VELposition(0.5, 0.5, 5), face), point_outside_face);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(point_in_face(VELposition(nan, 0, 0), face), point_unknown_face);
  EXPECT_EQ(point_in_face(VELposition(0.5, 0.5, 0), nullptr), point_unknown_face);
  // A kept bound that leaves the point out settles it.
  face->set_bound(new VELbox(VELposition(0.6, 0.6, -1), VELposition(1, 1, 1)));
  EXPECT_EQ(point_in_face(VELposition(0.5, 0.5, 0), face), point_outside_face);
  face->set_bound(nullptr);
  EXPECT_EQ(point_in_face(VELposition(0.5, 0.5, 0), face), point_inside_face);
}

// --- trimming --------------------------------------------------------------------------------

bool trimmed(FACE* face, outcome* out = nullptr) {
  bool changed = false;
  API_BEGIN
    changed = trim_face(face, "none");
  API_END
  if (out != nullptr) *out = result;
  return result.ok() && changed;
}

TEST_F(FaceOps, TrimLimitsTheSurfaceToTheFaceAndLeavesSharedSurfacesAlone) {
  BodyPtr sheet(makeSquareSheet());
  FACE* face = firstFace(sheet.get());
  SURFACE* before = face->geometry();
  before->add();  // another user of the surface
  ASSERT_TRUE(trimmed(face));
  EXPECT_NE(face->geometry(), before);
  const VELpar_box range = face->geometry()->equation().param_range();
  EXPECT_NEAR(range.u_range().start_pt(), 0.0, 1e-12);
  EXPECT_NEAR(range.u_range().end_pt(), 1.0, 1e-12);
  EXPECT_NEAR(range.v_range().end_pt(), 1.0, 1e-12);
  EXPECT_FALSE(before->equation().param_range().finite());
  before->remove();

  // Round the cylinder the face covers the period: only u is limited.
  BodyPtr band(makeCylinderBand());
  ASSERT_TRUE(trimmed(firstFace(band.get())));
  const surface& sf = firstFace(band.get())->geometry()->equation();
  EXPECT_NEAR(sf.param_range_u().end_pt(), 2.0, 1e-12);
  EXPECT_TRUE(sf.periodic_v());
  expectSound(band.get());

  // Nothing to trim on a whole sphere, or on a cone face whose loops do not reach the apex.
  BodyPtr sphere(makeSphere());
  SURFACE* sphereSurface = firstFace(sphere.get())->geometry();
  EXPECT_FALSE(trimmed(firstFace(sphere.get())));
  EXPECT_EQ(firstFace(sphere.get())->geometry(), sphereSurface);
  BodyPtr cone(makeCone(false));
  EXPECT_FALSE(trimmed(firstFace(cone.get())));

  outcome out;
  EXPECT_FALSE(trimmed(nullptr, &out));
  EXPECT_EQ(out.error_number(), veltorv::error_number(veltorv::ApiError::NullInput));
}

// --- tolerant edges --------------------------------------------------------------------------

TEST_F(FaceOps, TolerantEdgeTakesThePlaceOfTheEdgeInEveryFace) {
  BodyPtr block(makeUnitBlock());
  ENTITY_LIST edges;
  ASSERT_TRUE(api_get_edges(block.get(), edges).ok());
  EDGE* edge = static_cast<EDGE*>(edges[0]);
  VERTEX* start = edge->start();
  VERTEX* end = edge->end();
  CURVE* curve = edge->geometry();
  const VELinterval range = edge->param_range();
  ASSERT_TRUE(api_add_generic_named_attribute(edge, "mark", 7).ok());
  TEDGE* tedge = nullptr;
  ASSERT_TRUE(api_replace_edge_with_tedge(edge, tedge).ok());
  ASSERT_NE(tedge, nullptr);
  // The edge's attributes go over to its replacement.
  ATTRIB_GEN_NAME* mark = nullptr;
  ASSERT_TRUE(api_find_named_attribute(tedge, "mark", mark).ok());
  EXPECT_NE(mark, nullptr);
  EXPECT_EQ(live_entity(edge), nullptr);
  EXPECT_EQ(tedge->start(), start);
  EXPECT_EQ(tedge->end(), end);
  EXPECT_EQ(tedge->geometry(), curve);
  EXPECT_TRUE(tedge->param_range() == range);
  EXPECT_NEAR(tedge->get_tolerance(), 0.0, 1e-9);
  EXPECT_TRUE(start->edge_linked(tedge));
  EXPECT_TRUE(end->edge_linked(tedge));
  int coedges = 0;
  for (COEDGE* c = tedge->coedge(); c != nullptr && coedges < 10; c = c->partner()) {
    EXPECT_TRUE(is_TCOEDGE(c));
    EXPECT_NE(c->geometry(), nullptr);
    ++coedges;
    if (c->partner() == tedge->coedge()) break;
  }
  EXPECT_EQ(coedges, 2);
  EXPECT_EQ(edgeCount(block.get()), 12);
  expectSound(block.get());
  EXPECT_NEAR(occtArea(block.get()), 6.0, 1e-6);
  // A tolerant edge is handed back as it is.
  TEDGE* again = nullptr;
  ASSERT_TRUE(api_replace_edge_with_tedge(tedge, again).ok());
  EXPECT_EQ(again, tedge);
}

TEST_F(FaceOps, TolerantEdgeInAWire) {
  BodyPtr wire(makeTriangleWire());
  ENTITY_LIST edges;
  ASSERT_TRUE(api_get_edges(wire.get(), edges).ok());
  for (int i = 0; i < edges.count(); ++i) {
    TEDGE* tedge = nullptr;
    ASSERT_TRUE(api_replace_edge_with_tedge(static_cast<EDGE*>(edges[i]), tedge).ok());
    EXPECT_TRUE(is_TCOEDGE(tedge->coedge()));
    EXPECT_NE(tedge->coedge()->wire(), nullptr);
  }
  EXPECT_EQ(edgeCount(wire.get()), 3);
  expectSound(wire.get());
}

TEST_F(FaceOps, TolerantEdgeMeasuresHowFarTheCurveStrays) {
  BodyPtr sheet(makeEdgeOffItsVertices());
  ENTITY_LIST edges;
  ASSERT_TRUE(api_get_edges(sheet.get(), edges).ok());
  double worst = 0.0;
  for (int i = 0; i < edges.count(); ++i) {
    TEDGE* tedge = nullptr;
    ASSERT_TRUE(api_replace_edge_with_tedge(static_cast<EDGE*>(edges[i]), tedge).ok());
    worst = std::max(worst, tedge->get_tolerance());
  }
  EXPECT_NEAR(worst, 10 * VELresabs, 1e-9);
}

TEST_F(FaceOps, TolerantEdgeRefusesBadInputAndRollsBack) {
  TEDGE* tedge = reinterpret_cast<TEDGE*>(0x1);
  EXPECT_EQ(api_replace_edge_with_tedge(nullptr, tedge).error_number(),
            veltorv::error_number(veltorv::ApiError::NullInput));
  BodyPtr block(makeUnitBlock());
  EXPECT_EQ(api_replace_edge_with_tedge(reinterpret_cast<EDGE*>(firstFace(block.get())), tedge).error_number(),
            veltorv::error_number(veltorv::ApiError::WrongType));
  EXPECT_EQ(tedge, reinterpret_cast<TEDGE*>(0x1));

  ENTITY_LIST edges;
  ASSERT_TRUE(api_get_edges(block.get(), edges).ok());
  const std::string text = modelText(block.get());
  test_hook_fail_api_function("api_replace_edge_with_tedge", veltorv::error_number(veltorv::ApiError::Failed));
  EXPECT_FALSE(api_replace_edge_with_tedge(static_cast<EDGE*>(edges[3]), tedge).ok());
  test_hook_clear_failures();
  EXPECT_EQ(modelText(block.get()), text);
  EXPECT_NE(live_entity(edges[3]), nullptr);
  // Done, then undone by a failure later in the same block.
  const int entities = live_entity_count();
  {
    API_BEGIN
      TEDGE* made = nullptr;
      check_outcome(api_replace_edge_with_tedge(static_cast<EDGE*>(edges[3]), made));
      sys_error(veltorv::error_number(veltorv::ApiError::Failed));
    API_END
    EXPECT_FALSE(result.ok());
  }
  EXPECT_EQ(modelText(block.get()), text);
  EXPECT_EQ(live_entity_count(), entities);
  expectSound(block.get());
}

// --- splitting along parameter lines ---------------------------------------------------------

outcome split(FACE* face, int direction, double t) {
  API_BEGIN
    sg_split_face_at_parameter(face, direction, t);
  API_END
  return result;
}

// The splits, then a failure in the same block: everything they did must roll back.
void splitsRolledBack(BODY* body, const std::vector<std::pair<int, double>>& splits) {
  API_BEGIN
    for (const auto& [direction, t] : splits) sg_split_face_at_parameter(firstFace(body), direction, t);
    sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  EXPECT_FALSE(result.ok());
}

// The whole torus turned inside out.
BODY* makeReversedTorus() {
  return TopologyBuilder::body(
      {TopologyBuilder::face(new TORUS(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), 3.0, 1.0), REVERSED, {})});
}

// Every face that ends with one loop must be bounded by it from outside (the loop kinds are
// worked out independently of the split, from the loops' paths and the face's sense).
void expectPeripheries(BODY* body) {
  for (FACE* face : facesOf(body)) {
    const std::vector<LOOP*> loops = loopsOf(face);
    if (loops.size() != 1) continue;
    int type = -1;
    ASSERT_TRUE(api_loop_type(loops[0], type).ok());
    EXPECT_EQ(type, 1);
  }
}

struct SplitCase {
  const char* name;
  BODY* (*make)();
  std::vector<std::pair<int, double>> splits;
  int faces;
  std::vector<int> coedgesPerLoop;  // of the first face
  int edges;
  double area;
  // OCCT's view of the result (its checker and area); the faces of a cut are half bands instead,
  // checked for lying on either side of y = 0.
  bool occt;
};


TEST_F(FaceOps, SplitsGiveSoundTopology) {
  const double torusArea = 4 * kPi * kPi * 3.0 * 1.0;
  const SplitCase cases[] = {
      // The seam is there already.
      {"band at its seam", makeCylinderBand, {{0, kPi}}, 1, {4}, 3, 4 * kPi, true},
      {"band at its seam's other branch", makeCylinderBand, {{0, -kPi}}, 1, {4}, 3, 4 * kPi, true},
      // Two loops round the axis become one through a seam.
      {"seamless band", makeSeamlessBand, {{0, kPi}}, 1, {4}, 3, 4 * kPi, true},
      {"seamless band away from its vertices", makeSeamlessBand, {{0, 0.5}}, 1, {6}, 5, 4 * kPi, true},
      // A band with a seam is cut in two.
      {"band cut in two", makeCylinderBand, {{0, 0.0}}, 2, {4}, 6, 4 * kPi, false},
      {"spline band cut in two", makeSplineBand, {{1, kPi}}, 2, {4}, 6, 2 * kPi, false},
      // The whole torus: first a closed edge round u (two loops on one edge, a state OCCT does
      // not take), then the seam round v.
      {"torus in v", makeTorus, {{0, kPi}}, 1, {1, 1}, 1, torusArea, false},
      {"torus in v then u", makeTorus, {{0, kPi}, {1, 0.0}}, 1, {4}, 2, torusArea, true},
      {"torus in v then u off its vertex", makeTorus, {{0, kPi}, {1, 1.0}}, 1, {6}, 3, torusArea, true},
      {"inside-out torus in v then u", makeReversedTorus, {{0, kPi}, {1, 0.0}}, 1, {4}, 2, torusArea, true},
      // Both seams meet at one vertex, so the last cut starts and ends there.
      {"torus in u then v, then cut across v", makeTorus, {{1, kPi}, {0, 0.0}, {0, kPi}}, 2, {4}, 4, torusArea, true},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    const std::string before = modelText(body.get());
    const int entities = live_entity_count();
    splitsRolledBack(body.get(), c.splits);
    EXPECT_EQ(modelText(body.get()), before);
    EXPECT_EQ(live_entity_count(), entities);
    for (const auto& [direction, t] : c.splits) ASSERT_TRUE(split(firstFace(body.get()), direction, t).ok());
    EXPECT_EQ(static_cast<int>(facesOf(body.get()).size()), c.faces);
    std::vector<int> counts;
    for (LOOP* l : loopsOf(firstFace(body.get()))) counts.push_back(coedgeCount(l));
    EXPECT_EQ(counts, c.coedgesPerLoop);
    EXPECT_EQ(edgeCount(body.get()), c.edges);
    expectSound(body.get());
    expectPeripheries(body.get());
    if (c.occt) {
      EXPECT_NEAR(occtArea(body.get()), c.area, 1e-4 * c.area);
    }
    if (c.faces == 2) expectHalves(body.get());
  }
}

TEST_F(FaceOps, SplitOfTheConeJoinsItsApexLoopAndKeepsTheSolidSound) {
  BodyPtr cone(makeCone(true));
  FACE* side = firstFace(cone.get());
  ASSERT_TRUE(split(side, 0, kPi).ok());
  ASSERT_EQ(loopsOf(side).size(), 1u);
  EXPECT_EQ(coedgeCount(side->loop()), 4);
  expectSound(cone.get());
  expectPeripheries(cone.get());
  // Lateral area pi r l and the base pi r^2.
  EXPECT_NEAR(occtArea(cone.get()), kPi * kSlant + kPi, 1e-4);
  OcctBody shape(cone.get());
  EXPECT_NEAR(shape.volume(), kPi * 2.0 / 3.0, 1e-4);
}

TEST_F(FaceOps, SplitOfASolidSideFaceSplitsTheCapsEdgesToo) {
  BodyPtr solid(makeFullCylinder());
  FACE* side = firstFace(solid.get());
  FACE* bottom = side->next();
  FACE* top = bottom->next();
  ASSERT_TRUE(split(side, 0, 0.0).ok());
  ASSERT_EQ(facesOf(solid.get()).size(), 4u);
  // The circles are split where the cut meets them, in the caps too.
  EXPECT_EQ(coedgeCount(bottom->loop()), 2);
  EXPECT_EQ(coedgeCount(top->loop()), 2);
  EXPECT_EQ(edgeCount(solid.get()), 6);
  expectSound(solid.get());
}

struct RefusedSplit {
  const char* name;
  BODY* (*make)();
  int direction;
  double t;
  veltorv::ApiError error;
};

TEST_F(FaceOps, SplitRefusesWhatItDoesNotHandleAndChangesNothing) {
  const RefusedSplit cases[] = {
      {"plane is not periodic", makeSquareSheet, 0, 0.5, veltorv::ApiError::BadArgument},
      {"cylinder is not periodic in u", makeCylinderBand, 1, 1.0, veltorv::ApiError::BadArgument},
      {"no such direction", makeCylinderBand, 2, 1.0, veltorv::ApiError::BadArgument},
      {"not a number", makeCylinderBand, 0, std::numeric_limits<double>::quiet_NaN(), veltorv::ApiError::BadArgument},
      {"whole sphere", makeSphere, 0, 0.0, veltorv::ApiError::NotImplemented},
      {"cone face without its apex loop", coneWithoutApexLoop, 0, 0.0, veltorv::ApiError::NotImplemented},
  };
  for (const RefusedSplit& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    const std::string text = modelText(body.get());
    EXPECT_EQ(split(firstFace(body.get()), c.direction, c.t).error_number(), veltorv::error_number(c.error));
    EXPECT_EQ(modelText(body.get()), text);
  }
  EXPECT_EQ(split(nullptr, 0, 0.0).error_number(), veltorv::error_number(veltorv::ApiError::NullInput));
}

// --- running out of memory -------------------------------------------------------------------

struct OutOfMemoryCase {
  const char* name;
  BODY* (*make)();
  std::function<ENTITY*(BODY*)> target;
  std::function<outcome(ENTITY*)> run;
};

// Fails the first, second, ... allocation of the operation until it gets through: each failure
// must end in out-of-memory with the body sound and as it was, and the run that gets through
// must leave what an undisturbed run leaves.
void expectOutOfMemoryRollsBack(const OutOfMemoryCase& c) {
  SCOPED_TRACE(c.name);
  std::string done;
  {
    BodyPtr clean(c.make());
    ASSERT_TRUE(c.run(c.target(clean.get())).ok());
    done = modelText(clean.get());
  }
  int failures = 0;
  bool through = false;
  for (int n = 1; n <= 400 && !through; ++n) {
    SCOPED_TRACE("failing allocation " + std::to_string(n));
    BodyPtr body(c.make());
    ENTITY* target = c.target(body.get());
    const std::string before = modelText(body.get());
    const int entities = live_entity_count();
    test_hook_fail_nth_allocation(n);
    const outcome result = c.run(target);
    test_hook_clear_failures();
    if (result.ok()) {
      through = true;
      EXPECT_EQ(modelText(body.get()), done);
    } else {
      ++failures;
      EXPECT_EQ(result.error_number(), veltorv::out_of_memory_error());
      EXPECT_EQ(modelText(body.get()), before);
      EXPECT_EQ(live_entity_count(), entities);
    }
    expectSound(body.get());
  }
  EXPECT_TRUE(through);
  EXPECT_GT(failures, 0) << "the operation allocated nothing";
}

ENTITY* firstFaceOf(BODY* body) { return firstFace(body); }

ENTITY* fourthEdgeOf(BODY* body) {
  ENTITY_LIST edges;
  EXPECT_TRUE(api_get_edges(body, edges).ok());
  return edges.count() > 3 ? edges[3] : edges[0];
}

outcome toTolerant(ENTITY* edge) {
  TEDGE* tedge = nullptr;
  const outcome result = api_replace_edge_with_tedge(static_cast<EDGE*>(edge), tedge);
  if (result.ok()) {
    EXPECT_NE(tedge, nullptr);
    EXPECT_TRUE(tedge != nullptr && live_entity(tedge) != nullptr && is_TEDGE(tedge));
  }
  return result;
}

std::function<outcome(ENTITY*)> splitting(int direction, double t) {
  return [direction, t](ENTITY* face) { return split(static_cast<FACE*>(face), direction, t); };
}

outcome trimming(ENTITY* face) {
  bool changed = false;
  API_BEGIN
    changed = trim_face(static_cast<FACE*>(face), "none");
  API_END
  EXPECT_TRUE(!result.ok() || changed);
  return result;
}

TEST_F(FaceOps, TolerantEdgeOutOfMemoryRollsBack) {
  const OutOfMemoryCase cases[] = {
      {"edge of a block", makeUnitBlock, fourthEdgeOf, toTolerant},
      {"edge of a wire", makeTriangleWire, fourthEdgeOf, toTolerant},
  };
  for (const OutOfMemoryCase& c : cases) expectOutOfMemoryRollsBack(c);
}

TEST_F(FaceOps, SplitOutOfMemoryRollsBack) {
  const OutOfMemoryCase cases[] = {
      {"band cut in two", makeCylinderBand, firstFaceOf, splitting(0, 0.0)},
      {"seamless band joined away from its vertices", makeSeamlessBand, firstFaceOf, splitting(0, 0.5)},
      {"solid side face cut through its caps' edges", makeFullCylinder, firstFaceOf, splitting(0, 0.0)},
      {"whole torus", makeTorus, firstFaceOf, splitting(0, kPi)},
  };
  for (const OutOfMemoryCase& c : cases) expectOutOfMemoryRollsBack(c);
}

TEST_F(FaceOps, TrimOutOfMemoryRollsBack) {
  const OutOfMemoryCase cases[] = {
      {"square sheet", makeSquareSheet, firstFaceOf, trimming},
      {"cylinder band", makeCylinderBand, firstFaceOf, trimming},
  };
  for (const OutOfMemoryCase& c : cases) expectOutOfMemoryRollsBack(c);
}

}  // namespace
