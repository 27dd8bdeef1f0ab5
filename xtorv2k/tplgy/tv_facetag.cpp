/*
 * Answers navigation queries on a kernel face by reading its links afresh on each call; no result
 * is kept in the tag. Loops come from walking the face's loop chain, coedges are gathered loop by
 * loop from that walk, and edges come from the kernel's own edge listing. Counts and indexed
 * access build the whole array first, so a caller visiting every element does less work with one
 * call for the array. The box query is handed to the general entity tag.
 */
#include "tplgy/tv_facetag.h"

#include "tplgy/tv_entitytag.h"
#include "tplgy/tv_looptag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/api_topology.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {
QIRODynamicArray<Tv_EdgeTag*> listedEdges(FACE* face) {
  ENTITY_LIST list;
  api_get_edges(face, list);
  QIRODynamicArray<Tv_EdgeTag*> edges;
  for (int i = 0; i < list.count(); ++i) {
    // Null slots are dropped, so an index into the result can be lower than the entity's position
    // in the kernel list.
    if (list[i] != nullptr) edges.append(asTag<Tv_EdgeTag>(list[i]));
  }
  return edges;
}
}  // namespace

FACE* Tv_FaceTag::getDef() const { return asEntity<FACE>(this); }

Tv_ShellTag* Tv_FaceTag::getShell() const { return asTag<Tv_ShellTag>(getDef()->shell()); }

bool Tv_FaceTag::isForward() const { return getDef()->sense() != REVERSED; }

QIRODynamicArray<Tv_LoopTag*> Tv_FaceTag::getLoops() const {
  QIRODynamicArray<Tv_LoopTag*> loops;
  if (xtorv2k::detail::isNullTag(this)) return loops;
  xtorv2k::detail::walkChain(getDef()->loop(), [](LOOP* l) { return l->next(); }, [&](LOOP* l) {
    loops.append(asTag<Tv_LoopTag>(l));
    // Returning true keeps the walk going to the end of the chain.
    return true;
  });
  return loops;
}

int Tv_FaceTag::getNumberOfLoops() const { return getLoops().size(); }

Tv_LoopTag* Tv_FaceTag::getLoopAt(int index) const {
  if (index < 0) return nullptr;
  const QIRODynamicArray<Tv_LoopTag*> loops = getLoops();
  return index < loops.size() ? loops[index] : nullptr;
}

QIRODynamicArray<Tv_CoedgeTag*> Tv_FaceTag::getCoedges() const {
  QIRODynamicArray<Tv_CoedgeTag*> coedges;
  for (Tv_LoopTag* loop : getLoops()) {
    for (Tv_CoedgeTag* c : loop->getCoedges()) coedges.append(c);
  }
  return coedges;
}

QIRODynamicArray<Tv_EdgeTag*> Tv_FaceTag::getEdges() const { return listedEdges(getDef()); }

int Tv_FaceTag::getNumberOfEdges() const { return listedEdges(getDef()).size(); }

Tv_EdgeTag* Tv_FaceTag::getEdgeAt(int index) const {
  if (index < 0) return nullptr;
  const QIRODynamicArray<Tv_EdgeTag*> edges = listedEdges(getDef());
  return index < edges.size() ? edges[index] : nullptr;
}

VELIResult Tv_FaceTag::GetBoundingBox(QIROBox3D& box) const {
  return asTag<const Tv_EntityTag>(this)->GetBoundingBox(box);
}
