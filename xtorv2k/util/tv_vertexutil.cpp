// The vertex utility's shared primitives (edge groups, vertex replacement, tolerant vertices,
// poles, overlapping edges) and the removal of redundant vertices.
#include "util/tv_vertexutil.h"

#include <cmath>
#include <vector>

#include "qirobase/Gk_Func.h"
#include "qirogeometry/QIROCurve3D.h"
#include "qirogeometry/QIROCurve3DHandle.h"
#include "qirogeometry/QIROCurveDerivatives3D.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "tplgy/tv_curvetag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "tplgy/tv_vertextag.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/tv_edgeprocessor.h"
#include "util/tv_kernelblock.h"
#include "util/tv_surfutl.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/curve.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/entity_registry.h"
#include "veltorv/intcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/straight.h"
#include "veltorv/surface.h"
#include "veltorv/topology_edit.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

// Bounds for joining edges in removeRedundantVertices. A cosine within 0.0005 of 1 lets tangents
// differ by about 1.8 degrees, and one within 0.001 lets the second derivatives of arcs differ by
// about 2.6 degrees.
constexpr double kTangentAgreement = 0.0005;
constexpr double kCurvatureAgreement = 0.001;
constexpr double kLongerLineRatio = 30.0;
constexpr double kShortestRatioEdge = 1e-5;

std::vector<EDGE*> edgesAt(VERTEX* v) {
  std::vector<EDGE*> out;
  QIRODynamicArray<Tv_EdgeTag*> tags = asTag<Tv_VertexTag>(v)->getEdges();
  for (Tv_EdgeTag* t : tags) out.push_back(asEntity<EDGE>(t));
  return out;
}

// The references stored on the vertex itself, which stand for edge groups and need not name every
// edge there. They are copied because add_edge and delete_edge change the list being read.
std::vector<EDGE*> references(const VERTEX* v) {
  std::vector<EDGE*> refs;
  for (int i = 0; v != nullptr && v->edge(i) != nullptr; ++i) refs.push_back(v->edge(i));
  return refs;
}

double vertexTolerance(const VERTEX* v) { return v != nullptr && is_TVERTEX(v) ? v->get_tolerance() : VELresabs; }

QIROPoint3D point(const VELposition& p) { return QIROPoint3D(p.x(), p.y(), p.z()); }

double dot(const QIROPoint3D& a, const QIROPoint3D& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const QIROPoint3D& a) { return std::sqrt(dot(a, a)); }

// The vertex's point on the edge's curve, taken in the edge's direction: first and second
// derivatives there. False when the edge has no wrapped curve.
bool derivativesAt(EDGE* edge, VERTEX* v, QIROPoint3D& d1, QIROPoint3D& d2) {
  // The vertex is inverted to a parameter first, so this works for either end of the edge. When
  // false is returned, d1 and d2 are left as they were.
  QIROCurve3DHandle wrapped = asTag<Tv_EdgeTag>(edge)->wrappedCurve();
  if (wrapped.Get() == nullptr) return false;
  const QIROPoint3D p = point(v->position());
  const double t = wrapped->invert(p, nullptr);
  QIROCurveDerivatives3D derivs(3);
  wrapped->eval(t, &derivs);
  d1 = derivs[1];
  d2 = derivs[2];
  return true;
}

// The parameter of a point on the edge, in the edge's own parameterisation.
double edgeParamOf(const EDGE* edge, const VELposition& p) {
  return edge->curve_param(edge->geometry()->equation().param(p));
}

}  // namespace

// A plain vertex becomes a new tolerant entity, which is announced only when the logging block has
// succeeded. Callers that go on must fetch the vertex from its edge again.
void Tv_VertexUtil::UpdateTolerance(VERTEX* vertex) {
  if (vertex == nullptr) return;
  if (is_TVERTEX(vertex)) {
    update_vertex_tolerance(vertex, false);
    return;
  }
  TVERTEX* made = nullptr;
  if (xtorv2k::detail::inLoggingBlock([&] { check_outcome(api_replace_vertex_with_tvertex(vertex, made)); })) {
    fireVertexReplacedEvent(vertex, made);
  }
}

void Tv_VertexUtil::loops_around_vertex(VERTEX* vertex, ENTITY_LIST* out) const {
  if (out == nullptr || vertex == nullptr) return;
  ENTITY_LIST coedges;
  sg_q_coedges_around_vertex(vertex, &coedges);
  for (int i = 0; i < coedges.count(); ++i) {
    const COEDGE* c = static_cast<COEDGE*>(coedges[i]);
    if (c != nullptr && c->loop() != nullptr) out->add(c->loop());
  }
}

