#include "support/kernel/BodyChecker.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <utility>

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
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"

namespace xtorv::test {

namespace {

// Points compared along each curve or parameter curve.
constexpr int kSamples = 16;
// No sound fixture chains more entities than this; a longer walk is a circle.
constexpr int kLongestChain = 100000;

class Checker {
public:
  Checker(const CheckOptions& options, std::vector<Fault>& faults) : options_(options), faults_(faults) {}

  void body(const BODY* b) {
    int n = 0;
    for (const LUMP* l = b->lump(); l != nullptr; l = l->next()) {
      if (!chainStep(l, n)) break;
      if (l->body() != b) report(BodyFault::BackPointer, l, "lump's body");
      lump(l);
    }
    n = 0;
    for (const WIRE* w = b->wire(); w != nullptr; w = w->next()) {
      if (!chainStep(w, n)) break;
      if (w->body() != b) report(BodyFault::BackPointer, w, "wire's body");
      wire(w);
    }
    finish();
  }

private:
  void report(BodyFault kind, const ENTITY* e, const std::string& detail) { faults_.push_back({kind, e, detail}); }

  bool chainStep(const ENTITY* e, int& n) {
    if (!chained_.insert(e).second || ++n > kLongestChain) {
      report(BodyFault::BrokenChain, e, "met twice in a chain");
      return false;
    }
    return true;
  }

  void lump(const LUMP* l) {
    int n = 0;
    for (const SHELL* s = l->shell(); s != nullptr; s = s->next()) {
      if (!chainStep(s, n)) break;
      if (s->lump() != l) report(BodyFault::BackPointer, s, "shell's lump");
      shell(s);
    }
  }

  void shell(const SHELL* s) {
    int n = 0;
    bool solid = s->face() != nullptr;
    // Edge -> coedges of this shell running with it minus those against it.
    std::map<const EDGE*, int> balance;
    for (const FACE* f = s->face(); f != nullptr; f = f->next()) {
      if (!chainStep(f, n)) break;
      if (f->shell() != s) report(BodyFault::BackPointer, f, "face's shell");
      solid = solid && f->sides() == SINGLE_SIDED;
      face(f, balance);
    }
    n = 0;
    for (const WIRE* w = s->wire(); w != nullptr; w = w->next()) {
      if (!chainStep(w, n)) break;
      if (w->shell() != s) report(BodyFault::BackPointer, w, "wire's shell");
      wire(w);
    }
    if (solid) {
      for (const auto& entry : balance) {
        if (entry.second != 0) report(BodyFault::OpenSolid, entry.first, "edge used unevenly by the shell");
      }
    }
  }

  void face(const FACE* f, std::map<const EDGE*, int>& balance) {
    if (f->geometry() == nullptr) report(BodyFault::FaceWithoutSurface, f, "");
    else ++references_[f->geometry()];
    int n = 0;
    for (const LOOP* l = f->loop(); l != nullptr; l = l->next()) {
      if (!chainStep(l, n)) break;
      if (l->face() != f) report(BodyFault::BackPointer, l, "loop's face");
      std::vector<const COEDGE*> ring = coedgeRing(l->start(), l);
      if (f->geometry() != nullptr) loopInParameters(l, ring, f->geometry()->equation());
      for (const COEDGE* c : ring) {
        if (c->loop() != l) report(BodyFault::BackPointer, c, "coedge's loop");
        const EDGE* e = c->edge();
        // An edge without curve on one vertex, used once, is a point (an apex or a pole): it needs
        // no partner, whether it is a loop of its own or sits between the two uses of a seam.
        const bool degenerate = e != nullptr && e->geometry() == nullptr && e->closed() && c->partner() == nullptr;
        if (e != nullptr && !degenerate) balance[e] += c->sense() == FORWARD ? 1 : -1;
        if (f->geometry() != nullptr) pcurveOf(c, f->geometry()->equation());
      }
    }
  }

  void wire(const WIRE* w) {
    const COEDGE* first = w->coedge();
    if (first == nullptr) return;
    // An open chain is walked from its first coedge in both directions.
    std::set<const COEDGE*> seen;
    std::vector<const COEDGE*> chain;
    for (const COEDGE* c = first; c != nullptr && seen.insert(c).second; c = c->next()) chain.push_back(c);
    for (const COEDGE* c = first->previous(); c != nullptr && seen.insert(c).second; c = c->previous()) {
      chain.push_back(c);
    }
    wireRules_ = true;
    for (const COEDGE* c : chain) {
      if (c->wire() != w) report(BodyFault::BackPointer, c, "coedge's wire");
      coedge(c);
    }
    wireRules_ = false;
  }

