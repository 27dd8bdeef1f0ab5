// Faults of spline surfaces, the resurfacing that refuses them, and self-crossing curves.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/kernel/BodyFixtures.h"
#include "support/kernel/ModelText.h"
#include "veltorv/BODY.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_resurface.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/entity_registry.h"
#include "veltorv/plane.h"
#include "veltorv/spline.h"

namespace {

using namespace xtorv::test;

// A degree-1 net of 3 x 2 points over [0, 2] x [0, 1]: flat, or with its middle column raised,
// which creases it along u = 1.
spline patch(bool crease) {
  std::vector<VELposition> points;
  for (int i = 0; i < 3; ++i) {
    // The u index runs in the outer loop and v in the inner, so point (i, j) sits at 2 * i + j.
    // With crease set, both points at i = 1 rise to z = 1.
    for (int j = 0; j < 2; ++j) points.emplace_back(i, j, crease && i == 1 ? 1.0 : 0.0);
  }
  // Degree 1 needs points + 2 knots: 5 in u and 4 in v. The single inner knot at u = 1 lets the
  // slope break there: dz/du goes from 1 to -1 when creased and stays 0 when flat. Both patches
  // share these knots, so a check that looked at knots alone could not tell them apart.
  const double ku[5] = {0, 0, 1, 2, 2};
  const double kv[4] = {0, 0, 1, 1};
  return spline(bs3_surface_from_ctrlpts(1, 0, 0, 0, 3, 1, 0, 0, 0, 2, points.data(), nullptr, VELresabs, 5, ku, 4,
                                         kv, bs3_surface_knottol()));
}

bs3_curve polyline(const std::vector<VELposition>& points) {
  // The end knots are doubled and each point gets its index as parameter: four points give 0, 0,
  // 1, 2, 3, 3. Needs at least two points.
  std::vector<double> knots{0.0};
  for (std::size_t i = 0; i < points.size(); ++i) knots.push_back(static_cast<double>(i));
  knots.push_back(static_cast<double>(points.size() - 1));
  return bs3_curve_from_ctrlpts(1, 0, 0, 0, static_cast<int>(points.size()), points.data(), nullptr, VELresabs,
                                static_cast<int>(knots.size()), knots.data(), bs3_curve_knottol());
}

TEST(any_surface_errors, FindsCreasesAndNothingOnSmoothSurfaces) {
  EXPECT_EQ(any_surface_errors(plane()), 0);
  EXPECT_EQ(any_surface_errors(patch(false)), 0);
  EXPECT_EQ(any_surface_errors(patch(true)), 1);
  BODY* band = makeSplineBand();
  EXPECT_EQ(any_surface_errors(band->lump()->shell()->face()->geometry()->equation()), 0)
      << "the rational circle's double knots are smooth";
  api_del_entity(band);
}

TEST(api_spline_resurface, RefusesFaultsItCannotMendAndLeavesTheFace) {
  const int before = live_entity_count();
  BODY* band = makeSplineBand();
  FACE* face = band->lump()->shell()->face();
  FACE* made = nullptr;
  ASSERT_TRUE(api_spline_resurface(face, made).ok()) << "a clean surface needs no work";
  // With nothing to mend, the face itself is handed back, not a copy, so made must not be deleted
  // separately from the band.
  EXPECT_EQ(made, face);
  // This face is not put into a body, so it is deleted on its own at the end.
  FACE* creased = new FACE(nullptr, nullptr, new SPLINE(patch(true)), FORWARD);
  const std::string original = modelText(creased);
  // made still points to the band's face from the call above; without the reset, the null check
  // after the failure could not hold.
  made = nullptr;
  EXPECT_FALSE(api_spline_resurface(creased, made).ok());
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(modelText(creased), original);
  BODY* block = makeUnitBlock();
  EXPECT_FALSE(api_spline_resurface(block->lump()->shell()->face(), made).ok()) << "not a spline";
  EXPECT_FALSE(api_spline_resurface(nullptr, made).ok());
  api_del_entity(creased);
  api_del_entity(block);
  api_del_entity(band);
  EXPECT_EQ(live_entity_count(), before);
}

TEST(check_bs3_curve_self_intersections, TellsCrossingFromPlainCurves) {
  struct Case {
    const char* name;
    std::vector<VELposition> points;
    int crosses;
  };
  // In Crossing the first leg, (0, 0) to (2, 2), meets the last, (2, 0) to (0, 2), at (1, 1), with
  // parameters 0.5 and 2.5. Legs that meet at a shared corner do not count, nor does the point
  // where ClosedSquare's end returns to its start.
  const std::vector<Case> cases = {
      {"Crossing", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, 1},
      {"Zigzag", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, 0},
      {"ClosedSquare", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bs3_curve cur = polyline(c.points);
    ASSERT_NE(cur, nullptr);
    // Only zero against nonzero is compared, so the test does not depend on which nonzero value
    // reports a crossing.
    EXPECT_EQ(check_bs3_curve_self_intersections(cur) != 0, c.crosses != 0);
    bs3_curve_delete(cur);
  }
  EXPECT_EQ(check_bs3_curve_self_intersections(nullptr), 0);
}

}  // namespace