bool Tv_VertexUtil::sameEdgeGroup(VERTEX* vertex, EDGE* first, EDGE* second) const {
  return Tv_EdgeProcessor::sameEdgeGroup(vertex, first, second);
}

bool Tv_VertexUtil::removeEdgeGroup(VERTEX* vertex, EDGE* edge) const {
  return Tv_EdgeProcessor::removeEdgeGroup(vertex, edge);
}

// An end without a reference to the edge's group gains the edge itself; with several, the first
// stays. If e1 and e3 out of e1, e2 and e3 share the group, e3 is deleted. On a closed edge the
// second round finds the one reference left by the first.
bool Tv_VertexUtil::checkAndFixEdgeGroup(EDGE* edge) {
  if (edge == nullptr || edge->start() == nullptr || edge->end() == nullptr) return false;
  bool changed = false;
  for (VERTEX* v : {edge->start(), edge->end()}) {
    std::vector<EDGE*> inGroup;
    for (EDGE* r : references(v)) {
      if (sameEdgeGroup(v, r, edge)) inGroup.push_back(r);
    }
    if (inGroup.empty()) {
      v->add_edge(edge);
      changed = true;
    }
    for (std::size_t i = 1; i < inGroup.size(); ++i) {
      v->delete_edge(inGroup[i]);
      changed = true;
    }
  }
  return changed;
}

void Tv_VertexUtil::replaceVertex(VERTEX* removed, VERTEX* kept, EDGE* edge) const {
  if (removed == nullptr || kept == nullptr || removed == kept) return;
  const std::vector<EDGE*> ofRemoved = edgesAt(removed);
  const std::vector<EDGE*> ofKept = edgesAt(kept);
  bool shareEdge = false;
  for (EDGE* e : ofRemoved) {
    for (EDGE* k : ofKept) shareEdge = shareEdge || e == k;
  }
  // When the vertices share an edge, kept may already refer to the given edge's group, so that
  // group is not carried over from removed.
  if (shareEdge && edge != nullptr) removeEdgeGroup(removed, edge);
  merge_attrib(kept, removed);
  // Both ends are tested, because a closed edge has removed at both. An edge between the two
  // vertices is not collapsed here; it ends up closed on kept.
  for (EDGE* e : ofRemoved) {
    if (e->start() == removed) e->set_start(kept, true);
    if (e->end() == removed) e->set_end(kept, true);
  }
  for (EDGE* r : references(removed)) kept->add_edge(r);
  fireVertexReplacedEvent(removed, kept);
  removed->lose();
}

bool Tv_VertexUtil::getPole(EDGE* edge, VERTEX* vertex) {
  if (edge == nullptr || vertex == nullptr) return false;
  ENTITY_LIST coedges;
  api_get_coedges(edge, coedges);
  for (int i = 0; i < coedges.count(); ++i) {
    const COEDGE* c = static_cast<COEDGE*>(coedges[i]);
    if (c == nullptr) continue;
    if (c->loop() == nullptr) return true;
    const FACE* face = c->loop()->face();
    if (face == nullptr || face->geometry() == nullptr) continue;
    const surface& sf = face->geometry()->equation();
    const VELinterval ur = sf.param_range_u(), vr = sf.param_range_v();
    const double ul = ur.start_pt(), uh = ur.end_pt(), vl = vr.start_pt(), vh = vr.end_pt();
    // On a singular side the surface shrinks to one point, so one corner of the parameter
    // rectangle locates it. A sphere whose u runs from pole to pole gives (ul, vl) and (uh, vl).
    // An unbounded end has no parameter to test.
    std::vector<VELpar_pos> sides;
    if (ur.bounded_below() && sf.singular_u(ul)) sides.emplace_back(ul, vl);
    if (ur.bounded_above() && sf.singular_u(uh)) sides.emplace_back(uh, vl);
    if (vr.bounded_below() && sf.singular_v(vl)) sides.emplace_back(uh, vl);
    if (vr.bounded_above() && sf.singular_v(vh)) sides.emplace_back(uh, vh);
    for (const VELpar_pos& uv : sides) {
      if ((sf.eval_position(uv) - vertex->position()).len() <= VELresabs) return true;
    }
  }
  return false;
}

