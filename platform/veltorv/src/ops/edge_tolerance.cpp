/*
 * Measures the gaps of edges and vertices and keeps the tolerances of tolerant ones in line with
 * them. A list check first validates its entries, then measures each edge and gathers the bad ones
 * together with the worst; its callers report these or make them tolerant. Where both are updated,
 * edges come before their vertices. Functions returning an outcome build their results in locals
 * and hand them over only on success.
 */
#include "veltorv/edge_tolerance.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "topology/topology_walk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/surface.h"
#include "ops/ops_errors.h"

using veltorv::detail::allocated;
using veltorv::detail::fail;

namespace {

constexpr int kPcurveSamples = 16;

// The whole list is validated before any gap is measured, so one wrong entry raises an error
// before anything is changed.
std::vector<EDGE*> checkedEdges(const ENTITY_LIST& edges, double tol) {
  if (!std::isfinite(tol) || tol < 0.0) fail(veltorv::ApiError::BadArgument);
  std::vector<EDGE*> out;
  for (int i = 0; i < edges.count(); ++i) {
    ENTITY* e = edges[i];
    if (e == nullptr) continue;  // a tombstone of the list
    // Liveness is tested first because the type test needs an entity that still exists.
    if (live_entity(e) == nullptr) fail(veltorv::ApiError::NotLive);
    if (!is_EDGE(e)) fail(veltorv::ApiError::WrongType);
    out.push_back(static_cast<EDGE*>(e));
  }
  return out;
}

// With tol 0.001 and a gap of 0.005, a plain edge is bad; a tolerant edge is bad at tolerance
// 0.002 but not at 0.01, which already covers the gap. A NaN gap is not bad.
bool isBad(const EDGE* edge, double gap, double tol) {
  if (!(gap > tol)) return false;
  return !is_TEDGE(edge) || gap > edge->get_tolerance();
}

// bad and gaps run in parallel, one gap for each bad edge. worst is taken over the edges measured,
// so it can name an edge that is not bad.
struct EdgeCheck {
  std::vector<EDGE*> bad;
  std::vector<double> gaps;
  ENTITY* worst = nullptr;
  // Starts below zero so that even a gap of 0 makes an edge the worst; it stays -1 for an empty
  // list.
  double worstGap = -1.0;
};

EdgeCheck checkEdges(const ENTITY_LIST& edges, double tol, bool stopImmediately) {
  EdgeCheck check;
  for (EDGE* edge : checkedEdges(edges, tol)) {
    const double gap = edge_gap(edge);
    if (gap > check.worstGap) {
      check.worstGap = gap;
      check.worst = edge;
    }
    if (isBad(edge, gap, tol)) {
      check.bad.push_back(edge);
      check.gaps.push_back(gap);
      // An early stop means the worst edge is known only among those measured so far.
      if (stopImmediately) break;
    }
  }
  return check;
}

// How far the coedge's parameter curve strays from the projection of its edge's curve.
double pcurveFitError(const COEDGE* coedge) {
  const EDGE* edge = coedge->edge();
  const LOOP* loop = coedge->loop();
  const FACE* face = loop != nullptr ? loop->face() : nullptr;
  if (coedge->geometry() == nullptr || edge->geometry() == nullptr || face == nullptr || face->geometry() == nullptr) {
    // Infinity exceeds any finite limit, so a coedge without a parameter curve counts as needing a
    // new one.
    return HUGE_VAL;
  }
  const pcurve& pc = coedge->geometry()->equation();
  const surface& sf = face->geometry()->equation();
  const curve& cu = edge->geometry()->equation();
  // The qualified call takes COEDGE's own range even when the coedge is of a derived type.
  const VELinterval range = coedge->COEDGE::param_range();
  if (pc.empty() || !range.finite()) return HUGE_VAL;
  double worst = 0.0;
  for (int i = 0; i <= kPcurveSamples; ++i) {
    const double t = range.interpolate(static_cast<double>(i) / kPcurveSamples);
    // A reversed coedge runs against its edge, so its parameter -3 is the edge's 3; curve_param
    // then turns that into the curve's parameter.
    const VELposition p = cu.eval_position(edge->curve_param(coedge->sense() == FORWARD ? t : -t));
    const VELpar_pos uv = pc.eval_position(t);
    VELposition foot;
    if (!sf.point_perp(p, foot, nullptr, &uv, nullptr)) continue;
    // Both points lie on the surface, so the edge curve's own distance from it does not count: a
    // curve 0.01 above a plane, with its parameter curve straight below, gives 0.
    worst = std::max(worst, (sf.eval_position(uv) - foot).len());
  }
  return worst;
}

void updateVertices(EDGE* edge) {
  for (VERTEX* v : {edge->start(), edge->end()}) {
    if (v != nullptr && is_TVERTEX(v)) update_vertex_tolerance(v);
  }
}

}  // namespace

