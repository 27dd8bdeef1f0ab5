/*
 * Builds kernel faces and bodies for the stitching tests and counts what their topology shares.
 * The loose builders make new vertices and edges for each face, so such faces meet only in space,
 * whereas the two closed bodies reuse edge pointers between neighbouring faces. The counting
 * functions all walk the faces' loops through one traversal and compare pointers, not positions. A
 * test can therefore count before and after stitching and see sharing appear. The entities are
 * allocated here and handed to the caller, who has to see to their deletion.
 */
#include "xtorv2k/stitch/stitch_test_kit.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_set>
#include <utility>

#include "support/kernel/TopologyBuilder.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/intcurve.h"
#include "veltorv/sphere.h"

using xtorv::test::EdgeUse;
using xtorv::test::TopologyBuilder;

namespace xtorv2k::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Keeps the order of faces, then loops, then next pointers. A coedge is listed once for its loop,
// while an edge used by two faces turns up twice through its coedges.
std::vector<COEDGE*> coedgesOf(const std::vector<FACE*>& faces) {
  std::vector<COEDGE*> all;
  for (FACE* f : faces) {
    for (LOOP* l = f->loop(); l != nullptr; l = l->next()) {
      const std::vector<COEDGE*> ring = ringOf(l);
      all.insert(all.end(), ring.begin(), ring.end());
    }
  }
  return all;
}

// An intcurve edge over the B-spline of degree n - 1 on the n control points (a Bezier curve)
// over [0, 1].
EDGE* bezierEdge(VERTEX* start, VERTEX* end, const std::vector<VELposition>& points) {
  const int n = static_cast<int>(points.size());
  // The first n knots are 0 and the last n are 1, which clamps the curve to its end points. Three
  // points give degree 2 and the knots 0 0 0 1 1 1.
  std::vector<double> knots(static_cast<std::size_t>(2 * n), 0.0);
  for (int i = n; i < 2 * n; ++i) knots[static_cast<std::size_t>(i)] = 1.0;
  bs3_curve cur = bs3_curve_from_ctrlpts(n - 1, 0, 0, 0, n, points.data(), nullptr, VELresabs, 2 * n, knots.data(),
                                         bs3_curve_knottol());
  const VELinterval range(0.0, 1.0);
  return TopologyBuilder::edge(start, end, new INTCURVE(intcurve(cur, 0.0)), FORWARD, &range);
}

// A Bezier patch of degree n - 1 both ways over the n x n net (net[i * n + j], i along u).
SPLINE* bezierPatch(const std::vector<VELposition>& net, int n) {
  // One knot vector serves both directions, since the net is square: n = 2 gives 0 0 1 1.
  std::vector<double> knots(static_cast<std::size_t>(2 * n), 0.0);
  for (int i = n; i < 2 * n; ++i) knots[static_cast<std::size_t>(i)] = 1.0;
  return new SPLINE(bs3_surface_from_ctrlpts(n - 1, 0, bs_open, 0, n, n - 1, 0, bs_open, 0, n, net.data(), nullptr,
                                             VELresabs, 2 * n, knots.data(), 2 * n, knots.data(),
                                             bs3_surface_knottol()),
                    0.0);
}

}  // namespace

BODY* sphereCutByPlane() {
  const double height = 0.5;
  // asin(0.5) is pi / 6, so the cut has radius cos(pi / 6), about 0.866, and its vertex lies at
  // (-0.866, 0, 0.5).
  const double latitude = std::asin(height);
  SPHERE* ball = new SPHERE(VELposition(0, 0, 0), 1.0);
  const sphere& eq = ball->def();
  VERTEX* v = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(latitude, kPi)));
  // The range begins and ends at longitude pi, where the vertex sits, so both ends of the closed
  // edge meet it.
  const VELinterval turn(-kPi, kPi);
  // The curve from v_param_line belongs to this function; the pointer frees it once the edge has
  // its own geometry.
  std::unique_ptr<curve> circle(eq.v_param_line(latitude));
  EDGE* cut = TopologyBuilder::edge(v, v, make_curve(*circle), FORWARD, &turn);
  // The circle runs anticlockwise about +z: the disc takes it forward, the part of the ball below
  // it backward (from longitude pi down to -pi).
  FACE* below = TopologyBuilder::face(ball, FORWARD, {{{cut, REVERSED, VELpar_pos(latitude, kPi)}}});
  FACE* disc = TopologyBuilder::face(new PLANE(VELposition(0, 0, height), VELunit_vector(0, 0, 1)), FORWARD,
                                     {{EdgeUse(cut)}});
  return TopologyBuilder::body(std::vector<FACE*>{below, disc});
}

