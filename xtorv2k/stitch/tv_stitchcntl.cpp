#include "stitch/tv_stitchcntl.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_set>
#include <vector>

#include "geom/tv_curvexltr.h"
#include "geom/tv_edgecurvefix.h"
#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"

using xtorv2k::detail::asEntity;

namespace {

FACE* faceOf(const COEDGE* c) {
  LOOP* loop = c != nullptr ? c->loop() : nullptr;
  return loop != nullptr ? loop->face() : nullptr;
}

bool inPartnerRing(const COEDGE* a, const COEDGE* b) {
  std::unordered_set<const COEDGE*> seen;
  for (const COEDGE* c = a; c != nullptr && seen.insert(c).second; c = c->partner()) {
    if (c == b) return true;
  }
  return false;
}

std::vector<COEDGE*> partnerRing(COEDGE* a) {
  std::vector<COEDGE*> ring;
  std::unordered_set<const COEDGE*> seen;
  for (COEDGE* c = a; c != nullptr && seen.insert(c).second; c = c->partner()) ring.push_back(c);
  return ring;
}

bool touches(const COEDGE* c, const VERTEX* v) { return c->start() == v || c->end() == v; }

// The coedges round v reached from the seeds through partner, next and previous links, each
// touching v; every coedge is entered once, so non-manifold rings end.
void gatherFan(VERTEX* v, const std::vector<COEDGE*>& seeds, std::vector<COEDGE*>& fan) {
  std::unordered_set<const COEDGE*> seen;
  std::deque<COEDGE*> todo;
  for (COEDGE* s : seeds) {
    if (s != nullptr && touches(s, v) && seen.insert(s).second) todo.push_back(s);
  }
  while (!todo.empty()) {
    COEDGE* c = todo.front();
    todo.pop_front();
    fan.push_back(c);
    for (COEDGE* n : {c->partner(), c->next(), c->previous()}) {
      if (n != nullptr && touches(n, v) && seen.insert(n).second) todo.push_back(n);
    }
  }
}

// Every coedge at v: the fans reached from each of its edge references.
std::vector<COEDGE*> coedgesAt(VERTEX* v) {
  std::vector<COEDGE*> seeds;
  for (int i = 0; i < v->count_edges(); ++i) {
    if (EDGE* e = v->edge(i); e != nullptr && e->coedge() != nullptr) seeds.push_back(e->coedge());
  }
  std::vector<COEDGE*> all;
  gatherFan(v, seeds, all);
  return all;
}

// The point of the coedge's edge curve at a fraction of the coedge's range (in the coedge's
// direction); false without a curve or a finite range.
bool coedgePoint(const COEDGE* c, double fraction, VELposition& point) {
  const EDGE* e = c->edge();
  if (e == nullptr || e->geometry() == nullptr) return false;
  const VELinterval range = c->param_range();
  if (!range.finite() || range.empty()) return false;
  const double t = range.start_pt() + fraction * (range.end_pt() - range.start_pt());
  const double edgeParam = c->sense() == REVERSED ? -t : t;
  point = e->geometry()->equation().eval_position(e->curve_param(edgeParam));
  return true;
}

// Whether the point lies within tolerance of the edge's curve over the edge.
bool nearEdge(const EDGE* e, const VELposition& point, double tolerance) {
  const curve& cu = e->geometry()->equation();
  std::unique_ptr<curve> piece(cu.subset(e->curve_range()));
  const curve& over = piece != nullptr ? *piece : cu;
  VELposition foot;
  if (!over.closest_point(point, foot)) return false;
  return (foot - point).len() <= tolerance;
}

// The curves of the two coedges lie within tolerance of each other at their samples.
bool curvesAgree(const COEDGE* a, const COEDGE* b, double tolerance) {
  const EDGE* ea = a->edge();
  const EDGE* eb = b->edge();
  if (ea == nullptr || eb == nullptr || ea->geometry() == nullptr || eb->geometry() == nullptr) return true;
  for (double fraction : {0.25, 0.5}) {
    VELposition p;
    if (coedgePoint(a, fraction, p) && !nearEdge(eb, p, tolerance)) return false;
    if (coedgePoint(b, fraction, p) && !nearEdge(ea, p, tolerance)) return false;
  }
  return true;
}

// Whether the coedge's curve runs along the seam of a closed surface: its middle maps to an end
// of a closed direction's range. Coedges without parameter curves (analytic faces keep none) are
// told by this.
bool onSeam(const COEDGE* c, const surface& sf) {
  VELposition middle;
  if (!coedgePoint(c, 0.5, middle)) return false;
  const VELpar_pos uv = sf.param(middle);
  const auto atEnd = [](double t, const VELinterval& range) {
    const double slack = 1e-9 * std::max(1.0, range.length());
    return range.finite() && (std::fabs(t - range.start_pt()) <= slack || std::fabs(t - range.end_pt()) <= slack);
  };
  return (sf.closed_u() && atEnd(uv.u, sf.param_range_u())) || (sf.closed_v() && atEnd(uv.v, sf.param_range_v()));
}

// Two coedges of one face are the two sides of a seam when their parameter curves lie at least
// half a closed direction's range apart.
bool seamSides(const COEDGE* a, const COEDGE* b, const FACE* face) {
  if (face->geometry() == nullptr) return false;
  const surface& sf = face->geometry()->equation();
  if (a->geometry() == nullptr || b->geometry() == nullptr) return onSeam(a, sf) && onSeam(b, sf);
  const pcurve& pa = a->geometry()->equation();
  const pcurve& pb = b->geometry()->equation();
  const VELinterval ra = pa.param_range();
  const VELinterval rb = pb.param_range();
  if (!ra.finite() || !rb.finite()) return false;
  const VELpar_pos ma = pa.eval_position(0.5 * (ra.start_pt() + ra.end_pt()));
  const VELpar_pos mb = pb.eval_position(0.5 * (rb.start_pt() + rb.end_pt()));
  const VELinterval u = sf.param_range_u();
  const VELinterval v = sf.param_range_v();
  if (sf.closed_u() && u.finite() && std::fabs(ma.u - mb.u) >= 0.5 * u.length()) return true;
  if (sf.closed_v() && v.finite() && std::fabs(ma.v - mb.v) >= 0.5 * v.length()) return true;
  return false;
}

// Stores the edge's range while it is still derived from its vertices. A derived range follows
// the vertex points, and a closed edge whose vertex sits where its curve's period wraps covers
// [pi, 3 pi] or [-pi, pi] by a rounding of the point: moving the vertex onto another would shift
// the range by a period (or skew it across a gap) under the parameter curves fitted to it.
void keepRange(EDGE* e) {
  if (e == nullptr || e->has_stored_range()) return;
  const VELinterval range = e->param_range();
  if (range.finite() && !range.empty()) e->set_param_range(&range);
}

}  // namespace

