#include "support/kernel/BodyFixtures.h"

#include <cmath>
#include <memory>
#include <vector>

#include "support/kernel/TopologyBuilder.h"
#include "veltorv/BODY.h"
#include "veltorv/CONE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/TORUS.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_surface.h"

namespace xtorv::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The corners of the block [x0, x1] x [y0, y1] x [z0, z1], numbered x + 2y + 4z.
std::vector<VELposition> blockCorners(double x0, double y0, double z0, double x1, double y1, double z1) {
  std::vector<VELposition> points;
  for (int i = 0; i < 8; ++i) {
    points.emplace_back((i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? z1 : z0);
  }
  return points;
}

// The six faces of a block over corner indices (anticlockwise seen from outside).
std::vector<std::vector<int>> blockFaces(const int corner[8]) {
  const int order[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<std::vector<int>> faces;
  for (const auto& f : order) faces.push_back({corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]]});
  return faces;
}

std::vector<FACE*> unitBlockFaces(bool reversed) {
  const int corner[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  return TopologyBuilder::polyhedron(blockCorners(0, 0, 0, 1, 1, 1), blockFaces(corner), reversed);
}

// The four straight edges round a square at z = 0 on new vertices, starting at (x0, y0).
std::vector<EdgeUse> squareLoop(const SquareLoop& s) {
  std::vector<VERTEX*> v = {TopologyBuilder::vertex(VELposition(s.x0, s.y0, 0)), TopologyBuilder::vertex(VELposition(s.x1, s.y0, 0)),
                            TopologyBuilder::vertex(VELposition(s.x1, s.y1, 0)), TopologyBuilder::vertex(VELposition(s.x0, s.y1, 0))};
  if (s.clockwise) v = {v[0], v[3], v[2], v[1]};
  std::vector<EdgeUse> uses;
  for (std::size_t i = 0; i < 4; ++i) uses.push_back({TopologyBuilder::line(v[i], v[(i + 1) % 4])});
  return uses;
}

// The square [x0, x1] x [y0, y1] at z = 0 facing +z as one planar face; with a hole, the inner
// square runs clockwise.
FACE* squareFace(double x0, double y0, double x1, double y1, const double* hole) {
  std::vector<std::vector<EdgeUse>> loops = {squareLoop({x0, y0, x1, y1, false})};
  if (hole != nullptr) loops.push_back(squareLoop({hole[0], hole[1], hole[2], hole[3], true}));
  return TopologyBuilder::face(new PLANE(VELposition(x0, y0, 0), VELunit_vector(0, 0, 1)), FORWARD, loops);
}

// The cylinder side about z of radius 1 from z = 0 to z = height: u runs up the axis (one unit
// per unit length), v round it, the seam at v = pi. The circles and their vertex come out for
// the caps.
struct CylinderSide {
  FACE* face;
  EDGE* bottom;
  EDGE* top;
};

CylinderSide cylinderSide(double height) {
  CONE* side = new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0, 1.0));
  const cone& eq = side->def();
  VERTEX* bottomVertex = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0.0, kPi)));
  VERTEX* topVertex = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(height, kPi)));
  const VELinterval turn(-kPi, kPi);
  const VELinterval up(0.0, height);
  std::unique_ptr<curve> bottomCircle(eq.v_param_line(0.0));
  std::unique_ptr<curve> topCircle(eq.v_param_line(height));
  std::unique_ptr<curve> seamLine(eq.u_param_line(kPi));
  EDGE* bottom = TopologyBuilder::edge(bottomVertex, bottomVertex, make_curve(*bottomCircle), FORWARD, &turn);
  EDGE* top = TopologyBuilder::edge(topVertex, topVertex, make_curve(*topCircle), FORWARD, &turn);
  EDGE* seam = TopologyBuilder::edge(bottomVertex, topVertex, make_curve(*seamLine), FORWARD, &up);
  // The cone's (u, v) are left-handed about its outward normal, so the loop runs clockwise in
  // parameter space: up the bottom circle, along the seam at v = pi, back along the top circle and
  // down the seam at v = -pi.
  FACE* face = TopologyBuilder::face(side, FORWARD,
                                     {{{bottom, FORWARD, VELpar_pos(0.0, -kPi), std::nullopt},
                                       {seam, FORWARD, VELpar_pos(0.0, kPi), std::nullopt},
                                       {top, REVERSED, VELpar_pos(height, kPi), std::nullopt},
                                       {seam, REVERSED, VELpar_pos(height, -kPi), std::nullopt}}});
  return {face, bottom, top};
}