// Vertices and edges are looked up before they are made, so neighbouring faces share them and the
// body closes. It has 9 faces, 20 edges and 13 vertices (9 on the roof, 4 on the floor), and 13 -
// 20 + 9 = 2 as for a ball.
BODY* splinePatchwork() {
  // The roof's 5 x 5 net: point (i, j) at (i / 4, j / 4), raised inside. Grid point (i, j) with
  // i, j even is a vertex; the patches are the 3 x 3 blocks between them.
  auto roof = [](int i, int j) {
    // On the rim one of the sines vanishes and the height is 1. Point (1, 1) rises to 1.2 and the
    // middle point (2, 2) to 1.4.
    return VELposition(i / 4.0, j / 4.0, 1.0 + 0.4 * std::sin(kPi * i / 4.0) * std::sin(kPi * j / 4.0));
  };
  std::map<std::pair<int, int>, VERTEX*> top;
  std::map<std::pair<int, int>, VERTEX*> floor;
  auto topVertex = [&](int i, int j) {
    VERTEX*& v = top[{i, j}];
    if (v == nullptr) v = TopologyBuilder::vertex(roof(i, j));
    return v;
  };
  auto floorVertex = [&](int i, int j) {
    VERTEX*& v = floor[{i, j}];
    if (v == nullptr) v = TopologyBuilder::vertex(VELposition(i / 4.0, j / 4.0, 0.0));
    return v;
  };
  // Each edge made once, between its vertices in the order first asked; later uses run with it
  // or against it.
  std::map<std::pair<VERTEX*, VERTEX*>, EDGE*> edges;
  auto use = [&](VERTEX* a, VERTEX* b, const std::vector<VELposition>& points) {
    // The opposite order is tried first: after use(a, b), a call use(b, a) finds the same edge and
    // runs against it. The points count only when the edge is made, so two vertices can have just
    // one edge between them.
    if (auto found = edges.find({b, a}); found != edges.end()) return EdgeUse(found->second, REVERSED);
    EDGE*& e = edges[{a, b}];
    if (e == nullptr) e = bezierEdge(a, b, points);
    return EdgeUse(e, FORWARD);
  };
  // The roof's edge between neighbouring vertices (i0, j0) and (i1, j1), two grid steps apart.
  auto roofUse = [&](int i0, int j0, int i1, int j1) {
    // The three points are also a border row of the patch's net, so the edge lies exactly on the
    // patches at both sides. From (0, 0) to (2, 0) the middle one is (1, 0).
    return use(topVertex(i0, j0), topVertex(i1, j1), {roof(i0, j0), roof((i0 + i1) / 2, (j0 + j1) / 2), roof(i1, j1)});
  };
  std::vector<FACE*> faces;
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 2; ++b) {
      std::vector<VELposition> net;
      for (int i = 0; i < 3; ++i) {
        // Blocks overlap in one row: a = 0 takes i from 0 to 2 and a = 1 takes 2 to 4, so adjacent
        // patches have the same border curve.
        for (int j = 0; j < 3; ++j) net.push_back(roof(2 * a + i, 2 * b + j));
      }
      const int i0 = 2 * a, j0 = 2 * b, i1 = i0 + 2, j1 = j0 + 2;
      faces.push_back(TopologyBuilder::face(
          bezierPatch(net, 3), FORWARD,
          {{roofUse(i0, j0, i1, j0), roofUse(i1, j0, i1, j1), roofUse(i1, j1, i0, j1), roofUse(i0, j1, i0, j0)}}));
    }
  }
  // The walls, anticlockwise round the floor: from corner p to corner q along the floor, up at q,
  // back along the roof's rim through its middle vertex, down at p.
  const std::array<std::pair<int, int>, 4> corners = {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}};
  for (std::size_t k = 0; k < 4; ++k) {
    const auto [pi, pj] = corners[k];
    const auto [qi, qj] = corners[(k + 1) % 4];
    // The rim between two corners is two roof edges, so the wall has to break there too: (0, 0) to
    // (4, 0) breaks at (2, 0).
    const int mi = (pi + qi) / 2, mj = (pj + qj) / 2;
    const VELposition p0 = floorVertex(pi, pj)->position(), q0 = floorVertex(qi, qj)->position();
    // u runs from p to q and v upward, which turns the normal outward: on the first wall x cross z
    // is -y.
    std::vector<VELposition> net = {p0, roof(pi, pj), q0, roof(qi, qj)};
    faces.push_back(TopologyBuilder::face(
        bezierPatch(net, 2), FORWARD,
        {{use(floorVertex(pi, pj), floorVertex(qi, qj), {p0, q0}),
          use(floorVertex(qi, qj), topVertex(qi, qj), {q0, roof(qi, qj)}), roofUse(qi, qj, mi, mj),
          roofUse(mi, mj, pi, pj), use(topVertex(pi, pj), floorVertex(pi, pj), {roof(pi, pj), p0})}}));
  }
  // The floor faces -z: u along y, v along x.
  std::vector<VELposition> net = {floorVertex(0, 0)->position(), floorVertex(4, 0)->position(),
                                  floorVertex(0, 4)->position(), floorVertex(4, 4)->position()};
  std::vector<EdgeUse> loop;
  // This round goes against the walls' one, so each floor edge already exists and is taken
  // reversed, as a closed body needs.
  const std::array<std::pair<int, int>, 4> round = {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}};
  for (std::size_t k = 0; k < 4; ++k) {
    const auto [pi, pj] = round[k];
    const auto [qi, qj] = round[(k + 1) % 4];
    loop.push_back(use(floorVertex(pi, pj), floorVertex(qi, qj),
                       {floorVertex(pi, pj)->position(), floorVertex(qi, qj)->position()}));
  }
  faces.push_back(TopologyBuilder::face(bezierPatch(net, 2), FORWARD, {loop}));
  return TopologyBuilder::body(faces);
}

