#include "veltorv/api_loop.h"
#include "veltorv/point_in_loop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ops/face_param_path.h"
#include "topology/topology_walk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELtransf.h"
#include "veltorv/error_system.h"
#include "veltorv/api_block.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"

namespace {

using veltorv::detail::append_path_point;
using veltorv::detail::nearest_branch;
using veltorv::detail::turns_of;

[[noreturn]] void fail(veltorv::ApiError code) { sys_error(veltorv::error_number(code)); }

// Samples per coedge; a parameter curve with many knots gets more, so that no sample step can
// move half a period and fool the unwrapping.
constexpr int kBaseSamples = 32;
constexpr int kSamplesPerKnot = 4;
constexpr int kMaxSamples = 4096;
// A path closes when its end comes back to its start within this share of its extent.
constexpr double kClosureShare = 1e-4;

// A loop's path through parameter space with periodic parameters unwrapped.
struct LoopPath {
  std::vector<VELpar_pos> points;
  bool closes = false;  // after whole periods
  int turnsU = 0;
  int turnsV = 0;
  double area = 0.0;  // signed, anticlockwise positive; meaningful only without turns
  double extentU = 0.0;
  double extentV = 0.0;
};

int sampleCount(const PCURVE* pc) {
  bs2_curve bs = pc->equation().cur();
  if (bs == nullptr) return kBaseSamples;
  int numKnots = 0;
  double* knots = nullptr;
  bs2_curve_knots(bs, numKnots, knots);
  delete[] knots;
  return std::min(kMaxSamples, kBaseSamples + kSamplesPerKnot * std::max(0, numKnots));
}

// The coedge's image in parameter space, in the coedge's direction. Answers false when all it
// had to give was its vertex.
bool followCoedge(const COEDGE* coedge, const surface& sf, std::vector<VELpar_pos>& points) {
  if (const PCURVE* pc = coedge->geometry(); pc != nullptr && !pc->equation().empty()) {
    const pcurve& pcur = pc->equation();
    const VELinterval range = coedge->param_range();
    if (range.finite() && !range.empty()) {
      const int n = sampleCount(pc);
      for (int i = 0; i <= n; ++i) {
        append_path_point(sf, pcur.eval_position(range.interpolate(double(i) / n)), points);
      }
      return true;
    }
  }
  const EDGE* edge = coedge->edge();
  if (edge == nullptr) return false;
  const CURVE* curveEntity = edge->geometry();
  const VELinterval range = edge->param_range();
  if (curveEntity == nullptr || !range.finite() || range.empty()) {
    // Nothing to follow but the vertex: an edge without curve at an apex or pole.
    if (const VERTEX* v = coedge->start(); v != nullptr) {
      const VELpar_pos* guess = points.empty() ? nullptr : &points.back();
      append_path_point(sf, sf.param(v->position(), guess), points);
    }
    return false;
  }
  const curve& eq = curveEntity->equation();
  const bool forward = coedge->sense() == FORWARD;
  for (int i = 0; i <= kBaseSamples; ++i) {
    const double f = double(i) / kBaseSamples;
    const double edgeParam = range.interpolate(forward ? f : 1.0 - f);
    const VELposition p = eq.eval_position(edge->curve_param(edgeParam));
    const VELpar_pos* guess = points.empty() ? nullptr : &points.back();
    append_path_point(sf, sf.param(p, guess), points);
  }
  return true;
}

LoopPath followLoop(const LOOP* loop, const surface& sf) {
  LoopPath path;
  std::vector<COEDGE*> coedges;
  veltorv::detail::ring_coedges(loop->start(), coedges);
  bool pointsOnly = true;
  for (const COEDGE* c : coedges) pointsOnly = !followCoedge(c, sf, path.points) && pointsOnly;
  if (path.points.empty()) return path;
  if (pointsOnly) {
    // Nothing but vertices: at a point where a parameter line collapses (a cone's apex) the loop
    // stands for that whole line, once round the period across it.
    const VELpar_pos& at = path.points.front();
    path.closes = true;
    if (sf.periodic_v() && sf.singular_u(at.u)) {
      path.turnsV = 1;
      return path;
    }
    if (sf.periodic_u() && sf.singular_v(at.v)) {
      path.turnsU = 1;
      return path;
    }
  }

  double lowU = path.points[0].u, highU = lowU, lowV = path.points[0].v, highV = lowV;
  for (const VELpar_pos& p : path.points) {
    lowU = std::min(lowU, p.u);
    highU = std::max(highU, p.u);
    lowV = std::min(lowV, p.v);
    highV = std::max(highV, p.v);
  }
  path.extentU = highU - lowU;
  path.extentV = highV - lowV;
  const double scale = std::max({path.extentU, path.extentV, sf.param_period_u(), sf.param_period_v(), 1.0});
  const double tol = kClosureShare * scale;

  const VELpar_pos& first = path.points.front();
  const VELpar_pos& last = path.points.back();
  path.closes = true;
  path.turnsU = turns_of(last.u - first.u, sf.param_period_u(), tol, path.closes);
  path.turnsV = turns_of(last.v - first.v, sf.param_period_v(), tol, path.closes);

  double twiceArea = 0.0;
  for (size_t i = 0; i < path.points.size(); ++i) {
    const VELpar_pos& a = path.points[i];
    const VELpar_pos& b = path.points[(i + 1) % path.points.size()];
    twiceArea += a.u * b.v - b.u * a.v;
  }
  path.area = 0.5 * twiceArea;
  return path;
}

loop_type classify(const LoopPath& path, const FACE* face, const surface& sf) {
  if (path.points.empty()) return loop_unknown;
  if (!path.closes) return loop_unknown_separation;
  if (path.turnsU != 0 && path.turnsV != 0) return loop_uv_separation;
  if (path.turnsU != 0) return loop_u_separation;
  if (path.turnsV != 0) return loop_v_separation;
  // A path that encloses next to nothing (a point, or a curve run forth and back) bounds nothing.
  if (std::fabs(path.area) <= VELresnor * std::max(1.0, path.extentU * path.extentV)) return loop_unknown;
  // Anticlockwise in (u, v) seen from the side Su x Sv points to; the face's outside is the true
  // normal's side for a forward face.
  const bool anticlockwiseFromOutside = ((path.area > 0.0) != (face->sense() == REVERSED)) != sf.left_handed_uv();
  return anticlockwiseFromOutside ? loop_periphery : loop_hole;
}

const surface& checkedSurface(LOOP* loop) {
  if (loop == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(loop) == nullptr) fail(veltorv::ApiError::NotLive);
  if (!is_LOOP(loop)) fail(veltorv::ApiError::WrongType);
  const FACE* face = loop->face();
  if (face == nullptr || live_entity(face) == nullptr) fail(veltorv::ApiError::BadArgument);
  const SURFACE* surfaceEntity = face->geometry();
  if (surfaceEntity == nullptr) fail(veltorv::ApiError::BadArgument);
  return surfaceEntity->equation();
}

// Crossing-number test of uv against the closed polygon, with uv moved by whole periods to the
// branch nearest the polygon.
bool insidePolygon(VELpar_pos uv, const std::vector<VELpar_pos>& polygon, const surface& sf) {
  double lowU = polygon[0].u, highU = lowU, lowV = polygon[0].v, highV = lowV;
  for (const VELpar_pos& p : polygon) {
    lowU = std::min(lowU, p.u);
    highU = std::max(highU, p.u);
    lowV = std::min(lowV, p.v);
    highV = std::max(highV, p.v);
  }
  uv.u = nearest_branch(uv.u, 0.5 * (lowU + highU), sf.param_period_u());
  uv.v = nearest_branch(uv.v, 0.5 * (lowV + highV), sf.param_period_v());
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const VELpar_pos& a = polygon[i];
    const VELpar_pos& b = polygon[j];
    if ((a.v > uv.v) != (b.v > uv.v) && uv.u < (b.u - a.u) * (uv.v - a.v) / (b.v - a.v) + a.u) inside = !inside;
  }
  return inside;
}

}  // namespace

