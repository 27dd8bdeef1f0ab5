#include "tplgy/tv_looptag.h"

#include "tplgy/tv_tagwalk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/LOOP.h"
#include "veltorv/api_topology.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {
// The walk from the loop's first coedge through next: it ends at null or back at a coedge met
// already (the first one, for a sound loop).
QIRODynamicArray<Tv_CoedgeTag*> coedgeWalk(LOOP* loop) {
  QIRODynamicArray<Tv_CoedgeTag*> coedges;
  xtorv2k::detail::walkChain(loop->start(), [](COEDGE* c) { return c->next(); }, [&](COEDGE* c) {
    coedges.append(asTag<Tv_CoedgeTag>(c));
    return true;
  });
  return coedges;
}
}  // namespace

LOOP* Tv_LoopTag::getDef() const { return asEntity<LOOP>(this); }

Tv_FaceTag* Tv_LoopTag::getFace() const { return asTag<Tv_FaceTag>(getDef()->face()); }

int Tv_LoopTag::getNumberOfCoedges() const {
  if (xtorv2k::detail::isNullTag(this)) return 0;
  return coedgeWalk(getDef()).size();
}

Tv_CoedgeTag* Tv_LoopTag::getCoedgeAt(int index) const {
  if (xtorv2k::detail::isNullTag(this) || index < 0) return nullptr;
  const QIRODynamicArray<Tv_CoedgeTag*> coedges = coedgeWalk(getDef());
  return index < coedges.size() ? coedges[index] : nullptr;
}

QIRODynamicArray<Tv_CoedgeTag*> Tv_LoopTag::getCoedges() const {
  ENTITY_LIST list;
  api_get_coedges(getDef(), list);
  QIRODynamicArray<Tv_CoedgeTag*> coedges;
  for (int i = 0; i < list.count(); ++i) {
    if (list[i] != nullptr) coedges.append(asTag<Tv_CoedgeTag>(list[i]));
  }
  return coedges;
}
