#include "tplgy/tv_vertextag.h"

#include <cmath>

#include "qirobase/QIROMorph3D.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_pt3.h"
#include "veltorv/APOINT.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VERTEX.h"

using xtorv2k::detail::asTag;

QIROPoint3D Tv_VertexTag::getPoint() const {
  if (xtorv2k::detail::isNullTag(this)) return QIROPoint3D();
  const APOINT* point = getDef()->geometry();
  if (point == nullptr) return QIROPoint3D();
  return Tv_Pt3(point->coords());
}

void Tv_VertexTag::apply(const QIROMorph3D& m) {
  if (xtorv2k::detail::isNullTag(this)) return;
  APOINT* point = getDef()->geometry();
  if (point == nullptr) return;
  QIROPoint3D moved = getPoint();
  moved.Transform(m, false);
  // A bad transform must not leave a point that no later computation can use.
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(moved[i])) return;
  }
  point->set_coords(Tv_Pt3(moved));
}

void Tv_VertexTag::minimizeReferals() {
  if (xtorv2k::detail::isNullTag(this)) return;
  VERTEX* vertex = getDef();
  ENTITY_LIST kept;
  ENTITY_LIST removed;
  kept.add(vertex->edge(0));
  // Every reference before position i is kept, so removals only touch later positions and the
  // walk by index meets each remaining reference once.
  for (int i = 0; vertex->edge(i) != nullptr; ++i) {
    EDGE* e = vertex->edge(i);
    if (kept.lookup(e) < 0 && removed.lookup(e) < 0) kept.add(e);
    Tv_CoedgeTag* first = asTag<Tv_EdgeTag>(e)->getCoedgeAt(0);
    if (first == nullptr) continue;
    ENTITY_LIST fan;
    reachable(first, fan);
    for (ENTITY* other = (fan.init(), fan.next()); other != nullptr; other = fan.next()) {
      if (other == e || kept.lookup(other) >= 0 || removed.lookup(other) >= 0) continue;
      removed.add(other);
      vertex->delete_edge(static_cast<EDGE*>(other));
    }
  }
}
