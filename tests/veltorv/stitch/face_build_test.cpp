// Whole faces made from a surface: rectangles of planes and splines over their parameter box,
// judged by the body checker and by OCCT's validity check and area integrator.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/SPLINE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_loop.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/face_build.h"
#include "veltorv/spline.h"

namespace {

using namespace xtorv::test;

// Builds faces straight from a plane or a spline, wraps each one that is measured into a sheet
// body with sheetOf, and compares the area OCCT integrates with one known by arithmetic. The
// spline surfaces are made here from control points or taken from a fixture body, and cover an
// open patch, a seam and a side collapsed to a point. Once sheetOf has run, deleting the body also
// disposes of the face. Refused input is checked through the count of live entities, which must
// not move.
constexpr double kPi = 3.14159265358979323846;

// The face made double-sided and put into a sheet body of its own.
BODY* sheetOf(FACE* face) {
  face->set_sides(DOUBLE_SIDED);
  face->set_cont(BOTH_OUTSIDE);
  FACE* faces[1] = {face};
  BODY* body = nullptr;
  // The face passes into the new body here, which is why the tests delete only the body.
  EXPECT_TRUE(api_mk_by_faces(nullptr, 1, faces, body).ok());
  return body;
}

int count(ENTITY* e, outcome (*list)(ENTITY*, ENTITY_LIST&)) {
  ENTITY_LIST l;
  list(e, l);
  return l.count();
}

// The normal need not have length one: (1, 1, 1) is used as it is and normalised only for the
// comparison.
struct PlaneCase {
  const char* name;
  VELposition root;
  double width, height;
  VELvector normal;
};

TEST(api_face_plane, MakesTheRectangleCentredOnItsRootAroundTheNormal) {
  const PlaneCase cases[] = {
      {"UnitAtOrigin", VELposition(0, 0, 0), 1.0, 1.0, VELvector(0, 0, 1)},
      {"TiltedAndMoved", VELposition(1, -2, 3), 2.0, 0.5, VELvector(1, 1, 1)},
      {"Tiny", VELposition(5, 5, 5), 0.01, 0.01, VELvector(0, -1, 0)},
  };
  for (const PlaneCase& c : cases) {
    SCOPED_TRACE(c.name);
    FACE* face = nullptr;
    ASSERT_TRUE(api_face_plane(c.root, c.width, c.height, &c.normal, face).ok());
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->loop(), nullptr);
    int kind = loop_unknown;
    ASSERT_TRUE(api_loop_type(face->loop(), kind).ok());
    EXPECT_EQ(kind, loop_periphery);
    // Parameter (0, 0) lies at the root, which is the centre of the rectangle and not a corner.
    EXPECT_TRUE(same_point(face->geometry()->equation().eval_position(VELpar_pos(0, 0)), c.root));
    VELunit_vector normal = face->geometry()->equation().eval_normal(VELpar_pos(0, 0));
    // The product of two unit vectors is 1 only when they point the same way; a flipped face would
    // give -1.
    EXPECT_NEAR(normal % VELunit_vector(c.normal), 1.0, 1e-12);
    BODY* body = sheetOf(face);
    EXPECT_EQ(describe(checkBody(body)), "");
    OcctBody occt(body);
    ASSERT_TRUE(occt.converted()) << occt.error();
    EXPECT_TRUE(occt.valid());
    // The tolerance grows with the area, so the tiny face of area 1e-4 is held to 1e-13 and not to
    // a bound it could meet with a clearly wrong size.
    EXPECT_NEAR(occt.area(), c.width * c.height, 1e-9 * c.width * c.height);
    api_del_entity(body);
  }
}

TEST(api_face_plane, RefusesSizesThatAreNotPositiveAndMakesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN is listed because it fails every ordering comparison, so a test for size <= 0 alone would
  // let it through. Infinity is positive and needs refusing on its own account.
  const double sizes[][2] = {{0.0, 1.0}, {1.0, -1.0}, {nan, 1.0}, {1.0, INFINITY}};
  const int before = live_entity_count();
  for (const auto& s : sizes) {
    FACE* face = nullptr;
    const outcome r = api_face_plane(VELposition(0, 0, 0), s[0], s[1], nullptr, face);
    EXPECT_EQ(r.error_number(), veltorv::error_number(veltorv::ApiError::BadArgument));
    EXPECT_EQ(face, nullptr);
  }
  EXPECT_EQ(live_entity_count(), before);
}

// A bicubic patch over [0, 2] x [0, 1] of the plane z = 0 (a flat spline), its area 2.
spline flatPatch(bool leftHanded) {
  std::vector<VELposition> points;
  // The v index runs fastest. The control points are evenly spaced, so the surface is linear in
  // both parameters: x = 2u and y = v for u and v in [0, 1].
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) points.emplace_back(2.0 * i / 3.0, j / 3.0, 0.0);
  // Four control points of degree 3 take 4 + 3 + 1 = 8 knots, with no inner knot.
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  spline patch(bs3_surface_from_ctrlpts(3, 0, bs_open, 0, 4, 3, 0, bs_open, 0, 4, points.data(), nullptr, VELresabs,
                                        8, knots, 8, knots, bs3_surface_knottol()));
  // Facing -z with the same parameters: (Su, Sv, normal) is then left-handed.
  if (leftHanded) patch.set_reverse_v(1);
  return patch;
}

