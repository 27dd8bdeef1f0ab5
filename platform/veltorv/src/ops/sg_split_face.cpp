#include "veltorv/sg_split_face.h"

#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "ops/edge_split.h"
#include "ops/face_param_path.h"
#include "topology/face_separation.h"
#include "topology/topology_walk.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_split_edge.h"
#include "veltorv/surface.h"

namespace {

using veltorv::detail::FaceLoopPath;
using veltorv::detail::FacePathPoint;
using veltorv::detail::nearest_branch;

[[noreturn]] void fail(veltorv::ApiError code) { sys_error(veltorv::error_number(code)); }

// Kernel allocation gives null when memory runs out; that ends the operation with out-of-memory,
// and the API block rolls back whatever was done before.
template <typename T>
T* allocated(T* p) {
  if (p == nullptr) sys_error(veltorv::out_of_memory_error());
  return p;
}

// Parameters seen as the cut coordinate (the one held constant along the line) and the running
// coordinate (the one the line runs in).
struct Frame {
  const surface* sf;
  bool cutV;  // the line v = t, running in u
  double cutPeriod() const { return cutV ? sf->param_period_v() : sf->param_period_u(); }
  double runPeriod() const { return cutV ? sf->param_period_u() : sf->param_period_v(); }
  double cut(const VELpar_pos& p) const { return cutV ? p.v : p.u; }
  double run(const VELpar_pos& p) const { return cutV ? p.u : p.v; }
  VELpar_pos uv(double run, double cut) const { return cutV ? VELpar_pos(run, cut) : VELpar_pos(cut, run); }
  int cutTurns(const FaceLoopPath& p) const { return cutV ? p.turns_v : p.turns_u; }
  int runTurns(const FaceLoopPath& p) const { return cutV ? p.turns_u : p.turns_v; }
  // The parameter line at cut value c, parameterised by the running coordinate.
  curve* line(double c) const { return cutV ? sf->u_param_line(c) : sf->v_param_line(c); }
};

// Parameter closeness, relative to the period.
double paramTol(const Frame& f) { return 1e-9 * std::max(1.0, f.cutPeriod()); }

bool sameBranchValue(double x, double t, double period, double tol) {
  return std::fabs(nearest_branch(x, t, period) - t) <= tol;
}

// The cut coordinate of the coedge at parameter s, on the branch nearest ref.
double cutAt(const Frame& f, const COEDGE* c, double s, double ref) {
  VELpar_pos uv;
  if (const PCURVE* pc = c->geometry(); pc != nullptr && !pc->equation().empty()) {
    uv = pc->equation().eval_position(s);
  } else {
    const EDGE* e = c->edge();
    const double edgeParam = c->sense() == FORWARD ? s : -s;
    uv = f.sf->param(e->geometry()->equation().eval_position(e->curve_param(edgeParam)));
  }
  return nearest_branch(f.cut(uv), ref, f.cutPeriod());
}

// Where the line crosses a loop: on coedge at coedge parameter s, at parameters uv; atStart when
// the crossing is the coedge's start vertex.
struct Crossing {
  COEDGE* coedge;
  double s;
  VELpar_pos uv;
  bool atStart;
};

// The crossing inside the piece between samples p and q of one coedge with the cut value c
// (on their branch), found by bisection.
Crossing refine(const Frame& f, const FacePathPoint& p, const FacePathPoint& q, double c) {
  double lo = p.t, hi = q.t;
  const double signLo = f.cut(p.uv) - c;
  for (int i = 0; i < 80; ++i) {
    const double mid = 0.5 * (lo + hi);
    const double g = cutAt(f, p.coedge, mid, c) - c;
    if ((g < 0.0) == (signLo < 0.0)) lo = mid;
    else hi = mid;
  }
  const double s = 0.5 * (lo + hi);
  const double fraction = q.t != p.t ? (s - p.t) / (q.t - p.t) : 0.0;
  const double run = f.run(p.uv) + fraction * (f.run(q.uv) - f.run(p.uv));
  return {p.coedge, s, f.uv(run, c), false};
}

// The crossings of a loop path with the cut value c (in the path's own branch), in loop order.
// A coedge's first sample stands for its start vertex; its last sample is the next one's start.
std::vector<Crossing> crossings(const Frame& f, const FaceLoopPath& path, double c) {
  std::vector<Crossing> found;
  const double tol = paramTol(f);
  const std::vector<FacePathPoint>& pts = path.points;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    if (pts[i].coedge != pts[i + 1].coedge) continue;  // the junction of two coedges
    const bool first = i == 0 || pts[i - 1].coedge != pts[i].coedge;
    const double da = f.cut(pts[i].uv) - c;
    const double db = f.cut(pts[i + 1].uv) - c;
    if (std::fabs(da) <= tol) {
      if (first) found.push_back({pts[i].coedge, pts[i].t, f.uv(f.run(pts[i].uv), c), true});
      else found.push_back({pts[i].coedge, pts[i].t, f.uv(f.run(pts[i].uv), c), false});
      continue;
    }
    if (std::fabs(db) <= tol) continue;  // taken at the next sample
    if ((da < 0.0) != (db < 0.0)) found.push_back(refine(f, pts[i], pts[i + 1], c));
  }
  return found;
}