outcome replace_edge_with_tedge(EDGE* edge, int, int, TEDGE*& tedge, const double* tolerance,
                                const tolerize_options* options) {
  TEDGE* made = nullptr;
  API_BEGIN
    check_outcome(api_replace_edge_with_tedge(edge, made));
    // The request can only raise the tolerance: with 0.002 already set, 0.001 changes nothing and
    // 0.005 takes effect.
    if (tolerance != nullptr && std::isfinite(*tolerance) && *tolerance > made->get_tolerance()) {
      made->set_tolerance(*tolerance);
    }
    const double required = options != nullptr ? options->get_pcurve_req_tol() : 0.0;
    if (required > 0.0) {
      std::vector<COEDGE*> coedges;
      veltorv::detail::edge_coedges(made, coedges);
      for (COEDGE* c : coedges) {
        if (c->loop() == nullptr || made->geometry() == nullptr) continue;
        if (pcurveFitError(c) > required) check_outcome(sg_add_pcurve_to_coedge(c, 0, 0, 0, true));
      }
    }
  API_END
  if (result.ok()) tedge = made;
  return result;
}

// Returns the measured gap, which can be smaller than the tolerance stored, since that is kept at
// VELresabs or more. A plain edge is measured but not changed.
double update_edge_tolerance(EDGE* edge, bool) {
  if (edge == nullptr) return 0.0;
  const double gap = edge_gap(edge);
  if (is_TEDGE(edge)) {
    static_cast<TEDGE*>(edge)->set_tolerance(std::max(gap, VELresabs));
    static_cast<TEDGE*>(edge)->set_update(false);
    updateVertices(edge);
  }
  return gap;
}

double update_vertex_tolerance(VERTEX* vertex, bool) {
  if (vertex == nullptr) return 0.0;
  const double gap = vertex_gap(vertex);
  if (is_TVERTEX(vertex)) {
    static_cast<TVERTEX*>(vertex)->set_tolerance(std::max(gap, VELresabs));
    static_cast<TVERTEX*>(vertex)->set_update(false);
  }
  return gap;
}

void update_tolerance(ENTITY* entity, bool) {
  if (entity == nullptr) return;
  ENTITY_LIST edges;
  if (is_EDGE(entity)) edges.add(entity);
  else check_outcome(api_get_edges(entity, edges));
  ENTITY_LIST vertices;
  edges.init();
  for (ENTITY* e = edges.next(); e != nullptr; e = edges.next()) {
    EDGE* edge = static_cast<EDGE*>(e);
    if (is_TEDGE(edge)) update_edge_tolerance(edge);
    // Vertices of plain edges are gathered too, because update_edge_tolerance reaches only those
    // of tolerant edges.
    if (edge->start() != nullptr) vertices.add(edge->start());
    if (edge->end() != nullptr) vertices.add(edge->end());
  }
  vertices.init();
  for (ENTITY* v = vertices.next(); v != nullptr; v = vertices.next()) {
    if (is_TVERTEX(v)) update_vertex_tolerance(static_cast<VERTEX*>(v));
  }
}