bool coedgesMatch(Tv_CoedgeTag* aTag, Tv_CoedgeTag* bTag, double tolerance) {
  COEDGE* a = asEntity<COEDGE>(aTag);
  COEDGE* b = asEntity<COEDGE>(bTag);
  if (a == nullptr || b == nullptr || a == b) return false;
  VERTEX* as = a->start();
  VERTEX* ae = a->end();
  VERTEX* bs = b->start();
  VERTEX* be = b->end();
  if (as == nullptr || ae == nullptr || bs == nullptr || be == nullptr) return false;
  if ((as->position() - be->position()).len() > tolerance) return false;
  if ((ae->position() - bs->position()).len() > tolerance) return false;
  if (inPartnerRing(a, b)) return true;
  const FACE* face = faceOf(a);
  if (face != nullptr && face == faceOf(b) && !seamSides(a, b, face)) return false;
  return curvesAgree(a, b, tolerance);
}

int coedgesAlongside(Tv_CoedgeTag* aTag, Tv_CoedgeTag* bTag, double tolerance) {
  COEDGE* a = asEntity<COEDGE>(aTag);
  COEDGE* b = asEntity<COEDGE>(bTag);
  if (a == nullptr || b == nullptr || a == b) return 0;
  const VERTEX* as = a->start();
  const VERTEX* ae = a->end();
  const VERTEX* bs = b->start();
  const VERTEX* be = b->end();
  if (as == nullptr || ae == nullptr || bs == nullptr || be == nullptr) return 0;
  const auto near = [&](const VERTEX* p, const VERTEX* q) { return (p->position() - q->position()).len() <= tolerance; };
  const bool against = near(as, be) && near(ae, bs);
  const bool along = near(as, bs) && near(ae, be);
  if (!against && !along) return 0;
  if (!curvesAgree(a, b, tolerance)) return 0;
  if (against != along) return against ? 1 : -1;
  VELposition pa;
  VELposition early;
  VELposition late;
  if (!coedgePoint(a, 0.25, pa) || !coedgePoint(b, 0.25, early) || !coedgePoint(b, 0.75, late)) return 0;
  return (pa - late).len() < (pa - early).len() ? 1 : -1;
}