// The vertex at a crossing, made by splitting the crossed edge when the crossing is not at a
// vertex already.
VERTEX* existingOrFail(VERTEX* v) {
  if (v == nullptr) fail(veltorv::ApiError::NotImplemented);
  return v;
}

VERTEX* vertexAt(const Crossing& x, const Frame& f) {
  if (x.atStart) return existingOrFail(x.coedge->start());
  EDGE* edge = x.coedge->edge();
  const VELinterval range = x.coedge->param_range();
  if (std::fabs(x.s - range.start_pt()) <= paramTol(f)) return existingOrFail(x.coedge->start());
  if (std::fabs(x.s - range.end_pt()) <= paramTol(f)) return existingOrFail(x.coedge->end());
  if (edge == nullptr || edge->geometry() == nullptr) fail(veltorv::ApiError::NotImplemented);
  const double edgeParam = x.coedge->sense() == FORWARD ? x.s : -x.s;
  const VELposition pos = edge->geometry()->equation().eval_position(edge->curve_param(edgeParam));
  return veltorv::detail::split_edge_at(edge, edgeParam, pos);
}

// The coedge of the loop that starts at vertex where the loop's path is at uv.
COEDGE* coedgeStartingAt(const Frame& f, LOOP* loop, const VERTEX* vertex, const VELpar_pos& uv) {
  const FaceLoopPath path = veltorv::detail::follow_face_loop(loop, *f.sf);
  COEDGE* best = nullptr;
  double bestGap = 0.0;
  for (size_t i = 0; i < path.points.size(); ++i) {
    const FacePathPoint& p = path.points[i];
    if ((i > 0 && path.points[i - 1].coedge == p.coedge) || p.coedge->start() != vertex) continue;
    const double gapCut = std::fabs(nearest_branch(f.cut(p.uv), f.cut(uv), f.cutPeriod()) - f.cut(uv));
    const double gapRun = std::fabs(nearest_branch(f.run(p.uv), f.run(uv), f.runPeriod()) - f.run(uv));
    const double gap = gapCut + gapRun;
    if (best == nullptr || gap < bestGap) {
      best = p.coedge;
      bestGap = gap;
    }
  }
  if (best == nullptr) fail(veltorv::ApiError::NotImplemented);
  return best;
}

PCURVE* straightPcurve(const Frame& f, const VELpar_pos& from, const VELpar_pos& to, const VELinterval& range) {
  return allocated(new PCURVE(pcurve(bs2_curve_make_line(from, to, range.start_pt(), range.end_pt()), 0.0, *f.sf)));
}

// A new edge from a (running coordinate ra) to b (rb) along the line at cut value c, with its
// coedges: along (a to b) on cut value cAlong and back (b to a) on cBack.
struct LineEdge {
  EDGE* edge;
  COEDGE* along;
  COEDGE* back;
};