// A planar cap bounded by one closed edge.
FACE* cap(EDGE* circle, const VELposition& root, const VELunit_vector& outward, REVBIT sense) {
  return TopologyBuilder::face(new PLANE(root, outward), FORWARD, {{{circle, sense}}});
}

}  // namespace

BODY* makeUnitBlock() { return TopologyBuilder::body(unitBlockFaces(false)); }

BODY* makeReversedBlock() { return TopologyBuilder::body(unitBlockFaces(true)); }

BODY* makeSquareSheet() { return TopologyBuilder::body({squareFace(0, 0, 1, 1, nullptr)}, true); }

BODY* makeSheetWithHole() {
  const double hole[4] = {1, 1, 2, 2};
  return TopologyBuilder::body({squareFace(0, 0, 3, 3, hole)}, true);
}

BODY* makePlanarSheet(const std::vector<SquareLoop>& loops) {
  std::vector<std::vector<EdgeUse>> uses;
  for (const SquareLoop& s : loops) uses.push_back(squareLoop(s));
  return TopologyBuilder::body(
      {TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD, uses)}, true);
}

BODY* makeFullCylinder() {
  const double height = 2.0;
  CylinderSide side = cylinderSide(height);
  FACE* bottom = cap(side.bottom, VELposition(0, 0, 0), VELunit_vector(0, 0, -1), REVERSED);
  FACE* top = cap(side.top, VELposition(0, 0, height), VELunit_vector(0, 0, 1), FORWARD);
  return TopologyBuilder::body(std::vector<FACE*>{side.face, bottom, top});
}

BODY* makeCylinderBand() { return TopologyBuilder::body({cylinderSide(2.0).face}, true); }

BODY* makeCone(bool withApexLoop) {
  const double slant = std::sqrt(5.0);
  // sine < 0 < cosine: the radius shrinks up the axis and reaches 0 at u = slant, at (0, 0, 2).
  CONE* side = new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0,
                             -1.0 / slant, 2.0 / slant, 1.0));
  const cone& eq = side->def();
  VERTEX* baseVertex = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0.0, kPi)));
  const VELinterval turn(-kPi, kPi);
  std::unique_ptr<curve> baseCircle(eq.v_param_line(0.0));
  EDGE* base = TopologyBuilder::edge(baseVertex, baseVertex, make_curve(*baseCircle), FORWARD, &turn);
  std::vector<std::vector<EdgeUse>> loops = {{{base, FORWARD, VELpar_pos(0.0, -kPi), std::nullopt}}};
  if (withApexLoop) {
    // A one-coedge loop on an edge without curve at the apex, running down in v (clockwise in
    // parameter space like the base circle).
    EDGE* apex = TopologyBuilder::curveless(TopologyBuilder::vertex(eq.get_apex()), turn);
    loops.push_back({{apex, FORWARD, VELpar_pos(slant, kPi), VELpar_pos(slant, -kPi)}});
  }
  FACE* sideFace = TopologyBuilder::face(side, FORWARD, loops);
  FACE* bottom = cap(base, VELposition(0, 0, 0), VELunit_vector(0, 0, -1), REVERSED);
  return TopologyBuilder::body(std::vector<FACE*>{sideFace, bottom});
}