void updateVertexEdgeRefs(VERTEX* v, COEDGE* a, COEDGE* b, ENTITY_LIST& fan) {
  if (v == nullptr || a == nullptr || b == nullptr) return;
  std::vector<COEDGE*> coedges;
  gatherFan(v, {a}, coedges);
  if (coedges.empty() || coedges.front() != a) coedges.insert(coedges.begin(), a);
  std::vector<EDGE*> edges;
  bool found = false;
  for (COEDGE* c : coedges) {
    fan.add(c);
    if (c->edge() != nullptr) edges.push_back(c->edge());
    found = found || c == b;
  }
  if (found) {
    if (a->edge() != nullptr && v->edge_linked(a->edge())) {
      v->delete_edge(a->edge());
      v->add_edge(b->edge());
    }
    return;
  }
  for (int i = 0; i < v->count_edges(); ++i) {
    EDGE* ref = v->edge(i);
    for (EDGE* e : edges) {
      if (e == ref) {
        v->delete_edge(ref);
        return;
      }
    }
  }
}

void mergeVertexInto(VERTEX* from, VERTEX* into, ENTITY_LIST& fan) {
  if (from == nullptr || into == nullptr || from == into) return;
  merge_attrib(into, from);
  // Edges of from's other fans too: an edge left on the lost vertex would lose its end.
  std::vector<COEDGE*> around = coedgesAt(from);
  for (int i = 0; i < from->count_edges(); ++i) into->add_edge(from->edge(i));
  std::vector<EDGE*> edges;
  for (int i = 0; i < fan.count(); ++i) {
    if (COEDGE* c = static_cast<COEDGE*>(fan[i]); c != nullptr && c->edge() != nullptr) edges.push_back(c->edge());
  }
  for (COEDGE* c : around) {
    if (c->edge() != nullptr) edges.push_back(c->edge());
  }
  for (EDGE* e : edges) {
    if (e->start() != from && e->end() != from) continue;
    keepRange(e);
    if (e->start() == from) e->set_start(into);
    if (e->end() == from) e->set_end(into);
  }
  // The references move to into; from keeps none, so losing it touches no edge.
  while (from->count_edges() > 0) from->delete_edge(from->edge(0));
  from->lose();
}

void refitPCurveToEdge(PCURVE* p, COEDGE* a, COEDGE* b, bool keepSense) {
  if (p == nullptr || a == nullptr || b == nullptr) return;
  if (p->use_count() > 1) {
    PCURVE* copy = new PCURVE(p->equation());
    a->set_geometry(copy);
    p = copy;
  }
  if (a->edge() == nullptr || b->edge() == nullptr) return;
  double a0 = a->edge()->start_param();
  double a1 = a->edge()->end_param();
  if (a->sense() == REVERSED) {
    const double t = a0;
    a0 = -a1;
    a1 = -t;
  }
  double b0 = b->edge()->start_param();
  double b1 = b->edge()->end_param();
  const bool reversedAfter = (a->sense() == FORWARD) != keepSense;
  if (reversedAfter) {
    const double t = b0;
    b0 = -b1;
    b1 = -t;
  }
  if (std::fabs(a1 - a0) < Gk_Def::FuzzReal || !std::isfinite(a1 - a0) || !std::isfinite(b1 - b0)) {
    Gk_ErrMgr::doAssert("tv_stitchcntl", __LINE__);
    return;
  }
  pcurve def = p->equation();
  const VELinterval range = def.param_range();
  const double s = (b1 - b0) / (a1 - a0);
  const double p0 = (range.start_pt() - a0) * s + b0;
  const double p1 = (range.end_pt() - a0) * s + b0;
  if (!(p1 > p0)) {
    Gk_ErrMgr::doAssert("tv_stitchcntl", __LINE__);
    return;
  }
  def.reparam(p0, p1);
  p->set_def(def);
}

bool setPCurveFromIntcurve(COEDGE* c, FACE* f) {
  if (c == nullptr || f == nullptr) return false;
  // The curve importer takes a coedge's parameter curve from its edge's intcurve the same way.
  return xtorv2k::detail::pcurveFromEdgeCurve(c->edge(), c, f);
}