LineEdge lineEdge(const Frame& f, double c, VERTEX* a, double ra, VERTEX* b, double rb, double cAlong, double cBack) {
  std::unique_ptr<curve> line(f.line(c));
  if (line == nullptr || !std::isfinite(ra) || !std::isfinite(rb) || std::fabs(rb - ra) <= paramTol(f)) {
    fail(veltorv::ApiError::NotImplemented);
  }
  const bool forward = ra <= rb;
  const VELinterval range = forward ? VELinterval(ra, rb) : VELinterval(-ra, -rb);
  CURVE* geometry = allocated(make_curve(*line));
  EDGE* edge = allocated(new EDGE(a, b, geometry, forward ? FORWARD : REVERSED, kEdgeConvexityUnknown, &range));
  COEDGE* along = allocated(new COEDGE(edge, FORWARD, nullptr, nullptr));
  COEDGE* back = allocated(new COEDGE(edge, REVERSED, nullptr, nullptr));
  along->set_geometry(straightPcurve(f, f.uv(ra, cAlong), f.uv(rb, cAlong), range));
  back->set_geometry(straightPcurve(f, f.uv(rb, cBack), f.uv(ra, cBack), VELinterval(-range.end_pt(), -range.start_pt())));
  return {edge, along, back};
}

void link(COEDGE* from, COEDGE* to) {
  from->set_next(to);
  to->set_previous(from);
}


// Moves the coedges' parameter curves by whole periods of the cut coordinate.
void shiftPcurves(const Frame& f, const std::vector<COEDGE*>& coedges, double shift) {
  if (shift == 0.0) return;
  const VELpar_vec by = f.cutV ? VELpar_vec(0.0, shift) : VELpar_vec(shift, 0.0);
  for (COEDGE* c : coedges) {
    const PCURVE* pc = c->geometry();
    if (pc == nullptr || pc->equation().empty()) continue;
    pcurve moved = pc->equation();
    moved.set_offset(VELpar_vec(moved.offset().du + by.du, moved.offset().dv + by.dv));
    c->set_geometry(allocated(new PCURVE(moved)));
  }
}

// Whether the coedge runs along the line (all its samples on the cut value).
bool alongLine(const Frame& f, const FaceLoopPath& path, const COEDGE* c, double t) {
  int samples = 0;
  for (const FacePathPoint& p : path.points) {
    if (p.coedge != c) continue;
    ++samples;
    if (!sameBranchValue(f.cut(p.uv), t, f.cutPeriod(), paramTol(f) * 1e3)) return false;
  }
  // A coedge seen at one point only (an edge without curve at an apex) runs along nothing.
  return samples > 1;
}

// The whole torus: a closed edge along the line, once each way, as two loops.
void splitLoopless(FACE* face, const Frame& f, double t) {
  if (f.runPeriod() <= 0.0) fail(veltorv::ApiError::NotImplemented);
  const VELinterval runRange = f.cutV ? f.sf->param_range_u() : f.sf->param_range_v();
  const double r0 = runRange.finite() ? runRange.mid_pt() : 0.0;
  const double r1 = r0 + f.runPeriod();
  std::unique_ptr<curve> line(f.line(t));
  if (line == nullptr) fail(veltorv::ApiError::NotImplemented);
  const VELposition at = f.sf->eval_position(f.uv(r0, t));
  VERTEX* vertex = allocated(new VERTEX(allocated(new APOINT(at.x(), at.y(), at.z()))));
  const VELinterval range(r0, r1);
  CURVE* geometry = allocated(make_curve(*line));
  EDGE* edge = allocated(new EDGE(vertex, vertex, geometry, FORWARD, kEdgeConvexityUnknown, &range));
  // The face lies on the left of its loops: left of the running direction is +cut for (u, v)
  // read as (run, cut) and -cut for (cut, run).
  const double side = (f.cutV ? 1.0 : -1.0) * (veltorv::detail::face_left_of_loops(face, *f.sf) ? 1.0 : -1.0);
  const double cOther = t + side * f.cutPeriod();
  COEDGE* along = allocated(new COEDGE(edge, FORWARD, nullptr, nullptr));
  COEDGE* back = allocated(new COEDGE(edge, REVERSED, nullptr, nullptr));
  link(along, along);
  link(back, back);
  along->set_geometry(straightPcurve(f, f.uv(r0, t), f.uv(r1, t), range));
  back->set_geometry(straightPcurve(f, f.uv(r1, cOther), f.uv(r0, cOther), VELinterval(-r1, -r0)));
  LOOP* second = allocated(new LOOP(back, nullptr));
  LOOP* first = allocated(new LOOP(along, second));
  face->set_loop(first);
  first->set_face(face);
  second->set_face(face);
}