namespace {

// For unit directions the length of the cross product is the sine of the angle, so opposite
// directions pass too. The second length is the distance between the lines: with da (1, 0, 0) and
// roots (3, 0.5, 0) apart it is 0.5.
bool areLinesCollinear(const straight& a, const straight& b) {
  const VELvector da(a.direction()), db(b.direction());
  if ((da * db).len() > VELresnor) return false;
  return ((a.root_point() - b.root_point()) * da).len() < VELresabs;
}

int doEdgesOverlap(EDGE* e0, EDGE* e1) {
  if (e0 == nullptr || e1 == nullptr || e0->geometry() == nullptr || e1->geometry() == nullptr) return 0;
  if (e0->geometry()->identity(2) != e1->geometry()->identity(2)) return 0;
  const double t0 = is_TEDGE(e0) ? e0->get_tolerance() : VELresabs * 100;
  const double t1 = is_TEDGE(e1) ? e1->get_tolerance() : VELresabs * 100;
  const curve& c0 = e0->geometry()->equation();
  const curve& c1 = e1->geometry()->equation();
  const VELinterval r0 = e0->param_range(), r1 = e1->param_range();
  const VELposition s0 = c0.eval_position(r0.start_pt()), f0 = c0.eval_position(r0.end_pt());
  const VELposition s1 = c1.eval_position(r1.start_pt()), f1 = c1.eval_position(r1.end_pt());
  const double tol = t0 + t1;
  const bool same = (s0 - s1).len() < tol && (f0 - f1).len() < tol;
  const bool reverse = (s0 - f1).len() < tol && (f0 - s1).len() < tol;
  // Exactly one way round must fit. Neither means the ends are apart; both means the ends lie so
  // close together that the direction cannot be told, as on a closed edge.
  if (same == reverse) return 0;
  if (c0.type() == straight_type_number) {
    return areLinesCollinear(static_cast<const straight&>(c0), static_cast<const straight&>(c1)) ? 1 : 0;
  }
  if (c0.type() == intcurve_type_number) {
    return Tv_SurfApproxUtil::areCurvesCoincident(static_cast<const intcurve&>(c0).cur(), t0,
                                                  static_cast<const intcurve&>(c1).cur(), t1)
               ? 1
               : 0;
  }
  return 0;
}

}  // namespace

int Tv_VertexUtil::FixOverlappingEdges(LOOP* loop) {
  if (loop == nullptr) return 0;
  ENTITY_LIST edges;
  api_get_edges(loop, edges);
  // With only two edges, a merge would leave the loop running out and back along a single edge.
  if (edges.iteration_count() < 3) return 0;
  int merged = 0;
  for (int i = 0; i < edges.count(); ++i) {
    EDGE* ei = static_cast<EDGE*>(edges[i]);
    if (ei == nullptr) continue;
    for (int j = i + 1; j < edges.count(); ++j) {
      EDGE* ej = static_cast<EDGE*>(edges[j]);
      if (ej == nullptr) continue;
      if ((is_TEDGE(ei) != 0) != (is_TEDGE(ej) != 0)) continue;
      COEDGE* ci = ei->coedge();
      COEDGE* cj = ej->coedge();
      if (ci == nullptr || cj == nullptr) continue;
      // A coedge with a partner already shares its edge with another one, and the work on this
      // loop stops there.
      if (ci->partner() != nullptr || cj->partner() != nullptr) return 0;
      if (doEdgesOverlap(ei, ej) != 1) continue;
      VERTEX* si = ci->start();
      VERTEX* fi = ci->end();
      VERTEX* sj = cj->start();
      VERTEX* fj = cj->end();
      if (si == nullptr || fi == nullptr || sj == nullptr || fj == nullptr) continue;
      // The coedges must run against each other, so the start of one is compared with the end of
      // the other, and each gap with the sum of the two tolerances.
      if ((si->position() - fj->position()).len() > vertexTolerance(si) + vertexTolerance(fj)) continue;
      if ((fi->position() - sj->position()).len() > vertexTolerance(fi) + vertexTolerance(sj)) continue;
      // ci gives up its edge ei for ej, running the other way along it.
      auto join = [&](VERTEX* own, VERTEX* other) {
        // A vertex may list more than one edge of a group: ei, about to be lost, must not stay
        // among them.
        if (own == other) {
          removeEdgeGroup(own, ei);
          own->delete_edge(ei);
          own->add_edge(ej);
          return;
        }
        const std::vector<EDGE*> around = edgesAt(own);
        removeEdgeGroup(own, ei);
        for (EDGE* e : around) {
          if (e->start() == own) e->set_start(other, true);
          if (e->end() == own) e->set_end(other, true);
        }
        for (EDGE* r : references(own)) {
          if (r != ei) other->add_edge(r);
        }
        own->lose();
      };
      join(si, fj);
      join(fi, sj);
      // The parameter curves of ci were made for ei. They go before the edge is exchanged and are
      // added again once ci has its new edge, partner and sense.
      sg_rm_pcurves_from_entity(ci, 0, 0, 1);
      ci->set_edge(ej, true);
      ci->set_partner(cj, true);
      cj->set_partner(ci, true);
      ci->set_sense(cj->sense() == FORWARD ? REVERSED : FORWARD, true);
      ei->set_start(nullptr, true);
      ei->set_end(nullptr, true);
      // ei still names ci as its coedge: losing it would take ci's (and cj's) edge with it.
      ei->set_coedge(nullptr, true);
      ei->lose();
      sg_add_pcurves_to_entity(ci, true);
      // The end is read from cj after the first call, because that call may have put a new
      // tolerant vertex in place of the old one.
      UpdateTolerance(cj->start());
      UpdateTolerance(cj->end());
      if (is_TEDGE(ej)) update_tolerance(ej, false);
      // ej leaves the list so that no later edge is paired with it, and the inner loop stops
      // because ei is gone.
      edges.remove(ej);
      merged = 1;
      break;
    }
  }
  return merged;
}