// The first corner fixes the plane, so the list must not be empty, and the other corners must lie
// on that plane.
FACE* loosePolygon(const std::vector<VELposition>& corners, const VELunit_vector& normal) {
  std::vector<VERTEX*> vertices;
  for (const VELposition& p : corners) vertices.push_back(TopologyBuilder::vertex(p));
  std::vector<EdgeUse> loop;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    loop.emplace_back(TopologyBuilder::line(vertices[i], vertices[(i + 1) % vertices.size()]));
  }
  return TopologyBuilder::face(new PLANE(corners[0], normal), FORWARD, {loop});
}

FACE* looseSplineQuad(const VELposition (&corners)[4]) {
  // Bilinear: u runs from the first corner to the second, v from the first to the fourth.
  const VELposition net[4] = {corners[0], corners[3], corners[1], corners[2]};
  // Two points and degree 1 in each direction take four knots.
  const double knots[4] = {0, 0, 1, 1};
  SPLINE* surface = new SPLINE(bs3_surface_from_ctrlpts(1, 0, bs_open, 0, 2, 1, 0, bs_open, 0, 2, net, nullptr,
                                                        VELresabs, 4, knots, 4, knots, bs3_surface_knottol()),
                               0.0);
  // The vertices follow the corners round the boundary, while the net above lists them row by row
  // as 0, 3, 1, 2.
  std::vector<VERTEX*> vertices;
  for (const VELposition& p : corners) vertices.push_back(TopologyBuilder::vertex(p));
  std::vector<EdgeUse> loop;
  for (int i = 0; i < 4; ++i) {
    const VELposition ends[2] = {corners[i], corners[(i + 1) % 4]};
    const double edgeKnots[4] = {0, 0, 1, 1};
    // Each side gets a curve of its own, so two quads with a common side still share nothing.
    bs3_curve line = bs3_curve_from_ctrlpts(1, 0, 0, 0, 2, ends, nullptr, VELresabs, 4, edgeKnots, bs3_curve_knottol());
    const VELinterval range(0.0, 1.0);
    loop.emplace_back(TopologyBuilder::edge(vertices[i], vertices[(i + 1) % 4], new INTCURVE(intcurve(line, 0.0)),
                                            FORWARD, &range));
  }
  return TopologyBuilder::face(surface, FORWARD, {loop});
}

