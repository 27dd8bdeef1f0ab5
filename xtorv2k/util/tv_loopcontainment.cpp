/*
 * Decides which of two loops on a surface encloses the other by laying one test line across both
 * and comparing the stretches of it that fall inside each. classify asks contains in both orders;
 * contains gets the stretches from loopIntervals, which places the line with loopGapParameter,
 * builds it with makeTestEdge and cuts it with crossingIntervals. When a loop yields no stretch,
 * the work is repeated with the line in the other parameter direction. The caller's worker map is
 * passed through all of these steps, while the test edge lives only within one loopIntervals call.
 */
#include "util/tv_loopcontainment.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "util/tv_domain.h"
#include "util/tv_kernelblock.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/curve_intersect.h"
#include "veltorv/loop_ops.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"

namespace {

using WorkerMap = Tv_ReplaceBySurfInt::WorkerMap;

// A loop's coedges are walked at most this far, so that a broken ring ends.
constexpr int kRingGuard = 100000;
// Convexity value of a test edge made by hand.
constexpr int kTestEdgeConvexity = 9;

const surface* surfaceOf(const LOOP* loop) {
  if (loop == nullptr) return nullptr;
  const FACE* face = loop->face();
  if (face == nullptr || face->geometry() == nullptr) return nullptr;
  return &face->geometry()->equation();
}

template <class Visit>
void forEachCoedge(const LOOP* loop, Visit visit) {
  COEDGE* first = loop != nullptr ? loop->start() : nullptr;
  int guard = 0;
  for (COEDGE* c = first; c != nullptr && guard < kRingGuard; ++guard) {
    visit(c);
    c = c->next();
    if (c == first) break;
  }
}

bool closedOrPeriodicU(const surface& sf) { return sf.periodic_u() || sf.closed_u(); }
bool closedOrPeriodicV(const surface& sf) { return sf.periodic_v() || sf.closed_v(); }

// A range that is not finite has no ends to test and counts as not singular.
bool singularAtEnds(const surface& sf, const VELinterval& range, bool inU) {
  if (!range.finite()) return false;
  const double ends[2] = {range.start_pt(), range.end_pt()};
  for (double end : ends) {
    if (inU ? sf.singular_u(end) : sf.singular_v(end)) return true;
  }
  return false;
}

// Moves point by whole ranges of the closed directions towards reference.
VELpar_pos unwrapParPos(const surface& sf, const VELpar_pos& reference, VELpar_pos point) {
  const VELpar_box range = sf.param_range();
  // Brings x to within half a range of ref. With a range of 0 to 6, x = 0.5 and ref = 5.5, the
  // difference of -5 is below -3, so x becomes 6.5, which may lie outside the surface's own range.
  auto unwrap = [](double& x, double ref, const VELinterval& r) {
    if (!r.finite()) return;
    const double h = 0.5 * r.length();
    // A range of zero length would make the steps below zero, and the loops would not end.
    if (!(h > 0.0)) return;
    while (x - ref > h + Gk_Def::FuzzReal) x -= 2.0 * h;
    while (x - ref < -(h + Gk_Def::FuzzReal)) x += 2.0 * h;
  };
  if (closedOrPeriodicU(sf)) unwrap(point.u, reference.u, range.u_range());
  if (closedOrPeriodicV(sf)) unwrap(point.v, reference.v, range.v_range());
  return point;
}

// The curve parameter of an edge parameter.
double curveParam(const EDGE* edge, double t) { return edge->sense() == REVERSED ? -t : t; }

// A point just inside the face next to the middle of the coedge, in parameters.
VELpar_pos pointInsideNextToCoedge(const COEDGE* coedge, const surface& sf) {
  const EDGE* edge = coedge->edge();
  const VELinterval range = edge->curve_range();
  // curve_range is already in the curve's own parameters, so the midpoint needs no sign change for
  // a reversed edge.
  const VELposition onEdge = edge->geometry()->equation().eval_position(range.mid_pt());
  const VELvector inward = VELvector(into_face(coedge, onEdge)) * (10.0 * VELresabs);
  return sf.param(onEdge + inward);
}

// Running state for one loop, handed from coedge to coedge. box means something only once hasBox
// is set. reference is normally the last sample taken, which keeps a loop that crosses the seam in
// one piece instead of letting its box jump across the whole range.
struct BoxState {
  VELpar_box box;
  bool hasBox = false;
  VELpar_pos reference;
  bool hasReference = false;
};

void widen(BoxState& state, const VELpar_pos& uv) {
  const VELpar_box one(VELinterval(uv.u, uv.u), VELinterval(uv.v, uv.v));
  if (state.hasBox) {
    state.box |= one;
  } else {
    state.box = one;
    state.hasBox = true;
  }
}

void coedgeParBox(const COEDGE* coedge, const surface& sf, BoxState& state, bool first) {
  const EDGE* edge = coedge->edge();
  const curve& eq = edge->geometry()->equation();
  const Tv_Domain domain(edge->param_range());
  const PCURVE* pc = coedge->geometry();
  const bool onSphere = sf.type() == sphere_type_number;
  // The samples run along the coedge, from just after its start to its end, so that each lies
  // near the one before and unwrapping keeps them in one sheet of a closed surface (sampled
  // along the edge instead, a reversed coedge would start with a jump of nearly its whole length,
  // over half a period for a long one).
  const bool reversed = coedge->sense() == REVERSED;
  // The start is left out because the coedge before normally ends there. A forward coedge is
  // sampled at fractions 1/6 to 1, a reversed one at 5/6 down to 0.
  for (int i = 1; i <= 6; ++i) {
    const double t = domain.locate(reversed ? 1.0 - i / 6.0 : i / 6.0);
    const VELposition p = eq.eval_position(curveParam(edge, t));
    VELpar_pos uv;
    if (pc != nullptr && !pc->equation().empty()) {
      // The pcurve follows the coedge's direction, so edge parameter 2 is read at -2 on a reversed
      // coedge.
      const VELpar_pos guess = pc->equation().eval_position(coedge->sense() == REVERSED ? -t : t);
      uv = sf.param(p, &guess);
    } else {
      uv = sf.param(p);
    }
    const bool firstSample = first && i == 1;
    if (onSphere) {
      // At a pole of the sphere v has no definite value, and taking it in could stretch the box
      // for no reason.
      if (std::fabs(std::fabs(uv.u) - 0.5 * Gk_Def::QIROPI) <= Gk_Def::FuzzReal) continue;
      if (firstSample) {
        // The loop's first sample may lie on the seam, where either end of the range describes it.
        // A point slightly inside the face settles which side is meant.
        state.reference = pointInsideNextToCoedge(coedge, sf);
        state.hasReference = true;
        uv = unwrapParPos(sf, state.reference, uv);
      } else if (state.hasReference) {
        uv = unwrapParPos(sf, state.reference, uv);
      }
    } else if (!firstSample && state.hasReference) {
      uv = unwrapParPos(sf, state.reference, uv);
    }
    // Where the first sample was passed over (a pole, an edge without curve) the first sample
    // taken starts the unwrapping unchanged.
    widen(state, uv);
    state.reference = uv;
    state.hasReference = true;
  }
}

bool loopParBox(const LOOP* loop, const surface& sf, VELpar_box& box) {
  std::vector<const COEDGE*> coedges;
  forEachCoedge(loop, [&](const COEDGE* c) { coedges.push_back(c); });
  if (coedges.empty()) return false;
  // A loop that is a single coedge without a curve shrinks to a point, so its box is the vertex's
  // parameters with zero extent.
  if (coedges.size() == 1 && (coedges[0]->edge() == nullptr || coedges[0]->edge()->geometry() == nullptr)) {
    const VERTEX* v = coedges[0]->start();
    if (v == nullptr) return false;
    const VELpar_pos uv = sf.param(v->position());
    box = VELpar_box(VELinterval(uv.u, uv.u), VELinterval(uv.v, uv.v));
    return true;
  }
  BoxState state;
  bool first = true;
  for (const COEDGE* c : coedges) {
    const EDGE* edge = c->edge();
    if (edge == nullptr || edge->geometry() == nullptr || !edge->param_range().finite()) continue;
    coedgeParBox(c, sf, state, first);
    // Cleared only after a usable coedge, so skipped ones at the start of the loop do not use up
    // the first-sample rule.
    first = false;
  }
  if (!state.hasBox) return false;
  box = state.box;
  return true;
}

// True means a line of constant u running in v. A closed direction, or one with a singular end, is
// held constant so that the line does not run round it or into that end; u is asked first.
// Otherwise the line takes the shorter side of the box: a box of 10 in u by 4 in v gives true, and
// equal sides give false.
bool chooseTestDirection(const surface& sf, const VELpar_box& box) {
  if (closedOrPeriodicU(sf)) return true;
  if (closedOrPeriodicV(sf)) return false;
  const VELpar_box range = sf.param_range();
  if (singularAtEnds(sf, range.u_range(), true)) return true;
  if (singularAtEnds(sf, range.v_range(), false)) return false;
  return box.v_range().length() < box.u_range().length();
}

std::vector<double> vertexParameters(const QIRODynamicArray<LOOP*>& loops, const surface& sf, const VELpar_box& box,
                                     bool direction) {
  const VELinterval& range = direction ? box.u_range() : box.v_range();
  // The box ends are always in the list, so widestGap has at least two values and the gap it finds
  // lies within the box.
  std::vector<double> values{range.start_pt(), range.end_pt()};
  for (LOOP* loop : loops) {
    forEachCoedge(loop, [&](const COEDGE* c) {
      const EDGE* edge = c->edge();
      const VERTEX* start = c->start();
      if (edge == nullptr || edge->geometry() == nullptr || start == nullptr) return;
      VELposition foot;
      VELpar_pos uv;
      bool found = false;
      const PCURVE* pc = c->geometry();
      if (pc != nullptr && !pc->equation().empty()) {
        const double t0 = edge->param_range().start_pt();
        const VELpar_pos guess = pc->equation().eval_position(c->sense() == REVERSED ? -t0 : t0);
        found = sf.point_perp(start->position(), foot, nullptr, &guess, &uv);
      } else {
        found = sf.point_perp(start->position(), foot, nullptr, nullptr, &uv);
      }
      if (!found) return;
      const double x = direction ? uv.u : uv.v;
      // Vertices outside the box are dropped. Only exactly equal values are merged; a near
      // duplicate just adds a tiny gap.
      if ((range >> x) && std::find(values.begin(), values.end(), x) == values.end()) values.push_back(x);
    });
  }
  return values;
}

// Needs a non-empty list. Values 0, 10, 2 and 3 sort to 0, 2, 3 and 10, so the gap is 3 to 10 and
// the line is later placed at 6.5, well away from the vertices. Of equal gaps the lowest is kept.
Gk_Domain widestGap(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  double best = -1.0;
  Gk_Domain gap(values.front(), values.front(), Gk_Def::FuzzKnot);
  for (size_t i = 0; i + 1 < values.size(); ++i) {
    if (values[i + 1] - values[i] > best) {
      best = values[i + 1] - values[i];
      gap = Gk_Domain(values[i], values[i + 1], Gk_Def::FuzzKnot);
    }
  }
  return gap;
}

// A temporary edge along the test line, deleted by the caller; null when there is no line.
EDGE* makeTestEdge(const QIRODynamicArray<LOOP*>& loops, const VELpar_pos& p, bool direction) {
  const surface& sf = *surfaceOf(loops[0]);
  std::unique_ptr<curve> line(direction ? sf.v_param_line(p.u) : sf.u_param_line(p.v));
  if (line == nullptr) return nullptr;
  // A line running in a periodic direction would go all the way round, so it is cut to the extent
  // of all the face's loops, not just the two under test. If no usable extent or no subset comes
  // out, the whole line is kept.
  if (direction ? sf.periodic_v() : sf.periodic_u()) {
    ENTITY_LIST faceLoops;
    api_get_loops(loops[0]->face(), faceLoops);
    VELpar_box all;
    bool hasBox = false;
    for (int i = 0; i < faceLoops.count(); ++i) {
      VELpar_box one;
      LOOP* faceLoop = static_cast<LOOP*>(faceLoops[i]);
      if (faceLoop == nullptr || !loopParBox(faceLoop, sf, one)) continue;
      if (hasBox) {
        all |= one;
      } else {
        all = one;
        hasBox = true;
      }
    }
    const VELinterval extent = direction ? all.v_range() : all.u_range();
    if (hasBox && extent.finite() && !(line->param_range() == extent)) {
      if (curve* part = line->subset(extent); part != nullptr) line.reset(part);
    }
  }
  EDGE* edge = nullptr;
  if (line->type() == straight_type_number) {
    // A straight line has no natural ends, so it is clipped to the loops' box grown by its own
    // diagonal. The ends then fall outside both loops, which pairing the crossings from the start
    // relies on.
    VELbox box;
    for (LOOP* loop : loops) box |= get_loop_box(loop);
    box = enlarge_box(box, box.diagonal());
    const VELinterval range = line->param_range(&box);
    // Checked before any vertex is made, so this return leaves no entity behind.
    if (!range.finite() || range.empty()) return nullptr;
    auto vertexAt = [&](double t) {
      const VELposition q = line->eval_position(t);
      return new VERTEX(new APOINT(q.x(), q.y(), q.z()));
    };
    VERTEX* start = vertexAt(range.start_pt());
    VERTEX* end = vertexAt(range.end_pt());
    edge = new EDGE(start, end, make_curve(*line), FORWARD, kTestEdgeConvexity, nullptr);
  } else if (!api_make_edge_from_curve(*line, edge).ok()) {
    edge = nullptr;
  }
  return edge;
}

void addUniqueParameter(std::vector<double>& values, double t) {
  if (std::find(values.begin(), values.end(), t) == values.end()) values.push_back(t);
}

// Going along the line, each odd crossing enters the loop and the next one leaves it: 5, 1, 9 and
// 3 give the stretches 1 to 3 and 5 to 9. An unpaired last value would be dropped, so callers pass
// even counts only.
void pairIntervals(std::vector<double> values, QIRODynamicArray<Gk_Domain>& intervals) {
  std::sort(values.begin(), values.end());
  for (size_t i = 0; i + 1 < values.size(); i += 2) {
    intervals.append(Gk_Domain(values[i], values[i + 1], Gk_Def::FuzzKnot));
  }
}

void loopIntervals(LOOP* x, LOOP* y, int mode, WorkerMap& workers, QIRODynamicArray<Gk_Domain>& xIntervals,
                   QIRODynamicArray<Gk_Domain>& yIntervals) {
  QIRODynamicArray<LOOP*> loops;
  // y goes first because the first loop's box decides the direction and place of the line, which
  // has to pass through the loop that may be enclosed.
  loops.append(y);
  loops.append(x);
  VELpar_pos p;
  bool direction = true;
  if (!loopGapParameter(loops, p, direction, mode == 1)) return;
  EDGE* testEdge = makeTestEdge(loops, p, direction);
  if (testEdge == nullptr) return;
  {
    // The inner block ends this worker before the test edge it was made for is deleted. A loop x
    // that the line misses still counts as success with no stretches, so y is examined then too.
    const Tv_ReplaceBySurfInt::Tv_ReplaceBySurfIntWorker onSurface(testEdge, *surfaceOf(x));
    if (xtorv2k::detail::crossingIntervals(testEdge, x, workers, xIntervals)) {
      xtorv2k::detail::crossingIntervals(testEdge, y, workers, yIntervals);
    }
  }
  api_del_entity(testEdge);
}

}  // namespace

