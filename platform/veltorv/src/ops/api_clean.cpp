#include "veltorv/api_clean.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "ops/ops_util.h"
#include "ops/face_param_path.h"
#include "topology/face_separation.h"
#include "topology/topology_walk.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/NO_MERGE_ATTRIB.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "veltorv/surface.h"

namespace {

using veltorv::detail::fail;
using veltorv::detail::listed;
using veltorv::detail::allocated;


std::vector<COEDGE*> ringOf(const LOOP* loop) {
  std::vector<COEDGE*> ring;
  veltorv::detail::ring_coedges(loop->start(), ring);
  return ring;
}

std::vector<COEDGE*> coedgesOf(const EDGE* edge) {
  std::vector<COEDGE*> ring;
  veltorv::detail::edge_coedges(edge, ring);
  return ring;
}

// The ring starting at from, in next order.
std::vector<COEDGE*> ringFrom(COEDGE* from) {
  std::vector<COEDGE*> ring;
  veltorv::detail::ring_coedges(from, ring);
  return ring;
}

void link(COEDGE* from, COEDGE* to) {
  if (from->next() != to) from->set_next(to);
  if (to->previous() != from) to->set_previous(from);
}

// Makes the coedges the loop's ring, in order; an empty ring takes the loop away.
void setRing(LOOP* loop, const std::vector<COEDGE*>& ring) {
  if (ring.empty()) {
    veltorv::detail::unlink_loop(loop->face(), loop);
    return;
  }
  for (std::size_t i = 0; i < ring.size(); ++i) {
    link(ring[i], ring[(i + 1) % ring.size()]);
    if (ring[i]->owner() != loop) ring[i]->set_owner(loop);
  }
  if (loop->start() != ring[0]) loop->set_start(ring[0]);
}

// Loses coedges already taken out of their loops (with them their edge once it has none left,
// and vertices left without edges).
void loseUnlinked(const std::vector<COEDGE*>& coedges) {
  for (COEDGE* c : coedges) {
    if (c->next() != c) c->set_next(c);
    if (c->previous() != c) c->set_previous(c);
  }
  for (COEDGE* c : coedges) c->lose();
}

// An edge of exactly two coedges, both in loops of faces; false otherwise.
bool twoLoopCoedges(const EDGE* edge, COEDGE*& a, COEDGE*& b) {
  const std::vector<COEDGE*> ring = coedgesOf(edge);
  if (ring.size() != 2 || ring[0]->loop() == nullptr || ring[1]->loop() == nullptr) return false;
  a = ring[0];
  b = ring[1];
  return a->loop()->face() != nullptr && b->loop()->face() != nullptr;
}

bool removable(const EDGE* edge) { return !is_TEDGE(edge) && !has_no_merge_attrib(edge); }

// ---- scribe edges and bridges --------------------------------------------------------------

// A scribe edge: its coedges follow one another in one loop and turn back at a vertex that no
// other edge uses.
bool removeScribe(EDGE* edge) {
  COEDGE *a = nullptr, *b = nullptr;
  if (!removable(edge) || !twoLoopCoedges(edge, a, b) || a->loop() != b->loop()) return false;
  if (b->next() == a) std::swap(a, b);
  if (a->next() != b) return false;
  VERTEX* tip = a->end();
  std::vector<EDGE*> atTip;
  if (tip != nullptr) veltorv::detail::vertex_edges(tip, atTip);
  if (tip == nullptr || atTip.size() != 1 || has_no_merge_attrib(tip)) return false;
  LOOP* loop = a->loop();
  std::vector<COEDGE*> kept;
  for (COEDGE* c : ringOf(loop)) {
    if (c != a && c != b) kept.push_back(c);
  }
  setRing(loop, kept);
  loseUnlinked({a, b});
  return true;
}

// Where a coedge lies on its face's surface halfway along its edge.
bool midParameters(const COEDGE* c, VELpar_pos& uv) {
  const PCURVE* pc = c->geometry();
  if (pc == nullptr || pc->equation().empty()) return false;
  const VELinterval range = c->edge()->param_range();
  if (!range.finite()) return false;
  const double mid = range.mid_pt();
  uv = pc->equation().eval_position(c->sense() == FORWARD ? mid : -mid);
  return true;
}

// Whether the two coedges of one loop run over the same place of the surface (a bridge through
// the face) rather than a period apart (a seam).
bool samePlace(const COEDGE* a, const COEDGE* b, const surface& sf) {
  VELpar_pos ua, ub;
  if (midParameters(a, ua) && midParameters(b, ub)) {
    const double scale = std::max({1.0, std::fabs(ua.u), std::fabs(ua.v)});
    return std::fabs(ua.u - ub.u) <= 1e-7 * scale && std::fabs(ua.v - ub.v) <= 1e-7 * scale;
  }
  return !sf.periodic_u() && !sf.periodic_v() && !sf.closed_u() && !sf.closed_v();
}

// A bridge: both coedges in one loop, apart, over the same place; the loop falls into two.
bool removeBridge(EDGE* edge) {
  COEDGE *a = nullptr, *b = nullptr;
  if (!removable(edge) || !twoLoopCoedges(edge, a, b) || a->loop() != b->loop()) return false;
  if (a->next() == b || b->next() == a) return false;
  LOOP* loop = a->loop();
  FACE* face = loop->face();
  if (face->geometry() == nullptr || !samePlace(a, b, face->geometry()->equation())) return false;
  std::vector<COEDGE*> first, second;
  bool pastB = false;
  for (COEDGE* c : ringFrom(a)) {
    if (c == a) continue;
    if (c == b) {
      pastB = true;
      continue;
    }
    (pastB ? second : first).push_back(c);
  }
  if (first.empty() || second.empty()) return false;
  setRing(loop, first);
  // Made empty: its ring is still joined to the other one's.
  LOOP* other = allocated(new LOOP(nullptr, loop->next()));
  loop->set_next(other);
  other->set_face(face);
  setRing(other, second);
  loseUnlinked({a, b});
  return true;
}

// ---- faces ---------------------------------------------------------------------------------

bs2_curve plainCurve(const pcurve& eq);

bool sameSurface(const FACE* a, const FACE* b) {
  const SURFACE* sa = a->geometry();
  const SURFACE* sb = b->geometry();
  if (sa == nullptr || sb == nullptr) return false;
  return sa == sb || sa->equation() == sb->equation();
}

// Two planes through the same points with the same normal, parameterised differently.
bool samePlane(const FACE* a, const FACE* b) {
  const SURFACE* sa = a->geometry();
  const SURFACE* sb = b->geometry();
  if (sa == nullptr || sb == nullptr || sa->equation().type() != plane_type_number ||
      sb->equation().type() != plane_type_number) {
    return false;
  }
  const plane& pa = static_cast<const plane&>(sa->equation());
  const plane& pb = static_cast<const plane&>(sb->equation());
  const VELvector gap = pb.root_point() - pa.root_point();
  return (pa.normal() % pb.normal()) > 1.0 - VELresnor && std::fabs(gap % VELvector(pa.normal().x(), pa.normal().y(), pa.normal().z())) <= VELresabs;
}

// Re-expresses the parameter curves of the face's loops on another parameterisation of its plane:
// plane parameters map onto each other affinely, and so do B-spline control points.
void moveOntoPlane(FACE* face, const surface& onto) {
  const surface& from = face->geometry()->equation();
  const VELpar_pos o = onto.param(from.eval_position(VELpar_pos(0.0, 0.0)));
  const VELpar_pos pu = onto.param(from.eval_position(VELpar_pos(1.0, 0.0)));
  const VELpar_pos pv = onto.param(from.eval_position(VELpar_pos(0.0, 1.0)));
  auto map = [&](const VELpar_pos& p) {
    return VELpar_pos(o.u + p.u * (pu.u - o.u) + p.v * (pv.u - o.u), o.v + p.u * (pu.v - o.v) + p.v * (pv.v - o.v));
  };
  std::unordered_set<const LOOP*> seen;
  for (LOOP* l = face->loop(); l != nullptr && seen.insert(l).second; l = l->next()) {
    for (COEDGE* c : ringOf(l)) {
      const PCURVE* pc = c->geometry();
      if (pc == nullptr || pc->equation().empty()) continue;
      bs2_curve moved = plainCurve(pc->equation());
      if (moved == nullptr) sys_error(veltorv::out_of_memory_error());
      int dim = 0, degree = 0, rational = 0, count = 0, knotCount = 0;
      VELpar_pos* points = nullptr;
      double* weights = nullptr;
      double* knots = nullptr;
      bs2_curve_to_array(moved, dim, degree, rational, count, points, weights, knotCount, knots);
      for (int i = 0; i < count; ++i) bs2_curve_set_ctrlpt(moved, i, map(points[i]), weights != nullptr ? weights[i] : 1.0);
      delete[] points;
      delete[] weights;
      delete[] knots;
      c->set_geometry(allocated(new PCURVE(pcurve(moved, pc->equation().fitol(), onto))));
    }
  }
}

// Merges the face of b into the face of a across their edge.
bool mergeFaces(EDGE* edge, FACE* into) {
  COEDGE *a = nullptr, *b = nullptr;
  if (!removable(edge) || !twoLoopCoedges(edge, a, b)) return false;
  if (into != nullptr && b->loop()->face() == into) std::swap(a, b);
  FACE* keep = a->loop()->face();
  FACE* gone = b->loop()->face();
  if (into != nullptr && keep != into) return false;
  if (keep == gone || keep->shell() != gone->shell() || keep->shell() == nullptr) return false;
  if (keep->sense() != gone->sense() || keep->sides() != gone->sides() || a->sense() == b->sense()) return false;
  if (has_no_merge_attrib(keep) || has_no_merge_attrib(gone) || is_TCOEDGE(a) || is_TCOEDGE(b)) return false;
  const bool moveCurves = !sameSurface(keep, gone);
  if (moveCurves && !samePlane(keep, gone)) return false;
  if (moveCurves) moveOntoPlane(gone, keep->geometry()->equation());

  LOOP* kept = a->loop();
  LOOP* joined = b->loop();
  std::vector<COEDGE*> ring;
  for (COEDGE* c : ringFrom(a)) {
    if (c != a) ring.push_back(c);
  }
  for (COEDGE* c : ringFrom(b)) {
    if (c != b) ring.push_back(c);
  }
  // The other loops of the merged face join the kept face.
  std::vector<LOOP*> moving;
  std::unordered_set<const LOOP*> seen;
  for (LOOP* l = gone->loop(); l != nullptr && seen.insert(l).second; l = l->next()) {
    if (l != joined) moving.push_back(l);
  }
  gone->set_loop(nullptr);
  joined->set_start(nullptr);
  joined->set_next(nullptr);
  joined->set_face(nullptr);
  joined->lose();
  for (LOOP* l : moving) {
    l->set_next(kept->next());
    kept->set_next(l);
    l->set_face(keep);
  }
  setRing(kept, ring);
  if (!ring.empty()) veltorv::detail::make_loop_continuous(kept, keep->geometry()->equation());
  notify_merge(keep, gone, true);
  gone->lose();
  loseUnlinked({a, b});
  return true;
}

// ---- vertices ------------------------------------------------------------------------------

// Whether b, its parameter moved on by shift, traces a over the range (in a's parameters), and a
// covers the range.
bool sameCurve(const CURVE* a, const CURVE* b, double shift, const VELinterval& range) {
  if (a == nullptr || b == nullptr || !range.finite()) return false;
  const curve& ca = a->equation();
  const curve& cb = b->equation();
  const VELinterval own = ca.param_range();
  const double kt = 1e-9 * std::max(1.0, range.length());
  if (!ca.periodic() && own.bounded_below() && own.start_pt() > range.start_pt() + kt) return false;
  if (!ca.periodic() && own.bounded_above() && own.end_pt() < range.end_pt() - kt) return false;
  if (a == b && shift == 0.0) return true;
  if (ca.type() != cb.type()) return false;
  for (int i = 0; i <= 4; ++i) {
    const double t = range.interpolate(i / 4.0);
    if (!same_point(ca.eval_position(t), cb.eval_position(t - shift), VELresabs)) return false;
  }
  return true;
}

// The curve of a pcurve as a plain B-spline with its reversal and offset applied, owned by the
// caller.
bs2_curve plainCurve(const pcurve& eq) {
  bs2_curve whole = bs2_curve_copy(eq.cur());
  if (whole == nullptr) return nullptr;
  if (eq.reversed()) bs2_curve_reverse(whole);
  bs2_curve_shift(whole, eq.offset());
  return whole;
}

// The parameter curve of c over its range as a plain B-spline, moved along by shift; null when
// there is none.
bs2_curve plainPiece(const COEDGE* c, const VELinterval& range, double shift) {
  const PCURVE* pc = c->geometry();
  if (pc == nullptr || pc->equation().empty()) return nullptr;
  bs2_curve whole = plainCurve(pc->equation());
  if (whole == nullptr) return nullptr;
  bs2_curve piece = bs2_curve_subset(whole, range);
  bs2_curve_delete(whole);
  if (piece != nullptr && shift != 0.0) bs2_curve_reparam(range.start_pt() + shift, range.end_pt() + shift, piece);
  return piece;
}

struct Pair {
  COEDGE* keep;  // on the first edge
  COEDGE* gone;  // its neighbour on the second edge
  bs2_curve joined = nullptr;
};

// Joins the edges at a vertex of exactly two edges on one curve.
bool mergeAtVertex(VERTEX* v) {
  if (v == nullptr || is_TVERTEX(v) || has_no_merge_attrib(v)) return false;
  std::vector<EDGE*> around;
  veltorv::detail::vertex_edges(v, around);
  if (around.size() != 2) return false;
  EDGE* first = around[0];
  EDGE* second = around[1];
  if (second->end() == v && first->start() == v) std::swap(first, second);
  if (first->end() != v || second->start() != v || first->closed() || second->closed()) return false;
  if (!removable(first) || !removable(second) || first->sense() != second->sense()) return false;
  const VELinterval r1 = first->param_range();
  const VELinterval r2 = second->param_range();
  if (!r1.finite() || !r2.finite()) return false;
  // Along a periodic curve the second range may lie whole periods away.
  double shift = r1.end_pt() - r2.start_pt();
  const double period = first->geometry() != nullptr ? first->geometry()->equation().param_period() : 0.0;
  if (period > 0.0) shift = std::round(shift / period) * period;
  const double kt = 1e-9 * std::max(1.0, std::fabs(r1.end_pt()));
  if (std::fabs(r2.start_pt() + shift - r1.end_pt()) > kt) return false;
  const VELinterval merged(r1.start_pt(), r2.end_pt() + shift);
  if (period > 0.0 && merged.length() > period + kt) return false;
  // In curve parameters: the second edge's part, where both curves must agree, and the whole.
  const bool forward = first->sense() == FORWARD;
  const VELinterval secondPart(r2.start_pt() + shift, r2.end_pt() + shift);
  if (!sameCurve(first->geometry(), second->geometry(), forward ? shift : -shift, forward ? secondPart : -secondPart) ||
      !sameCurve(first->geometry(), first->geometry(), 0.0, forward ? merged : -merged)) {
    return false;
  }

  const std::vector<COEDGE*> ring1 = coedgesOf(first);
  const std::vector<COEDGE*> ring2 = coedgesOf(second);
  if (ring1.size() != ring2.size() || ring1.empty()) return false;
  std::vector<Pair> pairs;
  std::unordered_set<const COEDGE*> used;
  bool ok = true;
  for (COEDGE* c : ring1) {
    if (is_TCOEDGE(c)) ok = false;
    // Along a forward coedge the second edge follows; along a reversed one it comes before.
    COEDGE* d = c->sense() == FORWARD ? c->next() : c->previous();
    if (!ok || d == nullptr || d->edge() != second || d->sense() != c->sense() || d->owner() != c->owner() ||
        !used.insert(d).second || is_TCOEDGE(d)) {
      ok = false;
      break;
    }
    Pair p{c, d};
    const bool withCurves = c->geometry() != nullptr;
    if (withCurves != (d->geometry() != nullptr)) {
      ok = false;
      break;
    }
    if (withCurves) {
      const bool along = c->sense() == FORWARD;
      const double s = along ? shift : -shift;
      bs2_curve head = along ? plainPiece(c, c->param_range(), 0.0) : plainPiece(d, d->param_range(), s);
      bs2_curve tail = along ? plainPiece(d, d->param_range(), s) : plainPiece(c, c->param_range(), 0.0);
      p.joined = head != nullptr && tail != nullptr ? bs2_curve_join(head, tail) : nullptr;
      bs2_curve_delete(head);
      bs2_curve_delete(tail);
      if (p.joined == nullptr) ok = false;
    }
    pairs.push_back(p);
    if (!ok) break;
  }
  if (!ok) {
    for (Pair& p : pairs) bs2_curve_delete(p.joined);
    return false;
  }

  VERTEX* far = second->end();
  for (Pair& p : pairs) {
    if (p.joined != nullptr) {
      p.keep->set_geometry(allocated(new PCURVE(pcurve(p.joined, p.keep->geometry()->equation().fitol(),
                                                    *p.keep->geometry()->equation().surf()))));
      p.joined = nullptr;
    }
    // Take the neighbour out of the chain (an open wire chain may end at it).
    if (p.keep->sense() == FORWARD) {
      COEDGE* after = p.gone->next();
      if (after == nullptr) p.keep->set_next(nullptr);
      else link(p.keep, after);
    } else {
      COEDGE* before = p.gone->previous();
      if (before == nullptr) p.keep->set_previous(nullptr);
      else link(before, p.keep);
    }
    if (LOOP* loop = p.gone->loop(); loop != nullptr && loop->start() == p.gone) loop->set_start(p.keep);
    if (WIRE* wire = p.gone->wire(); wire != nullptr && wire->coedge() == p.gone) wire->set_coedge(p.keep);
  }
  first->set_end(far);
  first->set_param_range(&merged);
  v->delete_edge(first);
  if (far != nullptr && !far->edge_linked(first)) far->add_edge(first);
  notify_merge(first, second, true);
  std::vector<COEDGE*> gone;
  for (const Pair& p : pairs) gone.push_back(p.gone);
  loseUnlinked(gone);
  return true;
}

// ---- the passes ----------------------------------------------------------------------------

std::vector<EDGE*> edgesIn(ENTITY* e) { return listed<EDGE>(e, api_get_edges); }

std::vector<VERTEX*> verticesIn(ENTITY* e) { return listed<VERTEX>(e, api_get_vertices); }

// One change, the first found; false when there is nothing left to do. Every change removes at
// least one edge, so the passes end.
bool cleanOnce(ENTITY* scope, FACE* face) {
  for (EDGE* edge : edgesIn(scope)) {
    if (removeScribe(edge)) return true;
  }
  for (EDGE* edge : edgesIn(scope)) {
    if (removeBridge(edge)) return true;
  }
  for (EDGE* edge : edgesIn(scope)) {
    if (mergeFaces(edge, face)) return true;
  }
  for (VERTEX* v : verticesIn(scope)) {
    if (mergeAtVertex(v)) return true;
  }
  return false;
}

}  // namespace