// Two loops round the cut period become one through a seam along the line.
void joinSeparations(FACE* face, const Frame& f, double t, const FaceLoopPath& pathA, const FaceLoopPath& pathB) {
  const double period = f.cutPeriod();
  struct End {
    VERTEX* vertex;
    COEDGE* first;
    VELpar_pos uv;
  };
  // Followed afresh: splitting an edge of one loop may have split an edge of the other too.
  auto endOn = [&](LOOP* loop) -> End {
    const FaceLoopPath path = veltorv::detail::follow_face_loop(loop, *f.sf);
    std::vector<COEDGE*> ring;
    veltorv::detail::ring_coedges(loop->start(), ring);
    // A loop of one edge without curve at a singular point: its vertex stands anywhere on the
    // line, so only its parameter curve is turned to start there.
    if (ring.size() == 1 && ring[0]->edge() != nullptr && ring[0]->edge()->geometry() == nullptr) {
      if (path.points.empty()) fail(veltorv::ApiError::NotImplemented);
      return {existingOrFail(ring[0]->start()), ring[0], path.points.front().uv};
    }
    const double c = nearest_branch(t, f.cut(path.points.front().uv), period);
    std::vector<Crossing> found;
    for (int k = -1; k <= 1 && found.empty(); ++k) found = crossings(f, path, c + k * period);
    if (found.size() != 1) fail(veltorv::ApiError::NotImplemented);
    VERTEX* v = vertexAt(found[0], f);
    return {v, coedgeStartingAt(f, loop, v, found[0].uv), found[0].uv};
  };
  const End a = endOn(pathA.loop);
  const End b = endOn(pathB.loop);
  // Where loop A is at a, on its own branch, and where it comes back after going round.
  const FaceLoopPath walkedA = veltorv::detail::follow_face_loop(pathA.loop, *f.sf);
  const double cA0 = nearest_branch(t, f.cut(a.uv), period);
  const double cA1 = cA0 + f.cutTurns(walkedA) * period;
  double ra = f.run(a.uv);
  double rb = f.run(b.uv);

  std::vector<COEDGE*> ringB;
  veltorv::detail::ring_coedges(b.first, ringB);
  const bool degenerateB = ringB.size() == 1 && b.first->edge() != nullptr && b.first->edge()->geometry() == nullptr;
  if (degenerateB) {
    const VELinterval range = b.first->param_range();
    rb = f.run(b.uv);
    b.first->set_geometry(straightPcurve(f, f.uv(rb, cA1), f.uv(rb, cA1 + f.cutTurns(pathB) * period), range));
  } else {
    const double cB0 = nearest_branch(t, f.cut(b.uv), period);
    shiftPcurves(f, ringB, cA1 - cB0);
  }
  if (f.runPeriod() > 0.0 && std::fabs(rb - ra) <= paramTol(f)) fail(veltorv::ApiError::NotImplemented);
  const LineEdge seam = lineEdge(f, t, a.vertex, ra, b.vertex, rb, cA1, cA0);

  COEDGE* lastA = a.first->previous();
  COEDGE* lastB = b.first->previous();
  link(lastA, seam.along);
  link(seam.along, b.first);
  link(lastB, seam.back);
  link(seam.back, a.first);
  LOOP* keep = pathA.loop;
  keep->set_start(a.first);
  seam.along->set_owner(keep);
  seam.back->set_owner(keep);
  for (COEDGE* c : ringB) c->set_owner(keep);
  veltorv::detail::unlink_loop(face, pathB.loop);
  veltorv::detail::make_loop_continuous(keep, *f.sf);
}

