#include "veltorv/loop_ops.h"

#include <unordered_set>
#include <vector>

#include "ops/loop_reverse.h"
#include "ops/ops_errors.h"
#include "topology/topology_walk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_loop.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/surface.h"

namespace {

using veltorv::ApiError;
using veltorv::detail::fail;

// A loop chain is walked at most this far, so that a chain running in a circle ends.
constexpr int kChainGuard = 100000;

bool isLiveLoop(LOOP* loop) { return loop != nullptr && live_entity(loop) != nullptr && is_LOOP(loop); }

// Reverses the coedge's parameter curve; a shared one is replaced by a reversed copy first.
void reversePcurve(COEDGE* coedge) {
  PCURVE* pc = coedge->geometry();
  if (pc == nullptr) return;
  if (pc->use_count() > 1) {
    PCURVE* own = veltorv::detail::allocated(new PCURVE(pc->equation()));
    coedge->set_geometry(own);
    pc = own;
  }
  pc->negate();
}

// Reverses a tolerant coedge's own 3D curve; a shared one is replaced by a reversed copy.
void reverseOwnCurve(TCOEDGE* coedge) {
  CURVE* own = coedge->get_3D_curve();
  if (own == nullptr) return;
  if (own->use_count() > 1) {
    coedge->set_3D_curve(veltorv::detail::allocated(own->trans_curve(VELtransf(), true)));
  } else {
    own->equation_for_update().negate();
  }
}

// The coedge's direction along its edge curve at point: the curve's, turned round once for a
// reversed edge and once for a reversed coedge.
VELvector coedgeDirection(const COEDGE* coedge, const EDGE* edge, const VELposition& point) {
  const curve& eq = edge->geometry()->equation();
  const VELinterval range = edge->curve_range();
  double guess = range.finite() ? range.mid_pt() : 0.0;
  const double t = eq.param(point, range.finite() ? &guess : nullptr);
  VELvector d = eq.eval_deriv(t);
  if ((edge->sense() == REVERSED) != (coedge->sense() == REVERSED)) d = -d;
  return d;
}

}  // namespace

loop_type get_loop_type(LOOP* loop, int*) {
  if (!isLiveLoop(loop)) return loop_unknown;
  int kind = loop_unknown;
  if (!api_loop_type(loop, kind).ok()) kind = loop_unknown;
  const loop_type found = static_cast<loop_type>(kind);
  if (loop->get_classification() != found) loop->set_classification(found);
  return found;
}

void veltorv::detail::reverse_loop_coedges(LOOP* loop) {
  COEDGE* first = loop->start();
  // The walk keeps its own record of the coedges done, so that a broken ring cannot make it run
  // for ever or reverse a coedge twice.
  std::unordered_set<const COEDGE*> done;
  for (COEDGE* c = first; c != nullptr && done.insert(c).second;) {
    COEDGE* oldNext = c->next();
    COEDGE* oldPrevious = c->previous();
    // Read before the sense flips: without a stored range a tolerant coedge's range follows the
    // sense, and the range to keep is the one its parameter curve covers now.
    TCOEDGE* tolerant = is_TCOEDGE(c) ? static_cast<TCOEDGE*>(c) : nullptr;
    const VELinterval oldRange = tolerant != nullptr ? tolerant->param_range() : VELinterval();
    c->set_next(oldPrevious, 0, true);
    c->set_previous(oldNext, 0, true);
    reversePcurve(c);
    c->set_sense(reversed_sense(c->sense()), true);
    if (tolerant != nullptr) {
      tolerant->set_param_range(-oldRange);
      reverseOwnCurve(tolerant);
    }
    if (oldNext == first) break;
    c = oldNext;
  }
}

void reverse_loop(LOOP* loop) {
  if (loop == nullptr) return;
  if (live_entity(loop) == nullptr) fail(ApiError::NotLive);
  if (!is_LOOP(loop)) fail(ApiError::WrongType);
  veltorv::detail::reverse_loop_coedges(loop);
  if (loop->get_classification() == loop_periphery) {
    loop->set_classification(loop_hole);
  } else if (loop->get_classification() == loop_hole) {
    loop->set_classification(loop_periphery);
  }
}

void set_periphery_first_loop(FACE* face) {
  if (face == nullptr) fail(ApiError::NullInput);
  if (live_entity(face) == nullptr) fail(ApiError::NotLive);
  if (!is_FACE(face)) fail(ApiError::WrongType);
  LOOP* chosen = nullptr;
  LOOP* chosenPrevious = nullptr;
  LOOP* firstPeriphery = nullptr;
  LOOP* firstPeripheryPrevious = nullptr;
  LOOP* previous = nullptr;
  int guard = 0;
  for (LOOP* l = face->loop(); l != nullptr && guard < kChainGuard; previous = l, l = l->next(), ++guard) {
    if (get_loop_type(l) != loop_periphery) continue;
    if (firstPeriphery == nullptr) {
      firstPeriphery = l;
      firstPeripheryPrevious = previous;
    }
    int external = 0;
    if (api_loop_external(l, external).ok() && external == 1) {
      chosen = l;
      chosenPrevious = previous;
      break;
    }
  }
  if (chosen == nullptr) {
    chosen = firstPeriphery;
    chosenPrevious = firstPeripheryPrevious;
  }
  if (chosen == nullptr || chosenPrevious == nullptr) return;
  chosenPrevious->set_next(chosen->next());
  chosen->set_next(face->loop());
  face->set_loop(chosen);
}

VELunit_vector into_face(const COEDGE* coedge, const VELposition& point) {
  if (coedge == nullptr) return VELunit_vector();
  const LOOP* loop = coedge->loop();
  const FACE* face = loop != nullptr ? loop->face() : nullptr;
  const SURFACE* surfaceEntity = face != nullptr ? face->geometry() : nullptr;
  const EDGE* edge = coedge->edge();
  if (surfaceEntity == nullptr || edge == nullptr || edge->geometry() == nullptr) return VELunit_vector();
  const surface& sf = surfaceEntity->equation();
  VELvector normal = VELvector(sf.point_normal(point));
  if (face->sense() == REVERSED) normal = -normal;
  return VELunit_vector(normal * coedgeDirection(coedge, edge, point));
}

VELbox get_loop_box(const LOOP* loop, const VELtransf* transform) {
  VELbox box;
  if (loop == nullptr) return box;
  std::vector<COEDGE*> coedges;
  veltorv::detail::ring_coedges(loop->start(), coedges);
  for (const COEDGE* c : coedges) {
    const EDGE* edge = c->edge();
    if (edge == nullptr) continue;
    if (edge->start() != nullptr) box |= edge->start_pos();
    if (edge->end() != nullptr) box |= edge->end_pos();
    const VELinterval range = edge->curve_range();
    if (edge->geometry() != nullptr && range.finite() && !range.empty()) {
      box |= edge->geometry()->equation().bound(range);
    }
  }
  if (transform != nullptr && !box.empty()) box = box * *transform;
  return box;
}