BODY* makeSphere() {
  return TopologyBuilder::body({TopologyBuilder::face(new SPHERE(VELposition(0, 0, 0), 1.0), FORWARD, {})});
}

BODY* makeTorus() {
  return TopologyBuilder::body(
      {TopologyBuilder::face(new TORUS(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), 3.0, 1.0), FORWARD, {})});
}

BODY* makeSplineBand() {
  // The rational quadratic circle of nine control points in u (quarter turns between knots),
  // straight in v: its ends meet with equal derivatives, so the surface is periodic in u.
  const double w = std::sqrt(0.5);
  const double ring[9][3] = {{1, 0, 1}, {1, 1, w}, {0, 1, 1}, {-1, 1, w}, {-1, 0, 1},
                             {-1, -1, w}, {0, -1, 1}, {1, -1, w}, {1, 0, 1}};
  std::vector<VELposition> points;
  std::vector<double> weights;
  for (const auto& r : ring) {
    for (int j = 0; j < 2; ++j) {
      points.emplace_back(r[0], r[1], static_cast<double>(j));
      weights.push_back(r[2]);
    }
  }
  const double knotsU[12] = {0, 0, 0, kPi / 2, kPi / 2, kPi, kPi, 3 * kPi / 2, 3 * kPi / 2, 2 * kPi, 2 * kPi, 2 * kPi};
  const double knotsV[4] = {0, 0, 1, 1};
  bs3_surface net = bs3_surface_from_ctrlpts(2, 1, bs_periodic, 0, 9, 1, 0, bs_open, 0, 2, points.data(),
                                             weights.data(), VELresabs, 12, knotsU, 4, knotsV,
                                             bs3_surface_knottol());
  SPLINE* surface = new SPLINE(net, 0.0);
  const spline& eq = surface->def();
  VERTEX* low = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0, 0)));
  VERTEX* high = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0, 1)));
  const VELinterval turn(0.0, 2 * kPi);
  const VELinterval up(0.0, 1.0);
  std::unique_ptr<curve> lowCircle(eq.u_param_line(0.0));
  std::unique_ptr<curve> highCircle(eq.u_param_line(1.0));
  std::unique_ptr<curve> seamLine(eq.v_param_line(0.0));
  EDGE* lowEdge = TopologyBuilder::edge(low, low, make_curve(*lowCircle), FORWARD, &turn);
  EDGE* highEdge = TopologyBuilder::edge(high, high, make_curve(*highCircle), FORWARD, &turn);
  EDGE* seam = TopologyBuilder::edge(low, high, make_curve(*seamLine), FORWARD, &up);
  // Right-handed parameters: anticlockwise in (u, v), the seam at u = 2 pi going up and at u = 0
  // coming down.
  FACE* face = TopologyBuilder::face(surface, FORWARD,
                                     {{{lowEdge, FORWARD, VELpar_pos(0, 0), std::nullopt},
                                       {seam, FORWARD, VELpar_pos(2 * kPi, 0), std::nullopt},
                                       {highEdge, REVERSED, VELpar_pos(2 * kPi, 1), std::nullopt},
                                       {seam, REVERSED, VELpar_pos(0, 1), std::nullopt}}});
  return TopologyBuilder::body({face}, true);
}

BODY* makeLineWire() {
  EDGE* edges[1] = {TopologyBuilder::line(TopologyBuilder::vertex(VELposition(0, 0, 0)),
                                          TopologyBuilder::vertex(VELposition(1, 0, 0)))};
  BODY* body = nullptr;
  api_make_ewire(1, edges, body);
  return body;
}

BODY* makeTriangleWire() {
  VERTEX* a = TopologyBuilder::vertex(VELposition(0, 0, 0));
  VERTEX* b = TopologyBuilder::vertex(VELposition(1, 0, 0));
  VERTEX* c = TopologyBuilder::vertex(VELposition(0, 1, 0));
  EDGE* edges[3] = {TopologyBuilder::line(a, b), TopologyBuilder::line(b, c), TopologyBuilder::line(c, a)};
  BODY* body = nullptr;
  api_make_ewire(3, edges, body);
  return body;
}