void rebuildEdgeIntcurve(EDGE* e) {
  if (e == nullptr || e->geometry() == nullptr || e->geometry()->equation().type() != intcurve_type_number) return;
  const intcurve& old = static_cast<const intcurve&>(e->geometry()->equation());
  if (old.cur() == nullptr) return;
  // The copy runs like the curve: a reversed intcurve's B-spline is turned round, so that the new
  // (unreversed) curve keeps the edge's parameters.
  bs3_curve bs3 = bs3_curve_copy(old.cur());
  if (old.reversed()) bs3_curve_reverse(bs3);
  COEDGE* c1 = e->coedge();
  COEDGE* c2 = c1 != nullptr && c1->partner() != c1 ? c1->partner() : nullptr;
  FACE* f1 = faceOf(c1);
  FACE* f2 = faceOf(c2);
  const surface* s1 = f1 != nullptr && f1->geometry() != nullptr ? &f1->geometry()->equation() : nullptr;
  const surface* s2 = f2 != nullptr && f2->geometry() != nullptr ? &f2->geometry()->equation() : nullptr;
  VELinterval range = e->param_range();
  if (e->sense() == REVERSED) range = -range;
  auto copyOf = [&](const COEDGE* c) -> bs2_curve {
    if (c == nullptr || c->geometry() == nullptr || c->geometry()->equation().cur() == nullptr) return nullptr;
    const pcurve& pc = c->geometry()->equation();
    bs2_curve copy = bs2_curve_copy(pc.cur());
    // In the curve's direction: the parameter curve runs with its coedge.
    if ((c->sense() != e->sense()) != pc.reversed()) bs2_curve_reverse(copy);
    if (range.finite() && !range.empty()) bs2_curve_reparam(range.start_pt(), range.end_pt(), copy);
    return copy;
  };
  bs2_curve p1 = copyOf(c1);
  bs2_curve p2 = copyOf(c2);
  intcurve made;
  const int answer = makeIntcurveFromBs3(bs3, VELresfit, s1, s2, p1, p2, made);
  if (answer == 0) {
    e->set_geometry(new INTCURVE(made));
  } else if (answer == 1) {
    // Nothing was taken: the copies are still ours. On a kernel failure they belong to the kernel.
    bs3_curve_delete(bs3);
    if (p1 != nullptr) bs2_curve_delete(p1);
    if (p2 != nullptr) bs2_curve_delete(p2);
  }
  if (f1 != nullptr && f1 == f2) {
    // A seam: both parameter curves lie on the one surface, and a look-up by surface would give
    // both coedges the first side's. Each takes its own side, the one it gave the curve.
    if (answer != 0) return;
    const intcurve& ic = static_cast<const intcurve&>(e->geometry()->equation());
    int index = 1;
    for (COEDGE* c : {c1, c2}) {
      const pcurve side(ic, c->sense() != e->sense() ? -index : index);
      if (!side.empty()) c->set_geometry(new PCURVE(side), true);
      ++index;
    }
    return;
  }
  if (c1 != nullptr && f1 != nullptr) setPCurveFromIntcurve(c1, f1);
  if (c2 != nullptr && f2 != nullptr) setPCurveFromIntcurve(c2, f2);
}

bool mergeCoedgeOntoEdge(COEDGE* a, COEDGE* b, bool opposite) {
  if (a == nullptr || b == nullptr) return false;
  if (inPartnerRing(a, b)) return true;
  EDGE* oldEdge = a->edge();
  EDGE* target = b->edge();
  if (oldEdge == nullptr || target == nullptr) return false;
  VERTEX* aStart = a->start();
  VERTEX* aEnd = a->end();
  VERTEX* bStart = b->start();
  VERTEX* bEnd = b->end();
  const bool closed = aStart == aEnd;
  // The old edge's range, fixed before its vertices move: a derived range would follow the
  // vertices to their new places and skew the re-fit of the parameter curves.
  keepRange(oldEdge);
  ENTITY_LIST startFan;
  ENTITY_LIST endFan;
  updateVertexEdgeRefs(aStart, a, b, startFan);
  if (!closed) updateVertexEdgeRefs(aEnd, a, b, endFan);
  mergeVertexInto(aStart, opposite ? bEnd : bStart, startFan);
  if (!closed) mergeVertexInto(aEnd, opposite ? bStart : bEnd, endFan);

  const bool keepSense =
      oldEdge->geometry() == nullptr || (opposite ? a->sense() != b->sense() : a->sense() == b->sense());
  COEDGE* pa = a->partner();
  COEDGE* pb = b->partner();
  for (COEDGE* c : partnerRing(a)) {
    if (c->geometry() != nullptr) refitPCurveToEdge(c->geometry(), c, b, keepSense);
    if (!keepSense) c->set_sense(c->sense() == FORWARD ? REVERSED : FORWARD);
    c->set_edge(target);
  }
  merge_attrib(target, oldEdge);
  // The old edge no longer has coedges: its loss must not touch the moved ones.
  oldEdge->set_coedge(nullptr);
  oldEdge->lose();

  if (pa != nullptr && pb != nullptr) {
    b->set_partner(pa);
    a->set_partner(pb);
  } else if (pb != nullptr) {
    a->set_partner(pb);
    b->set_partner(a);
  } else if (pa != nullptr) {
    b->set_partner(pa);
    a->set_partner(b);
  } else {
    a->set_partner(b);
    b->set_partner(a);
  }
  rebuildEdgeIntcurve(a->edge());
  return true;
}
