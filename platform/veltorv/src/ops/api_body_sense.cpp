#include "veltorv/api_body_sense.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

#include "occt/ray_surface.h"
#include "ops/loop_reverse.h"
#include "ops/ops_util.h"
#include "topology/topology_walk.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/VELbox.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VELunit_vector.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/face_box.h"
#include "veltorv/point_in_face.h"
#include "veltorv/surface.h"

namespace {

using veltorv::detail::fail;
using veltorv::detail::listed;
using veltorv::detail::require_body;

std::vector<FACE*> facesOf(BODY* body) { return listed<FACE>(body, api_get_faces); }

bool finitePoint(const VELposition& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

// ---- point in body -----------------------------------------------------------------------

// A face with what the classification needs of it: its surface, its box, which way its outside
// faces, and the intersector of its surface with lines, made when a ray first comes near.
struct Boundary {
  FACE* face;
  const surface* sf;
  VELbox box;
  double outward;  // +1 when the face's outside is the surface's true normal
  mutable std::unique_ptr<veltorv::detail::RaySurface> ray;

  const veltorv::detail::RaySurface& intersector(double margin) const {
    if (ray == nullptr) ray = std::make_unique<veltorv::detail::RaySurface>(*sf, enlarge_box(box, margin));
    return *ray;
  }
};

// Where the line meets a face cleanly, and which way: along > 0 when it leaves the material
// there (the cosine between the line and the face's outside).
struct Hit {
  double t;
  double along;
};

// Distance from p to the surface, and its foot.
double distanceTo(const surface& sf, const VELposition& p, VELposition& foot, VELunit_vector& normal,
                  VELpar_pos& uv) {
  if (!sf.point_perp(p, foot, &normal, nullptr, &uv)) return std::numeric_limits<double>::infinity();
  return (p - foot).len();
}

// The parameters of the ray p + t d inside the box (grown by tol), clipped to t >= tMin.
bool clip(const VELposition& p, const VELvector& d, const VELbox& box, double tol, double tMin, double& t0,
          double& t1) {
  if (box.empty()) return false;
  const VELbox grown = enlarge_box(box, tol);
  t0 = tMin;
  t1 = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 3; ++i) {
    const double o = p.coordinate(i);
    const double di = d.coordinate(i);
    const double lo = grown.low().coordinate(i);
    const double hi = grown.high().coordinate(i);
    if (std::fabs(di) < 1e-300) {
      if (o < lo || o > hi) return false;
      continue;
    }
    double a = (lo - o) / di;
    double b = (hi - o) / di;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  return t0 <= t1;
}

enum class RayVerdict { Inside, Outside, Undecided };

// Follows the line p + t d (d of unit length) through the body, both ways from p, and lets the
// first face it meets beyond p decide: leaving through it means p is inside. The crossings of
// each surface come from the intersector, exact or on the surface's own B-spline, so that no
// crossing is lost to a foot point that is not the nearest; the face then says whether a
// crossing is its own. A closed body is crossed an even number of times, into it and out of it
// in turn: a line whose crossings do not keep that rule has met a fault of the model (a face
// whose loops do not hold it, a gap) and decides nothing, nor does one that meets a face on its
// boundary, runs along a surface, grazes a face or meets two faces at once: the caller aims
// another.
RayVerdict castRay(const std::vector<Boundary>& boundaries, const VELposition& p, const VELvector& d, double scale) {
  const double margin = 1e-6 * scale;
  std::vector<Hit> hits;
  std::vector<double> ts;
  for (const Boundary& b : boundaries) {
    double t0 = 0.0, t1 = 0.0;
    if (!clip(p, d, b.box, margin, -std::numeric_limits<double>::infinity(), t0, t1)) continue;
    const veltorv::detail::RaySurface::Meeting meeting = b.intersector(margin).meet(p, d, t0, t1, ts);
    if (meeting != veltorv::detail::RaySurface::Meeting::Crossings) return RayVerdict::Undecided;
    // One crossing found twice (on two patches of a spline) is one crossing.
    ts.erase(std::unique(ts.begin(), ts.end(), [](double x, double y) { return y - x <= VELresabs; }), ts.end());
    for (double t : ts) {
      const VELposition at = p + t * d;
      const point_face_containment where = point_in_face(at, b.face);
      if (where == point_outside_face) continue;
      if (where != point_inside_face) return RayVerdict::Undecided;  // on an edge or unknown
      const VELunit_vector n = b.sf->point_normal(at);
      const double along = b.outward * (n % VELunit_vector(d));
      if (std::fabs(along) < 0.02) return RayVerdict::Undecided;  // grazing
      hits.push_back({t, along});
    }
  }
  if (hits.empty() || hits.size() % 2 != 0) return RayVerdict::Undecided;
  std::sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) { return x.t < y.t; });
  const Hit* ahead = nullptr;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    if (i > 0) {
      // Two faces at one place: an edge between them, where the line's side is not clear.
      if (hits[i].t - hits[i - 1].t <= margin) return RayVerdict::Undecided;
      if ((hits[i].along > 0.0) == (hits[i - 1].along > 0.0)) return RayVerdict::Undecided;
    }
    if (ahead == nullptr && hits[i].t > 0.0) ahead = &hits[i];
  }
  if (ahead == nullptr) return RayVerdict::Undecided;
  return ahead->along > 0.0 ? RayVerdict::Inside : RayVerdict::Outside;
}