  // The ring of a loop, with its closure and links checked.
  std::vector<const COEDGE*> coedgeRing(const COEDGE* start, const LOOP* l) {
    std::vector<const COEDGE*> ring;
    if (start == nullptr) {
      report(BodyFault::LoopNotClosed, l, "loop without coedges");
      return ring;
    }
    std::set<const COEDGE*> seen;
    const COEDGE* c = start;
    while (c != nullptr && seen.insert(c).second) {
      ring.push_back(c);
      coedge(c);
      c = c->next();
    }
    if (c != start) report(BodyFault::LoopNotClosed, l, c == nullptr ? "walk ends at null" : "walk runs in a circle");
    return ring;
  }

  void coedge(const COEDGE* c) {
    if (!coedges_.insert(c).second) return;
    if (!wireRules_) {
      if (c->next() != nullptr && c->next()->previous() != c) report(BodyFault::LinkMismatch, c, "next's previous");
      if (c->previous() != nullptr && c->previous()->next() != c) report(BodyFault::LinkMismatch, c, "previous' next");
    }
    if (c->geometry() != nullptr) ++references_[c->geometry()];
    if (is_TCOEDGE(c) && static_cast<const TCOEDGE*>(c)->get_3D_curve() != nullptr) {
      ++references_[static_cast<const TCOEDGE*>(c)->get_3D_curve()];
    }
    const EDGE* e = c->edge();
    if (e == nullptr) {
      report(BodyFault::CoedgeWithoutEdge, c, "");
      return;
    }
    if (wireRules_) {
      // Wire coedges link round their vertices: the next one meets this one's end, the previous
      // one its start. An open end links to the coedge itself, and at a vertex of three or more
      // edges the links ring round the vertex, so next and previous need not mirror each other.
      const auto meets = [](const COEDGE* other, const VERTEX* v) {
        return other->edge() == nullptr || other->start() == v || other->end() == v;
      };
      if (c->next() != nullptr && !meets(c->next(), c->end())) {
        report(BodyFault::CoedgeEndsApart, c, "next does not meet its end");
      }
      if (c->previous() != nullptr && !meets(c->previous(), c->start())) {
        report(BodyFault::CoedgeEndsApart, c, "previous does not meet its start");
      }
    } else if (c->next() != nullptr && c->next()->edge() != nullptr && c->end() != c->next()->start()) {
      report(BodyFault::CoedgeEndsApart, c, "end is not next's start");
    }
    edge(e);
  }

  void edge(const EDGE* e) {
    if (!edges_.insert(e).second) return;
    for (const VERTEX* v : {e->start(), e->end()}) {
      if (v == nullptr) {
        report(BodyFault::VertexEdgeList, e, "edge without vertex");
        continue;
      }
      vertices_.insert(v);
      edgesAt_[v].insert(e);
    }
    if (e->geometry() != nullptr) ++references_[e->geometry()];
    curveMeetsVertices(e);
  }

  double toleranceOf(const EDGE* e) const {
    double tol = std::max(VELresabs, e->get_tolerance());
    for (const VERTEX* v : {e->start(), e->end()}) {
      if (v != nullptr) tol = std::max(tol, v->get_tolerance());
    }
    return tol * (1.0 + 1e-9);
  }

  void curveMeetsVertices(const EDGE* e) {
    if (e->geometry() == nullptr || e->start() == nullptr || e->end() == nullptr) return;
    const curve& c = e->geometry()->equation();
    const double tol = toleranceOf(e);
    for (const VERTEX* v : {e->start(), e->end()}) {
      VELposition foot;
      if (!c.point_perp(v->position(), foot) || (foot - v->position()).len() > tol) {
        report(BodyFault::VertexOffCurve, v, "vertex away from the curve of its edge");
      }
    }
    const VELinterval range = e->param_range();
    if (!range.finite()) {
      report(BodyFault::EdgeEndsOffVertices, e, "edge without a finite range");
      return;
    }
    const VELposition atStart = c.eval_position(e->curve_param(range.start_pt()));
    const VELposition atEnd = c.eval_position(e->curve_param(range.end_pt()));
    if ((atStart - e->start_pos()).len() > tol || (atEnd - e->end_pos()).len() > tol) {
      report(BodyFault::EdgeEndsOffVertices, e, "curve ends away from the vertices");
    }
  }