outcome api_loop_type(LOOP* loop, int& type) {
  int found = loop_unknown;
  API_BEGIN
    const surface& sf = checkedSurface(loop);
    found = classify(followLoop(loop, sf), loop->face(), sf);
  API_END
  if (result.ok()) type = found;
  return result;
}

outcome api_loop_external(LOOP* loop, int& external) {
  int found = 0;
  API_BEGIN
    const surface& sf = checkedSurface(loop);
    const FACE* face = loop->face();
    const LoopPath own = followLoop(loop, sf);
    const loop_type kind = classify(own, face, sf);
    if (kind != loop_hole && kind != loop_unknown && kind != loop_unknown_separation) {
      found = 1;
      // A point halfway along the loop stands for it; the loop chain is walked with a bound so
      // that a broken chain cannot run for ever.
      const VELpar_pos probe = own.points[own.points.size() / 2];
      int guard = 0;
      for (const LOOP* other = face->loop(); other != nullptr && guard < 100000; other = other->next(), ++guard) {
        if (other == loop) continue;
        const LoopPath path = followLoop(other, sf);
        if (classify(path, face, sf) != loop_periphery) continue;
        if (insidePolygon(probe, path.points, sf)) {
          found = 0;
          break;
        }
      }
    }
  API_END
  if (result.ok()) external = found;
  return result;
}