// The disc of radius 1 at z = 0 as a spline collapsing at v = 0 into its centre: the rational
// circle in u, straight out from the centre in v.
spline collapsedDisc() {
  // The weight of the corner control points, the cosine of 45 degrees, makes each quadratic
  // quarter an exact circular arc.
  const double w = std::sqrt(0.5);
  // Each row is x, y and weight. Four quarter arcs share their end points, which gives 2 * 4 + 1 =
  // 9 rows, the last equal to the first to close the circle.
  const double ring[9][3] = {{1, 0, 1}, {1, 1, w}, {0, 1, 1}, {-1, 1, w}, {-1, 0, 1},
                             {-1, -1, w}, {0, -1, 1}, {1, -1, w}, {1, 0, 1}};
  std::vector<VELposition> points;
  std::vector<double> weights;
  for (const auto& r : ring) {
    // Each row yields the centre and then the rim point, since v runs fastest. Both get the row's
    // weight, so the weight cancels along v and the spokes are run through evenly.
    points.emplace_back(0.0, 0.0, 0.0);
    points.emplace_back(r[0], r[1], 0.0);
    weights.push_back(r[2]);
    weights.push_back(r[2]);
  }
  // Nine points of degree 2 take 9 + 2 + 1 = 12 knots; the double inner knots mark the joints
  // between the quarters.
  const double knotsU[12] = {0, 0, 0, kPi / 2, kPi / 2, kPi, kPi, 3 * kPi / 2, 3 * kPi / 2, 2 * kPi, 2 * kPi, 2 * kPi};
  const double knotsV[4] = {0, 0, 1, 1};
  return spline(bs3_surface_from_ctrlpts(2, 1, bs_periodic, 0, 9, 1, 0, bs_open, 0, 2, points.data(), weights.data(),
                                         VELresabs, 12, knotsU, 4, knotsV, bs3_surface_knottol()));
}

spline bandSpline() {
  BODY* band = makeSplineBand();
  // Copied by value, because the surface referred to goes away with the band body on the next
  // line.
  spline eq = static_cast<const spline&>(band->lump()->shell()->face()->geometry()->equation());
  api_del_entity(band);
  return eq;
}

struct SplineCase {
  const char* name;
  spline surface;
  int edges;
  double area;
};

// The parameter box has four sides. The open patch keeps them as four edges, while on the band and
// the disc the two sides at the seam are one edge, leaving three. The disc's side at the centre
// still counts as an edge.
TEST(make_face_spline, BoundsTheSplineByItsNaturalBoundary) {
  const SplineCase cases[] = {
      {"FlatPatch", flatPatch(false), 4, 2.0},
      {"LeftHandedPatch", flatPatch(true), 4, 2.0},
      {"BandWithSeam", bandSpline(), 3, 2 * kPi},
      {"DiscCollapsedAtItsCentre", collapsedDisc(), 3, kPi},
  };
  for (const SplineCase& c : cases) {
    SCOPED_TRACE(c.name);
    FACE* face = make_face_spline(c.surface);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(count(face, api_get_edges), c.edges);
    int kind = loop_unknown;
    ASSERT_TRUE(api_loop_type(face->loop(), kind).ok());
    // Kinds other than a hole are accepted here, unlike in the plane test, which asks for a
    // periphery.
    EXPECT_NE(kind, loop_hole);
    BODY* body = sheetOf(face);
    EXPECT_EQ(describe(checkBody(body)), "");
    OcctBody occt(body);
    ASSERT_TRUE(occt.converted()) << occt.error();
    EXPECT_TRUE(occt.valid());
    EXPECT_NEAR(occt.area(), c.area, 1e-6 * c.area);
    api_del_entity(body);
  }
}

TEST(make_face_spline, KeepsToTheBoxAndRefusesAnEmptySpline) {
  // Half of the u range [0, 1]: as x = 2u, the face covers x from 0 to 1 and y from 0 to 1, which
  // is the area 1 expected below.
  const VELpar_box half(VELinterval(0.0, 0.5), VELinterval(0.0, 1.0));
  FACE* face = make_face_spline(flatPatch(false), nullptr, &half);
  ASSERT_NE(face, nullptr);
  BODY* body = sheetOf(face);
  OcctBody occt(body);
  EXPECT_NEAR(occt.area(), 1.0, 1e-9);
  api_del_entity(body);
  const int before = live_entity_count();
  // An empty spline gives a null face, and no entity may be left from the attempt.
  EXPECT_EQ(make_face_spline(spline()), nullptr);
  EXPECT_EQ(live_entity_count(), before);
}

}  // namespace
