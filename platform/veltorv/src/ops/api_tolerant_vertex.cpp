#include "veltorv/api_tolerant_vertex.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "topology/topology_walk.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/surface.h"

namespace {

[[noreturn]] void fail(veltorv::ApiError code) { sys_error(veltorv::error_number(code)); }

double distance(const VELposition& a, const VELposition& b) {
  const double dx = a.x() - b.x();
  const double dy = a.y() - b.y();
  const double dz = a.z() - b.z();
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A distance that could not be worked out (non-finite geometry) counts as no gap: the check
// measures what it can and never invents a tolerance from a failed query.
void raise(double& gap, double d) {
  if (std::isfinite(d)) gap = std::max(gap, d);
}

// How far the edge's curve misses the vertex at the curve ends that belong to it.
double edgeGap(const EDGE* edge, const VERTEX* vertex, const VELposition& point) {
  const CURVE* geometry = edge->geometry();
  if (geometry == nullptr) return 0.0;
  const curve& c = geometry->equation();
  const VELinterval range = edge->curve_range();
  double gap = 0.0;
  if (!range.finite() || range.empty()) {
    VELposition foot;
    if (c.point_perp(point, foot)) raise(gap, distance(foot, point));
    return gap;
  }
  // Along the curve a forward edge runs from its start vertex, a reversed one from its end.
  const VERTEX* atLow = edge->sense() == FORWARD ? edge->start() : edge->end();
  const VERTEX* atHigh = edge->sense() == FORWARD ? edge->end() : edge->start();
  if (atLow == vertex) raise(gap, distance(c.eval_position(range.start_pt()), point));
  if (atHigh == vertex) raise(gap, distance(c.eval_position(range.end_pt()), point));
  return gap;
}

double surfaceGap(const SURFACE* geometry, const VELposition& point) {
  if (geometry == nullptr) return 0.0;
  VELposition foot;
  if (!geometry->equation().point_perp(point, foot, nullptr, nullptr, nullptr)) return 0.0;
  return distance(foot, point);
}

void checkVertex(const ENTITY* e) {
  if (e == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(e) == nullptr) fail(veltorv::ApiError::NotLive);
  if (!is_VERTEX(e)) fail(veltorv::ApiError::WrongType);
}

// The replacement itself, inside the caller's block; the vertex is a live plain vertex.
TVERTEX* replaceWithTolerant(VERTEX* vertex, double gap) {
  TVERTEX* tolerant = new TVERTEX(vertex->geometry(), std::max(gap, VELresabs));
  if (tolerant == nullptr) sys_error(veltorv::out_of_memory_error());
  for (int i = 0; vertex->edge(i) != nullptr; ++i) tolerant->add_edge(vertex->edge(i));
  std::vector<EDGE*> around;
  veltorv::detail::vertex_edges(vertex, around);
  // The walk round the vertex misses edges where the fan of faces is broken (a partner link or
  // a sense a bad source got wrong) and those the vertex does not list: every edge of the body
  // that uses the vertex takes the new one, or the old one would go while they still use it.
  const ENTITY* above = nullptr;
  for (const EDGE* edge : around) {
    if (edge->coedge() != nullptr) above = edge->coedge();
  }
  for (int step = 0; above != nullptr && !is_BODY(above) && step < 64; ++step) above = above->owner();
  if (above != nullptr && is_BODY(above)) {
    ENTITY_LIST edges;
    api_get_edges(const_cast<ENTITY*>(above), edges);
    for (int i = 0; i < edges.count(); ++i) {
      auto* edge = static_cast<EDGE*>(edges[i]);
      if (edge != nullptr && (edge->start() == vertex || edge->end() == vertex) &&
          std::find(around.begin(), around.end(), edge) == around.end()) {
        around.push_back(edge);
      }
    }
  }
  for (EDGE* edge : around) {
    if (edge->start() == vertex) edge->set_start(tolerant);
    if (edge->end() == vertex) edge->set_end(tolerant);
  }
  notify_to_tolerant(vertex, tolerant);
  // Nothing refers to the old vertex any more; it goes alone, releasing its use of the point.
  vertex->set_edge(nullptr);
  vertex->lose();
  return tolerant;
}

}  // namespace

double vertex_gap(const VERTEX* vertex) {
  if (vertex == nullptr || vertex->geometry() == nullptr) return 0.0;
  const VELposition point = vertex->position();
  double gap = 0.0;
  std::vector<EDGE*> edges;
  veltorv::detail::vertex_edges(vertex, edges);
  for (const EDGE* edge : edges) raise(gap, edgeGap(edge, vertex, point));
  std::vector<COEDGE*> coedges;
  veltorv::detail::vertex_coedges(vertex, coedges);
  std::vector<const FACE*> faces;
  for (const COEDGE* c : coedges) {
    const LOOP* loop = c->loop();
    const FACE* face = loop != nullptr ? loop->face() : nullptr;
    if (face == nullptr || std::find(faces.begin(), faces.end(), face) != faces.end()) continue;
    faces.push_back(face);
    raise(gap, surfaceGap(face->geometry(), point));
  }
  return gap;
}

outcome api_replace_vertex_with_tvertex(VERTEX* vertex, TVERTEX*& tvertex) {
  TVERTEX* made = nullptr;
  API_BEGIN
    checkVertex(vertex);
    if (is_TVERTEX(vertex)) fail(veltorv::ApiError::WrongType);
    made = replaceWithTolerant(vertex, vertex_gap(vertex));
  API_END
  if (result.ok()) tvertex = made;
  return result;
}

outcome api_check_vertex_errors(const ENTITY_LIST& vertices, ENTITY_LIST& bad_vertices, ENTITY*& worst_entity,
                                double& worst_error, double tol, bool stop_immediately,
                                ENTITY_LIST& new_vertices) {
  std::vector<ENTITY*> bad;
  std::vector<ENTITY*> made;
  ENTITY* worst = nullptr;
  double worstGap = -1.0;
  API_BEGIN
    if (!std::isfinite(tol) || tol < 0.0) fail(veltorv::ApiError::BadArgument);
    // Every entry is checked before anything changes, so a bad entry leaves no half-done work.
    std::vector<VERTEX*> toCheck;
    for (int i = 0; i < vertices.count(); ++i) {
      ENTITY* e = vertices[i];
      if (e == nullptr) continue;  // a tombstone of the list
      checkVertex(e);
      toCheck.push_back(static_cast<VERTEX*>(e));
    }
    for (VERTEX* vertex : toCheck) {
      const double gap = vertex_gap(vertex);
      ENTITY* checked = vertex;
      bool isBad = false;
      if (is_TVERTEX(vertex)) {
        TVERTEX* tolerant = static_cast<TVERTEX*>(vertex);
        if (gap > tol && gap > tolerant->get_tolerance()) {
          tolerant->set_tolerance(gap);
          bad.push_back(tolerant);
          isBad = true;
        }
      } else if (gap > tol) {
        bad.push_back(vertex);
        checked = replaceWithTolerant(vertex, gap);
        made.push_back(checked);
        isBad = true;
      }
      if (gap > worstGap) {
        worstGap = gap;
        worst = checked;
      }
      if (isBad && stop_immediately) break;
    }
  API_END
  if (result.ok()) {
    for (ENTITY* e : bad) bad_vertices.add(e);
    for (ENTITY* e : made) new_vertices.add(e);
    worst_entity = worst;
    worst_error = worstGap;
  }
  return result;
}
