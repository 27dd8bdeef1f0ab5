// The face tag's loop at the apex of a cone face: whether the face needs one, and adding it.
#include "tplgy/tv_facetag.h"

#include "qirobase/Gk_Def.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/tv_pt3.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/TEDGE.h"
#include "veltorv/VELbox.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_loop.h"
#include "veltorv/api_tedge.h"
#include "veltorv/cone.h"
#include "veltorv/face_box.h"
#include "veltorv/point_in_face.h"

using xtorv2k::detail::isNullTag;

namespace {

// The cone equation of the face's surface when it is a true cone (not a cylinder).
const cone* trueCone(const FACE* face) {
  const SURFACE* s = face->geometry();
  if (s == nullptr || s->identity(2) != CONE_TYPE) return nullptr;
  const cone& eq = static_cast<const CONE*>(s)->def();
  return eq.cylinder() == 0 ? &eq : nullptr;
}

// Loops that go round the cone's axis (kernel loop kind 4).
int loopsRoundAxis(FACE* face) {
  int count = 0;
  xtorv2k::detail::walkChain(face->loop(), [](LOOP* l) { return l->next(); }, [&](LOOP* l) {
    int type = 0;
    if (api_loop_type(l, type).ok() && type == loop_v_separation) ++count;
    return true;
  });
  return count;
}

}  // namespace

bool Tv_FaceTag::NeedsLoopAtConicalFaceApex() const {
  if (isNullTag(this)) return false;
  FACE* face = getDef();
  const cone* eq = trueCone(face);
  if (eq == nullptr) return false;
  if (loopsRoundAxis(face) % 2 == 0) return false;
  const VELbox box = get_face_box(face, nullptr);
  const VELposition apex = eq->get_apex();
  // A face the kernel cannot bound gives no answer (and keeps its bound).
  if (box.empty() || box.contains(apex, 0.0)) return false;
  bool inside = false;
  {
    API_LOGGING_BEGIN
      // The kept bound must let the apex through the classification's box test.
      VELbox* widened = new VELbox(box);
      *widened |= apex;
      face->set_bound(widened);
      inside = point_in_face(apex, face, nullptr, nullptr, false, 10) == point_inside_face;
    API_LOGGING_END
    inside = inside && result.ok();
  }
  face->set_bound(new VELbox(box));
  return inside;
}

void Tv_FaceTag::AddLoopAtConicalFaceApex() {
  if (isNullTag(this) || !NeedsLoopAtConicalFaceApex()) return;
  FACE* face = getDef();
  const VELposition apex = trueCone(face)->get_apex();

  COEDGE* reaching = nullptr;
  xtorv2k::detail::walkChain(face->loop(), [](LOOP* l) { return l->next(); }, [&](LOOP* l) {
    COEDGE* first = l->start();
    if (first == nullptr || first->start() == nullptr || first->start()->geometry() == nullptr) return true;
    if (Tv_Pt3(first->start()->geometry()->coords()).IsWithinTolerance(Tv_Pt3(apex), Gk_Def::FuzzPos * 10.0)) {
      reaching = first;
      return false;
    }
    return true;
  });

  if (reaching != nullptr) {
    reaching->start()->geometry()->set_coords(apex);
    {
      EDGE* edge = reaching->edge();
      TEDGE* tolerant = nullptr;
      API_LOGGING_BEGIN
        api_replace_edge_with_tedge(edge, tolerant);
      API_LOGGING_END
      if (result.ok()) fireEdgeReplacedEvent(edge, tolerant);
    }
    {
      API_LOGGING_BEGIN
        VELbox* widened = new VELbox(get_face_box(face, nullptr));
        *widened |= apex;
        face->set_bound(widened);
      API_LOGGING_END
    }
    if (!NeedsLoopAtConicalFaceApex()) return;
  }

  // The degenerate loop: one edge without curve on a new vertex at the apex, run forward by one
  // coedge that is its own neighbour.
  VERTEX* vertex = new VERTEX(new APOINT(apex.x(), apex.y(), apex.z()));
  EDGE* edge = new EDGE(vertex, vertex, nullptr, FORWARD, kEdgeConvexityUnknown, nullptr);
  COEDGE* coedge = new COEDGE(edge, FORWARD, nullptr, nullptr);
  coedge->set_next(coedge);
  coedge->set_previous(coedge);
  LOOP* loop = new LOOP(coedge, face->loop());
  loop->set_face(face);
  face->set_loop(loop);
  face->set_bound(nullptr);
}
