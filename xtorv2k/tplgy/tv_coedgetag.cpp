/*
 * Walks from a coedge to its neighbours by asking the kernel entity behind the tag and turning the
 * answer back into a tag. Nothing is cached, so each call sees the current topology. The vertex
 * queries combine getEdge with isForward.
 */
#include "tplgy/tv_coedgetag.h"

#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/LOOP.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

COEDGE* Tv_CoedgeTag::getDef() const { return asEntity<COEDGE>(this); }

Tv_EdgeTag* Tv_CoedgeTag::getEdge() const { return asTag<Tv_EdgeTag>(getDef()->edge()); }

Tv_LoopTag* Tv_CoedgeTag::getLoop() const { return asTag<Tv_LoopTag>(getDef()->loop()); }

Tv_FaceTag* Tv_CoedgeTag::getFace() const {
  const LOOP* loop = getDef()->loop();
  // The loop is tested first because a wire's coedge has none to ask for a face.
  return loop != nullptr ? asTag<Tv_FaceTag>(loop->face()) : nullptr;
}

Tv_CoedgeTag* Tv_CoedgeTag::getPartner() const { return asTag<Tv_CoedgeTag>(getDef()->partner()); }

Tv_CoedgeTag* Tv_CoedgeTag::getNext() const { return asTag<Tv_CoedgeTag>(getDef()->next()); }

Tv_CoedgeTag* Tv_CoedgeTag::getPrevious() const { return asTag<Tv_CoedgeTag>(getDef()->previous()); }

bool Tv_CoedgeTag::isForward() const { return getDef()->sense() == FORWARD; }

Tv_VertexTag* Tv_CoedgeTag::startVertex() const {
  const Tv_EdgeTag* edge = getEdge();
  if (edge == nullptr) return nullptr;
  // On an edge from A to B, a reversed coedge starts at B and ends at A; endVertex must mirror
  // this choice.
  return isForward() ? edge->getStartVertex() : edge->getEndVertex();
}

Tv_VertexTag* Tv_CoedgeTag::endVertex() const {
  const Tv_EdgeTag* edge = getEdge();
  if (edge == nullptr) return nullptr;
  return isForward() ? edge->getEndVertex() : edge->getStartVertex();
}
