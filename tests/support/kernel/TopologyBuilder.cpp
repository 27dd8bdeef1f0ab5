/*
 * Builds kernel topology bottom-up from raw pointers: points become vertices, vertices and curves
 * become edges, edge uses become rings of coedges in loops, and faces are chained into shells,
 * lumps and a body. A face closes its rings first and then fits a parameter curve to each coedge
 * by sampling the edge curve and inverting the samples through the surface. The fit is then
 * measured against the edge, and that error is stored with the curve. Callers must make edges
 * before faces and faces before bodies. No state is kept between calls, and nothing made here is
 * freed here.
 */
#include "support/kernel/TopologyBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SHELL.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/pcurve.h"

namespace xtorv::test {

namespace {

// Samples along a coedge for fitting; enough for a cubic to follow a circle to ~1e-7.
constexpr int kFitSamples = 64;

// The model point of a coedge at its own parameter.
VELposition pointAt(const COEDGE* c, double t) {
  // A REVERSED coedge runs on the negated edge parameter: over an edge range of [0, 3] it covers
  // [-3, 0], and t = -3 gives the edge's point at 3. An edge without curve answers its start
  // vertex for every t.
  const EDGE* e = c->edge();
  if (e->geometry() == nullptr) return e->start_pos();
  const double edgeParam = c->sense() == FORWARD ? t : -t;
  return e->geometry()->equation().eval_position(e->curve_param(edgeParam));
}

// The derivative of that point along the coedge parameter.
VELvector derivativeAt(const COEDGE* c, double t) {
  const EDGE* e = c->edge();
  if (e->geometry() == nullptr) return VELvector();
  // By the chain rule each reversal, of coedge or of edge, contributes a factor of -1, so equal
  // senses cancel to +1.
  const double sign = (c->sense() == FORWARD) == (e->sense() == FORWARD) ? 1.0 : -1.0;
  return e->geometry()->equation().eval_deriv(e->curve_param(c->sense() == FORWARD ? t : -t)) * sign;
}

// The parameter-space derivative that gives the model derivative d at uv (least squares), zero
// where the surface is singular.
VELpar_vec parDerivative(const surface& sf, const VELpar_pos& uv, const VELvector& d) {
  VELposition p;
  VELvector d1[2];
  sf.eval(uv, p, d1);
  const double a = d1[0] % d1[0], b = d1[0] % d1[1], cc = d1[1] % d1[1];
  const double det = a * cc - b * b;
  // The bound is relative to the size of the two derivatives, and 1e-300 keeps it above zero when
  // both vanish. Writing the test negated also sends a NaN determinant to the zero vector.
  if (!(std::fabs(det) > 1e-20 * (a * cc + 1e-300))) return VELpar_vec();
  const double r0 = d1[0] % d, r1 = d1[1] % d;
  return VELpar_vec((cc * r0 - b * r1) / det, (a * r1 - b * r0) / det);
}

double deviation(const COEDGE* c, const surface& sf, bs2_curve b, const VELinterval& range) {
  double worst = 0.0;
  // With 256 steps, every fourth point falls on a fitting sample and the three between show how
  // far the curve strays where it was not pinned. Both points are taken at the same t, so a right
  // path run at the wrong speed counts as error too.
  const int n = 4 * kFitSamples;
  for (int i = 0; i <= n; ++i) {
    const double t = range.interpolate(static_cast<double>(i) / n);
    const VELposition onFace = sf.eval_position(bs2_curve_position(t, b));
    worst = std::fmax(worst, (onFace - pointAt(c, t)).len());
  }
  return worst;
}

}  // namespace

VERTEX* TopologyBuilder::vertex(const VELposition& point) { return new VERTEX(new APOINT(point)); }

EDGE* TopologyBuilder::edge(VERTEX* start, VERTEX* end, CURVE* curve, REVBIT sense, const VELinterval* range) {
  return new EDGE(start, end, curve, sense, kEdgeConvexityUnknown, range);
}

EDGE* TopologyBuilder::line(VERTEX* start, VERTEX* end) {
  const VELposition a = start->position();
  const VELposition b = end->position();
  // The direction is a unit vector, so the range must be the length: from (0,0,0) to (3,4,0) it is
  // [0, 5]. The two vertices must lie apart, since the direction comes from their difference.
  const VELinterval range(0.0, (b - a).len());
  return edge(start, end, new STRAIGHT(a, VELunit_vector(b - a)), FORWARD, &range);
}

EDGE* TopologyBuilder::curveless(VERTEX* vertex, const VELinterval& range) {
  return edge(vertex, vertex, nullptr, FORWARD, &range);
}

double TopologyBuilder::fitPcurve(COEDGE* c, const surface& sf, const std::optional<VELpar_pos>& uvStart,
                                  const std::optional<VELpar_pos>& uvEnd) {
  const VELinterval range = c->param_range();
  // Sampling and the line's end parameters both need finite bounds, so this is refused before the
  // coedge is touched.
  if (!range.finite() || range.empty()) throw std::invalid_argument("coedge without a finite range");
  bs2_curve b = nullptr;
  // Both ends are needed for the direct line. A uvEnd given without uvStart takes the fitting
  // branch, where it is not used.
  if (uvStart && uvEnd) {
    b = bs2_curve_make_line(*uvStart, *uvEnd, range.start_pt(), range.end_pt());
  } else {
    std::vector<double> params;
    std::vector<VELpar_pos> uvs;
    for (int i = 0; i <= kFitSamples; ++i) {
      const double t = range.interpolate(static_cast<double>(i) / kFitSamples);
      const VELposition p = pointAt(c, t);
      VELpar_pos uv;
      if (i == 0 && uvStart) uv = sf.param(p, &*uvStart);
      else if (i == 0) uv = sf.param(p);
      else uv = sf.param(p, &uvs.back());
      params.push_back(t);
      uvs.push_back(uv);
    }
    // At an apex or pole one parameter means nothing: take it from the neighbouring sample.
    for (std::size_t i = 0; i < uvs.size(); ++i) {
      // The first sample can only look forward; the others look back at a sample this loop has
      // already repaired, so a good value is carried along.
      const std::size_t near = i == 0 ? 1 : i - 1;
      if (sf.singular_u(uvs[i].u)) uvs[i].v = uvs[near].v;
      if (sf.singular_v(uvs[i].v)) uvs[i].u = uvs[near].u;
    }
    // The inversion and the repair above may have moved the first sample, so the caller's seed is
    // put back exactly.
    if (uvStart) uvs.front() = *uvStart;
    // A straight line in parameter space, run at constant speed, is made exactly.
    bool straightUniform = true;
    // Being straight is not enough: sample 32 of 64 must lie at the midpoint, within 1e-11 in u
    // and in v. A straight image run at varying speed goes to the interpolation, because the exact
    // line is linear in t.
    for (std::size_t i = 0; i < uvs.size() && straightUniform; ++i) {
      const double f = static_cast<double>(i) / kFitSamples;
      const double u = uvs.front().u + f * (uvs.back().u - uvs.front().u);
      const double v = uvs.front().v + f * (uvs.back().v - uvs.front().v);
      straightUniform = std::fabs(u - uvs[i].u) <= 1e-11 && std::fabs(v - uvs[i].v) <= 1e-11;
    }
    if (straightUniform) {
      b = bs2_curve_make_line(uvs.front(), uvs.back(), range.start_pt(), range.end_pt());
    } else {
      // The end derivatives are the edge's own, carried into parameter space, so the fit leaves
      // and arrives in the edge's direction. At a singular end the zero vector is passed.
      const VELpar_vec d0 = parDerivative(sf, uvs.front(), derivativeAt(c, range.start_pt()));
      const VELpar_vec d1 = parDerivative(sf, uvs.back(), derivativeAt(c, range.end_pt()));
      b = bs2_curve_interp_knots(static_cast<int>(uvs.size()), uvs.data(), params.data(), d0, d1);
    }
  }
  if (b == nullptr) throw std::runtime_error("no parameter curve could be fitted");
  const double error = deviation(c, sf, b, range);
  c->set_geometry(new PCURVE(pcurve(b, error, sf)));
  return error;
}

// Each inner list must hold at least one use, since its ring is closed through the last coedge
// made. An empty outer list gives a face without loops.
FACE* TopologyBuilder::face(SURFACE* surface, REVBIT sense, const std::vector<std::vector<EdgeUse>>& loops) {
  LOOP* first = nullptr;
  LOOP* last = nullptr;
  std::vector<std::pair<COEDGE*, const EdgeUse*>> made;
  for (const std::vector<EdgeUse>& uses : loops) {
    COEDGE* start = nullptr;
    COEDGE* previous = nullptr;
    for (const EdgeUse& use : uses) {
      COEDGE* c = new COEDGE(use.edge, use.sense, previous, nullptr);
      if (start == nullptr) start = c;
      previous = c;
      // The stored pointers refer to elements of the caller's loops, which stay unchanged until
      // the fitting pass below.
      made.emplace_back(c, &use);
    }
    // Closes the ring in both directions; in a loop of one edge the coedge becomes its own next
    // and previous.
    previous->set_next(start);
    start->set_previous(previous);
    LOOP* loop = new LOOP(start, nullptr);
    if (last != nullptr) last->set_next(loop);
    else first = loop;
    last = loop;
  }
  FACE* face = new FACE(first, nullptr, surface, sense);
  for (const auto& entry : made) fitPcurve(entry.first, surface->equation(), entry.second->uvStart, entry.second->uvEnd);
  return face;
}

BODY* TopologyBuilder::bodyOfLumps(const std::vector<std::vector<FACE*>>& lumps, bool sheet) {
  LUMP* firstLump = nullptr;
  LUMP* lastLump = nullptr;
  for (const std::vector<FACE*>& faces : lumps) {
    for (std::size_t i = 0; i < faces.size(); ++i) {
      // The next pointers are rewritten from the list and the last one is cleared, so a face can
      // stand in only one list, once.
      faces[i]->set_next(i + 1 < faces.size() ? faces[i + 1] : nullptr);
      if (sheet) {
        faces[i]->set_sides(DOUBLE_SIDED);
        faces[i]->set_cont(BOTH_OUTSIDE);
      }
    }
    SHELL* shell = new SHELL(faces.empty() ? nullptr : faces.front());
    LUMP* lump = new LUMP(shell);
    if (lastLump != nullptr) lastLump->set_next(lump);
    else firstLump = lump;
    lastLump = lump;
  }
  return new BODY(firstLump);
}

BODY* TopologyBuilder::body(const std::vector<FACE*>& faces, bool sheet) {
  return bodyOfLumps({faces}, sheet);
}

std::vector<FACE*> TopologyBuilder::polyhedron(const std::vector<VELposition>& points,
                                               const std::vector<std::vector<int>>& faces, bool reversed) {
  std::vector<VERTEX*> vertices;
  for (const VELposition& p : points) vertices.push_back(vertex(p));
  std::map<std::pair<int, int>, EDGE*> edges;
  std::vector<FACE*> made;
  for (std::vector<int> indices : faces) {
    // The indices are a copy, so the turn does not reach the caller's list.
    if (reversed) std::reverse(indices.begin(), indices.end());
    // Newell's normal of the loop as the plane's normal: the loop runs anticlockwise about it.
    VELvector normal;
    // Summing over all corners copes with collinear neighbours. For the unit square (0,0), (1,0),
    // (1,1), (0,1) at z = 0 only the third side contributes, (1-0)*(1+1), giving (0,0,2): twice
    // the area, along +z.
    for (std::size_t i = 0; i < indices.size(); ++i) {
      const VELposition& a = points[static_cast<std::size_t>(indices[i])];
      const VELposition& b = points[static_cast<std::size_t>(indices[(i + 1) % indices.size()])];
      normal += VELvector((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                          (a.x() - b.x()) * (a.y() + b.y()));
    }
    std::vector<EdgeUse> uses;
    for (std::size_t i = 0; i < indices.size(); ++i) {
      const int a = indices[i];
      const int b = indices[(i + 1) % indices.size()];
      // The sorted pair makes 2 to 5 and 5 to 2 one key. The first face to meet the edge creates
      // it in its own direction; a neighbour running the other way finds it and uses it REVERSED.
      const auto key = std::make_pair(std::min(a, b), std::max(a, b));
      auto found = edges.find(key);
      if (found == edges.end()) {
        found = edges.emplace(key, line(vertices[static_cast<std::size_t>(a)], vertices[static_cast<std::size_t>(b)])).first;
      }
      uses.emplace_back(found->second, found->second->start() == vertices[static_cast<std::size_t>(a)] ? FORWARD : REVERSED);
    }
    // The face's outside is reversed for the inside-out body: the plane keeps the loop's normal
    // turned round and the face runs against it.
    const VELposition& root = points[static_cast<std::size_t>(indices.front())];
    // Reversing the indices flips the sum, so negating it gives back the normal of the unreversed
    // body.
    SURFACE* plane = reversed ? new PLANE(root, VELunit_vector(-normal)) : new PLANE(root, VELunit_vector(normal));
    made.push_back(face(plane, reversed ? REVERSED : FORWARD, {uses}));
  }
  return made;
}

}  // namespace xtorv::test