// How many points of each face the rays may aim at.
constexpr std::size_t kAimsPerFace = 3;

// Points well inside each face, for the rays to aim at: the middle of its parameter box, then a
// grid over it, kept where the face holds the point.
std::vector<VELposition> aims(const Boundary& b) {
  std::vector<VELposition> points;
  VELpar_box box;
  if (!sg_get_face_par_box(b.face, box) || !box.finite()) return points;
  const int n = 4;
  std::vector<VELpar_pos> tries{box.mid()};
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      tries.push_back(VELpar_pos(box.u_range().interpolate((i + 0.5) / n), box.v_range().interpolate((j + 0.5) / n)));
    }
  }
  for (const VELpar_pos& uv : tries) {
    const VELposition at = b.sf->eval_position(uv);
    if (point_in_face(at, b.face) == point_inside_face) points.push_back(at);
    if (points.size() >= kAimsPerFace) break;
  }
  return points;
}

point_containment classify(BODY* body, VELposition p, bool useBoxes) {
  if (body->transform() != nullptr) p = p * body->transform()->transform().inverse();
  std::vector<Boundary> boundaries;
  VELbox all;
  for (FACE* face : facesOf(body)) {
    if (face->geometry() == nullptr) continue;
    const VELbox box = get_face_box(face);
    all |= box;
    if (face->sides() != SINGLE_SIDED) continue;
    boundaries.push_back({face, &face->geometry()->equation(), box, face->sense() == FORWARD ? 1.0 : -1.0, nullptr});
  }
  // On a face (double-sided ones included).
  for (FACE* face : facesOf(body)) {
    if (face->geometry() == nullptr) continue;
    VELposition foot;
    VELunit_vector normal;
    VELpar_pos uv;
    if (distanceTo(face->geometry()->equation(), p, foot, normal, uv) <= VELresabs &&
        point_in_face(foot, face) != point_outside_face) {
      return point_boundary;
    }
  }
  if (boundaries.empty()) return point_outside;
  if (useBoxes && !all.contains(p, VELresabs)) return point_outside;
  all |= p;
  const double scale = std::max(1.0, all.diagonal());
  // Several rays, aimed at different faces first and then at other points of the same faces,
  // must all agree: a ray that a fault of the model misleads (a face whose loops do not hold it,
  // a gap between faces) makes the answer unknown instead of turning a body round.
  constexpr int kRays = 4;
  // A face's aims are found when a ray is first to be aimed at it.
  std::vector<std::vector<VELposition>> targets(boundaries.size());
  std::vector<bool> found(boundaries.size(), false);
  int inside = 0;
  int outside = 0;
  for (std::size_t k = 0; k < kAimsPerFace && inside + outside < kRays; ++k) {
    for (std::size_t f = 0; f < boundaries.size() && inside + outside < kRays; ++f) {
      if (!found[f]) {
        targets[f] = aims(boundaries[f]);
        found[f] = true;
      }
      if (k >= targets[f].size()) continue;
      const VELvector towards = targets[f][k] - p;
      if (towards.len() <= VELresabs) continue;
      const RayVerdict verdict = castRay(boundaries, p, towards / towards.len(), scale);
      if (verdict == RayVerdict::Inside) ++inside;
      if (verdict == RayVerdict::Outside) ++outside;
    }
  }
  if (inside > 0 && outside == 0) return point_inside;
  if (outside > 0 && inside == 0) return point_outside;
  return point_unknown;
}

}  // namespace

outcome api_point_in_body(const VELposition& point, BODY* body, point_containment& containment, bool use_boxes) {
  point_containment found = point_unknown;
  API_BEGIN
    require_body(body);
    if (!finitePoint(point)) fail(veltorv::ApiError::BadArgument);
    found = classify(body, point, use_boxes);
  API_END
  if (result.ok()) containment = found;
  return result;
}

outcome api_reverse_body(BODY* body) {
  API_BEGIN
    require_body(body);
    for (FACE* face : facesOf(body)) {
      std::unordered_set<const LOOP*> seen;
      for (LOOP* loop = face->loop(); loop != nullptr && seen.insert(loop).second; loop = loop->next()) {
        veltorv::detail::reverse_loop_coedges(loop);
      }
      face->set_sense(face->sense() == FORWARD ? REVERSED : FORWARD);
    }
  API_END
  return result;
}
