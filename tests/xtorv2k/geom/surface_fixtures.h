#pragma once
// Kernel surfaces with known closed forms for the surface-wrapper tests. Each case makes a new
// surface entity with no uses counted; its point and first derivatives are given in the kernel's
// own (u, v), worked out by hand from the equations' documented parameterisations.
#include <functional>
#include <string>
#include <vector>

#include "qirobase/QIROPoint3D.h"

class SURFACE;

namespace xtorv2k::test {

struct SurfaceCase {
  std::string name;
  std::function<SURFACE*()> make;
  int type;  // the framework's surface type number
  std::function<QIROPoint3D(double, double)> point;
  std::function<QIROPoint3D(double, double)> du;
  std::function<QIROPoint3D(double, double)> dv;  // du and dv may be empty: not checked
  double u0, u1, v0, v1;  // a finite patch to sample, away from singular points
};

// Plane, cylinder, cone, sphere, torus and B-spline surfaces.
std::vector<SurfaceCase> analyticAndSplineSurfaces();

// S(u, v) = (2u, 2v, 4u(1 - u)) over [0, 1] x [0, 1], degree 2 x 1.
SURFACE* makeSplinePatch();
// The quarter circle (2 cos t, 0, 2 sin t), t in [0, pi/2], revolved about z: a hemisphere
// S(u, v) = (2 cos u cos v, 2 cos u sin v, 2 sin u), v in [0, 2 pi].
SURFACE* makeRevolved();
// The spline patch offset by 0.5 along its normal.
SURFACE* makeOffset();
// The segment (t, 0, 0), t in [0, 1], swept along (0, 2t, 3t): S(u, v) = (u, 2v, 3v).
SURFACE* makeSwept();

}  // namespace xtorv2k::test
