/*
 * Draws loops in a surface's parameter space and puts them on one-face sheet bodies. A SurfaceKind
 * picks both a surface and its rectangles; layoutLoops passes these through roleRect and rectLoop
 * to isoEdge, and sheetWithLoops makes the body from the loops. Each EdgeUse holds an edge, its
 * sense and the parameter pair where that use begins, which a position alone does not settle on a
 * periodic surface.
 */
#include "loop_repair_test_kit.h"

#include <cmath>
#include <memory>

#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyLists.h"
#include "veltorv/BODY.h"
#include "veltorv/CONE.h"
#include "veltorv/FACE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/TORUS.h"
#include "veltorv/api_entity.h"
#include "veltorv/cone.h"
#include "veltorv/spline.h"

#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELinterval.h"
#include "veltorv/curve.h"
#include "veltorv/surface.h"

namespace xtorv::test {

namespace {

// With alongV, u is fixed and v runs from low to high; otherwise v is fixed and u runs. start must
// lie at low and end at high, whichever way a loop later uses the edge.
EDGE* isoEdge(const surface& sf, bool alongV, double at, double low, double high, VERTEX* start, VERTEX* end) {
  std::unique_ptr<curve> line(alongV ? sf.v_param_line(at) : sf.u_param_line(at));
  const VELinterval range(low, high);
  return TopologyBuilder::edge(start, end, make_curve(*line), FORWARD, &range);
}

}  // namespace

// Edges run towards the larger parameter, so the loop's direction comes only from the order and
// senses of the uses.
std::vector<EdgeUse> rectLoop(const surface& sf, const ParRect& r) {
  VERTEX* a = TopologyBuilder::vertex(sf.eval_position(VELpar_pos(r.u0, r.v0)));
  VERTEX* b = TopologyBuilder::vertex(sf.eval_position(VELpar_pos(r.u1, r.v0)));
  VERTEX* c = TopologyBuilder::vertex(sf.eval_position(VELpar_pos(r.u1, r.v1)));
  VERTEX* d = TopologyBuilder::vertex(sf.eval_position(VELpar_pos(r.u0, r.v1)));
  EDGE* bottom = isoEdge(sf, false, r.v0, r.u0, r.u1, a, b);
  EDGE* right = isoEdge(sf, true, r.u1, r.v0, r.v1, b, c);
  EDGE* top = isoEdge(sf, false, r.v1, r.u0, r.u1, d, c);
  EDGE* left = isoEdge(sf, true, r.u0, r.v0, r.v1, a, d);
  const VELpar_pos pa(r.u0, r.v0), pb(r.u1, r.v0), pc(r.u1, r.v1), pd(r.u0, r.v1);
  // Clockwise visits a, d, c, b: for {0, 0, 5, 5} the uses begin at (0, 0), (0, 5), (5, 5) and (5,
  // 0). A REVERSED use begins at its edge's high end.
  if (r.clockwise) {
    return {{left, FORWARD, pa}, {top, FORWARD, pd}, {right, REVERSED, pc}, {bottom, REVERSED, pb}};
  }
  return {{bottom, FORWARD, pa}, {right, FORWARD, pb}, {top, REVERSED, pc}, {left, REVERSED, pd}};
}

// One vertex serves both ends, so low and high must map to the same point, as -pi and pi do round
// a cylinder.
std::vector<EdgeUse> ringLoop(const surface& sf, bool alongV, double at, double low, double high, bool backwards) {
  const VELpar_pos start = alongV ? VELpar_pos(at, low) : VELpar_pos(low, at);
  const VELpar_pos end = alongV ? VELpar_pos(at, high) : VELpar_pos(high, at);
  VERTEX* v = TopologyBuilder::vertex(sf.eval_position(start));
  EDGE* ring = isoEdge(sf, alongV, at, low, high, v, v);
  if (backwards) return {{ring, REVERSED, end}};
  return {{ring, FORWARD, start}};
}

// A hole is clockwise in (u, v) on right-handed parameters and anticlockwise on left-handed ones.
// A periphery on a left-handed surface gives false != true, so it is clockwise.
std::vector<EdgeUse> roleRect(const surface& sf, double u0, double v0, double u1, double v1, bool hole) {
  return rectLoop(sf, {u0, v0, u1, v1, hole != sf.left_handed_uv()});
}

const char* kindName(SurfaceKind kind) {
  switch (kind) {
    case SurfaceKind::Plane:
      return "Plane";
    case SurfaceKind::Cylinder:
      return "Cylinder";
    case SurfaceKind::Cone:
      return "Cone";
    case SurfaceKind::Sphere:
      return "Sphere";
    case SurfaceKind::Torus:
      return "Torus";
    case SurfaceKind::PeriodicSpline:
      return "PeriodicSpline";
  }
  return "?";
}

SURFACE* makeSurface(SurfaceKind kind) {
  const double slant = std::sqrt(5.0);
  switch (kind) {
    case SurfaceKind::Plane:
      return new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
    case SurfaceKind::Cylinder:
      return new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0, 1.0));
    case SurfaceKind::Cone:
      // The radius falls by 1 over a height of 2, so the apex lies sqrt(1 + 4) = sqrt(5) along the
      // slant.
      return new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, -1.0 / slant,
                           2.0 / slant, 1.0));
    case SurfaceKind::Sphere:
      return new SPHERE(VELposition(0, 0, 0), 1.0);
    case SurfaceKind::Torus:
      return new TORUS(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), 3.0, 1.0);
    case SurfaceKind::PeriodicSpline: {
      // The band fixture's surface, copied out of it.
      BODY* band = makeSplineBand();
      // The copy must come before the band is deleted, because equation() refers into the band's
      // surface.
      SURFACE* s = new SPLINE(static_cast<const spline&>(firstFace(band)->geometry()->equation()));
      api_del_entity(band);
      return s;
    }
  }
  return nullptr;
}

