/*
 * Cuts an edge in two at a given vertex and divides its coedges to match. The overload without a
 * parameter finds one by projecting the vertex onto the edge's curve, then hands over to the
 * other, which makes the change. The original edge keeps the lower part of its range, and the
 * returned edge takes the upper part with the same curve and sense. Arguments are checked before
 * the first change to the model.
 */
#include "veltorv/sg_split_edge.h"

#include <cmath>
#include <vector>

#include "topology/topology_walk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "ops/ops_errors.h"

using veltorv::detail::allocated;
using veltorv::detail::fail;

using veltorv::detail::checkLive;

EDGE* sg_split_edge_at_vertex(EDGE* edge, VERTEX* vertex, double param, ENTITY_LIST* new_coedges, bool) {
  checkLive(edge, is_EDGE);
  checkLive(vertex, is_VERTEX);
  const VELinterval range = edge->param_range();
  // The cut has to lie more than VELresnor inside both ends, so neither piece gets an empty range.
  if (!range.finite() || !std::isfinite(param) || !(param > range.start_pt() + VELresnor) ||
      !(param < range.end_pt() - VELresnor)) {
    fail(veltorv::ApiError::BadArgument);
  }
  std::vector<COEDGE*> coedges;
  veltorv::detail::edge_coedges(edge, coedges);
  const double fraction = (param - range.start_pt()) / range.length();
  VERTEX* oldEnd = edge->end();
  const VELinterval upper(param, range.end_pt());
  const VELinterval lower(range.start_pt(), param);
  EDGE* rest = is_TEDGE(edge)
                   ? allocated(new TEDGE(vertex, oldEnd, edge->geometry(), edge->sense(), edge->convexity(), &upper,
                                         edge->get_tolerance()))
                   : allocated(new EDGE(vertex, oldEnd, edge->geometry(), edge->sense(), edge->convexity(), &upper));
  edge->set_end(vertex);
  edge->set_param_range(&lower);
  vertex->add_edge(edge);
  // A closed edge still starts at its old end vertex, so the edge is taken off that vertex only
  // when its start is a different one.
  if (oldEnd != nullptr && oldEnd != edge->start()) oldEnd->delete_edge(edge);
  for (COEDGE* c : coedges) {
    const bool forward = c->sense() == FORWARD;
    const bool tolerant = is_TCOEDGE(c);
    const VELinterval own = c->param_range();
    // Along a forward coedge the rest comes after it, along a reversed one before it.
    COEDGE* piece = nullptr;
    if (tolerant) {
      piece = allocated(forward ? new TCOEDGE(rest, FORWARD, c, c->next()) : new TCOEDGE(rest, REVERSED, c->previous(), c));
    } else {
      piece = allocated(forward ? new COEDGE(rest, FORWARD, c, c->next()) : new COEDGE(rest, REVERSED, c->previous(), c));
    }
    piece->set_owner(c->owner());
    piece->set_geometry(c->geometry());
    // A tolerant coedge has its own range, cut at the same fraction as the edge. With edge range 0
    // to 10 and param 3 the fraction is 0.3: a forward coedge over 0 to 20 keeps 0 to 6, and a
    // reversed one over -20 to 0 keeps -6 to 0.
    if (tolerant && own.finite()) {
      TCOEDGE* tc = static_cast<TCOEDGE*>(c);
      TCOEDGE* tp = static_cast<TCOEDGE*>(piece);
      if (forward) {
        const double at = own.start_pt() + fraction * own.length();
        tc->set_param_range(VELinterval(own.start_pt(), at));
        tp->set_param_range(VELinterval(at, own.end_pt()));
      } else {
        const double at = own.end_pt() - fraction * own.length();
        tp->set_param_range(VELinterval(own.start_pt(), at));
        tc->set_param_range(VELinterval(at, own.end_pt()));
      }
      tp->set_3D_curve(tc->get_3D_curve());
    }
    if (new_coedges != nullptr) new_coedges->add(piece);
  }
  notify_split(edge, rest);
  return rest;
}

EDGE* sg_split_edge_at_vertex(EDGE* edge, VERTEX* vertex, ENTITY_LIST* new_coedges, bool unused) {
  checkLive(edge, is_EDGE);
  checkLive(vertex, is_VERTEX);
  if (edge->geometry() == nullptr || vertex->geometry() == nullptr) fail(veltorv::ApiError::BadArgument);
  const curve& cu = edge->geometry()->equation();
  const double t = cu.param(vertex->position());
  double edgeParam = edge->sense() == REVERSED ? -t : t;
  // On a periodic curve the foot may lie a period away from the edge's range.
  const double period = cu.param_period();
  const VELinterval range = edge->param_range();
  // With range 5 to 8 and period 6, a foot at 1 moves to 7. A foot at 3 has no match in the range:
  // it ends at 3 again, and the other overload rejects it.
  if (period > 0.0 && range.finite()) {
    while (edgeParam < range.start_pt()) edgeParam += period;
    while (edgeParam > range.end_pt()) edgeParam -= period;
  }
  return sg_split_edge_at_vertex(edge, vertex, edgeParam, new_coedges, unused);
}
