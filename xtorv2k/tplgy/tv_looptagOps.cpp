// The loop tag's operations: outer and degenerate loops, and reversing a loop in place.
#include "tplgy/tv_looptag.h"

#include <unordered_set>

#include "tplgy/tv_tagwalk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_loop.h"
#include "veltorv/cone.h"

using xtorv2k::detail::asTag;

namespace {

// A vertex this close to a cone's apex stands for the apex.
constexpr double kApexTolerance = 10.0 * VELresabs;

// The lone coedge of a one-coedge loop, else null.
COEDGE* loneCoedge(const LOOP* loop) {
  COEDGE* first = loop->start();
  return first != nullptr && first->next() == first ? first : nullptr;
}

bool degenerate(const LOOP* loop) {
  const COEDGE* coedge = loneCoedge(loop);
  if (coedge == nullptr) return false;
  const FACE* face = loop->face();
  const SURFACE* surfaceEntity = face != nullptr ? face->geometry() : nullptr;
  const VERTEX* start = coedge->start();
  if (surfaceEntity != nullptr && surfaceEntity->identity(2) == CONE_TYPE && coedge->partner() == nullptr &&
      start != nullptr) {
    const VELposition apex = static_cast<const cone&>(surfaceEntity->equation()).get_apex();
    if (same_point(apex, start->position(), kApexTolerance)) return true;
  }
  const EDGE* edge = coedge->edge();
  return edge != nullptr && edge->geometry() == nullptr;
}

// Reverses the coedge's parameter curve; a shared one is replaced by a reversed copy first.
void reversePcurve(COEDGE* coedge) {
  PCURVE* pc = coedge->geometry();
  if (pc == nullptr) return;
  if (pc->use_count() > 1) {
    PCURVE* own = new PCURVE(pc->equation());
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
    coedge->set_3D_curve(own->trans_curve(VELtransf(), true));
  } else {
    own->equation_for_update().negate();
  }
}

}  // namespace

bool Tv_LoopTag::isOuterLoop() const {
  if (xtorv2k::detail::isNullTag(this)) return false;
  LOOP* loop = getDef();
  const FACE* face = loop->face();
  if (face == nullptr) return false;
  if (face->loop() != nullptr && face->loop()->next() == nullptr) return true;
  // A failed kernel call leaves the zeros, which make the answer false.
  int type = 0;
  int external = 0;
  api_loop_type(loop, type);
  api_loop_external(loop, external);
  return type == loop_periphery && external == 1;
}

bool Tv_LoopTag::isDegenerate() const {
  if (xtorv2k::detail::isNullTag(this)) return false;
  return degenerate(getDef());
}

Tv_VertexTag* Tv_LoopTag::getVertex() const {
  if (xtorv2k::detail::isNullTag(this)) return nullptr;
  const LOOP* loop = getDef();
  if (!degenerate(loop)) return nullptr;
  return asTag<Tv_VertexTag>(loop->start()->start());
}

void Tv_LoopTag::reverse() {
  if (xtorv2k::detail::isNullTag(this)) return;
  COEDGE* first = getDef()->start();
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
