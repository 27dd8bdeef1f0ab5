#include "ops/entity_check.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ops/insanity_codes.h"
#include "ops/tolerance_rounding.h"
#include "topology/topology_walk.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/curve.h"
#include "veltorv/insanity_list.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"

namespace veltorv::detail {

namespace {

using namespace veltorv::insanity;

// Points compared along each edge's parameter curves.
constexpr int kPcurveSamples = 16;
// Longer chains than this are taken to run in a circle.
constexpr int kLongestChain = 1 << 22;

bool finite(const VELposition& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

// The distance is within the tolerance (a distance that is not a number is not).
bool within(double distance, double tolerance) { return distance <= tolerance; }

class EntityCheck {
public:
  explicit EntityCheck(insanity_list& list) : list_(list) {}

  void run(ENTITY* e) {
    if (is_BODY(e)) body(static_cast<BODY*>(e));
    else if (is_LUMP(e)) lump(static_cast<LUMP*>(e));
    else if (is_SHELL(e)) shell(static_cast<SHELL*>(e));
    else if (is_FACE(e)) face(static_cast<FACE*>(e), nullptr);
    else if (is_LOOP(e)) loop(static_cast<LOOP*>(e), nullptr);
    else if (is_WIRE(e)) wire(static_cast<WIRE*>(e));
    else if (is_COEDGE(e)) coedge(static_cast<COEDGE*>(e), is_WIRE(static_cast<COEDGE*>(e)->owner()) != 0);
    else if (is_EDGE(e)) edge(static_cast<EDGE*>(e));
    else if (is_VERTEX(e)) vertex(static_cast<VERTEX*>(e));
    finish();
  }

private:
  // Edge -> coedges of a shell running with it, less those running against it.
  using Balance = std::unordered_map<const EDGE*, int>;

  void add(int fault, ENTITY* e) { list_.add_insanity(veltorv_insanity_errmod.message_code(fault), e); }

  // Steps along a chain of lumps, shells, faces, loops or wires: an entity met in a chain before
  // ends it.
  bool chainStep(ENTITY* e, int& steps) {
    if (!chained_.insert(e).second || ++steps > kLongestChain) {
      add(kChainInACircle, e);
      return false;
    }
    return true;
  }

  void body(BODY* b) {
    int steps = 0;
    for (LUMP* l = b->lump(); l != nullptr && chainStep(l, steps); l = l->next()) {
      if (l->body() != b) add(kOwnerNotPointedBack, l);
      lump(l);
    }
    steps = 0;
    for (WIRE* w = b->wire(); w != nullptr && chainStep(w, steps); w = w->next()) {
      if (w->body() != b) add(kOwnerNotPointedBack, w);
      wire(w);
    }
  }

  void lump(LUMP* l) {
    int steps = 0;
    for (SHELL* s = l->shell(); s != nullptr && chainStep(s, steps); s = s->next()) {
      if (s->lump() != l) add(kOwnerNotPointedBack, s);
      shell(s);
    }
  }

  // A shell whose faces are all single-sided bounds a volume: each of its edges is used as
  // often with it as against it (a point edge used once, at an apex or a pole, aside).
  void shell(SHELL* s) {
    Balance balance;
    shellEdges_.clear();
    bool solid = s->face() != nullptr;
    int steps = 0;
    for (FACE* f = s->face(); f != nullptr && chainStep(f, steps); f = f->next()) {
      if (f->shell() != s) add(kOwnerNotPointedBack, f);
      solid = solid && f->sides() == SINGLE_SIDED;
      face(f, &balance);
    }
    steps = 0;
    for (WIRE* w = s->wire(); w != nullptr && chainStep(w, steps); w = w->next()) {
      if (w->shell() != s) add(kOwnerNotPointedBack, w);
      wire(w);
    }
    if (solid) {
      for (EDGE* e : shellEdges_) {
        if (balance[e] != 0) add(kShellNotClosed, e);
      }
    }
    shellEdges_.clear();
  }

  void face(FACE* f, Balance* balance) {
    if (f->geometry() == nullptr) add(kFaceWithoutSurface, f);
    else refer(f->geometry());
    int steps = 0;
    for (LOOP* l = f->loop(); l != nullptr && chainStep(l, steps); l = l->next()) {
      if (l->face() != f) add(kOwnerNotPointedBack, l);
      loop(l, balance);
    }
  }

  void loop(LOOP* l, Balance* balance) {
    COEDGE* start = l->start();
    if (start == nullptr) {
      add(kLoopWithoutCoedges, l);
      return;
    }
    std::vector<COEDGE*> ring;
    ring_coedges(start, ring);
    const COEDGE* after = ring.back()->next();
    if (after != start) add(kLoopNotClosed, l);
    const FACE* f = l->face();
    const surface* sf = f != nullptr && f->geometry() != nullptr ? &f->geometry()->equation() : nullptr;
    for (COEDGE* c : ring) {
      if (c->owner() != l) add(kOwnerNotPointedBack, c);
      coedge(c, false);
      EDGE* e = c->edge();
      if (balance != nullptr && e != nullptr && !pointEdgeUsedOnce(c)) {
        if (balance->find(e) == balance->end()) shellEdges_.push_back(e);
        (*balance)[e] += c->sense() == FORWARD ? 1 : -1;
      }
      if (sf != nullptr) {
        pcurveFit(c, *sf);
        onSurface(c, *sf);
      }
    }
    if (sf != nullptr) loopInParameters(l, ring, *sf);
  }

  // An edge without curve on one vertex, used once: a point (an apex or a pole) that needs no
  // partner, whether it is a loop of its own or sits between the two uses of a seam.
  static bool pointEdgeUsedOnce(const COEDGE* c) {
    const EDGE* e = c->edge();
    return e->geometry() == nullptr && e->closed() && c->partner() == nullptr;
  }

  // Wire coedges link round their vertices: the next one meets this one's end, the previous one
  // its start. An open end links to the coedge itself, and at a vertex of three or more edges
  // the links ring round the vertex, so next and previous need not mirror each other.
  void wire(WIRE* w) {
    std::vector<COEDGE*> chain;
    wire_coedges(w, chain);
    for (COEDGE* c : chain) {
      if (c->owner() != w) add(kOwnerNotPointedBack, c);
      coedge(c, true);
    }
  }

  void coedge(COEDGE* c, bool inWire) {
    if (!coedges_.insert(c).second) return;
    if (!inWire) {
      if ((c->next() != nullptr && c->next()->previous() != c) ||
          (c->previous() != nullptr && c->previous()->next() != c)) {
        add(kNeighbourNotPointingBack, c);
      }
    }
    if (c->geometry() != nullptr) refer(c->geometry());
    if (is_TCOEDGE(c) && static_cast<TCOEDGE*>(c)->get_3D_curve() != nullptr) {
      refer(static_cast<TCOEDGE*>(c)->get_3D_curve());
    }
    EDGE* e = c->edge();
    if (e == nullptr) {
      add(kCoedgeWithoutEdge, c);
      return;
    }
    coedgesOf_[e].push_back(c);
    if (inWire) {
      const auto meets = [](const COEDGE* other, const VERTEX* v) {
        return other->edge() == nullptr || other->start() == v || other->end() == v;
      };
      if ((c->next() != nullptr && !meets(c->next(), c->end())) ||
          (c->previous() != nullptr && !meets(c->previous(), c->start()))) {
        add(kCoedgeEndsApart, c);
      }
    } else if (c->next() != nullptr && c->next()->edge() != nullptr && c->end() != c->next()->start()) {
      add(kCoedgeEndsApart, c);
    }
    edge(e);
  }

  void edge(EDGE* e) {
    if (!edges_.insert(e).second) return;
    edgeOrder_.push_back(e);
    if (e->start() == nullptr || e->end() == nullptr) add(kEdgeWithoutVertex, e);
    for (VERTEX* v : {e->start(), e->end()}) {
      if (v == nullptr) continue;
      vertex(v);
      edgesAt_[v].insert(e);
    }
    if (e->geometry() == nullptr) return;
    refer(e->geometry());
    if (e->start() == nullptr || e->end() == nullptr) return;
    const curve& cu = e->geometry()->equation();
    const double tol = toleranceOf(e);
    for (VERTEX* v : {e->start(), e->end()}) {
      VELposition foot;
      if (!cu.point_perp(v->position(), foot) || !within((foot - v->position()).len(), tol)) {
        if (offCurve_.insert(v).second) add(kVertexOffCurve, v);
      }
    }
    const VELinterval range = e->param_range();
    if (!range.finite()) {
      add(kEdgeRangeNotFinite, e);
      return;
    }
    const VELposition atStart = cu.eval_position(e->curve_param(range.start_pt()));
    const VELposition atEnd = cu.eval_position(e->curve_param(range.end_pt()));
    if (!within((atStart - e->start_pos()).len(), tol) || !within((atEnd - e->end_pos()).len(), tol)) {
      add(kEdgeEndsOffVertices, e);
    }
  }

  void vertex(VERTEX* v) {
    if (!vertices_.insert(v).second) return;
    vertexOrder_.push_back(v);
    if (v->geometry() == nullptr) add(kVertexWithoutPoint, v);
    else if (!finite(v->geometry()->coords())) add(kVertexNotFinite, v);
  }

  // An edge's tolerance: the largest of its own, its vertices' and the kernel's resolution.
  static double toleranceOf(const EDGE* e) {
    double tol = std::max(VELresabs, e->get_tolerance());
    for (const VERTEX* v : {e->start(), e->end()}) {
      if (v != nullptr) tol = std::max(tol, v->get_tolerance());
    }
    return veltorv::detail::withRounding(tol);
  }

  // Where a coedge ends and the next begins in the face's parameters. On a closed surface the
  // two may lie whole periods apart, the point in space being the same; a loop that winds round
  // the surface wraps once in that direction, and a second wrap tears it apart (a seam whose two
  // sides lie on one line, a side a period off its neighbours).
  void loopInParameters(LOOP* l, const std::vector<COEDGE*>& ring, const surface& sf) {
    const double periods[2] = {sf.param_period_u(), sf.param_period_v()};
    if (periods[0] == 0.0 && periods[1] == 0.0) return;
    int wraps[2] = {0, 0};
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const COEDGE* c = ring[i];
      const COEDGE* n = ring[(i + 1) % ring.size()];
      if (c->geometry() == nullptr || n->geometry() == nullptr) continue;
      const pcurve& pc = c->geometry()->equation();
      const pcurve& pn = n->geometry()->equation();
      if (pc.empty() || pn.empty()) continue;
      const VELinterval rc = c->param_range();
      const VELinterval rn = n->param_range();
      if (!rc.finite() || !rn.finite()) continue;
      const VELpar_pos end = pc.eval_position(rc.end_pt());
      const VELpar_pos start = pn.eval_position(rn.start_pt());
      const double gap[2] = {start.u - end.u, start.v - end.v};
      for (int k = 0; k < 2; ++k) {
        if (periods[k] == 0.0) continue;
        const double turns = std::round(gap[k] / periods[k]);
        if (turns != 0.0 && std::fabs(gap[k] - turns * periods[k]) < 1e-6 * periods[k]) ++wraps[k];
      }
    }
    if (wraps[0] > 1 || wraps[1] > 1) add(kLoopTornInParameters, l);
  }

  // A coedge's parameter curve, where it has one: it covers the coedge's range (beyond its ends
  // it is extrapolated; running on past it by less than the edge's tolerance along the edge is
  // allowed, as an edge range past its vertex is), and its image on the surface follows the
  // edge's curve at the same parameters within the fit resolution or the edge's tolerance.
  void pcurveFit(COEDGE* c, const surface& sf) {
    const EDGE* e = c->edge();
    if (e == nullptr || c->geometry() == nullptr || c->geometry()->equation().empty()) return;
    const pcurve& p = c->geometry()->equation();
    const VELinterval range = c->param_range();
    if (!range.finite()) return;
    const curve* cu = e->geometry() != nullptr ? &e->geometry()->equation() : nullptr;
    const VELinterval own = p.param_range();
    if (!p.periodic() && own.finite()) {
      double overshoot = 0.0;
      const std::pair<double, double> ends[] = {{own.start_pt() - range.start_pt(), range.start_pt()},
                                                {range.end_pt() - own.end_pt(), range.end_pt()}};
      for (const auto& [by, at] : ends) {
        if (!(by > 1e-12 * (1.0 + range.length()))) continue;
        const double speed = cu != nullptr ? cu->eval_deriv(e->curve_param(c->sense() == FORWARD ? at : -at)).len() : 1.0;
        overshoot = std::max(overshoot, by * speed);
      }
      if (overshoot > toleranceOf(e)) add(kPcurveShort, c);
    }
    double worst = 0.0;
    for (int i = 0; i <= kPcurveSamples; ++i) {
      const double t = range.interpolate(static_cast<double>(i) / kPcurveSamples);
      const VELposition onFace = sf.eval_position(p.eval_position(t));
      const VELposition onEdge =
          cu != nullptr ? cu->eval_position(e->curve_param(c->sense() == FORWARD ? t : -t)) : e->start_pos();
      const double gap = (onFace - onEdge).len();
      worst = std::isnan(gap) ? gap : std::max(worst, gap);
      if (std::isnan(worst)) break;
    }
    if (!within(worst, veltorv::detail::withRounding(std::max(VELresfit, e->get_tolerance())))) add(kPcurveOffEdge, c);
  }

  // The coedge's edge lies on its face's surface within the edge's tolerance, at points inside
  // its range (a coedge without parameter curve says nothing else about it).
  void onSurface(COEDGE* c, const surface& sf) {
    const EDGE* e = c->edge();
    if (e == nullptr || e->geometry() == nullptr || !onSurfaceChecked_.insert(c).second) return;
    const VELinterval range = e->param_range();
    if (!range.finite() || !(range.length() > 0.0)) return;
    const curve& cu = e->geometry()->equation();
    const double tol = toleranceOf(e);
    for (const double at : {0.25, 0.5, 0.75}) {
      const VELposition p = cu.eval_position(e->curve_param(range.interpolate(at)));
      VELposition foot;
      if (!sf.point_perp(p, foot, nullptr, nullptr, nullptr) || !within((foot - p).len(), tol)) {
        add(kEdgeOffSurface, c);
        return;
      }
    }
  }

  void refer(ENTITY* geometry) {
    if (references_.find(geometry) == references_.end()) geometryOrder_.push_back(geometry);
    ++references_[geometry];
  }

  // The checks over everything the walk reached: partner rings, vertex edge lists, use counts.
  void finish() {
    for (EDGE* e : edgeOrder_) partnerRing(e);
    for (VERTEX* v : vertexOrder_) vertexList(v);
    for (ENTITY* g : geometryOrder_) {
      if (g->use_count() < references_[g]) add(kGeometryUseCount, g);
    }
  }

  // The ring from the edge's coedge through partners holds only coedges of the edge, closes
  // back at its first coedge (or is one coedge without partner) and holds every coedge of the
  // edge that the walk met.
  void partnerRing(EDGE* e) {
    std::unordered_set<const COEDGE*> ring;
    COEDGE* first = e->coedge();
    COEDGE* c = first;
    bool broken = false;
    while (c != nullptr && ring.insert(c).second) {
      if (c->edge() != e) add(kPartnerRingBroken, c);
      c = c->partner();
    }
    if (c != nullptr && c != first) broken = true;
    if (c == nullptr && ring.size() > 1) broken = true;
    if (broken) add(kPartnerRingBroken, e);
    const auto met = coedgesOf_.find(e);
    if (met == coedgesOf_.end()) return;
    for (COEDGE* m : met->second) {
      if (ring.count(m) == 0) add(kPartnerRingBroken, m);
    }
  }

  // Every edge the vertex lists uses it, and every edge at it that the walk met is reached from
  // the list through the fans of coedges round the vertex.
  void vertexList(VERTEX* v) {
    bool foreign = false;
    for (int i = 0; v->edge(i) != nullptr; ++i) {
      const EDGE* listed = v->edge(i);
      foreign = foreign || (listed->start() != v && listed->end() != v);
    }
    if (foreign) add(kVertexListsForeignEdge, v);
    const auto at = edgesAt_.find(v);
    if (at == edgesAt_.end()) return;
    std::vector<EDGE*> reached;
    vertex_edges(v, reached);
    const std::unordered_set<const EDGE*> reachedSet(reached.begin(), reached.end());
    for (const EDGE* e : at->second) {
      if (reachedSet.count(e) == 0) {
        add(kVertexMissesEdges, v);
        return;
      }
    }
  }

  insanity_list& list_;
  std::unordered_set<const ENTITY*> chained_;
  std::unordered_set<const COEDGE*> coedges_;
  std::unordered_set<const EDGE*> edges_;
  std::vector<EDGE*> edgeOrder_;
  std::unordered_map<const EDGE*, std::vector<COEDGE*>> coedgesOf_;
  std::unordered_set<const VERTEX*> vertices_;
  std::vector<VERTEX*> vertexOrder_;
  std::unordered_set<const VERTEX*> offCurve_;
  std::unordered_set<const COEDGE*> onSurfaceChecked_;
  std::unordered_map<const VERTEX*, std::unordered_set<const EDGE*>> edgesAt_;
  std::unordered_map<const ENTITY*, int> references_;
  std::vector<ENTITY*> geometryOrder_;
  // The edges of the shell under way, in the order its loops first use them.
  std::vector<EDGE*> shellEdges_;
};

}  // namespace

void check_entity(ENTITY* entity, insanity_list& list) {
  EntityCheck check(list);
  check.run(entity);
}

}  // namespace veltorv::detail
