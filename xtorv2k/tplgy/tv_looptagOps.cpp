// The loop tag's operations: outer and degenerate loops, and reversing a loop in place.
#include "tplgy/tv_looptag.h"

#include "tplgy/tv_tagwalk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_loop.h"
#include "veltorv/loop_ops.h"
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
  reverse_loop(getDef());
}
