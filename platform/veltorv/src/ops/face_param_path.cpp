/*
 * Turns the loops of a face into continuous paths in (u, v) and works out how they close. For each
 * loop, follow_face_loop gathers the coedges, samples them in order into one point list and
 * compares the list's two ends. Each new sample is placed relative to the last one kept, so the
 * order of the samples decides the branch. make_loop_continuous applies the same branch rule to
 * the model itself and replaces parameter curves, while the other functions leave the model
 * unchanged.
 */
#include "ops/face_param_path.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "topology/topology_walk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/error_system.h"
#include "veltorv/curve.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"

namespace veltorv::detail {

namespace {

// Samples per coedge: enough that no step moves half a period, which would fool the unwrapping.
constexpr int kSamples = 32;
// A path closes when its end comes back to its start within this share of its extent.
constexpr double kClosureShare = 1e-4;

// These overloads let one template unwrap both bare parameter positions and full path samples.
VELpar_pos& uvOf(VELpar_pos& p) { return p; }
VELpar_pos& uvOf(FacePathPoint& p) { return p.uv; }

template <class Point>
void appendUnwrapped(const surface& sf, Point p, std::vector<Point>& points) {
  VELpar_pos& uv = uvOf(p);
  // A non-finite point must not get in: it would become the reference for the next one, and
  // nearest_branch does no unwrapping against such a reference.
  if (!std::isfinite(uv.u) || !std::isfinite(uv.v)) return;
  if (!points.empty()) {
    uv.u = nearest_branch(uv.u, uvOf(points.back()).u, sf.param_period_u());
    uv.v = nearest_branch(uv.v, uvOf(points.back()).v, sf.param_period_v());
  }
  points.push_back(p);
}

void followCoedge(COEDGE* coedge, const surface& sf, std::vector<FacePathPoint>& points) {
  const VELinterval range = coedge->param_range();
  if (const PCURVE* pc = coedge->geometry(); pc != nullptr && !pc->equation().empty() && range.finite() &&
                                             !range.empty()) {
    // Both ends are sampled, giving 33 points, so the place where two coedges meet normally
    // appears twice in the path.
    for (int i = 0; i <= kSamples; ++i) {
      const double t = range.interpolate(static_cast<double>(i) / kSamples);
      append_path_point(sf, {pc->equation().eval_position(t), coedge, t}, points);
    }
    return;
  }
  const EDGE* edge = coedge->edge();
  if (edge == nullptr) return;
  const CURVE* curveEntity = edge->geometry();
  const VELinterval edgeRange = edge->param_range();
  if (curveEntity == nullptr || !edgeRange.finite() || edgeRange.empty()) {
    // An edge without curve at an apex or a pole: only its vertex can be followed.
    if (const VERTEX* v = coedge->start(); v != nullptr) {
      // The last point guides the inversion, which matters where one position has several
      // parameters, as on a seam or at a pole.
      const VELpar_pos* guess = points.empty() ? nullptr : &points.back().uv;
      const double t = range.finite() ? range.start_pt() : 0.0;
      append_path_point(sf, {sf.param(v->position(), guess), coedge, t}, points);
    }
    return;
  }
  const bool forward = coedge->sense() == FORWARD;
  for (int i = 0; i <= kSamples; ++i) {
    const double f = static_cast<double>(i) / kSamples;
    // A reversed coedge is walked from the edge's end, and its parameter is the negated edge
    // parameter. For an edge range [2, 6] the samples start at 6 with t = -6 and finish at 2 with
    // t = -2, so t still increases.
    const double edgeParam = edgeRange.interpolate(forward ? f : 1.0 - f);
    const VELposition p = curveEntity->equation().eval_position(edge->curve_param(edgeParam));
    const VELpar_pos* guess = points.empty() ? nullptr : &points.back().uv;
    append_path_point(sf, {sf.param(p, guess), coedge, forward ? edgeParam : -edgeParam}, points);
  }
}

}  // namespace

double nearest_branch(double x, double ref, double period) {
  if (period <= 0.0 || !std::isfinite(x) || !std::isfinite(ref)) return x;
  // With x = 6.1, ref = 0.2 and period 6.28, the quotient 0.94 rounds to 1 and the result is
  // -0.18. When x is already on the nearest branch, it comes back exactly as it was.
  return x - period * std::round((x - ref) / period);
}

void append_path_point(const surface& sf, VELpar_pos uv, std::vector<VELpar_pos>& points) {
  appendUnwrapped(sf, uv, points);
}

void append_path_point(const surface& sf, FacePathPoint p, std::vector<FacePathPoint>& points) {
  appendUnwrapped(sf, p, points);
}

// The flag is cleared here but not set, so the caller sets it to true first and can then pass it
// through the u and v checks in turn. With period 6.28 a gap of -6.28 gives -1 turn.
int turns_of(double gap, double period, double tol, bool& closes) {
  if (period > 0.0) {
    const double turns = std::round(gap / period);
    if (std::fabs(gap - turns * period) > tol) closes = false;
    return static_cast<int>(turns);
  }
  if (std::fabs(gap) > tol) closes = false;
  return 0;
}

FaceLoopPath follow_face_loop(LOOP* loop, const surface& sf) {
  FaceLoopPath path;
  path.loop = loop;
  std::vector<COEDGE*> coedges;
  ring_coedges(loop->start(), coedges);
  for (COEDGE* c : coedges) followCoedge(c, sf, path.points);
  if (path.points.empty()) return path;
  double lowU = path.points[0].uv.u, highU = lowU, lowV = path.points[0].uv.v, highV = lowV;
  for (const FacePathPoint& p : path.points) {
    lowU = std::min(lowU, p.uv.u);
    highU = std::max(highU, p.uv.u);
    lowV = std::min(lowV, p.uv.v);
    highV = std::max(highV, p.uv.v);
  }
  // The floor of 1.0 keeps the tolerance from vanishing on a tiny loop. A path with extent and
  // period 6.28 may miss its start by about 0.0006.
  const double scale = std::max({highU - lowU, highV - lowV, sf.param_period_u(), sf.param_period_v(), 1.0});
  const double tol = kClosureShare * scale;
  path.closes = true;
  path.turns_u = turns_of(path.points.back().uv.u - path.points.front().uv.u, sf.param_period_u(), tol, path.closes);
  path.turns_v = turns_of(path.points.back().uv.v - path.points.front().uv.v, sf.param_period_v(), tol, path.closes);
  return path;
}

std::vector<FaceLoopPath> face_loop_paths(const FACE* face, const surface& sf) {
  std::vector<FaceLoopPath> paths;
  std::unordered_set<const LOOP*> seen;
  // Inserting a loop that was already visited fails, which ends the walk when the chain runs in a
  // circle.
  for (LOOP* loop = face->loop(); loop != nullptr && seen.insert(loop).second; loop = loop->next()) {
    paths.push_back(follow_face_loop(loop, sf));
  }
  return paths;
}

bool face_left_of_loops(const FACE* face, const surface& sf) {
  // Reversing the face and changing the handedness each swap the side, so a reversed face on a
  // left-handed surface is on the left again.
  return (face->sense() == REVERSED) == sf.left_handed_uv();
}

void make_loop_continuous(LOOP* loop, const surface& sf) {
  std::vector<COEDGE*> ring;
  ring_coedges(loop->start(), ring);
  bool haveEnd = false;
  VELpar_pos end;
  for (COEDGE* c : ring) {
    const PCURVE* pc = c->geometry();
    const VELinterval range = c->param_range();
    // A coedge without a usable parameter curve is passed over, and the next one is matched to the
    // last end known. The first usable curve stays put and sets the branch for the rest.
    if (pc == nullptr || pc->equation().empty() || !range.finite()) continue;
    VELpar_pos start = pc->equation().eval_position(range.start_pt());
    VELpar_pos finish = pc->equation().eval_position(range.end_pt());
    if (haveEnd) {
      const double du = nearest_branch(start.u, end.u, sf.param_period_u()) - start.u;
      const double dv = nearest_branch(start.v, end.v, sf.param_period_v()) - start.v;
      // An exact comparison is enough, since nearest_branch returns the start itself when no
      // period has to be added.
      if (du != 0.0 || dv != 0.0) {
        pcurve moved = pc->equation();
        moved.set_offset(VELpar_vec(moved.offset().du + du, moved.offset().dv + dv));
        PCURVE* entity = new PCURVE(moved);
        if (entity == nullptr) sys_error(veltorv::out_of_memory_error());
        c->set_geometry(entity);
        // The end moves along with the curve, or the next coedge would be pulled back. If a curve
        // from -0.08 to 1 follows an end at 6.2 with period 6.28, it now ends at 7.28, and a
        // successor starting at 1 is moved there too.
        finish = VELpar_pos(finish.u + du, finish.v + dv);
      }
    }
    end = finish;
    haveEnd = true;
  }
}

}  // namespace veltorv::detail