  // Where a coedge ends and the next begins in (u, v). On a closed surface the two may lie whole
  // periods apart, the image being the same point; a loop that winds round the surface (a
  // circle, a loop of half circles) wraps once in that direction, and any other wrap tears it
  // apart in (u, v): a seam whose two sides lie on one line, a side a period off its neighbours.
  // Gaps that are not whole periods are the 3D checks' business (or a singular line's).
  void loopInParameters(const LOOP* l, const std::vector<const COEDGE*>& ring, const surface& sf) {
    const double periods[2] = {sf.param_period_u(), sf.param_period_v()};
    if (periods[0] == 0.0 && periods[1] == 0.0) return;
    int wraps[2] = {0, 0};
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const COEDGE* c = ring[i];
      const COEDGE* n = ring[(i + 1) % ring.size()];
      if (c->geometry() == nullptr || n->geometry() == nullptr) continue;
      const VELinterval rc = c->param_range();
      const VELinterval rn = n->param_range();
      if (!rc.finite() || !rn.finite()) continue;
      const VELpar_pos end = c->geometry()->equation().eval_position(rc.end_pt());
      const VELpar_pos start = n->geometry()->equation().eval_position(rn.start_pt());
      const double gap[2] = {start.u - end.u, start.v - end.v};
      for (int k = 0; k < 2; ++k) {
        if (periods[k] == 0.0) continue;
        const double turns = std::round(gap[k] / periods[k]);
        if (turns != 0.0 && std::fabs(gap[k] - turns * periods[k]) < 1e-6 * periods[k]) ++wraps[k];
      }
    }
    if (wraps[0] > 1 || wraps[1] > 1) {
      std::ostringstream text;
      text << "wraps " << wraps[0] << " times in u and " << wraps[1] << " in v";
      report(BodyFault::LoopTornInParameters, l, text.str());
    }
  }

  // The parameter curve's image against the edge's curve, at the same parameters.
  void pcurveOf(const COEDGE* c, const surface& sf) {
    if (c->geometry() == nullptr || c->geometry()->equation().empty()) {
      if (options_.requirePcurves) report(BodyFault::MissingPcurve, c, "");
      return;
    }
    const EDGE* e = c->edge();
    if (e == nullptr) return;
    const pcurve& p = c->geometry()->equation();
    const VELinterval range = c->param_range();
    if (!range.finite()) return;
    // Beyond its ends a parameter curve is extrapolated: on a surface closed in that direction the
    // image can still follow the edge (a period away), while the loop breaks in (u, v). A range
    // that runs on past the curve by less than the edge's tolerance along the edge is allowed, as
    // an edge range past its vertex is.
    const VELinterval own = p.param_range();
    const double before = own.start_pt() - range.start_pt();
    const double after = range.end_pt() - own.end_pt();
    double overshoot = 0.0;
    if (!p.periodic() && own.finite()) {
      for (const auto& [by, at] : {std::pair{before, range.start_pt()}, std::pair{after, range.end_pt()}}) {
        if (!(by > 1e-12 * (1.0 + range.length()))) continue;
        const double curveParam = e->curve_param(c->sense() == FORWARD ? at : -at);
        const double speed = e->geometry() != nullptr ? e->geometry()->equation().eval_deriv(curveParam).len() : 1.0;
        overshoot = std::max(overshoot, by * speed);
      }
    }
    if (overshoot > toleranceOf(e)) {
      std::ostringstream text;
      text << "covers [" << own.start_pt() << ", " << own.end_pt() << "] of [" << range.start_pt() << ", "
           << range.end_pt() << "]";
      report(BodyFault::PcurveShort, c, text.str());
    }
    double worst = 0.0;
    for (int i = 0; i <= kSamples; ++i) {
      const double t = range.interpolate(static_cast<double>(i) / kSamples);
      const VELposition onFace = sf.eval_position(p.eval_position(t));
      VELposition onEdge = e->start_pos();
      if (e->geometry() != nullptr) {
        const double edgeParam = c->sense() == FORWARD ? t : -t;
        onEdge = e->geometry()->equation().eval_position(e->curve_param(edgeParam));
      }
      worst = std::max(worst, (onFace - onEdge).len());
    }
    if (!(worst <= std::max(VELresfit, e->get_tolerance()) * (1.0 + 1e-9))) {
      std::ostringstream text;
      text << "image strays by " << worst;
      report(BodyFault::PcurveOffCurve, c, text.str());
    }
  }

  void finish() {
    for (const EDGE* e : edges_) partnerRing(e);
    for (const VERTEX* v : vertices_) vertexList(v);
    for (const auto& entry : references_) {
      if (entry.first->use_count() < entry.second) report(BodyFault::UseCount, entry.first, "too few uses");
    }
  }

  void partnerRing(const EDGE* e) {
    const COEDGE* first = e->coedge();
    std::set<const COEDGE*> ring;
    if (first != nullptr) {
      const COEDGE* c = first;
      while (c != nullptr && ring.insert(c).second) {
        if (c->edge() != e) report(BodyFault::PartnerRing, c, "coedge of another edge in the ring");
        c = c->partner();
      }
      if (c != nullptr && c != first) report(BodyFault::PartnerRing, e, "ring runs in a circle");
      if (c == nullptr && ring.size() > 1) report(BodyFault::PartnerRing, e, "ring is open");
    }
    for (const COEDGE* c : coedges_) {
      if (c->edge() == e && ring.count(c) == 0) report(BodyFault::PartnerRing, c, "coedge missing from its edge's ring");
    }
  }