FACE* looseSplineSquare(double x0, double y0, double x1, double y1) {
  const VELposition corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  return looseSplineQuad(corners);
}

FACE* looseDisc(bool up) {
  // The circle and the plane use the same normal, so the forward edge runs anticlockwise about it
  // either way. Facing down, it leaves (1, 0, 0) towards -y.
  const VELunit_vector normal(0, 0, up ? 1 : -1);
  VERTEX* v = TopologyBuilder::vertex(VELposition(1, 0, 0));
  const VELinterval turn(0.0, 2 * kPi);
  EDGE* circle = TopologyBuilder::edge(v, v, new ELLIPSE(VELposition(0, 0, 0), normal, VELvector(1, 0, 0), 1.0),
                                       FORWARD, &turn);
  return TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), normal), FORWARD, {{EdgeUse(circle)}});
}

COEDGE* coedgeFrom(FACE* face, const VELposition& a, const VELposition& b) {
  for (COEDGE* c : coedgesOf({face})) {
    // The direction counts: a coedge from b to a does not match. Positions within 1e-3 are taken
    // as equal and the first match is returned.
    if (same_point(c->start_pos(), a, 1e-3) && same_point(c->end_pos(), b, 1e-3)) return c;
  }
  return nullptr;
}

std::vector<COEDGE*> ringOf(LOOP* loop) {
  std::vector<COEDGE*> ring;
  COEDGE* c = loop->start();
  // A loop without a start gives an empty list, and the limit ends a damaged ring that runs on
  // without coming back to its start.
  for (int i = 0; c != nullptr && i < 1000; ++i) {
    ring.push_back(c);
    c = c->next();
    if (c == loop->start()) break;
  }
  return ring;
}

BODY* sheetOf(const std::vector<FACE*>& faces) { return TopologyBuilder::body(faces, true); }

int freeCoedges(const std::vector<FACE*>& faces) {
  int n = 0;
  for (COEDGE* c : coedgesOf(faces)) n += c->partner() == nullptr ? 1 : 0;
  return n;
}

int distinctEdges(const std::vector<FACE*>& faces) {
  std::unordered_set<const EDGE*> edges;
  // Pointers are compared, so two edges lying on top of each other still count as two until they
  // are merged.
  for (COEDGE* c : coedgesOf(faces)) edges.insert(c->edge());
  return static_cast<int>(edges.size());
}

int distinctVertices(const std::vector<FACE*>& faces) {
  std::unordered_set<const VERTEX*> vertices;
  for (COEDGE* c : coedgesOf(faces)) {
    // Both ends go in, so that an open chain has its last vertex counted; the set takes care of
    // the repeats.
    vertices.insert(c->start());
    vertices.insert(c->end());
  }
  return static_cast<int>(vertices.size());
}

int ringSize(COEDGE* c) {
  int n = 0;
  std::unordered_set<const COEDGE*> seen;
  // Null gives 0 and a coedge without partner 1. The set also ends the walk when the partners
  // cycle without returning to c.
  for (COEDGE* r = c; r != nullptr && seen.insert(r).second; r = r->partner()) ++n;
  return n;
}

}  // namespace xtorv2k::test
