#include "xtorv2k/stitch/stitch_test_kit.h"

#include <cmath>
#include <memory>
#include <unordered_set>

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
#include "veltorv/SPLINE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/intcurve.h"

using xtorv::test::EdgeUse;
using xtorv::test::TopologyBuilder;

namespace xtorv2k::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<COEDGE*> coedgesOf(const std::vector<FACE*>& faces) {
  std::vector<COEDGE*> all;
  for (FACE* f : faces) {
    for (LOOP* l = f->loop(); l != nullptr; l = l->next()) {
      COEDGE* c = l->start();
      for (int i = 0; c != nullptr && i < 1000; ++i) {
        all.push_back(c);
        c = c->next();
        if (c == l->start()) break;
      }
    }
  }
  return all;
}

}  // namespace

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
  const double knots[4] = {0, 0, 1, 1};
  SPLINE* surface = new SPLINE(bs3_surface_from_ctrlpts(1, 0, bs_open, 0, 2, 1, 0, bs_open, 0, 2, net, nullptr,
                                                        VELresabs, 4, knots, 4, knots, bs3_surface_knottol()),
                               0.0);
  std::vector<VERTEX*> vertices;
  for (const VELposition& p : corners) vertices.push_back(TopologyBuilder::vertex(p));
  std::vector<EdgeUse> loop;
  for (int i = 0; i < 4; ++i) {
    const VELposition ends[2] = {corners[i], corners[(i + 1) % 4]};
    const double edgeKnots[4] = {0, 0, 1, 1};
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
  const VELunit_vector normal(0, 0, up ? 1 : -1);
  VERTEX* v = TopologyBuilder::vertex(VELposition(1, 0, 0));
  const VELinterval turn(0.0, 2 * kPi);
  EDGE* circle = TopologyBuilder::edge(v, v, new ELLIPSE(VELposition(0, 0, 0), normal, VELvector(1, 0, 0), 1.0),
                                       FORWARD, &turn);
  return TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), normal), FORWARD, {{EdgeUse(circle)}});
}

COEDGE* coedgeFrom(FACE* face, const VELposition& a, const VELposition& b) {
  for (COEDGE* c : coedgesOf({face})) {
    if (same_point(c->start_pos(), a, 1e-3) && same_point(c->end_pos(), b, 1e-3)) return c;
  }
  return nullptr;
}

BODY* sheetOf(const std::vector<FACE*>& faces) { return TopologyBuilder::body(faces, true); }

int freeCoedges(const std::vector<FACE*>& faces) {
  int n = 0;
  for (COEDGE* c : coedgesOf(faces)) n += c->partner() == nullptr ? 1 : 0;
  return n;
}

int distinctEdges(const std::vector<FACE*>& faces) {
  std::unordered_set<const EDGE*> edges;
  for (COEDGE* c : coedgesOf(faces)) edges.insert(c->edge());
  return static_cast<int>(edges.size());
}

int distinctVertices(const std::vector<FACE*>& faces) {
  std::unordered_set<const VERTEX*> vertices;
  for (COEDGE* c : coedgesOf(faces)) {
    vertices.insert(c->start());
    vertices.insert(c->end());
  }
  return static_cast<int>(vertices.size());
}

int ringSize(COEDGE* c) {
  int n = 0;
  std::unordered_set<const COEDGE*> seen;
  for (COEDGE* r = c; r != nullptr && seen.insert(r).second; r = r->partner()) ++n;
  return n;
}

}  // namespace xtorv2k::test