// The apart rectangle clears the outer one across the seam too: on the torus its v ends at 3.1,
// and the outer one starts again at -2.5 + 2 pi, about 3.78.
KindLayout layoutFor(SurfaceKind kind) {
  switch (kind) {
    case SurfaceKind::Plane:
      return {{0, 0, 5, 5}, {1, 1, 4, 4}, {2, 2, 3, 3}, {6, 0, 7, 1}};
    case SurfaceKind::Cylinder:
      return {{0, -2.5, 2, 2.5}, {0.4, -1.5, 1.6, 1.5}, {0.8, -0.5, 1.2, 0.5}, {2.5, -1, 3, 1}};
    case SurfaceKind::Cone:
      return {{0.1, -2.5, 1.7, 2.5}, {0.4, -1.5, 1.4, 1.5}, {0.7, -0.5, 1.1, 0.5}, {0.1, 2.8, 1.7, 3.1}};
    case SurfaceKind::Sphere:
      return {{-1.2, -2.5, 1.2, 2.5}, {-0.8, -1.5, 0.8, 1.5}, {-0.3, -0.5, 0.3, 0.5}, {-1.2, 2.7, 1.2, 3.1}};
    case SurfaceKind::Torus:
      return {{-2.5, -2.5, 2.5, 2.5}, {-1.5, -1.5, 1.5, 1.5}, {-0.5, -0.5, 0.5, 0.5}, {-2.5, 2.7, 2.5, 3.1}};
    case SurfaceKind::PeriodicSpline:
      return {{0.5, 0.05, 5.5, 0.95}, {1.5, 0.25, 4.5, 0.75}, {2.5, 0.4, 3.5, 0.6}, {5.8, 0.05, 6.2, 0.95}};
  }
  return {};
}

std::vector<std::vector<EdgeUse>> layoutLoops(const surface& sf, const KindLayout& k, Layout layout) {
  auto rect = [&](const double* r, bool hole) { return roleRect(sf, r[0], r[1], r[2], r[3], hole); };
  switch (layout) {
    case Layout::Good:
      return {rect(k.outer, false), rect(k.middle, true)};
    case Layout::PeripheryReversed:
      // Asking for the opposite role makes the direction wrong on left-handed parameters as well.
      return {rect(k.outer, true), rect(k.middle, true)};
    case Layout::HoleReversed:
      return {rect(k.outer, false), rect(k.middle, false)};
    case Layout::TwoPeripheries:
      return {rect(k.outer, false), rect(k.apart, false)};
    case Layout::HoleOutside:
      return {rect(k.outer, false), rect(k.apart, true)};
    case Layout::NestedHoles:
      return {rect(k.outer, false), rect(k.middle, true), rect(k.inner, true)};
  }
  return {};
}

// The roles given by roleRect hold for the default FORWARD sense.
BODY* sheetWithLoops(SURFACE* surface, const std::vector<std::vector<EdgeUse>>& loops, REVBIT sense) {
  return TopologyBuilder::body({TopologyBuilder::face(surface, sense, loops)}, true);
}

}  // namespace xtorv::test