// Needs e0 to end at v and e1 to start there. e0 is stretched to the far end of e1, while e1, its
// coedges and v are lost. The coedges of both edges are collected first, before the links between
// them are changed.
void Tv_VertexUtil::joinEdges(EDGE* e0, EDGE* e1, VERTEX* v, bool takeLongerLine) {
  VERTEX* farV = e1->end();
  const double low = asTag<Tv_EdgeTag>(e0)->getDomain().low();
  const std::vector<COEDGE*> coedges0 = [&] {
    std::vector<COEDGE*> out;
    QIRODynamicArray<Tv_CoedgeTag*> tags = asTag<Tv_EdgeTag>(e0)->getCoedges();
    for (Tv_CoedgeTag* t : tags) out.push_back(asEntity<COEDGE>(t));
    return out;
  }();
  const std::vector<COEDGE*> coedges1 = [&] {
    std::vector<COEDGE*> out;
    QIRODynamicArray<Tv_CoedgeTag*> tags = asTag<Tv_EdgeTag>(e1)->getCoedges();
    for (Tv_CoedgeTag* t : tags) out.push_back(asEntity<COEDGE>(t));
    return out;
  }();
  reset_boxes(e0);
  if (takeLongerLine) {
    e0->set_geometry(e1->geometry(), true);
    // e1's curve runs along e1; e0 runs the same way at the vertex, so it takes e1's sense.
    if (e0->sense() != e1->sense()) e0->set_sense(e1->sense(), true);
  }
  // The limit on the curve is lifted so that it can reach past v to farV. The parameter curves fit
  // the former range, so they are removed here and added again after the new range is set.
  e0->geometry()->equation_for_update().unlimit();
  for (COEDGE* c : coedges0) sg_rm_pcurves_from_entity(c, 0, 0, 1);
  e0->set_end(farV, true);
  farV->add_edge(e0);
  farV->delete_edge(e1);
  double start = low;
  if (takeLongerLine && e0->start() != nullptr && e0->start()->geometry() != nullptr) {
    start = edgeParamOf(e0, e0->start()->position());
  }
  double end = edgeParamOf(e0, farV->position());
  // An arc that crosses its curve's seam would end before it starts.
  const double period = e0->geometry()->equation().param_period();
  while (period > 0.0 && !(end > start)) end += period;
  // On a circle of period 2 pi with start 5.0, an end found at 1.0 has become about 7.28 by now,
  // so the range increases.
  const VELinterval range(start, end);
  e0->set_param_range(&range);
  for (COEDGE* c : coedges0) sg_add_pcurves_to_entity(c, true);
  removeEdgeGroup(farV, e1);
  removeEdgeGroup(v, e0);
  removeEdgeGroup(v, e1);
  fireVertexReplacedEvent(v, farV);
  v->lose();
  // Told while e1 still stands: losing its coedges takes it too, and a reader of the notice can
  // then still see that e1 went into e0 rather than being replaced by a new edge.
  fireEdgeReplacedEvent(e1, e0);
  // Each coedge of e1 is cut out by linking its neighbours to each other, and a loop that starts
  // at it moves its start on before it is lost. A coedge that is its own neighbour leaves the loop
  // with a null start.
  for (COEDGE* c : coedges1) {
    COEDGE* next = c->next();
    COEDGE* previous = c->previous();
    if (previous != nullptr && previous != c) previous->set_next(next != c ? next : nullptr, 0, true);
    if (next != nullptr && next != c) next->set_previous(previous != c ? previous : nullptr, 0, true);
    if (LOOP* loop = c->loop(); loop != nullptr && loop->start() == c) loop->set_start(next != c ? next : nullptr, true);
    c->lose();
  }
  if (is_live_entity(e1)) e1->lose();
}

