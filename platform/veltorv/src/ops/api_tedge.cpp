#include "veltorv/api_tedge.h"

#include <algorithm>
#include <vector>

#include "topology/topology_walk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/surface.h"
#include "ops/ops_errors.h"

using veltorv::detail::allocated;
using veltorv::detail::fail;

namespace {

constexpr int kSamples = 16;
// The parameter curve's image is measured against the curve at more points than the surface
// (its distance costs no projection), and around its largest samples the maximum is sought
// between them: a parameter curve that runs at another pace than its edge strays most between
// samples, and a tolerance that misses that peak does not hold the edge.
constexpr int kImageSamples = 64;
constexpr int kRefinedPeaks = 3;
constexpr int kRefineSteps = 24;

// The largest distance, at the same parameter, between the edge curve and the image of the
// coedge's parameter curve: sampled, then refined by golden-section search on both sides of the
// largest samples.
double imageDeviation(const EDGE* edge, const COEDGE* coedge, const curve& cu, const surface& sf, const pcurve& pc,
                      const VELinterval& range) {
  const auto gap = [&](double edgeParam) {
    const VELposition p = cu.eval_position(edge->curve_param(edgeParam));
    const double t = coedge->sense() == FORWARD ? edgeParam : -edgeParam;
    return (sf.eval_position(pc.eval_position(t)) - p).len();
  };
  std::vector<double> samples(kImageSamples + 1);
  double worst = 0.0;
  for (int i = 0; i <= kImageSamples; ++i) {
    samples[static_cast<std::size_t>(i)] = gap(range.interpolate(static_cast<double>(i) / kImageSamples));
    worst = std::max(worst, samples[static_cast<std::size_t>(i)]);
  }
  std::vector<int> order(samples.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::partial_sort(order.begin(), order.begin() + kRefinedPeaks, order.end(),
                    [&](int a, int b) { return samples[static_cast<std::size_t>(a)] > samples[static_cast<std::size_t>(b)]; });
  constexpr double kGolden = 0.381966011250105;
  for (int k = 0; k < kRefinedPeaks; ++k) {
    const int i = order[static_cast<std::size_t>(k)];
    for (int side : {-1, 1}) {
      const int j = i + side;
      if (j < 0 || j > kImageSamples) continue;
      double lo = range.interpolate(static_cast<double>(std::min(i, j)) / kImageSamples);
      double hi = range.interpolate(static_cast<double>(std::max(i, j)) / kImageSamples);
      for (int step = 0; step < kRefineSteps; ++step) {
        const double a = lo + kGolden * (hi - lo);
        const double b = hi - kGolden * (hi - lo);
        const double ga = gap(a);
        const double gb = gap(b);
        worst = std::max(worst, std::max(ga, gb));
        if (ga > gb) {
          hi = b;
        } else {
          lo = a;
        }
      }
    }
  }
  return worst;
}

// The largest gap between the edge curve and what the coedge says of it on its face.
double coedgeDeviation(const EDGE* edge, const COEDGE* coedge) {
  const CURVE* curveEntity = edge->geometry();
  const VELinterval range = edge->param_range();
  if (curveEntity == nullptr || !range.finite() || range.empty()) return 0.0;
  const curve& cu = curveEntity->equation();
  const LOOP* loop = coedge->loop();
  const FACE* face = loop != nullptr ? loop->face() : nullptr;
  const surface* sf = face != nullptr && face->geometry() != nullptr ? &face->geometry()->equation() : nullptr;
  const PCURVE* pc = coedge->geometry();
  if (sf == nullptr) return 0.0;
  double worst = 0.0;
  for (int i = 0; i <= kSamples; ++i) {
    const double edgeParam = range.interpolate(static_cast<double>(i) / kSamples);
    const VELposition p = cu.eval_position(edge->curve_param(edgeParam));
    VELposition foot;
    if (sf->point_perp(p, foot, nullptr, nullptr, nullptr)) worst = std::max(worst, (foot - p).len());
  }
  if (pc != nullptr && !pc->equation().empty()) {
    worst = std::max(worst, imageDeviation(edge, coedge, cu, *sf, pc->equation(), range));
  }
  return worst;
}

double vertexDeviation(const EDGE* edge) {
  const CURVE* curveEntity = edge->geometry();
  const VELinterval range = edge->param_range();
  if (curveEntity == nullptr || !range.finite()) return 0.0;
  const curve& cu = curveEntity->equation();
  double worst = 0.0;
  if (edge->start() != nullptr) {
    worst = std::max(worst, (cu.eval_position(edge->curve_param(range.start_pt())) - edge->start_pos()).len());
  }
  if (edge->end() != nullptr) {
    worst = std::max(worst, (cu.eval_position(edge->curve_param(range.end_pt())) - edge->end_pos()).len());
  }
  return worst;
}

// Puts replacement where coedge is in its loop or wire: neighbours, owner, loop or wire entry.
void takePlace(COEDGE* coedge, COEDGE* replacement) {
  COEDGE* previous = coedge->previous();
  COEDGE* next = coedge->next();
  replacement->set_previous(previous == coedge ? replacement : previous);
  replacement->set_next(next == coedge ? replacement : next);
  if (previous != nullptr && previous != coedge) previous->set_next(replacement);
  if (next != nullptr && next != coedge) next->set_previous(replacement);
  replacement->set_owner(coedge->owner());
  if (LOOP* loop = coedge->loop(); loop != nullptr && loop->start() == coedge) loop->set_start(replacement);
  if (WIRE* wire = coedge->wire(); wire != nullptr && wire->coedge() == coedge) wire->set_coedge(replacement);
  // The old coedge now stands alone, so losing it disturbs nothing that stays.
  coedge->set_previous(coedge);
  coedge->set_next(coedge);
  coedge->set_owner(nullptr);
}

// Projects the coedge's parameter curve. On a periodic surface whose plain coedges go without
// curves, a curve projected on its own lands in whichever period its start gives, and two such
// curves of one loop can end up a period apart; so the loop's coedges are projected in order
// up to this one, each seeded by the curve before, and the plain coedges' curves made only to
// carry the period along are dropped again.
bool projectInItsLoop(COEDGE* coedge) {
  LOOP* loop = coedge->loop();
  const FACE* face = loop->face();
  const surface* sf = face != nullptr && face->geometry() != nullptr ? &face->geometry()->equation() : nullptr;
  if (sf == nullptr || sf->parametric() || !(sf->periodic_u() || sf->periodic_v())) {
    return sg_add_pcurve_to_coedge(coedge, 0, 0, 0, false).ok();
  }
  // The walk starts after the nearest coedge before this one that has a curve (its period is
  // the loop's already), or at the loop's start.
  COEDGE* from = coedge;
  for (std::size_t steps = 0; from != loop->start() && steps < 100000; ++steps) {
    COEDGE* before = from->previous();
    if (before == nullptr || before == coedge || before->geometry() != nullptr) break;
    from = before;
  }
  std::vector<COEDGE*> carriers;
  bool made = false;
  COEDGE* c = from;
  for (std::size_t steps = 0; c != nullptr; ++steps) {
    if (c->geometry() == nullptr && c->edge() != nullptr && c->edge()->geometry() != nullptr) {
      const bool ok = sg_add_pcurve_to_coedge(c, 0, 0, 0, false).ok();
      if (c == coedge) made = ok;
      else if (ok && !is_TCOEDGE(c)) carriers.push_back(c);
    }
    if (c == coedge) break;
    c = c->next();
    // A loop that does not lead round to the coedge: project it alone.
    if (c == from || steps > 100000) {
      c = nullptr;
    }
  }
  for (COEDGE* carrier : carriers) carrier->set_geometry(nullptr, true);
  if (c == nullptr && coedge->geometry() == nullptr) made = sg_add_pcurve_to_coedge(coedge, 0, 0, 0, false).ok();
  return made;
}

}  // namespace

double edge_gap(const EDGE* edge) {
  if (edge == nullptr) return 0.0;
  std::vector<COEDGE*> coedges;
  veltorv::detail::edge_coedges(edge, coedges);
  double gap = vertexDeviation(edge);
  for (const COEDGE* c : coedges) gap = std::max(gap, coedgeDeviation(edge, c));
  return gap;
}

outcome api_replace_edge_with_tedge(EDGE* edge, TEDGE*& tedge) {
  TEDGE* made = nullptr;
  API_BEGIN
    if (edge == nullptr) fail(veltorv::ApiError::NullInput);
    if (live_entity(edge) == nullptr) fail(veltorv::ApiError::NotLive);
    if (!is_EDGE(edge)) fail(veltorv::ApiError::WrongType);
    if (is_TEDGE(edge)) {
      made = static_cast<TEDGE*>(edge);
    } else {
      std::vector<COEDGE*> coedges;
      veltorv::detail::edge_coedges(edge, coedges);
      const double tolerance = edge_gap(edge);
      const VELinterval range = edge->param_range();
      made = allocated(new TEDGE(edge->start(), edge->end(), edge->geometry(), edge->sense(), edge->convexity(),
                                 edge->has_stored_range() ? &range : nullptr, tolerance));
      notify_to_tolerant(edge, made);
      for (COEDGE* c : coedges) {
        TCOEDGE* replacement = allocated(new TCOEDGE(made, c->sense(), nullptr, nullptr));
        replacement->set_geometry(c->geometry());
        replacement->set_param_range(c->param_range());
        takePlace(c, replacement);
        notify_to_tolerant(c, replacement);
      }
      // Losing the last old coedge loses the old edge with it; the vertices stay on the new one.
      for (COEDGE* c : coedges) c->lose();
      if (live_entity(edge) != nullptr) edge->lose();
      // A tolerant coedge carries its own curve on its face, also on a surface whose plain
      // coedges go without: the curve on the face is what the tolerance has to cover. One the
      // projection cannot make is left out, and the tolerance is the gap without it.
      bool projected = false;
      std::vector<COEDGE*> replacements;
      veltorv::detail::edge_coedges(made, replacements);
      for (COEDGE* c : replacements) {
        if (c->geometry() == nullptr && c->loop() != nullptr && made->geometry() != nullptr) {
          projected = projectInItsLoop(c) || projected;
        }
      }
      if (projected) made->set_tolerance(std::max(tolerance, edge_gap(made)));
    }
  API_END
  if (result.ok()) tedge = made;
  return result;
}

outcome api_replace_tedge_with_edge(TEDGE* tedge, EDGE*& edge) {
  EDGE* made = nullptr;
  API_BEGIN
    if (tedge == nullptr) fail(veltorv::ApiError::NullInput);
    if (live_entity(tedge) == nullptr) fail(veltorv::ApiError::NotLive);
    if (!is_TEDGE(tedge)) fail(veltorv::ApiError::WrongType);
    std::vector<COEDGE*> coedges;
    veltorv::detail::edge_coedges(tedge, coedges);
    const VELinterval range = tedge->param_range();
    made = allocated(new EDGE(tedge->start(), tedge->end(), tedge->geometry(), tedge->sense(), tedge->convexity(),
                              tedge->has_stored_range() ? &range : nullptr));
    notify_from_tolerant(tedge, made);
    for (COEDGE* c : coedges) {
      COEDGE* replacement = allocated(new COEDGE(made, c->sense(), nullptr, nullptr));
      replacement->set_geometry(c->geometry());
      takePlace(c, replacement);
      notify_from_tolerant(c, replacement);
    }
    for (COEDGE* c : coedges) c->lose();
    if (live_entity(tedge) != nullptr) tedge->lose();
  API_END
  if (result.ok()) edge = made;
  return result;
}
