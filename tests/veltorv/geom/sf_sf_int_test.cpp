// Surface-surface intersection: every curve found lies on both surfaces (judged by closed-form
// distances where the surfaces have them), runs inside the box, and carries parameter curves
// whose images follow it on each surface.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/curve.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/surf_surf_int.h"

namespace {

// Distance of a point from a surface.
using Distance = std::function<double(const VELposition&)>;

Distance fromPlane(const VELposition& root, const VELvector& normal) {
  // Normalising here lets callers pass a normal of any nonzero length, such as (1, 0, 1). The %
  // below is the dot product, so the result is the length of p - root along n.
  const VELvector n = normal / normal.len();
  return [root, n](const VELposition& p) { return std::fabs((p - root) % n); };
}
Distance fromZCylinder(double radius) {
  return [radius](const VELposition& p) { return std::fabs(std::hypot(p.x(), p.y()) - radius); };
}
Distance fromSphere(const VELposition& centre, double radius) {
  return [centre, radius](const VELposition& p) { return std::fabs((p - centre).len() - radius); };
}
// z = (x^2 + y^2) / 4 over [-1, 1]^2, as a biquadratic Bezier patch with x = u, y = v.
spline bowl() {
  const double lin[3] = {-1.0, 0.0, 1.0};
  const double sq[3] = {1.0, -1.0, 1.0};  // Bernstein coefficients of u^2 on [-1, 1]
  // Poles are stored with the v index running fastest. The middle pole is (0, 0, -0.5), below the
  // bowl, yet the patch centre has z = 0: each squared term gives 1/4 - 2/4 + 1/4 = 0.
  std::vector<VELposition> net;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) net.emplace_back(lin[i], lin[j], (sq[i] + sq[j]) / 4.0);
  }
  const double knots[6] = {-1, -1, -1, 1, 1, 1};
  return spline(bs3_surface_from_ctrlpts(2, 0, 0, 0, 3, 2, 0, 0, 0, 3, net.data(), nullptr, 0.0, 6, knots, 6, knots, 0.0));
}
Distance fromBowl() {
  // Vertical distance is not the normal distance, but it is zero exactly on the bowl and
  // bounds the normal distance from above.
  return [](const VELposition& p) { return std::fabs(p.z() - (p.x() * p.x() + p.y() * p.y()) / 4.0); };
}
// The tilted plane z = 0.1 + 0.05 x as a bilinear B-spline over [-1, 1]^2.
spline tiltedSheet() {
  // The height depends on x alone, 0.05 at x = -1 and 0.15 at x = 1, so four corner poles
  // reproduce the plane exactly.
  std::vector<VELposition> net;
  for (double x : {-1.0, 1.0}) {
    for (double y : {-1.0, 1.0}) net.emplace_back(x, y, 0.1 + 0.05 * x);
  }
  const double knots[4] = {-1, -1, 1, 1};
  return spline(bs3_surface_from_ctrlpts(1, 0, 0, 0, 2, 1, 0, 0, 0, 2, net.data(), nullptr, 0.0, 4, knots, 4, knots, 0.0));
}

// One pair of surfaces with the number of curves they should give. da measures distance from a and
// db from b, so their order must match. The surfaces are only pointed to and must outlive the
// case.
struct Case {
  const char* name;
  const surface* a;
  const surface* b;
  Distance da;
  Distance db;
  VELbox box;
  int curves;
};

// Samples one intersection curve at 101 parameters and keeps the worst deviations, so that a
// failure reports the largest error once and not each bad sample. A failed ASSERT leaves only this
// helper, and the caller goes on with the next curve.
void expectOnBoth(const Case& c, const surf_surf_int& ssi) {
  ASSERT_NE(ssi.cur, nullptr);
  ASSERT_TRUE(ssi.range.finite());
  double worstA = 0.0, worstB = 0.0, worstP1 = 0.0, worstP2 = 0.0;
  for (int k = 0; k <= 100; ++k) {
    const double t = ssi.range.interpolate(k / 100.0);
    const VELposition p = ssi.cur->eval_position(t);
    worstA = std::fmax(worstA, c.da(p));
    worstB = std::fmax(worstB, c.db(p));
    ASSERT_NE(ssi.pcur1, nullptr);
    ASSERT_NE(ssi.pcur2, nullptr);
    // Both parameter curves are read at the same t as the space curve. Tracing the same path is
    // not enough: they must also run at the same pace.
    worstP1 = std::fmax(worstP1, (c.a->eval_position(bs2_curve_position(t, ssi.pcur1)) - p).len());
    worstP2 = std::fmax(worstP2, (c.b->eval_position(bs2_curve_position(t, ssi.pcur2)) - p).len());
  }
  EXPECT_LE(worstA, VELresfit);
  EXPECT_LE(worstB, VELresfit);
  EXPECT_LE(worstP1, VELresfit);
  EXPECT_LE(worstP2, VELresfit);
  EXPECT_TRUE(enlarge_box(c.box, 1e-6).contains(ssi.cur->eval_position(ssi.range.interpolate(0.5))));
}

