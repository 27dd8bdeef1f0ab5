/*
 * Builds kernel surfaces and pairs them with hand-derived formulas, so that a test can compare a
 * wrapper's answers with values that do not come from the kernel. The table holds factories rather
 * than surfaces: nothing is created until a case's make is called, and each call yields a new
 * entity for the caller to dispose of. The spline patch net serves both as a surface of its own
 * and as the base of the offset, and the sphere formulas serve both the analytic sphere and the
 * revolved arc.
 */
#include "xtorv2k/geom/surface_fixtures.h"

#include <cmath>

#include "veltorv/CONE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/TORUS.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/ellipse.h"
#include "veltorv/off_spl_sur.h"
#include "veltorv/plane.h"
#include "veltorv/rot_spl_sur.h"
#include "veltorv/spline.h"
#include "veltorv/straight.h"
#include "veltorv/sweep_spl_sur.h"

namespace xtorv2k::test {

namespace {

bs3_surface splinePatchNet() {
  // Point (i, j) = (i, 2j, h_i) with h = 0, 2, 0: a parabolic arch in u, straight in v.
  const double h[3] = {0, 2, 0};
  // The v index runs fastest, so pole (i, j) sits at i * 2 + j. The middle row has height 2 and
  // Bernstein weight 2u(1 - u), which gives z = 4u(1 - u); the x values 0, 1, 2 give x = 2u.
  VELposition pts[6];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 2; ++j) pts[i * 2 + j] = VELposition(i, 2.0 * j, h[i]);
  }
  const double ku[6] = {0, 0, 0, 1, 1, 1};
  const double kv[4] = {0, 0, 1, 1};
  return bs3_surface_from_ctrlpts(2, 0, 0, 0, 3, 1, 0, 0, 0, 2, pts, nullptr, 1e-10, 6, ku, 4, kv,
                                  1e-10);
}

// The sphere of radius 2 about the origin at latitude u and longitude v, and its derivatives:
// the kernel's sphere and the revolved quarter circle both trace it.
QIROPoint3D sphere2Point(double u, double v) {
  return QIROPoint3D(2 * std::cos(u) * std::cos(v), 2 * std::cos(u) * std::sin(v), 2 * std::sin(u));
}
QIROPoint3D sphere2Du(double u, double v) {
  return QIROPoint3D(-2 * std::sin(u) * std::cos(v), -2 * std::sin(u) * std::sin(v), 2 * std::cos(u));
}
// Its length is 2 cos u, which falls to zero at the poles u = ±pi/2. The sample ranges of both
// users stop short of them.
QIROPoint3D sphere2Dv(double u, double v) {
  return QIROPoint3D(-2 * std::cos(u) * std::sin(v), 2 * std::cos(u) * std::cos(v), 0);
}

}  // namespace

SURFACE* makeSplinePatch() { return new SPLINE(splinePatchNet(), 0.0); }

SURFACE* makeRevolved() {
  const double pi = std::acos(-1.0);
  // The normal (0, -1, 0) crossed with the major axis along +x gives +z, so the arc climbs from
  // (2, 0, 0) to (0, 0, 2). The opposite normal would send it to negative z and flip the surface.
  const ellipse arc(VELposition(0, 0, 0), VELunit_vector(0, -1, 0), VELvector(2, 0, 0), 1.0);
  // Limits the profile to the quarter from equator to pole; the whole circle revolved would cover
  // the sphere twice.
  const VELinterval u(0.0, pi / 2);
  return new SPLINE(spline(new rot_spl_sur(arc, VELposition(0, 0, 0), VELunit_vector(0, 0, 1), &u)));
}

SURFACE* makeOffset() {
  bs3_surface net = splinePatchNet();
  const spline base(net, 0.0);
  return new SPLINE(spline(new off_spl_sur(&base, 0.5)));
}

SURFACE* makeSwept() {
  const straight profile(VELposition(0, 0, 0), VELunit_vector(1, 0, 0), 1.0);
  // The direction (0, 2, 3) has length sqrt(13). Passing that as the parameter scale makes one
  // unit of v move by exactly (0, 2, 3), so the closed form needs no extra factor.
  const double len = std::sqrt(13.0);
  straight path(VELposition(0, 0, 0), VELunit_vector(0, 2, 3), len);
  straight boundedProfile = profile;
  boundedProfile.limit(VELinterval(0.0, 1.0));
  path.limit(VELinterval(0.0, 1.0));
  return new SPLINE(spline(new sweep_spl_sur(boundedProfile, path, 1)));
}

