// The surface checks of the surface approximation utilities and the rebuild of a B-spline surface
// from a grid of its own points.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/tv_surfutl.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/spline.h"
#include "xtorv2k/geom/geom_test_kit.h"

namespace xtorv2k::test {
namespace {

// The fixture adds nothing to its base. Each test builds its own patches and releases them itself.
class SurfaceRebuildTest : public NoLeakDefaultOptionsTest {};

// A bicubic of 4 x 5 poles over [0, 2] x [0, 1] (unequal ranges and counts, so that a rebuild
// that swaps u and v cannot pass).
spline* patch(const std::function<VELposition(int, int)>& pole) {
  // The v index runs fastest, so pole (i, j) lands at 5 * i + j, for example pole (2, 3) at 13.
  // bs3_surface_from_ctrlpts reads the array in the same order.
  std::vector<VELposition> poles;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 5; ++j) poles.push_back(pole(i, j));
  }
  // Each knot count is poles + degree + 1: 4 + 3 + 1 = 8 in u and 5 + 3 + 1 = 9 in v. The knot at
  // 0.5 splits v into two spans, while u has one.
  const double ku[8] = {0, 0, 0, 0, 2, 2, 2, 2};
  const double kv[9] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  return new spline(bs3_surface_from_ctrlpts(3, 0, 0, 0, 4, 3, 0, 0, 0, 5, poles.data(), nullptr,
                                             VELresabs, 8, ku, 9, kv, bs3_surface_knottol()));
}

// x grows only with u and y only with v, so the normal cannot vanish however z waves.
VELposition wavy(int i, int j) {
  return VELposition(i, 0.6 * j, 0.3 * std::sin(1.3 * i + 0.7 * j));
}

TEST_F(SurfaceRebuildTest, ChecksFindSurfacesWithoutANormal) {
  std::unique_ptr<spline> good(patch(wavy));
  // Every pole on one line: both derivatives run along it.
  std::unique_ptr<spline> flat(patch([](int i, int j) { return VELposition(i + j, 0, 0); }));
  EXPECT_FALSE(Tv_SurfApproxUtil::isSurfIrregular(good.get()));
  EXPECT_TRUE(Tv_SurfApproxUtil::isSurfIrregular(flat.get()));
  EXPECT_FALSE(Tv_SurfApproxUtil::isSurfIrregular(nullptr));
  EXPECT_FALSE(Tv_SurfApproxUtil::srfSelfIntersects(good.get()));
}

TEST_F(SurfaceRebuildTest, RebuildsKeepTheSurfaceAndItsParameters) {
  using Rebuild = bool (*)(surface*&, bs3_surface&, int);
  struct Case {
    const char* name;
    Rebuild rebuild;
  };
  const Case cases[] = {
      {"AlongU", &Tv_SurfApproxUtil::makeUsingUisoparams},
      {"AlongV", &Tv_SurfApproxUtil::makeUsingVisoparams},
      {"Either", [](surface*& s, bs3_surface& b, int n) {
         // replaceSurface takes the spline before the surface, so the lambda swaps the arguments
         // to fit Rebuild.
         return Tv_SurfApproxUtil::replaceSurface(b, s, n);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<spline> original(patch(wavy));
    // A rebuild may replace the surface behind this reference, so it works on a copy and the
    // original stays as the yardstick. Whatever sur points to afterwards is deleted at the end of
    // the pass.
    surface* sur = original->copy_surf();
    bs3_surface bs3 = static_cast<spline*>(sur)->sur();
    ASSERT_TRUE(c.rebuild(sur, bs3, 24));
    ASSERT_NE(sur, nullptr);
    // Both reference arguments must move together, or bs3 would name a spline the surface no
    // longer holds.
    EXPECT_EQ(static_cast<spline*>(sur)->sur(), bs3);
    const VELpar_box range = sur->param_range();
    EXPECT_NEAR(range.u_range().end_pt(), 2.0, 1e-12);
    EXPECT_NEAR(range.v_range().end_pt(), 1.0, 1e-12);
    // Both surfaces are evaluated at the same (u, v), so a rebuild that kept the shape but shifted
    // the parameters fails too.
    for (double u : {0.0, 0.37, 1.1, 2.0}) {
      for (double v : {0.0, 0.45, 1.0}) {
        const VELpar_pos uv(u, v);
        EXPECT_LT((sur->eval_position(uv) - original->eval_position(uv)).len(), 1e-4) << u << " " << v;
      }
    }
    delete sur;
  }
}

TEST_F(SurfaceRebuildTest, NothingChangesWithoutWork) {
  std::unique_ptr<spline> original(patch(wavy));
  // No copy is needed here because both calls must refuse and leave the pointers as they were.
  surface* sur = original.get();
  bs3_surface bs3 = original->sur();
  EXPECT_FALSE(Tv_SurfApproxUtil::makeUsingUisoparams(sur, bs3, 0));
  surface* none = nullptr;
  EXPECT_FALSE(Tv_SurfApproxUtil::replaceSurface(bs3, none, 10));
  EXPECT_EQ(sur, original.get());
  EXPECT_EQ(bs3, original->sur());
}

}  // namespace
}  // namespace xtorv2k::test