Tv_LoopContainment::Tv_LoopContainment(LOOP* loopA, LOOP* loopB) : loopA_(loopA), loopB_(loopB) {
  if (loopA == nullptr || loopB == nullptr) Gk_ErrMgr::doAssert("tv_loopcontainment", __LINE__);
}

// Loops whose stretches coincide come out as 2, because an equal stretch does not count as
// enclosed in either order.
int Tv_PeripheryOrHoleLoopContainment::classify(WorkerMap& workers) {
  bool contained = false;
  if (contains(loopA_, loopB_, workers, contained) != 0) return 3;
  if (contained) return 0;
  if (contains(loopB_, loopA_, workers, contained) != 0) return 3;
  return contained ? 1 : 2;
}

VELIResult Tv_PeripheryOrHoleLoopContainment::contains(LOOP* x, LOOP* y, WorkerMap& workers, bool& contained) {
  if (x == nullptr || y == nullptr || surfaceOf(x) == nullptr || surfaceOf(y) == nullptr) return 0x1000001;
  QIRODynamicArray<Gk_Domain> xs, ys;
  loopIntervals(x, y, 0, workers, xs, ys);
  if (xs.isEmpty() || ys.isEmpty()) {
    // One list may have been filled by the first try, and stretches from two different lines must
    // not be compared.
    xs.clear();
    ys.clear();
    loopIntervals(x, y, 1, workers, xs, ys);
  }
  // Without stretches of y the loop below does not run and contained comes out true, so the result
  // has to be read before the answer.
  VELIResult result = ys.isEmpty() ? 0x1000001 : 0;
  const surface& sf = *surfaceOf(x);
  const bool periodic = sf.periodic_u() || sf.periodic_v();
  bool flag = true;
  // Every stretch of y must lie in some stretch of x without being the same: 3 to 5 lies in 1 to
  // 9. The first that does not makes the answer false.
  for (const Gk_Domain& yi : ys) {
    if (!flag) break;
    if (xs.isEmpty()) {
      flag = false;
      break;
    }
    bool enclosed = false;
    const Gk_Domain* last = nullptr;
    for (const Gk_Domain& xi : xs) {
      last = &xi;
      const bool inside = periodic ? xi.isInside(yi) : xi.isContained(yi);
      if (inside && !xi.isSame(yi, -1.0)) {
        enclosed = true;
        break;
      }
    }
    // last is the enclosing stretch or, if there is none, the final one in the list. Stretches of
    // 1 to 5 for x and 3 to 8 for y each hold an end of the other, which nested loops cannot
    // produce, so the test counts as failed.
    const bool yHoldsEndOfX = yi.isInside(last->low()) || yi.isInside(last->high());
    const bool xHoldsEndOfY = last->isInside(yi.low()) || last->isInside(yi.high());
    if (yHoldsEndOfX && xHoldsEndOfY && !yi.isSame(*last, -1.0)) result = 0x1000001;
    if (!enclosed) flag = false;
  }
  contained = flag;
  return result;
}