std::vector<SurfaceCase> analyticAndSplineSurfaces() {
  const double pi = std::acos(-1.0);
  return {
      {"plane",
       [] { return new PLANE(plane(VELposition(1, 2, 3), VELunit_vector(0, 0, 1), VELvector(2, 0, 0))); },
       1, [](double u, double v) { return QIROPoint3D(1 + 2 * u, 2 + 2 * v, 3); },
       [](double, double) { return QIROPoint3D(2, 0, 0); },
       [](double, double) { return QIROPoint3D(0, 2, 0); }, -1, 1, -1, 1},
      // E(v) = (2 cos v, 2 sin v, 0); a unit of u moves 2 along the axis.
      {"cylinder",
       [] { return new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 1.0, 0.0, 1.0)); },
       2, [](double u, double v) { return QIROPoint3D(2 * std::cos(v), 2 * std::sin(v), 2 * u); },
       [](double, double) { return QIROPoint3D(0, 0, 2); },
       [](double, double v) { return QIROPoint3D(-2 * std::sin(v), 2 * std::cos(v), 0); }, -1, 1,
       -2, 2},
      // s = 0.6, c = 0.8, R = L = 2: S = (1 + 0.6 u) E(v) + 1.6 u z.
      {"cone",
       [] { return new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 1.0, 0.6, 0.8)); },
       3,
       [](double u, double v) {
         // The radius grows by 1.2 while the height grows by 1.6, the ratio s / c = 0.75. At u = 1
         // the radius is 3.2 and the height 1.6.
         return QIROPoint3D(2 * (1 + 0.6 * u) * std::cos(v), 2 * (1 + 0.6 * u) * std::sin(v), 1.6 * u);
       },
       [](double, double v) { return QIROPoint3D(1.2 * std::cos(v), 1.2 * std::sin(v), 1.6); },
       [](double u, double v) {
         // This vanishes at the apex, where 1 + 0.6u = 0 and u = -5/3, well outside the sampled
         // range [0, 1].
         return QIROPoint3D(-2 * (1 + 0.6 * u) * std::sin(v), 2 * (1 + 0.6 * u) * std::cos(v), 0);
       },
       0, 1, -2, 2},
      {"sphere", [] { return new SPHERE(VELposition(0, 0, 0), 2.0); }, 4,
       sphere2Point, sphere2Du, sphere2Dv, -1, 1, -2, 2},
      {"torus", [] { return new TORUS(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), 3.0, 1.0); }, 6,
       [](double u, double v) {
         // The minus sign on z matters: u turns downwards from the outer equator, so u = pi/2, v =
         // 0 gives (3, 0, -1).
         return QIROPoint3D((3 + std::cos(u)) * std::cos(v), (3 + std::cos(u)) * std::sin(v), -std::sin(u));
       },
       [](double u, double v) {
         return QIROPoint3D(-std::sin(u) * std::cos(v), -std::sin(u) * std::sin(v), -std::cos(u));
       },
       [](double u, double v) {
         return QIROPoint3D(-(3 + std::cos(u)) * std::sin(v), (3 + std::cos(u)) * std::cos(v), 0);
       },
       -2, 2, -2, 2},
      {"B-spline", makeSplinePatch, 10,
       [](double u, double v) { return QIROPoint3D(2 * u, 2 * v, 4 * u * (1 - u)); },
       [](double u, double) { return QIROPoint3D(2, 0, 4 - 8 * u); },
       [](double, double) { return QIROPoint3D(0, 2, 0); }, 0, 1, 0, 1},
      {"revolved", makeRevolved, 7,
       sphere2Point, sphere2Du, sphere2Dv, 0.1, pi / 2 - 0.2, 0.1, 6.0},
      // B + 0.5 n with n the unit of Su x Sv = (16u - 8, 0, 4); the derivatives are not checked.
      {"offset", makeOffset, 8,
       [](double u, double v) {
         // The z part of the normal is a constant 4, so len cannot be zero. At u = 0.5 the normal
         // is straight up and the crest moves from z = 1 to z = 1.5.
         const double nx = 16 * u - 8, nz = 4, len = std::sqrt(nx * nx + nz * nz);
         return QIROPoint3D(2 * u + 0.5 * nx / len, 2 * v, 4 * u * (1 - u) + 0.5 * nz / len);
       },
       nullptr, nullptr, 0.1, 0.9, 0.1, 0.9},
      {"swept", makeSwept, 9, [](double u, double v) { return QIROPoint3D(u, 2 * v, 3 * v); },
       [](double, double) { return QIROPoint3D(1, 0, 0); },
       [](double, double) { return QIROPoint3D(0, 2, 3); }, 0, 1, 0, 1},
  };
}

}  // namespace xtorv2k::test