  // Every listed edge uses the vertex, and every edge at it is reached from the list through the
  // coedges around the vertex.
  void vertexList(const VERTEX* v) {
    std::set<const EDGE*> reached;
    std::vector<const COEDGE*> work;
    std::set<const COEDGE*> queued;
    for (int i = 0; v->edge(i) != nullptr; ++i) {
      const EDGE* listed = v->edge(i);
      if (listed->start() != v && listed->end() != v) report(BodyFault::VertexEdgeList, v, "lists an edge not at it");
      reached.insert(listed);
      for (const COEDGE* c = listed->coedge(); c != nullptr && queued.insert(c).second; c = c->partner()) {
        work.push_back(c);
      }
    }
    for (std::size_t i = 0; i < work.size(); ++i) {
      const COEDGE* c = work[i];
      if (c->edge() != nullptr) reached.insert(c->edge());
      const bool starts = c->start() == v;
      const bool ends = c->end() == v;
      std::vector<const COEDGE*> next;
      if (c->edge() != nullptr && (starts || ends)) {
        for (const COEDGE* p = c->edge()->coedge(); p != nullptr && std::find(next.begin(), next.end(), p) == next.end();
             p = p->partner()) {
          next.push_back(p);
        }
      }
      if (starts && c->previous() != nullptr) next.push_back(c->previous());
      if (ends && c->next() != nullptr) next.push_back(c->next());
      for (const COEDGE* n : next) {
        if (queued.insert(n).second) work.push_back(n);
      }
    }
    for (const EDGE* e : edgesAt_[v]) {
      if (reached.count(e) == 0) report(BodyFault::VertexEdgeList, v, "an edge at it is not reached from its list");
    }
  }

  const CheckOptions& options_;
  std::vector<Fault>& faults_;
  std::set<const ENTITY*> chained_;
  std::set<const COEDGE*> coedges_;
  // Set while the coedges of a wire are checked: wires link their coedges round vertices.
  bool wireRules_ = false;
  std::set<const EDGE*> edges_;
  std::set<const VERTEX*> vertices_;
  std::map<const VERTEX*, std::set<const EDGE*>> edgesAt_;
  std::map<const ENTITY*, int> references_;
};

}  // namespace

const char* faultName(BodyFault fault) {
  switch (fault) {
    case BodyFault::BrokenChain: return "BrokenChain";
    case BodyFault::BackPointer: return "BackPointer";
    case BodyFault::LoopNotClosed: return "LoopNotClosed";
    case BodyFault::LinkMismatch: return "LinkMismatch";
    case BodyFault::CoedgeEndsApart: return "CoedgeEndsApart";
    case BodyFault::CoedgeWithoutEdge: return "CoedgeWithoutEdge";
    case BodyFault::PartnerRing: return "PartnerRing";
    case BodyFault::VertexEdgeList: return "VertexEdgeList";
    case BodyFault::VertexOffCurve: return "VertexOffCurve";
    case BodyFault::EdgeEndsOffVertices: return "EdgeEndsOffVertices";
    case BodyFault::MissingPcurve: return "MissingPcurve";
    case BodyFault::PcurveOffCurve: return "PcurveOffCurve";
    case BodyFault::PcurveShort: return "PcurveShort";
    case BodyFault::LoopTornInParameters: return "LoopTornInParameters";
    case BodyFault::FaceWithoutSurface: return "FaceWithoutSurface";
    case BodyFault::OpenSolid: return "OpenSolid";
    case BodyFault::UseCount: return "UseCount";
  }
  return "?";
}

std::vector<Fault> checkBody(const BODY* body, const CheckOptions& options) {
  std::vector<Fault> faults;
  if (body == nullptr) {
    faults.push_back({BodyFault::BrokenChain, nullptr, "no body"});
    return faults;
  }
  Checker checker(options, faults);
  checker.body(body);
  return faults;
}

bool hasFault(const std::vector<Fault>& faults, BodyFault kind) {
  return std::any_of(faults.begin(), faults.end(), [kind](const Fault& f) { return f.kind == kind; });
}

std::string describe(const std::vector<Fault>& faults) {
  std::ostringstream text;
  for (const Fault& f : faults) {
    text << faultName(f.kind) << " at " << (f.entity != nullptr ? f.entity->type_name() : "null") << " "
         << static_cast<const void*>(f.entity) << (f.detail.empty() ? "" : ": ") << f.detail << "\n";
  }
  return text.str();
}

}  // namespace xtorv::test
