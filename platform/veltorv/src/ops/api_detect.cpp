/*
 * Finds edges and faces of a body that are small against a tolerance, and derives a tolerance from
 * the body itself. Short edges are judged by curve length, slivers by area against a boundary
 * length sampled from the edge curves. Both searches gather into a local list and add it to the
 * caller's list only when the whole run succeeds.
 */
#include "veltorv/api_detect.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "ops/ops_util.h"
#include "topology/topology_walk.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/ent_area.h"
#include "veltorv/entity_registry.h"
#include "veltorv/surface.h"

namespace {

using veltorv::detail::fail;
using veltorv::detail::listed;
using veltorv::detail::require_body;

double edgeLength(const EDGE* edge) {
  const CURVE* cu = edge->geometry();
  const VELinterval range = edge->param_range();
  // An edge without a curve measures 0 and so counts as short at any tolerance requireTolerance
  // lets through.
  if (cu == nullptr || !range.finite()) return 0.0;
  return std::fabs(edge->length(false));
}

// Points along the face's loops, in loop order: the edge curves sampled in each coedge's
// direction.
std::vector<std::vector<VELposition>> boundaryPoints(const FACE* face) {
  std::vector<std::vector<VELposition>> loops;
  std::unordered_set<const LOOP*> seen;
  for (LOOP* l = face->loop(); l != nullptr && seen.insert(l).second; l = l->next()) {
    std::vector<COEDGE*> ring;
    veltorv::detail::ring_coedges(l->start(), ring);
    std::vector<VELposition> points;
    for (const COEDGE* c : ring) {
      const EDGE* e = c->edge();
      if (e == nullptr || e->geometry() == nullptr) {
        if (c->start() != nullptr) points.push_back(c->start()->position());
        continue;
      }
      const VELinterval range = e->param_range();
      const int n = 32;
      // Stops before the far end, which the next coedge supplies as its first point.
      for (int i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) / n;
        // A reversed coedge runs the range backwards: at i = 8, f is 0.25 and the point lies at
        // 0.75 of it.
        const double t = c->sense() == FORWARD ? range.interpolate(f) : range.interpolate(1.0 - f);
        points.push_back(e->geometry()->equation().eval_position(e->curve_param(t)));
      }
    }
    loops.push_back(points);
  }
  return loops;
}

// The face's area, nothing when the kernel cannot measure it.
double areaOf(FACE* face) {
  double area = 0.0, accuracy = 0.0;
  // Being negative, -1 cannot pass for an area; the sliver test skips such a face.
  if (!api_ent_area(face, 1e-3, area, accuracy).ok()) return -1.0;
  return std::fabs(area);
}

double perimeter(const FACE* face) {
  double length = 0.0;
  for (const std::vector<VELposition>& loop : boundaryPoints(face)) {
    // The index wraps so the last point joins the first; straight chords make curved edges come
    // out slightly short.
    for (std::size_t i = 0; i < loop.size(); ++i) length += (loop[(i + 1) % loop.size()] - loop[i]).len();
  }
  return length;
}

void requireTolerance(double tolerance) {
  if (!std::isfinite(tolerance) || tolerance <= 0.0) fail(veltorv::ApiError::BadArgument);
}

}  // namespace

double determine_sliver_tolerance(BODY* body) {
  require_body(body);
  // The floor, returned as it is when no tolerant edge or vertex has a larger tolerance.
  double tol = 10.0 * VELresabs;
  for (EDGE* e : listed<EDGE>(body, api_get_edges)) {
    if (is_TEDGE(e)) tol = std::max(tol, e->get_tolerance());
  }
  for (VERTEX* v : listed<VERTEX>(body, api_get_vertices)) {
    if (is_TVERTEX(v)) tol = std::max(tol, v->get_tolerance());
  }
  return tol;
}

outcome api_detect_short_edges(BODY* body, ENTITY_LIST& edges, double tolerance, int, void*) {
  ENTITY_LIST found;
  API_BEGIN
    require_body(body);
    requireTolerance(tolerance);
    for (EDGE* e : listed<EDGE>(body, api_get_edges)) {
      if (edgeLength(e) < tolerance) found.add(e);
    }
  API_END
  if (result.ok()) edges.add(found);
  return result;
}

outcome api_detect_sliver_faces(BODY* body, ENTITY_LIST& faces, double tolerance, int, void*) {
  ENTITY_LIST found;
  API_BEGIN
    require_body(body);
    requireTolerance(tolerance);
    for (FACE* f : listed<FACE>(body, api_get_faces)) {
      if (f->geometry() == nullptr || f->loop() == nullptr) continue;
      const double area = areaOf(f);
      // Area over half the perimeter is about the width of a thin strip. One of 10 by 0.01 has
      // area 0.1 and half perimeter 10.01, so tolerance 0.02 gives 0.2002 and lists it, while
      // 0.005 gives 0.05005 and does not.
      if (area >= 0.0 && area < tolerance * 0.5 * perimeter(f)) found.add(f);
    }
  API_END
  if (result.ok()) faces.add(found);
  return result;
}