BODY* makeAcorn() {
  EDGE* edges[1] = {TopologyBuilder::curveless(TopologyBuilder::vertex(VELposition(1, 2, 3)), VELinterval(0.0, 0.0))};
  BODY* body = nullptr;
  api_make_ewire(1, edges, body);
  return body;
}

BODY* makeTwoLumpBlocks() {
  const int corner[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  std::vector<FACE*> first = TopologyBuilder::polyhedron(blockCorners(0, 0, 0, 1, 1, 1), blockFaces(corner));
  std::vector<FACE*> second = TopologyBuilder::polyhedron(blockCorners(3, 0, 0, 4, 1, 1), blockFaces(corner));
  return TopologyBuilder::bodyOfLumps({first, second});
}

BODY* makeBlocksSharingEdge() {
  // Corners 0..7 of the first block; the second block's corners 0 and 4 are the first block's 3
  // and 7 (the shared edge), its other corners new points 8..13.
  std::vector<VELposition> points = blockCorners(0, 0, 0, 1, 1, 1);
  const std::vector<VELposition> second = blockCorners(1, 1, 0, 2, 2, 1);
  const int secondCorner[8] = {3, 8, 9, 10, 7, 11, 12, 13};
  for (int i : {1, 2, 3, 5, 6, 7}) points.push_back(second[static_cast<std::size_t>(i)]);
  const int firstCorner[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  std::vector<std::vector<int>> faces = blockFaces(firstCorner);
  for (const std::vector<int>& f : blockFaces(secondCorner)) faces.push_back(f);
  return TopologyBuilder::body(TopologyBuilder::polyhedron(points, faces));
}

BODY* makeBlocksSharingVertex() {
  // The second block's corner 0 is the first block's corner 7.
  std::vector<VELposition> points = blockCorners(0, 0, 0, 1, 1, 1);
  const std::vector<VELposition> second = blockCorners(1, 1, 1, 2, 2, 2);
  int secondCorner[8] = {7, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 1; i < 8; ++i) {
    secondCorner[i] = static_cast<int>(points.size());
    points.push_back(second[static_cast<std::size_t>(i)]);
  }
  const int firstCorner[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  std::vector<std::vector<int>> faces = blockFaces(firstCorner);
  for (const std::vector<int>& f : blockFaces(secondCorner)) faces.push_back(f);
  return TopologyBuilder::body(TopologyBuilder::polyhedron(points, faces));
}

BODY* makeBlockWithScribe() {
  std::vector<VELposition> points = blockCorners(0, 0, 0, 1, 1, 1);
  points.emplace_back(0.5, 0.5, 1.0);  // 8, the scribe's free end
  const int corner[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  std::vector<std::vector<int>> faces = blockFaces(corner);
  // The top face runs 4, 5, 7, 6: at 5 it goes out to the free end and back.
  faces[1] = {4, 5, 8, 5, 7, 6};
  return TopologyBuilder::body(TopologyBuilder::polyhedron(points, faces));
}

BODY* makeBlockWithSplitTop() {
  std::vector<VELposition> points = blockCorners(0, 0, 0, 1, 1, 1);
  points.emplace_back(0.5, 0.0, 1.0);  // 8
  points.emplace_back(0.5, 1.0, 1.0);  // 9
  const int corner[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  std::vector<std::vector<int>> faces = blockFaces(corner);
  faces[1] = {4, 8, 9, 6};
  faces.insert(faces.begin() + 2, std::vector<int>{8, 5, 7, 9});
  faces[3] = {0, 1, 5, 8, 4};     // y = 0, through the new vertex on its top edge
  faces[4] = {2, 6, 9, 7, 3};     // y = 1
  return TopologyBuilder::body(TopologyBuilder::polyhedron(points, faces));
}

BODY* makeSplitRingSheet() {
  const std::vector<VELposition> points = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0},
                                           {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}};
  const std::vector<std::vector<int>> faces = {{0, 1, 2, 6, 5, 4}, {0, 4, 7, 6, 2, 3}};
  return TopologyBuilder::body(TopologyBuilder::polyhedron(points, faces), true);
}

BODY* makeEdgeOffItsVertices() {
  VERTEX* v[4] = {TopologyBuilder::vertex(VELposition(0, 0, 0)), TopologyBuilder::vertex(VELposition(1, 0, 0)),
                  TopologyBuilder::vertex(VELposition(1, 1, 0)), TopologyBuilder::vertex(VELposition(0, 1, 0))};
  const double gap = 10.0 * VELresabs;
  const VELinterval range(0.0, 1.0);
  EDGE* off = TopologyBuilder::edge(v[0], v[1], new STRAIGHT(VELposition(0, gap, 0), VELunit_vector(1, 0, 0)),
                                    FORWARD, &range);
  std::vector<EdgeUse> uses = {{off}, {TopologyBuilder::line(v[1], v[2])}, {TopologyBuilder::line(v[2], v[3])},
                               {TopologyBuilder::line(v[3], v[0])}};
  FACE* face = TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD, {uses});
  return TopologyBuilder::body({face}, true);
}

BODY* makeSheetOffItsEdges(double lift) {
  std::vector<std::vector<EdgeUse>> loops = {squareLoop({0, 0, 1, 1, false})};
  return TopologyBuilder::body(
      {TopologyBuilder::face(new PLANE(VELposition(0, 0, lift), VELunit_vector(0, 0, 1)), FORWARD, loops)}, true);
}

BODY* makeScarredSheet(EDGE** slit, EDGE** spike) {
  auto v = [](double x, double y) { return TopologyBuilder::vertex(VELposition(x, y, 0)); };
  VERTEX* o[4] = {v(0, 0), v(3, 0), v(3, 3), v(0, 3)};
  VERTEX* h[4] = {v(1, 1), v(2, 1), v(2, 2), v(1, 2)};
  VERTEX* tip = v(2.5, 0.5);
  EDGE* outer[4];
  EDGE* hole[4];
  for (int i = 0; i < 4; ++i) {
    outer[i] = TopologyBuilder::line(o[i], o[(i + 1) % 4]);
    hole[i] = TopologyBuilder::line(h[i], h[(i + 1) % 4]);
  }
  EDGE* cut = TopologyBuilder::line(o[0], h[0]);
  EDGE* barb = TopologyBuilder::line(o[1], tip);
  const std::vector<EdgeUse> loop = {{outer[0]}, {barb},      {barb, REVERSED}, {outer[1]},
                                     {outer[2]}, {outer[3]},  {cut},            {hole[3], REVERSED},
                                     {hole[2], REVERSED},     {hole[1], REVERSED},
                                     {hole[0], REVERSED},     {cut, REVERSED}};
  FACE* face = TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD, {loop});
  if (slit != nullptr) *slit = cut;
  if (spike != nullptr) *spike = barb;
  return TopologyBuilder::body({face}, true);
}

BODY* makeSheetWithDiscs(int discs, double radius) {
  std::vector<FACE*> faces = {squareFace(0, 0, 1, 1, nullptr)};
  const VELinterval turn(-kPi, kPi);
  for (int i = 0; i < discs; ++i) {
    const VELposition centre(3.0 + 3.0 * i, 0, 0);
    CURVE* circle = new ELLIPSE(centre, VELunit_vector(0, 0, 1), VELvector(radius, 0, 0), 1.0);
    VERTEX* at = TopologyBuilder::vertex(VELposition(centre.x() - radius, 0, 0));
    EDGE* rim = TopologyBuilder::edge(at, at, circle, FORWARD, &turn);
    faces.push_back(
        TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD, {{{rim}}}));
  }
  return TopologyBuilder::body(faces, true);
}

}  // namespace xtorv::test