// The vertices are listed once per shell, but the edges are looked up again at each vertex, so
// chains shrink step by step. With A, B, C and D on one line, AB takes in BC at B, and the
// resulting AC takes in CD at C.
void Tv_VertexUtil::removeRedundantVertices() {
  ENTITY_LIST shells;
  if (!api_get_shells(body_, shells).ok()) return;
  for (int s = 0; s < shells.count(); ++s) {
    ENTITY* shell = shells[s];
    if (shell == nullptr) continue;
    ENTITY_LIST vertices;
    api_get_vertices(shell, vertices);
    for (int i = 0; i < vertices.count(); ++i) {
      VERTEX* v = static_cast<VERTEX*>(vertices[i]);
      // Vertices and edges removed by earlier joins are passed over.
      if (v == nullptr || !is_live_entity(v)) continue;
      const std::vector<EDGE*> edges = edgesAt(v);
      if (edges.size() != 2) continue;
      EDGE* e0 = edges[0];
      EDGE* e1 = edges[1];
      Tv_CurveTag* k0 = asTag<Tv_EdgeTag>(e0)->getCurve();
      Tv_CurveTag* k1 = asTag<Tv_EdgeTag>(e1)->getCurve();
      if (k0 == nullptr || k1 == nullptr || k0->typeId() != k1->typeId()) continue;
      QIROPoint3D d10, d20, d11, d21;
      if (!derivativesAt(e0, v, d10, d20) || !derivativesAt(e1, v, d11, d21)) continue;
      const double l0 = length(d10), l1 = length(d11);
      if (l0 == 0.0 || l1 == 0.0) continue;
      // The derivatives follow the edge directions, so a value near 1 means that one edge carries
      // on where the other arrives, while a value near -1 means that they run against each other.
      const double tangentDot = dot(d10, d11) / (l0 * l1);
      if (!Gk_Func::equal(tangentDot, 1.0, kTangentAgreement)) continue;
      const QIROCurveType::Enum kind = k0->typeId();
      const bool elliptical = kind == QIROCurveType::Circle || kind == QIROCurveType::Ellipse;
      if (kind != QIROCurveType::Line && !elliptical) continue;
      bool named = false;
      for (EDGE* e : {e0, e1}) {
        named = named || Tv_AttribTransfer::IsAttribPresent(e, "ATTRIB_XTORV_ALIAS") ||
                Tv_AttribTransfer::IsAttribPresent(e, "ATTRIB_XTORV_LAYER");
      }
      if (named) continue;
      if (length(d20) != length(d21)) continue;
      // The second derivatives must point the same way too: arcs that share a tangent but bend to
      // opposite sides give about -1 and are not joined.
      if (elliptical && !Gk_Func::equal(dot(d20, d21) / (length(d20) * length(d21)), 1.0, kCurvatureAgreement)) continue;
      // joinEdges needs e0 to arrive at v and e1 to leave it. Edges with a common start or a
      // common end are passed over, and a pair in the other order is swapped. Two edges that share
      // both vertices form a closed ring and are left alone.
      if (e0->start() == e1->start() || e0->end() == e1->end()) continue;
      if (e0->start() == e1->end() && e0->end() != e1->start()) std::swap(e0, e1);
      if (e0->start() == e1->end() && e1->start() == e0->end()) continue;
      if (getPole(e0, v)) continue;
      // A nearly straight continuation much longer than the first edge carries the joined edge.
      bool takeLongerLine = false;
      // Beyond about 0.08 degrees of difference, extending the first line could miss the far
      // vertex noticeably. With lengths 0.1 and 4 the ratio is 40, above 30, so e0 takes the line
      // of e1 and the longer part stays in place.
      if (kind == QIROCurveType::Line && std::fabs(tangentDot - 1.0) > 1e-6) {
        const double first = e0->length(true);
        if (first > kShortestRatioEdge) takeLongerLine = std::fabs(e1->length(true) / first) > kLongerLineRatio;
      }
      joinEdges(e0, e1, v, takeLongerLine);
    }
  }
}
