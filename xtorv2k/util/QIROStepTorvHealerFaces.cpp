// Spline faces cut where their surfaces break in tangent, the pieces' vertices and edges then
// made tolerant where they need it.
#include <vector>

#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROStepTorvHealer.h"
#include "util/tv_healnotices.h"
#include "veltorv/BODY.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/exact_spl_sur.h"
#include "veltorv/heal_face_disc.h"
#include "veltorv/intcurve.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"
#include "veltorv/tolerant_check.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

bool isExactSpline(const surface& sf) {
  return sf.type() == spline_type_number &&
         static_cast<const spline&>(sf).get_spl_sur().type() == exact_spl_sur::id();
}

// Surfaces keep what they learnt of their discontinuities; the cached answer is not part of the
// surface's value, so dropping it is allowed on a shared one.
void forgetDiscontinuities(const surface& sf) { const_cast<surface&>(sf).change_event(); }

}  // namespace

void QIROStepTorvHealer::splitG1DiscFaces(Tv_BodyTag* body, bool skipExact) {
  ENTITY_LIST faces;
  if (body == nullptr || !api_get_faces(asEntity<BODY>(body), faces).ok()) return;
  std::vector<FACE*> pieces;
  auto collect = [&pieces](FACE* f) {
    for (FACE* g : pieces) {
      if (g == f) return;
    }
    pieces.push_back(f);
  };
  for (int i = 0; i < faces.count(); ++i) {
    FACE* face = static_cast<FACE*>(faces[i]);
    if (face == nullptr || !is_spline_face(face) || face->geometry() == nullptr) continue;
    const surface& sf = face->geometry()->equation();
    if (skipExact && isExactSpline(sf)) continue;
    forgetDiscontinuities(sf);
    if (sf.all_discontinuities_u(1).empty() && sf.all_discontinuities_v(1).empty()) continue;
    updateFaceDisContInfo(face);
    // Each cut is made in a block of its own, so the faces handed back are all real, also when a
    // later cut is refused.
    ENTITY_LIST made;
    api_split_face_at_disc(face, made, 1);
    std::vector<FACE*> cut;
    for (int k = 0; k < made.count(); ++k) {
      if (made[k] == nullptr || !is_live_entity(made[k])) continue;
      collect(static_cast<FACE*>(made[k]));
      cut.push_back(static_cast<FACE*>(made[k]));
    }
    fireFaceSplitEvent(face, cut);
  }
  for (FACE* f : pieces) makeVertTolIfReqd(f, false);
  ENTITY_LIST edges;
  for (FACE* f : pieces) api_get_edges(f, edges);
  for (int i = 0; i < edges.count(); ++i) {
    if (edges[i] != nullptr && is_live_entity(edges[i])) asTag<Tv_EdgeTag>(static_cast<EDGE*>(edges[i]))->setTolerance(nullptr, true);
  }
  for (FACE* f : pieces) {
    if (is_live_entity(f)) stch_check_and_fix_tedges_in_entity(f);
  }
}

void QIROStepTorvHealer::updateFaceDisContInfo(FACE* face) {
  if (face == nullptr) return;
  ENTITY_LIST edges;
  api_get_edges(face, edges);
  std::vector<const surface*> supports;
  for (int i = 0; i < edges.count(); ++i) {
    const EDGE* edge = static_cast<const EDGE*>(edges[i]);
    if (edge == nullptr || edge->geometry() == nullptr || edge->geometry()->identity() != INTCURVE_TYPE) continue;
    const intcurve& ic = static_cast<const intcurve&>(edge->geometry()->equation());
    for (const surface* s : {ic.surf1(false), ic.surf2(false)}) {
      if (s == nullptr || s->type() != spline_type_number) continue;
      bool known = false;
      for (const surface* t : supports) known = known || t == s;
      if (!known) supports.push_back(s);
    }
  }
  for (const surface* s : supports) forgetDiscontinuities(*s);
}
