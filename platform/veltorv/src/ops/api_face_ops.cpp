/*
 * Turns a face over, or checks that its loops close and its edges and parameter curves fit its
 * surface. Both calls validate the face, then collect its loops and each loop's coedges into
 * lists, so that links can be rewritten and damaged chains still end. Reversal turns coedges,
 * parameter curves and face sense together. The check gathers into a list of its own, which
 * reaches the caller only on success.
 */
#include "veltorv/api_face_ops.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "ops/ops_errors.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/surface.h"

namespace {

using veltorv::detail::allocated;
using veltorv::detail::fail;

void requireFace(FACE* face) {
  if (face == nullptr) fail(veltorv::ApiError::NullInput);
  // The type is asked only of an entity already found live, so this order has to stay.
  if (live_entity(face) == nullptr) fail(veltorv::ApiError::NotLive);
  if (!is_FACE(face)) fail(veltorv::ApiError::WrongType);
}

// The coedges of the loop's ring from its start, each once, stopping where the ring breaks.
std::vector<COEDGE*> ringOf(const LOOP* loop, bool* closes = nullptr) {
  std::vector<COEDGE*> ring;
  std::unordered_set<const COEDGE*> seen;
  COEDGE* start = loop->start();
  bool closed = start == nullptr;
  for (COEDGE* c = start; c != nullptr && seen.insert(c).second; c = c->next()) {
    ring.push_back(c);
    // Only a return to the start closes the ring: a, b, c with c leading back to b gives three
    // coedges but leaves closed false. A loop without a start gives an empty ring that counts as
    // closed.
    if (c->next() == start) {
      closed = true;
      break;
    }
  }
  if (closes != nullptr) *closes = closed;
  return ring;
}

// The loops of the face, each once.
std::vector<LOOP*> loopsOf(const FACE* face) {
  std::vector<LOOP*> loops;
  std::unordered_set<const LOOP*> seen;
  for (LOOP* l = face->loop(); l != nullptr && seen.insert(l).second; l = l->next()) loops.push_back(l);
  return loops;
}

void reverseLoop(LOOP* loop) {
  for (COEDGE* c : ringOf(loop)) {
    COEDGE* oldNext = c->next();
    COEDGE* oldPrevious = c->previous();
    // A tolerant coedge keeps the range its parameter curve covers; read it before the sense
    // changes, since without a stored range it follows the sense.
    TCOEDGE* tolerant = is_TCOEDGE(c) ? static_cast<TCOEDGE*>(c) : nullptr;
    const VELinterval oldRange = tolerant != nullptr ? tolerant->param_range() : VELinterval();
    c->set_next(oldPrevious);
    c->set_previous(oldNext);
    if (PCURVE* pc = c->geometry(); pc != nullptr) {
      // Other users of a shared parameter curve must not see it negated, so the coedge first takes
      // a copy.
      if (pc->use_count() > 1) {
        PCURVE* own = allocated(new PCURVE(pc->equation()));
        c->set_geometry(own);
        pc = own;
      }
      pc->negate();
    }
    c->set_sense(reversed_sense(c->sense()));
    // A range of [2, 5] becomes [-5, -2], in step with the negated parameter curve.
    if (tolerant != nullptr) tolerant->set_param_range(-oldRange);
  }
}

// Whether the curve point at the edge parameter t lies on the surface within VELresfit.
bool onSurface(const EDGE* edge, double t, const surface& sf) {
  const VELposition p = edge->geometry()->equation().eval_position(edge->curve_param(t));
  VELposition foot;
  if (!sf.point_perp(p, foot, nullptr, nullptr, nullptr)) return false;
  return (foot - p).len() <= VELresfit;
}

// Whether the coedge's parameter curve, where it has one, follows its edge within VELresfit.
bool pcurveFollowsEdge(const COEDGE* c, const surface& sf, double t) {
  const PCURVE* pc = c->geometry();
  const EDGE* edge = c->edge();
  if (pc == nullptr || edge->geometry() == nullptr) return true;
  // A reversed coedge's parameter curve runs against its edge: t = 1 on the edge is read at -1.
  // Negating the curve and flipping the sense together in reverseLoop keeps this true.
  const double s = c->sense() == REVERSED ? -t : t;
  const VELposition onPcurve = sf.eval_position(pc->equation().eval_position(s));
  const VELposition onEdge = edge->geometry()->equation().eval_position(edge->curve_param(t));
  return (onPcurve - onEdge).len() <= VELresfit;
}

}  // namespace

outcome api_reverse_face(FACE* face) {
  API_BEGIN
    requireFace(face);
    for (LOOP* loop : loopsOf(face)) reverseLoop(loop);
    face->set_sense(reversed_sense(face->sense()));
  API_END
  return result;
}

outcome api_check_face(FACE* face, ENTITY_LIST& problems) {
  ENTITY_LIST found;
  API_BEGIN
    requireFace(face);
    const SURFACE* sf = face->geometry();
    // Without a surface, rings are still checked for closure and missing edges; only the geometric
    // tests fall away.
    if (sf == nullptr) found.add(face);
    for (LOOP* loop : loopsOf(face)) {
      bool closes = false;
      for (COEDGE* c : ringOf(loop, &closes)) {
        EDGE* edge = c->edge();
        // One break in a ring reports every coedge reached in it, not just the one at the gap.
        if (!closes || edge == nullptr) {
          found.add(c);
          continue;
        }
        if (sf == nullptr || edge->geometry() == nullptr) continue;
        const VELinterval range = edge->param_range();
        if (!range.finite()) {
          found.add(edge);
          continue;
        }
        // An edge range of [0, 4] is tested at 0, 2 and 4. A miss of the surface is charged to the
        // edge, a straying parameter curve to the coedge.
        for (double t : {range.start_pt(), range.mid_pt(), range.end_pt()}) {
          if (!onSurface(edge, t, sf->equation())) found.add(edge);
          if (!pcurveFollowsEdge(c, sf->equation(), t)) found.add(c);
        }
      }
    }
  API_END
  if (result.ok()) problems.add(found);
  return result;
}
