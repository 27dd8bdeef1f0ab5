#include "tplgy/tv_entitytag.h"

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROBox3D.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_pt3.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/VELbox.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_box.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

// The body above a wire: its own, or through its shell and that shell's lump.
ENTITY* wireBody(const WIRE* wire) {
  if (wire->body() != nullptr) return wire->body();
  const SHELL* shell = wire->shell();
  const LUMP* lump = shell != nullptr ? shell->lump() : nullptr;
  return lump != nullptr ? lump->body() : nullptr;
}

// One step up the owner chain; null where the chain ends or for a kind that has no body above.
// Entities are classified by their kind (identity level 1), which tolerant edges, coedges and
// vertices share with the plain ones.
ENTITY* ownerStep(const ENTITY* e) {
  const int kind = e->identity(1);
  if (kind == LUMP_TYPE) return static_cast<const LUMP*>(e)->body();
  if (kind == SHELL_TYPE) return static_cast<const SHELL*>(e)->lump();
  if (kind == FACE_TYPE) return static_cast<const FACE*>(e)->shell();
  if (kind == LOOP_TYPE) return static_cast<const LOOP*>(e)->face();
  if (kind == EDGE_TYPE) return static_cast<const EDGE*>(e)->coedge();
  if (kind == COEDGE_TYPE) return e->owner();
  if (kind == VERTEX_TYPE) return static_cast<const VERTEX*>(e)->edge(0);
  if (kind == WIRE_TYPE) return wireBody(static_cast<const WIRE*>(e));
  return nullptr;
}

// Owner chains are short (vertex, edge, coedge, loop, face, shell, lump, body); a longer one is
// broken and ends the walk.
constexpr int kLongestOwnerChain = 16;

}  // namespace

ENTITY* Tv_EntityTag::getDef() const { return asEntity<ENTITY>(this); }

Tv_BodyTag* Tv_EntityTag::getBody() const {
  if (xtorv2k::detail::isNullTag(this)) return nullptr;
  const ENTITY* e = getDef();
  for (int step = 0; e != nullptr && step < kLongestOwnerChain; ++step) {
    if (e->identity(1) == BODY_TYPE) return asTag<Tv_BodyTag>(const_cast<ENTITY*>(e));
    e = ownerStep(e);
  }
  return nullptr;
}

VELIResult Tv_EntityTag::GetBoundingBox(QIROBox3D& box) const {
  ENTITY_LIST list;
  list.add(getDef());
  VELbox kernelBox;
  const outcome result = api_get_entity_box(list, nullptr, 0, kernelBox);
  Gk_ErrMgr::checkAbort();
  if (!result.ok()) {
    Gk_ErrMgr::doAssert("tv_entitytag", 92);
    box.Set(QIROPoint3D(), QIROPoint3D(), Gk_Def::FuzzKnot);
    return 0x1000001;
  }
  return box.Set(Tv_Pt3(kernelBox.low()), Tv_Pt3(kernelBox.high()), Gk_Def::FuzzKnot);
}
