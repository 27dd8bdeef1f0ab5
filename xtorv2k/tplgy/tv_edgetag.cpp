/*
 * Answers questions about an edge's neighbours by turning the tag back into its kernel EDGE and
 * wrapping what the kernel returns as tags again. Nothing is stored in the tag, so each answer
 * reflects the edge as it is now. The count and the indexed access both rest on getCoedges, which
 * walks the partner ring anew.
 */
#include "tplgy/tv_edgetag.h"

#include "tplgy/tv_tagwalk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/WIRE.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

EDGE* Tv_EdgeTag::getDef() const { return asEntity<EDGE>(this); }

bool Tv_EdgeTag::isForward() const { return getDef()->sense() == FORWARD; }

Tv_VertexTag* Tv_EdgeTag::getStartVertex() const { return asTag<Tv_VertexTag>(getDef()->start()); }

Tv_VertexTag* Tv_EdgeTag::getEndVertex() const { return asTag<Tv_VertexTag>(getDef()->end()); }

Tv_CoedgeTag* Tv_EdgeTag::getCoedge() const { return asTag<Tv_CoedgeTag>(getDef()->coedge()); }

QIRODynamicArray<Tv_CoedgeTag*> Tv_EdgeTag::getCoedges() const {
  QIRODynamicArray<Tv_CoedgeTag*> ring;
  xtorv2k::detail::walkChain(getDef()->coedge(), [](COEDGE* c) { return c->partner(); }, [&](COEDGE* c) {
    ring.append(asTag<Tv_CoedgeTag>(c));
    // True keeps the walk going; false would end it early.
    return true;
  });
  return ring;
}

int Tv_EdgeTag::getNumberOfCoedges() const { return getCoedges().size(); }

Tv_CoedgeTag* Tv_EdgeTag::getCoedgeAt(int index) const {
  if (index < 0) return nullptr;
  const QIRODynamicArray<Tv_CoedgeTag*> ring = getCoedges();
  // With a ring of two, indices 0 and 1 give coedges and 2 gives null.
  return index < ring.size() ? ring[index] : nullptr;
}

bool Tv_EdgeTag::isWire() const {
  const COEDGE* coedge = getDef()->coedge();
  return coedge == nullptr || is_WIRE(coedge->owner());
}
