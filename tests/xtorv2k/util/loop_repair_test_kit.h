#pragma once
// Faces for the loop-repair tests: loops drawn in a surface's parameter space, as rectangles of
// iso-parameter edges or as single closed iso-lines (rings round a closed surface), on any kind
// of surface, so that the same loop layouts can be tried on planes, cylinders, cones, spheres,
// tori and splines. Made outside any API block; the body owns everything.
#include <vector>

#include "support/kernel/TopologyBuilder.h"

class BODY;
class FACE;
class LOOP;
class SURFACE;
class surface;

namespace xtorv::test {

// The rectangle [u0, u1] x [v0, v1], anticlockwise in (u, v) or clockwise.
struct ParRect {
  double u0, v0, u1, v1;
  bool clockwise;
};

// The loop of a rectangle: four iso-parameter edges parameterised by the running parameter.
std::vector<EdgeUse> rectLoop(const surface& sf, const ParRect& rect);
// A loop of one closed iso-line: at constant u running in v over [low, high] (alongV), or at
// constant v running in u; backwards runs it the other way.
std::vector<EdgeUse> ringLoop(const surface& sf, bool alongV, double at, double low, double high, bool backwards);

// A rectangle loop that bounds material inside it (a periphery) or outside it (a hole) on a face
// forward on sf, whatever the handedness of sf's parameters.
std::vector<EdgeUse> roleRect(const surface& sf, double u0, double v0, double u1, double v1, bool hole);

// The surfaces of the tests, each new: the plane z = 0; the cylinder of radius 1 about z (u along
// the axis, v the angle, periodic); the cone of base radius 1 at z = 0 with its apex at
// u = sqrt(5) (v periodic); the unit sphere (u latitude, v longitude, periodic); the torus of radii
// 3 and 1 about z (both periodic); and a rational B-spline cylinder of radius 1 and height 1,
// periodic in u over [0, 2 pi], v in [0, 1].
enum class SurfaceKind { Plane, Cylinder, Cone, Sphere, Torus, PeriodicSpline };
const char* kindName(SurfaceKind kind);
SURFACE* makeSurface(SurfaceKind kind);
// Rectangles of the tests on each kind, in its parameters: an outer one and, inside it, a
// middle one and an inner one inside that, and one apart from the outer one.
struct KindLayout {
  double outer[4], middle[4], inner[4], apart[4];
};
KindLayout layoutFor(SurfaceKind kind);

// Loop layouts of one face, drawn with those rectangles: an outer periphery with a hole (Good),
// the same with the periphery or the hole running the wrong way, two peripheries apart, a hole
// apart from its periphery, and a hole inside the hole.
enum class Layout { Good, PeripheryReversed, HoleReversed, TwoPeripheries, HoleOutside, NestedHoles };
std::vector<std::vector<EdgeUse>> layoutLoops(const surface& sf, const KindLayout& k, Layout layout);

// A sheet body of one face on the surface with the loops in order.
BODY* sheetWithLoops(SURFACE* surface, const std::vector<std::vector<EdgeUse>>& loops, REVBIT sense = FORWARD);

}  // namespace xtorv::test