bool loopGapParameter(const QIRODynamicArray<LOOP*>& loops, VELpar_pos& p, bool& direction, bool invert) {
  if (loops.isEmpty() || surfaceOf(loops[0]) == nullptr) return false;
  const surface& sf = *surfaceOf(loops[0]);
  VELpar_box box;
  if (!loopParBox(loops[0], sf, box)) return false;
  bool dir = chooseTestDirection(sf, box);
  if (invert) dir = !dir;
  const Gk_Domain gap = widestGap(vertexParameters(loops, sf, box, dir));
  double m = (gap.low() + gap.high()) * 0.5;
  const VELpar_box range = sf.param_range();
  const VELinterval r = dir ? range.u_range() : range.v_range();
  // Unwrapping can carry the box past the surface's range, and the line has to be taken at a
  // parameter within it.
  if (r.type() == interval_finite) m = Tv_Domain(r).principalParam(m);
  p = VELpar_pos(m, m);
  direction = dir;
  return true;
}

// Works in two passes. The first takes crossings from the edge relations and is accepted only with
// a non-zero even count. The second intersects the curves again and keeps only true crossings.
bool xtorv2k::detail::crossingIntervals(EDGE* testEdge, LOOP* loop, WorkerMap& workers,
                                         QIRODynamicArray<Gk_Domain>& intervals) {
  intervals.clear();
  if (loop == nullptr || loop->start() == nullptr || surfaceOf(loop) == nullptr) return false;
  const surface& sf = *surfaceOf(loop);
  bool answer = false;
  const int error = xtorv2k::detail::inExceptionBlock([&] {
    std::vector<EDGE*> edges;
    forEachCoedge(loop, [&](const COEDGE* c) { edges.push_back(c->edge()); });
    std::vector<double> values;
    for (EDGE* edge : edges) {
      if (edge == nullptr) continue;
      // Has to come before the relation is built, so that the crossing is worked out with the
      // edge's curve on this surface.
      Tv_ReplaceBySurfInt::workerForEdge(edge, sf, workers);
      auto* rel = new edge_entity_rel(testEdge, edge);
      if (rel->state() == 0) {
        for (int i = 0; i < rel->count(); ++i) {
          const edge_entity_rel::record* r = rel->get_record(i);
          if (r->kind == 1 || (r->kind == 0 && r->entity != nullptr && is_VERTEX(r->entity))) {
            addUniqueParameter(values, r->param);
          }
        }
      }
      rel->lose();
    }
    // An odd count such as 2, 4 and 7 can arise when the line only touches a vertex, and it cannot
    // be split into entries and exits.
    if (!values.empty() && values.size() % 2 == 0) {
      pairIntervals(values, intervals);
      answer = true;
      return;
    }
    // The crossings by their sides: each crossing of the loop counted once, through vertices too.
    values.clear();
    for (EDGE* edge : edges) {
      if (edge == nullptr) continue;
      curve_curve_int* ints = nullptr;
      if (api_intersect_curves(testEdge, edge, 1, ints).ok()) {
        for (const curve_curve_int* i = ints; i != nullptr; i = i->next) {
          if (i->relation == cur_cur_crossing) values.push_back(i->param1);
        }
      }
      delete_curve_curve_ints(ints);
    }
    // Zero is accepted here: the line misses the loop, which is a valid answer with no stretches.
    // An odd count leaves the answer false.
    if (values.size() % 2 == 0) {
      pairIntervals(values, intervals);
      answer = true;
    }
  });
  // The error may have struck after some stretches were added, so the list is emptied again.
  if (error != 0) {
    intervals.clear();
    return false;
  }
  return answer;
}