outcome api_clean_entity(ENTITY* entity, clean_options*) {
  API_BEGIN
    if (entity == nullptr) fail(veltorv::ApiError::NullInput);
    if (live_entity(entity) == nullptr) fail(veltorv::ApiError::NotLive);
    if (!is_BODY(entity) && !is_LUMP(entity) && !is_SHELL(entity) && !is_FACE(entity)) {
      fail(veltorv::ApiError::WrongType);
    }
    FACE* face = is_FACE(entity) ? static_cast<FACE*>(entity) : nullptr;
    // A merged face is lost; a face scope ends when its face goes (it never does: neighbours merge
    // into it).
    while (live_entity(entity) != nullptr && cleanOnce(entity, face)) {
    }
  API_END
  return result;
}

outcome api_clean_body(BODY* body, clean_options* options) {
  if (body != nullptr && live_entity(body) != nullptr && !is_BODY(body)) {
    outcome wrong(veltorv::error_number(veltorv::ApiError::WrongType));
    return wrong;
  }
  return api_clean_entity(body, options);
}

outcome api_clean_list_of_entities(const ENTITY_LIST& entities) {
  API_BEGIN
    std::vector<EDGE*> edges;
    for (int i = 0; i < entities.count(); ++i) {
      ENTITY* e = live_entity(entities[i]);
      if (e != nullptr && is_EDGE(e)) edges.push_back(static_cast<EDGE*>(e));
    }
    for (EDGE* edge : edges) {
      // An earlier removal may have taken this edge with it; a loop of this edge alone stays.
      COEDGE *a = nullptr, *b = nullptr;
      if (live_entity(edge) == nullptr || !twoLoopCoedges(edge, a, b)) continue;
      if (a->next() == b && b->next() == a) continue;
      if (!removeScribe(edge)) removeBridge(edge);
    }
  API_END
  return result;
}

outcome api_remove_no_merge_attrib(const ENTITY_LIST& entities, void*) {
  API_BEGIN
    for (int i = 0; i < entities.count(); ++i) {
      if (entities[i] != nullptr && live_entity(entities[i]) == nullptr) fail(veltorv::ApiError::NotLive);
    }
    for (int i = 0; i < entities.count(); ++i) {
      ENTITY* e = entities[i];
      if (e == nullptr) continue;
      std::vector<ATTRIB*> marks;
      for (ATTRIB* a = find_attrib(e); a != nullptr; a = a->next()) {
        if (is_NO_MERGE_ATTRIB(a)) marks.push_back(a);
      }
      for (ATTRIB* a : marks) a->lose();
    }
  API_END
  return result;
}