TEST(d3_sf_sf_int, CurvesLieOnBothSurfacesForEveryPairOfKinds) {
  const plane xy(VELposition(0, 0, 1), VELunit_vector(0, 0, 1));
  const plane xz(VELposition(0, 0.5, 0), VELunit_vector(0, 1, 0));
  const plane slanted(VELposition(0, 0, 1), VELunit_vector(1, 0, 1));
  const cone cylinder(VELposition(), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0);
  const sphere ball(VELposition(0, 0, 1), 1.5);
  const spline bowlSurface = bowl();
  const spline sheet = tiltedSheet();
  const VELbox room(VELposition(-3, -3, -3), VELposition(3, 3, 3));
  // The counts follow from the shapes. The plane y = 0.5 meets the unit cylinder in two lines at x
  // = +-sqrt(0.75). The sphere meets it in two circles at z = 1 +- sqrt(1.25), about 2.118 and
  // -0.118. The bowl and the sheet meet where (x - 0.1)^2 + y^2 = 0.41, a single loop of radius
  // about 0.64 seen from above, which stays inside [-1, 1]^2.
  const Case cases[] = {
      {"PlaneAcrossCylinder", &xy, &cylinder, fromPlane(VELposition(0, 0, 1), VELvector(0, 0, 1)), fromZCylinder(1.0),
       room, 1},
      {"SlantedPlaneAcrossCylinder", &slanted, &cylinder, fromPlane(VELposition(0, 0, 1), VELvector(1, 0, 1)),
       fromZCylinder(1.0), room, 1},
      {"PlaneAlongCylinder", &xz, &cylinder, fromPlane(VELposition(0, 0.5, 0), VELvector(0, 1, 0)), fromZCylinder(1.0),
       room, 2},
      {"PlaneAcrossPlane", &xy, &xz, fromPlane(VELposition(0, 0, 1), VELvector(0, 0, 1)),
       fromPlane(VELposition(0, 0.5, 0), VELvector(0, 1, 0)), room, 1},
      {"CylinderThroughSphere", &cylinder, &ball, fromZCylinder(1.0), fromSphere(VELposition(0, 0, 1), 1.5), room, 2},
      {"TwoSplines", &bowlSurface, &sheet, fromBowl(), fromPlane(VELposition(0, 0, 0.1), VELvector(-0.05, 0, 1)),
       VELbox(VELposition(-1, -1, -1), VELposition(1, 1, 1)), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared outside the API block because the list is walked and freed after it. The result
    // tested below comes from the macros.
    surf_surf_int* list = nullptr;
    API_BEGIN
      list = d3_sf_sf_int(*c.a, *c.b, c.box, VELresfit);
    API_END
    ASSERT_TRUE(result.ok());
    int count = 0;
    for (const surf_surf_int* s = list; s != nullptr; s = s->next) {
      ++count;
      expectOnBoth(c, *s);
    }
    EXPECT_EQ(count, c.curves);
    // One call frees the whole chain and sets the caller's pointer to null.
    delete_surf_surf_ints(list);
    EXPECT_EQ(list, nullptr);
  }
}

TEST(d3_sf_sf_int, LinesAreCutToTheBoxAndSurfacesApartGiveNothing) {
  const plane xy;
  const plane xz(VELposition(), VELunit_vector(0, 1, 0));
  const plane high(VELposition(0, 0, 5), VELunit_vector(0, 0, 1));
  // The box is deliberately uneven in x, so a line cut symmetrically or to the wrong side would
  // not have length 4.
  const VELbox box(VELposition(-1, -2, -1), VELposition(3, 2, 1));
  surf_surf_int* line = d3_sf_sf_int(xy, xz, box, VELresfit);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->next, nullptr);
  // The x axis from x = -1 to x = 3 (the search keeps a margin of VELresabs round the box).
  EXPECT_NEAR(line->range.length(), 4.0, 3.0 * VELresabs);
  delete_surf_surf_ints(line);
  // Parallel planes, and planes that meet only outside the box.
  EXPECT_EQ(d3_sf_sf_int(xy, high, box, VELresfit), nullptr);
  const plane farWall(VELposition(10, 0, 0), VELunit_vector(1, 0, 0));
  // The planes do cross, in the line x = 10, z = 0, but the box ends at x = 3, so nothing is
  // returned.
  EXPECT_EQ(d3_sf_sf_int(xy, farWall, box, VELresfit), nullptr);
}

TEST(d3_sf_sf_int, AnEmptyOrEndlessBoxIsRefused) {
  const plane xy;
  const plane xz(VELposition(), VELunit_vector(0, 1, 0));
  // The first box is empty and the second has one corner at infinity. Both must end in an error,
  // which sets them apart from a valid search that finds nothing and returns null.
  for (const VELbox& box : {VELbox(), VELbox(VELposition(0, 0, 0), VELposition(INFINITY, 1, 1))}) {
    API_BEGIN
      surf_surf_int* list = d3_sf_sf_int(xy, xz, box, VELresfit);
      // Frees the list should the call return normally, so that a failing expectation does not
      // also leak.
      delete_surf_surf_ints(list);
    API_END
    EXPECT_EQ(result.error_number(), veltorv::error_number(veltorv::ApiError::BadArgument));
  }
}

}  // namespace
