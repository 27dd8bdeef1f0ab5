// Collapsed rows of nets, grid interpolation, fits from evaluators and knot-line smoothing.
#include "veltorv/bs3_surface_fit.h"

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "veltorv/geom/geom_fixtures.h"
#include "veltorv/spline.h"

namespace {

using geomtest::expectNear;
using geomtest::kPi;

// Checks four routines that build or alter spline surfaces against shapes whose answer is known in
// closed form: nets with collapsed rows, a cubic saddle, a torus and a folded sheet. Point lists
// run with u as the outer index and v as the inner one, and the sampling loops keep that order.
// Helper functions give the exact point, so a result is judged by evaluating it at the same
// parameters, and by a null return where the input must be refused. Returned surfaces belong to
// the test, which deletes them.
TEST(set_poles, ReportsTheBoundaryRowsThatCollapse) {
  // A 3 x 3 net; rows of u are the outer index.
  auto net = [](bool firstU, bool lastU, bool firstV, bool lastV) {
    // Point (i, j) sits at index 3 * i + j, and before any collapse the points of a boundary row
    // are all different, so a pole can come only from the flags.
    std::vector<VELposition> pts;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) pts.push_back(VELposition(i, j, 0.3 * i * j));
    // Takes a function from k = 0, 1, 2 to an index in the net and puts all three points on the
    // first of them.
    auto collapse = [&](auto index) {
      const VELposition at = pts[index(0)];
      for (int k = 0; k < 3; ++k) pts[index(k)] = at;
    };
    if (firstU) collapse([](int k) { return k; });
    // The last row of u holds indices 6, 7 and 8; the last row of v, two lines below, holds 2, 5
    // and 8.
    if (lastU) collapse([](int k) { return 6 + k; });
    if (firstV) collapse([](int k) { return 3 * k; });
    if (lastV) collapse([](int k) { return 3 * k + 2; });
    return pts;
  };
  // The expected values add 1 for a collapsed first row and 2 for a collapsed last row, so both
  // together give 3.
  struct Case {
    const char* name;
    std::vector<VELposition> pts;
    int poleU;
    int poleV;
  };
  const Case cases[] = {
      {"None", net(false, false, false, false), 0, 0},
      {"FirstU", net(true, false, false, false), 1, 0},
      {"BothU", net(true, true, false, false), 3, 0},
      {"LastV", net(false, false, false, true), 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from -1, which is no expected answer, shows that the call writes both results even
    // when there is no pole.
    int pu = -1;
    int pv = -1;
    set_poles(c.pts.data(), 3, 3, VELresabs, pu, pv);
    EXPECT_EQ(pu, c.poleU);
    EXPECT_EQ(pv, c.poleV);
  }
  // A row spread by more than the tolerance is no pole.
  std::vector<VELposition> nearly = net(true, false, false, false);
  // One of three coincident points moves by 2e-6: too far for VELresabs, but within the 3e-6 used
  // for the second call on the same net.
  nearly[1] = nearly[1] + VELvector(2e-6, 0, 0);
  int pu = -1, pv = -1;
  set_poles(nearly.data(), 3, 3, VELresabs, pu, pv);
  EXPECT_EQ(pu, 0);
  set_poles(nearly.data(), 3, 3, 3e-6, pu, pv);
  EXPECT_EQ(pu, 1);
}

// Quadratic in u and cubic in v, so a surface of degree 3 each way can hold it without error.
VELposition saddle(double u, double v) { return VELposition(u, v, u * u - 0.5 * v * v * v); }

TEST(bs3_surface_interp_knots, PassesThroughEveryGridPointAtItsParameters) {
  const double us[5] = {0.0, 0.2, 0.5, 0.7, 1.0};
  // Four values are the fewest that determine a cubic, and their uneven spacing shows that the
  // given parameters are used rather than equal steps.
  const double vs[4] = {-1.0, 0.0, 0.5, 2.0};
  std::vector<VELposition> pts;
  for (double u : us)
    for (double v : vs) pts.push_back(saddle(u, v));
  bs3_surface made = bs3_surface_interp_knots(5, 4, pts.data(), us, vs);
  ASSERT_NE(made, nullptr);
  for (double u : us)
    for (double v : vs) expectNear(bs3_surface_position(VELpar_pos(u, v), made), saddle(u, v), 1e-9);
  // Cubic in each direction on enough points: the cubic saddle comes out exactly.
  expectNear(bs3_surface_position(VELpar_pos(0.33, 1.4), made), saddle(0.33, 1.4), 1e-9);
  bs3_surface_delete(made);

  // The step from 0.5 back to 0.2 breaks the ascending order that the parameters must have.
  const double backwards[5] = {0.0, 0.5, 0.2, 0.7, 1.0};
  EXPECT_EQ(bs3_surface_interp_knots(5, 4, pts.data(), backwards, vs), nullptr);
  // Eight zero vectors are accepted like no vectors at all, while a single nonzero one among them
  // makes the call return null.
  std::vector<VELvector> ends(8, VELvector(0, 0, 0));
  EXPECT_NE(made = bs3_surface_interp_knots(5, 4, pts.data(), us, vs, ends.data()), nullptr);
  bs3_surface_delete(made);
  ends[3] = VELvector(1, 0, 0);
  EXPECT_EQ(bs3_surface_interp_knots(5, 4, pts.data(), us, vs, ends.data()), nullptr);
}

// A torus known only by evaluation, for the procedural fit; data points at the two radii.
VELposition torusAt(double u, double v, const void* data) {
  // The untyped pointer must lead to two doubles, the major radius and then the minor one; nothing
  // here can check that.
  const double* r = static_cast<const double*>(data);
  const double rho = r[0] + r[1] * std::cos(v);
  return VELposition(rho * std::cos(u), rho * std::sin(u), r[1] * std::sin(v));
}
VELvector torusDu(double u, double v, const void* data) {
  const double* r = static_cast<const double*>(data);
  const double rho = r[0] + r[1] * std::cos(v);
  // The height depends on v alone, so the partial in u has no z component.
  return VELvector(-rho * std::sin(u), rho * std::cos(u), 0.0);
}
VELvector torusDv(double u, double v, const void* data) {
  const double* r = static_cast<const double*>(data);
  return VELvector(-r[1] * std::sin(v) * std::cos(u), -r[1] * std::sin(v) * std::sin(u),
                   r[1] * std::cos(v));
}

TEST(bs3_surface_proc, FitsWithinTheToleranceAndClosesSmoothSeams) {
  const double radii[2] = {3.0, 1.0};
  struct Case {
    const char* name;
    VELinterval u;
    VELinterval v;
    bs_form formU;
    bs_form formV;
  };
  const Case cases[] = {
      {"WholeTorus", VELinterval(0, 2 * kPi), VELinterval(-kPi, kPi), bs_periodic, bs_periodic},
      {"HalfTorus", VELinterval(0, kPi), VELinterval(-kPi, kPi), bs_open, bs_periodic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A negative start value would pass the upper bound below, so that check limits the error but
    // does not prove it was written.
    double achieved = -1.0;
    bs3_surface fit = bs3_surface_proc(c.u, c.v, torusAt, torusDu, torusDv, nullptr, radii, 1e-4,
                                       &achieved);
    ASSERT_NE(fit, nullptr);
    EXPECT_LE(achieved, 1e-4);
    EXPECT_EQ(bs3_surface_form_u(fit), c.formU);
    EXPECT_EQ(bs3_surface_form_v(fit), c.formV);
    for (int i = 0; i <= 13; ++i)
      for (int j = 0; j <= 11; ++j) {
        // Dividing by 13.0 and 11.0 takes in both ends of each range, so the seams are sampled as
        // well as points between them.
        const double u = c.u.interpolate(i / 13.0);
        const double v = c.v.interpolate(j / 11.0);
        EXPECT_LT((bs3_surface_position(VELpar_pos(u, v), fit) - torusAt(u, v, radii)).len(), 1e-4);
      }
    bs3_surface_delete(fit);
  }
  // A default-constructed interval for v must give null instead of a surface.
  EXPECT_EQ(bs3_surface_proc(VELinterval(0, 1), VELinterval(), torusAt, nullptr, nullptr, nullptr,
                             radii, 1e-4),
            nullptr);
}

// Two bilinear-in-v, linear-in-u strips meeting at u = 1 with a fold of the given height: a
// degree 1 x 1 net whose middle column is a knot line of full multiplicity.
bs3_surface foldedSheet(double fold) {
  std::vector<VELposition> pts;
  const double xs[3] = {0.0, 1.0, 2.0};
  // The second strip climbs by fold over a unit length, so its slope equals fold while the first
  // strip stays flat.
  const double zs[3] = {0.0, 0.0, fold};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) pts.push_back(VELposition(xs[i], j, zs[i]));
  // Three control points of degree 1 need 3 + 1 + 1 = 5 knots; the single inner knot at 1 already
  // has multiplicity equal to the degree, which allows the crease there.
  const double ku[5] = {0, 0, 1, 2, 2};
  const double kv[4] = {0, 0, 1, 1};
  return bs3_surface_from_ctrlpts(1, 0, 0, 0, 3, 1, 0, 0, 0, 2, pts.data(), nullptr, VELresabs, 5,
                                  ku, 4, kv, VELresnor);
}

TEST(sg_smooth_surface_at_disc, SmoothsOnlyBreaksWithinTheTolerances) {
  struct Case {
    const char* name;
    double fold;
    int smoothed;
  };
  // A fold of 1e-4 bends the normal by 1e-4 and lies 5e-5 off the straight sheet; 0.05 bends it
  // by 0.05.
  const Case cases[] = {{"TinyFold", 1e-4, 1}, {"RealFold", 0.05, 0}, {"Flat", 0.0, 0}};
  // The call gets the bounds 0.001 and 0.01. The tiny fold's 1e-4 and 5e-5 lie below both, while
  // the real fold's 0.05 and 0.025 lie above both. The flat sheet has no break to smooth, so it
  // counts 0 too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const spline sheet(foldedSheet(c.fold));
    // A non-null marker that is never dereferenced: finding null afterwards proves that the call
    // cleared the pointer.
    surface* smoothed = reinterpret_cast<surface*>(0x1);
    EXPECT_EQ(sg_smooth_surface_at_disc(sheet, 0.001, 0.01, smoothed), c.smoothed);
    if (c.smoothed == 0) {
      EXPECT_EQ(smoothed, nullptr);
      continue;
    }
    ASSERT_NE(smoothed, nullptr);
    const spline& s = static_cast<const spline&>(*smoothed);
    // Losing the knot line must also lose control points in u.
    EXPECT_LT(bs3_surface_ncu(s.sur()), bs3_surface_ncu(sheet.sur()));
    // The samples include u = 1, the fold itself, where a straightened sheet lies furthest from
    // the original.
    for (double u : {0.0, 0.5, 1.0, 1.5, 2.0})
      EXPECT_LT((s.eval_position(VELpar_pos(u, 0.5)) - sheet.eval_position(VELpar_pos(u, 0.5))).len(),
                0.001);
    delete smoothed;
  }
}

}  // namespace
