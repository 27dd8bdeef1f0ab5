/*
 * Tests how well tolerant edges, their coedges' parameter curves and the face surfaces agree, and
 * updates edge tolerances that are smaller than the measured gap. The two coedge checks sample the
 * coedge's range, remember the worst sample and report its parameter in a newly allocated
 * tm_chk_info, which nothing here keeps. They return null both when no problem is found and when
 * geometry they need is absent. The entity function works separately from them, on edge gaps.
 */
#include "veltorv/tolerant_check.h"

#include <algorithm>
#include <cmath>

#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"
#include "ops/ops_errors.h"
#include "ops/tolerance_rounding.h"

using veltorv::detail::allocated;
using veltorv::detail::fail;

namespace {

// This counts steps, not points: the loops run from 0 to 16 inclusive, so both ends of the range
// are sampled.
constexpr int kSamples = 16;

const surface* faceSurface(const COEDGE* coedge) {
  const LOOP* loop = coedge->loop();
  const FACE* face = loop != nullptr ? loop->face() : nullptr;
  return face != nullptr && face->geometry() != nullptr ? &face->geometry()->equation() : nullptr;
}

// How far outside a bounded range x lies (0 inside).
double outside(double x, const VELinterval& range) {
  // A range without bounds sets no limit. The surface check passes a default interval for a
  // periodic direction and relies on this line to answer 0 for it.
  if (!range.finite()) return 0.0;
  if (x < range.start_pt()) return range.start_pt() - x;
  if (x > range.end_pt()) return x - range.end_pt();
  return 0.0;
}

}  // namespace

tm_chk_info* tm_check_tcoedge_bs2_outside_sf(const TCOEDGE* coedge) {
  if (coedge == nullptr || coedge->geometry() == nullptr) return nullptr;
  const surface* sf = faceSurface(coedge);
  const VELinterval range = coedge->param_range();
  if (sf == nullptr || !range.finite()) return nullptr;
  const pcurve& pc = coedge->geometry()->equation();
  if (pc.empty()) return nullptr;
  const VELinterval u = sf->periodic_u() ? VELinterval() : sf->param_range_u();
  const VELinterval v = sf->periodic_v() ? VELinterval() : sf->param_range_v();
  double worst = 0.0;
  double at = 0.0;
  for (int i = 0; i <= kSamples; ++i) {
    const double t = range.interpolate(static_cast<double>(i) / kSamples);
    const VELpar_pos uv = pc.eval_position(t);
    // The two directions are not added up: 0.02 outside in u and 0.05 in v count as 0.05.
    const double off = std::max(outside(uv.u, u), outside(uv.v, v));
    if (off > worst) {
      worst = off;
      at = t;
    }
  }
  return worst > VELresnor ? new tm_chk_info(tcoedge_bs2_outside_sf, coedge, at) : nullptr;
}

tm_chk_info* tm_check_tedge_tcoedge_bad_geom(const TCOEDGE* coedge) {
  if (coedge == nullptr || coedge->geometry() == nullptr) return nullptr;
  const EDGE* edge = coedge->edge();
  const surface* sf = faceSurface(coedge);
  if (edge == nullptr || !is_TEDGE(edge) || edge->geometry() == nullptr || sf == nullptr) return nullptr;
  const pcurve& pc = coedge->geometry()->equation();
  if (pc.empty()) return nullptr;
  const VELinterval own = coedge->param_range();
  const VELinterval covered = pc.param_range();
  if (!own.finite()) return new tm_chk_info(tedge_tcoedge_ranges, coedge, 0.0);
  if (!pc.periodic() && (own.start_pt() < covered.start_pt() - VELresnor || own.end_pt() > covered.end_pt() + VELresnor)) {
    // The start is reported when it lies before the covered range, otherwise the end: an own range
    // of 0 to 10 over a covered 0 to 9 reports 10.
    return new tm_chk_info(tedge_tcoedge_ranges, coedge, own.start_pt() < covered.start_pt() ? own.start_pt() : own.end_pt());
  }
  // The edge point that goes with a coedge parameter: the coedge's range runs along the edge's
  // (against it on a reversed coedge).
  const VELinterval edgeRange = edge->param_range();
  const curve& cu = edge->geometry()->equation();
  const double tol = std::max(VELresabs, edge->get_tolerance());
  double worst = 0.0;
  double at = 0.0;
  for (int i = 0; i <= kSamples; ++i) {
    const double f = static_cast<double>(i) / kSamples;
    const double t = own.interpolate(f);
    // Points are paired by fraction of range, not by closest distance, so a parameter curve that
    // traces the right path at a different pace also shows a gap. On a reversed coedge, fraction
    // 0.25 over an edge range of 0 to 8 gives edge parameter 6.
    const double edgeParam = coedge->sense() == FORWARD ? edgeRange.interpolate(f) : edgeRange.interpolate(1.0 - f);
    const VELposition p = cu.eval_position(edge->curve_param(edgeParam));
    const double d = (sf->eval_position(pc.eval_position(t)) - p).len();
    if (d > worst) {
      worst = d;
      at = t;
    }
  }
  return worst > veltorv::detail::withRounding(tol) ? new tm_chk_info(tedge_tcoedge_bad_geom, coedge, at) : nullptr;
}

outcome stch_check_and_fix_tedges_in_entity(ENTITY* entity) {
  API_BEGIN
    if (entity == nullptr) fail(veltorv::ApiError::NullInput);
    // Liveness is tested before the type, so a dead entity is reported as NotLive and does not
    // reach the type tests.
    if (live_entity(entity) == nullptr) fail(veltorv::ApiError::NotLive);
    if (!is_BODY(entity) && !is_LUMP(entity) && !is_SHELL(entity) && !is_FACE(entity) && !is_EDGE(entity)) {
      fail(veltorv::ApiError::WrongType);
    }
    ENTITY_LIST edges;
    if (is_EDGE(entity)) edges.add(entity);
    else check_outcome(api_get_edges(entity, edges));
    edges.init();
    for (ENTITY* e = edges.next(); e != nullptr; e = edges.next()) {
      if (!is_TEDGE(e)) continue;
      TEDGE* tedge = static_cast<TEDGE*>(e);
      const double gap = edge_gap(tedge);
      // Only a gap between the stored tolerance and VELresfit leads to an update. An edge with a
      // gap of VELresfit or more is passed over without an error, so success does not mean that
      // every edge fits.
      if (gap < VELresfit && gap > tedge->get_tolerance()) update_edge_tolerance(tedge);
    }
  API_END
  return result;
}