// Bad edges are added to whatever the list already holds, while the worst entity and error are
// overwritten. Errors are raised to the caller, not returned.
void check_edge_error(const ENTITY_LIST& edges, ENTITY_LIST& bad_edges, ENTITY*& worst_entity, double& worst_error,
                      double tol, bool stop_immediately, bool) {
  const EdgeCheck check = checkEdges(edges, tol, stop_immediately);
  for (EDGE* e : check.bad) bad_edges.add(e);
  worst_entity = check.worst;
  worst_error = check.worstGap;
}

outcome api_check_edge_errors(const ENTITY_LIST& edges, ENTITY_LIST& bad_edges, ENTITY*& worst_entity,
                              double& worst_error, double tol, bool stop_immediately, ENTITY_LIST& new_edges) {
  std::vector<ENTITY*> bad;
  std::vector<ENTITY*> made;
  ENTITY* worst = nullptr;
  double worstGap = -1.0;
  API_BEGIN
    const EdgeCheck check = checkEdges(edges, tol, stop_immediately);
    worst = check.worst;
    worstGap = check.worstGap;
    for (std::size_t i = 0; i < check.bad.size(); ++i) {
      EDGE* edge = check.bad[i];
      bad.push_back(edge);
      if (is_TEDGE(edge)) {
        // A tolerant edge is bad only when its gap exceeds its tolerance, so this always raises
        // the value.
        static_cast<TEDGE*>(edge)->set_tolerance(check.gaps[i]);
        continue;
      }
      TEDGE* tedge = nullptr;
      check_outcome(api_replace_edge_with_tedge(edge, tedge));
      made.push_back(tedge);
      // The worst entity follows the replacement, so the caller is given the new tolerant edge and
      // not the one it replaced.
      if (worst == edge) worst = tedge;
    }
  API_END
  if (result.ok()) {
    for (ENTITY* e : bad) bad_edges.add(e);
    if (!new_edges.is_null_list()) {
      for (ENTITY* e : made) new_edges.add(e);
    }
    worst_entity = worst;
    worst_error = worstGap;
  }
  return result;
}

outcome api_get_edges_needing_tolerization(const ENTITY_LIST& edges, double tol, ENTITY_LIST& needing) {
  std::vector<EDGE*> found;
  API_BEGIN
    found = checkEdges(edges, tol, false).bad;
  API_END
  if (result.ok()) {
    for (EDGE* e : found) needing.add(e);
  }
  return result;
}

VELbox get_edge_box(const EDGE* edge, const VELtransf* t) {
  if (edge == nullptr) return VELbox();
  VELbox box;
  const VELinterval range = edge->param_range();
  if (edge->geometry() != nullptr && range.finite()) {
    const curve& cu = edge->geometry()->equation();
    // A reversed edge's parameters are the curve's negated: an edge range of -5 to -2 covers the
    // curve from 2 to 5.
    const VELinterval curveRange = edge->sense() == REVERSED ? -range : range;
    box = cu.bound(curveRange, t);
  } else {
    // Without a curve or a finite range, the box spans just the end vertices that have a position.
    for (const VERTEX* v : {edge->start(), edge->end()}) {
      if (v != nullptr && v->geometry() != nullptr) box |= t != nullptr ? v->position() * *t : v->position();
    }
  }
  if (is_TEDGE(edge)) box = enlarge_box(box, edge->get_tolerance());
  return box;
}

// The results are curve parameters in the edge's direction, so on a reversed edge the start is the
// larger. A null edge leaves both untouched.
void sg_get_params(const EDGE* edge, double& start_param, double& end_param) {
  if (edge == nullptr) return;
  start_param = edge->curve_param(edge->start_param());
  end_param = edge->curve_param(edge->end_param());
}