point_loop_containment point_in_loop(const VELposition& point, LOOP* loop, const VELtransf* transform, void*,
                                     const void*) {
  if (loop == nullptr || live_entity(loop) == nullptr || !is_LOOP(loop)) return point_unknown_loop;
  const FACE* face = loop->face();
  if (face == nullptr || live_entity(face) == nullptr || face->geometry() == nullptr) return point_unknown_loop;
  const surface& sf = face->geometry()->equation();
  VELposition p = point;
  if (transform != nullptr) p = p * transform->inverse();
  if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z())) return point_unknown_loop;
  VELposition foot;
  VELpar_pos uv;
  if (!sf.point_perp(p, foot, nullptr, nullptr, &uv) || (foot - p).len() > VELresfit) return point_unknown_loop;
  // On the boundary when the loop's edges pass by the foot.
  std::vector<COEDGE*> coedges;
  veltorv::detail::ring_coedges(loop->start(), coedges);
  for (const COEDGE* c : coedges) {
    const EDGE* e = c->edge();
    if (e == nullptr) continue;
    if (e->geometry() == nullptr) {
      if ((e->start_pos() - foot).len() <= VELresabs) return point_boundary_loop;
      continue;
    }
    const VELinterval r = e->curve_range();
    double t = 0.0;
    VELposition near;
    if (r.finite() && e->geometry()->equation().point_perp(foot, near, nullptr, &t) && (r >> t) &&
        (near - foot).len() <= VELresabs) {
      return point_boundary_loop;
    }
  }
  const LoopPath path = followLoop(loop, sf);
  if (path.points.size() < 3 || !path.closes || path.turnsU != 0 || path.turnsV != 0) return point_unknown_loop;
  return insidePolygon(uv, path.points, sf) ? point_inside_loop : point_outside_loop;
}

ps_polygon::ps_polygon(LOOP* loop, int) {
  int kind = loop_unknown;
  if (api_loop_type(loop, kind).ok()) type_ = kind;
}

outcome api_check_face_loops(FACE* face, int* counts, const void*) {
  int found[5] = {0, 0, 0, 0, 0};
  bool sound = true;
  API_BEGIN
    if (face == nullptr) fail(veltorv::ApiError::NullInput);
    if (live_entity(face) == nullptr) fail(veltorv::ApiError::NotLive);
    if (!is_FACE(face)) fail(veltorv::ApiError::WrongType);
    if (face->geometry() == nullptr) fail(veltorv::ApiError::BadArgument);
    const surface& sf = face->geometry()->equation();
    int guard = 0;
    for (LOOP* loop = face->loop(); loop != nullptr && guard < 100000; loop = loop->next(), ++guard) {
      switch (classify(followLoop(loop, sf), face, sf)) {
        case loop_periphery: ++found[0]; break;
        case loop_hole: ++found[1]; break;
        case loop_u_separation: ++found[2]; break;
        case loop_v_separation: ++found[3]; break;
        default: ++found[4]; break;
      }
    }
    const VELpar_box range = sf.param_range();
    // A surface that collapses to a point at one end of a direction (a sphere's poles, a cone's
    // apex) closes a band there, so a single loop round the other period bounds a face.
    const bool poleInU = range.u_range().finite() &&
                         (sf.singular_u(range.u_range().start_pt()) || sf.singular_u(range.u_range().end_pt()));
    const bool poleInV = range.v_range().finite() &&
                         (sf.singular_v(range.v_range().start_pt()) || sf.singular_v(range.v_range().end_pt()));
    const int separations = found[2] + found[3];
    if (found[0] > 1 || found[4] > 0) sound = false;
    if (found[0] == 0 && found[1] > 0 && separations == 0) sound = false;
    if (found[0] == 1 && separations > 0) sound = false;
    if (found[2] % 2 != 0 && !poleInV) sound = false;
    if (found[3] % 2 != 0 && !poleInU) sound = false;
  API_END
  if (result.ok() && counts != nullptr) {
    for (int i = 0; i < 5; ++i) counts[i] = found[i];
  }
  if (result.ok() && !sound) return outcome(veltorv::error_number(veltorv::ApiError::Failed));
  return result;
}