// One loop crossed twice: the face is cut in two along the line.
void cutInTwo(FACE* face, const Frame& f, double t, const FaceLoopPath& path) {
  double low = f.cut(path.points.front().uv), high = low;
  for (const FacePathPoint& p : path.points) {
    low = std::min(low, f.cut(p.uv));
    high = std::max(high, f.cut(p.uv));
  }
  const double c = nearest_branch(t, 0.5 * (low + high), f.cutPeriod());
  // The line misses the face, or only touches it.
  if (c <= low + paramTol(f) || c >= high - paramTol(f)) return;
  const std::vector<Crossing> found = crossings(f, path, c);
  if (found.size() != 2) fail(veltorv::ApiError::NotImplemented);
  LOOP* loop = path.loop;
  VERTEX* a = vertexAt(found[0], f);
  // The first split may have moved the second crossing onto a new piece of the same edge.
  Crossing second = found[1];
  {
    const std::vector<Crossing> again = crossings(f, veltorv::detail::follow_face_loop(loop, *f.sf), c);
    bool matched = false;
    for (const Crossing& x : again) {
      const double gap = std::fabs(f.run(x.uv) - f.run(found[1].uv));
      if (gap <= 1e-6 * std::max(1.0, std::fabs(f.run(found[1].uv)))) {
        second = x;
        matched = true;
      }
    }
    if (!matched) fail(veltorv::ApiError::NotImplemented);
  }
  VERTEX* b = vertexAt(second, f);
  // Both crossings are vertices now: the coedges leaving them and where the loop is there are read
  // from one path, so that they agree. On a surface periodic in the running direction too (a
  // torus cut along both seams) a and b can be one vertex, told apart only by the branch.
  const std::vector<Crossing> at = crossings(f, veltorv::detail::follow_face_loop(loop, *f.sf), c);
  if (at.size() != 2 || !at[0].atStart || !at[1].atStart) fail(veltorv::ApiError::NotImplemented);
  COEDGE* fromA = at[0].coedge;
  COEDGE* fromB = at[1].coedge;
  const bool sameEnds = (fromA->start() == a && fromB->start() == b) || (fromA->start() == b && fromB->start() == a);
  if (fromA == fromB || !sameEnds) fail(veltorv::ApiError::NotImplemented);
  const LineEdge cut = lineEdge(f, c, fromA->start(), f.run(at[0].uv), fromB->start(), f.run(at[1].uv), c, c);
  COEDGE* toB = fromB->previous();
  COEDGE* toA = fromA->previous();
  // This face keeps a ... b and comes back along the line; the new one takes b ... a.
  link(toB, cut.back);
  link(cut.back, fromA);
  link(toA, cut.along);
  link(cut.along, fromB);
  loop->set_start(fromA);
  cut.back->set_owner(loop);
  LOOP* other = allocated(new LOOP(fromB, nullptr));
  FACE* piece = allocated(new FACE(other, face->next(), face->geometry(), face->sense()));
  piece->set_shell(face->shell());
  piece->set_sides(face->sides());
  piece->set_cont(face->cont());
  face->set_next(piece);
  veltorv::detail::make_loop_continuous(loop, *f.sf);
  veltorv::detail::make_loop_continuous(other, *f.sf);
  notify_split(face, piece);
}

}  // namespace

namespace {

void splitFace(FACE* face, int direction, double t, bool anySurface) {
  if (face == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(face) == nullptr) fail(veltorv::ApiError::NotLive);
  if (!is_FACE(face)) fail(veltorv::ApiError::WrongType);
  const SURFACE* surfaceEntity = face->geometry();
  if (surfaceEntity == nullptr || (direction != 0 && direction != 1) || !std::isfinite(t)) {
    fail(veltorv::ApiError::BadArgument);
  }
  const Frame f{&surfaceEntity->equation(), direction == 0};
  const bool periodic = f.cutPeriod() > 0.0;
  if (!periodic && !anySurface) fail(veltorv::ApiError::BadArgument);

  if (face->loop() == nullptr) {
    if (!periodic) fail(veltorv::ApiError::BadArgument);
    splitLoopless(face, f, t);
    return;
  }
  const std::vector<FaceLoopPath> paths = veltorv::detail::face_loop_paths(face, *f.sf);
  for (const FaceLoopPath& path : paths) {
    std::unordered_set<const COEDGE*> seen;
    for (const FacePathPoint& p : path.points) {
      if (seen.insert(p.coedge).second && alongLine(f, path, p.coedge, t)) return;
    }
  }
  for (const FaceLoopPath& path : paths) {
    if (path.points.empty() || !path.closes || f.runTurns(path) != 0) fail(veltorv::ApiError::NotImplemented);
  }
  if (periodic && paths.size() == 2 && std::abs(f.cutTurns(paths[0])) == 1 &&
      f.cutTurns(paths[0]) == -f.cutTurns(paths[1])) {
    joinSeparations(face, f, t, paths[0], paths[1]);
    return;
  }
  if (paths.size() == 1 && f.cutTurns(paths[0]) == 0) {
    cutInTwo(face, f, t, paths[0]);
    return;
  }
  fail(veltorv::ApiError::NotImplemented);
}

}  // namespace

void sg_split_face_at_parameter(FACE* face, int direction, double t) { splitFace(face, direction, t, false); }

void sg_split_face_along_line(FACE* face, int direction, double t) { splitFace(face, direction, t, true); }
