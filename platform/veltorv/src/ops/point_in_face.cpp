#include "veltorv/point_in_face.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ops/face_param_path.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELbox.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VELtransf.h"
#include "veltorv/entity_registry.h"
#include "veltorv/surface.h"

namespace {

using veltorv::detail::FaceLoopPath;
using veltorv::detail::nearest_branch;

bool finitePoint(const VELposition& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

// The nearest crossing of the loops with the line through uv along one parameter direction
// (alongU: the line of constant v). distance is signed along the line (crossing minus uv);
// leftOfLoop says whether uv lies on the left of the crossing piece of loop.
struct Crossing {
  bool found = false;
  double distance = std::numeric_limits<double>::infinity();
  bool leftOfLoop = false;
};

Crossing nearestCrossing(const std::vector<FaceLoopPath>& paths, const VELpar_pos& uv, bool alongU,
                         const surface& sf) {
  // Coordinates along the line (a) and across it (b).
  const double periodA = alongU ? sf.param_period_u() : sf.param_period_v();
  const double periodB = alongU ? sf.param_period_v() : sf.param_period_u();
  const double a0 = alongU ? uv.u : uv.v;
  const double b0 = alongU ? uv.v : uv.u;
  Crossing best;
  for (const FaceLoopPath& path : paths) {
    for (size_t i = 0; i + 1 < path.points.size(); ++i) {
      const VELpar_pos& p = path.points[i].uv;
      const VELpar_pos& q = path.points[i + 1].uv;
      double pa = alongU ? p.u : p.v, qa = alongU ? q.u : q.v;
      double pb = alongU ? p.v : p.u, qb = alongU ? q.v : q.u;
      // The copy of the piece (whole periods across the line) that reaches the line.
      const double shiftB = nearest_branch(0.5 * (pb + qb), b0, periodB) - 0.5 * (pb + qb);
      pb += shiftB;
      qb += shiftB;
      if (pb == qb || (pb > b0) == (qb > b0)) continue;
      const double f = (b0 - pb) / (qb - pb);
      double a = pa + f * (qa - pa);
      if (periodA > 0.0) a = nearest_branch(a, a0, periodA);
      const double d = a - a0;
      if (std::fabs(d) < std::fabs(best.distance)) {
        best.found = true;
        best.distance = d;
        // uv - crossing = (-d) along the line; left of the piece's direction (da, db) when the
        // cross product in (a, b) order is positive, turned round for the (v, u) order.
        const double da = qa - pa, db = qb - pb;
        const double cross = da * 0.0 - db * (-d);
        best.leftOfLoop = alongU ? cross > 0.0 : cross < 0.0;
      }
    }
  }
  return best;
}

// Whether the foot lies on a loop: the nearest point in parameter space of each piece of the
// loops (moved to the foot's periodic branch) is taken onto the surface and measured in space.
bool onBoundary(const std::vector<FaceLoopPath>& paths, const VELpar_pos& uv, const VELposition& foot,
                const surface& sf) {
  for (const FaceLoopPath& path : paths) {
    for (size_t i = 0; i + 1 < path.points.size(); ++i) {
      VELpar_pos p = path.points[i].uv;
      VELpar_pos q = path.points[i + 1].uv;
      const double su = nearest_branch(p.u, uv.u, sf.param_period_u()) - p.u;
      const double sv = nearest_branch(p.v, uv.v, sf.param_period_v()) - p.v;
      p = VELpar_pos(p.u + su, p.v + sv);
      q = VELpar_pos(q.u + su, q.v + sv);
      const double du = q.u - p.u, dv = q.v - p.v;
      const double len2 = du * du + dv * dv;
      double f = len2 > 0.0 ? ((uv.u - p.u) * du + (uv.v - p.v) * dv) / len2 : 0.0;
      f = std::min(1.0, std::max(0.0, f));
      const VELpar_pos nearest(p.u + f * du, p.v + f * dv);
      if ((sf.eval_position(nearest) - foot).len() <= VELresabs) return true;
    }
    // A loop of one point (an edge without curve at an apex).
    if (path.points.size() == 1 && (sf.eval_position(path.points[0].uv) - foot).len() <= VELresabs) return true;
  }
  return false;
}

}  // namespace

point_face_containment point_in_face(const VELposition& point, FACE* face, const VELtransf* transform,
                                     const VELpar_pos* guess, bool /*use_cache*/, int /*cache_size*/) {
  if (face == nullptr || live_entity(face) == nullptr || !is_FACE(face)) return point_unknown_face;
  const SURFACE* surfaceEntity = face->geometry();
  if (surfaceEntity == nullptr || !finitePoint(point)) return point_unknown_face;
  const surface& sf = surfaceEntity->equation();
  const VELposition p = transform != nullptr ? point * transform->inverse() : point;
  if (!finitePoint(p)) return point_unknown_face;
  if (face->bound() != nullptr && !face->bound()->contains(p, VELresabs)) return point_outside_face;

  VELposition foot;
  VELpar_pos uv;
  if (!sf.point_perp(p, foot, nullptr, guess, &uv)) return point_unknown_face;
  if ((foot - p).len() > VELresfit) return point_outside_face;
  if (face->loop() == nullptr) return point_inside_face;

  const std::vector<FaceLoopPath> paths = veltorv::detail::face_loop_paths(face, sf);
  // The boundary test in model space: parameter distances mean nothing near a singular line.
  if (onBoundary(paths, uv, foot, sf)) return point_boundary_face;
  Crossing along = nearestCrossing(paths, uv, true, sf);
  const Crossing across = nearestCrossing(paths, uv, false, sf);
  if (!along.found && !across.found) return point_outside_face;
  if (!along.found || (across.found && std::fabs(across.distance) < std::fabs(along.distance))) along = across;
  const bool inside = along.leftOfLoop == veltorv::detail::face_left_of_loops(face, sf);
  return inside ? point_inside_face : point_outside_face;
}
