// Sliver faces taken out of a body: a four-sided face whose two long straight sides lie on each
// other within the tolerance is killed, and the face across one long side is extended over it
// along the sliver's other three sides, which become tolerant edges.
#include "util/tv_edgeutl.h"

#include <algorithm>

#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirogeometry/QIROCurveType.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_curvetag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/tv_healnotices.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_detect.h"
#include "veltorv/curve.h"
#include "veltorv/curve_tolerance.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/ent_area.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/topology_edit.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

constexpr int kTaskLevel = 50;

// The four sides in the order of the face's edge list: l1 and l2 lie opposite each other, with t1
// between l1 and l2, and t2 between l2 and l1.
struct Sides {
  EDGE* l1 = nullptr;
  EDGE* t1 = nullptr;
  EDGE* l2 = nullptr;
  EDGE* t2 = nullptr;
};

bool isStraight(EDGE* edge) {
  Tv_CurveTag* curve = edge != nullptr ? asTag<Tv_EdgeTag>(edge)->getCurve() : nullptr;
  return curve != nullptr && curve->typeId() == QIROCurveType::Line;
}

// The sides of a face of one loop and four edges, the straight pair first; false when the face
// has another shape. With anyPair, a face without a straight pair is named from its first edge.
bool sidesOf(FACE* face, Sides& s, bool anyPair) {
  // One listing: each query of the kernel can fail on its own, so a count and later look-ups
  // need not agree.
  const QIRODynamicArray<Tv_EdgeTag*> edges = asTag<Tv_FaceTag>(face)->getEdges();
  if (edges.size() != 4) return false;
  EDGE* e[4];
  for (int i = 0; i < 4; ++i) {
    e[i] = asEntity<EDGE>(edges[i]);
    if (e[i] == nullptr) return false;
  }
  // Opposite edges are two places apart in the list. When the straight pair is e[1] and e[3], the
  // list is turned by one place so that the neighbours keep their order.
  if (isStraight(e[0]) && isStraight(e[2])) {
    s = {e[0], e[1], e[2], e[3]};
  } else if (isStraight(e[1]) && isStraight(e[3])) {
    s = {e[1], e[2], e[3], e[0]};
  } else if (anyPair) {
    s = {e[0], e[1], e[2], e[3]};
  } else {
    return false;
  }
  return true;
}

// The edge's range in the direction of its curve: a reversed edge running from 2 to 5 covers -5 to
// -2 of the curve.
VELinterval ownRange(const EDGE* edge) {
  VELinterval r = edge->param_range();
  if (edge->sense() == REVERSED) r.negate();
  return r;
}

// True when the face is a sliver at tolerance t. The shape, area and length tests come first, and
// the distance between the two curves is computed only for faces that pass them. The comparisons
// are written negated so that a value that is not a number rejects the face.
bool measureSliverFace(FACE* face, double t) {
  if (face == nullptr || asTag<Tv_FaceTag>(face)->getNumberOfLoops() != 1) return false;
  Sides s;
  if (!sidesOf(face, s, false)) return false;
  double area = -1.0, accuracy = -1.0;
  api_ent_area(face, 0.999, area, accuracy);
  if (!(10.0 * t > area)) return false;
  const double l1 = s.l1->length(true), s1 = s.t1->length(true);
  const double l2 = s.l2->length(true), s2 = s.t2->length(true);
  if (!(l1 > s1)) return false;
  // For t = 0.001 and short sides of at most 0.002, both long sides must exceed 2, and 0.002 must
  // stay below 20 * t = 0.02.
  const double shortest = std::min(l1, l2), widest = std::max(s1, s2);
  if (!(shortest > 1000.0 * widest)) return false;
  if (!(20.0 * t > widest)) return false;
  if (s.l1->geometry() == nullptr || s.l2->geometry() == nullptr) return false;
  // One point is tried before the full comparison: the middle of l1 must have its foot on the
  // other curve within t.
  const VELposition middle = s.l1->mid_pos(true);
  VELposition foot;
  if (!s.l2->geometry()->equation().point_perp(middle, foot)) return false;
  if ((foot - middle).len() > t) return false;
  const VELinterval r1 = ownRange(s.l1), r2 = ownRange(s.l2);
  const curve& c1 = s.l1->geometry()->equation();
  const curve& c2 = s.l2->geometry()->equation();
  // The arguments swap with the lengths, so that the range of the shorter side leads in both
  // cases; l2 is the shorter when l1 > l2.
  const double apart = l1 > l2 ? calculate_curve_tolerance(r2, c1, r1, c2, r2, 0) : calculate_curve_tolerance(r1, c2, r2, c1, r1, 0);
  return t >= apart;
}

// The face of the edge's other coedge, seen from face; null when there is none but face.
FACE* faceAcrossEdge(EDGE* edge, FACE* face) {
  // Looks at the edge's first coedge and at that coedge's partner, no further. A coedge without a
  // loop counts as having no face.
  if (edge == nullptr || edge->coedge() == nullptr) return nullptr;
  auto faceOf = [](const COEDGE* c) -> FACE* { return c != nullptr && c->loop() != nullptr ? c->loop()->face() : nullptr; };
  FACE* first = faceOf(edge->coedge());
  if (first != nullptr && first != face) return first;
  FACE* other = faceOf(edge->coedge()->partner());
  return other != face ? other : nullptr;
}

REVBIT opposite(REVBIT sense) { return sense == FORWARD ? REVERSED : FORWARD; }

// Kills the face and gives its place to the neighbour across S, whose loop then runs along R, P
// and Q instead of S. The tests up to the neighbour checks change nothing, so false means an
// untouched body; after kf the change is carried through. A face without a straight pair is
// accepted too, so callers measure it first.
bool collapseSliverFace(FACE* face, double t) {
  Sides s;
  if (!sidesOf(face, s, true)) return false;
  const double l1 = s.l1->length(true), l2 = s.l2->length(true);
  FACE* across1 = faceAcrossEdge(s.l1, face);
  FACE* across2 = faceAcrossEdge(s.l2, face);
  const bool sliver1 = across1 != nullptr && measureSliverFace(across1, t);
  const bool sliver2 = across2 != nullptr && measureSliverFace(across2, t);
  // S goes, P stays; Q follows P in the face's edge list, R is the other short side.
  EDGE *S = nullptr, *P = nullptr, *Q = nullptr, *R = nullptr;
  // If just one neighbour is itself a sliver, the side towards it stays and the opposite one goes.
  // Otherwise the longer side goes: lengths 10 and 10.2 drop l2, while equal lengths drop l1.
  const bool dropSecond = sliver1 != sliver2 ? sliver1 : l1 < l2;
  if (dropSecond) {
    S = s.l2, P = s.l1, Q = s.t1, R = s.t2;
  } else {
    S = s.l1, P = s.l2, Q = s.t2, R = s.t1;
  }
  FACE* nS = faceAcrossEdge(S, face);
  FACE* nR = faceAcrossEdge(R, face);
  FACE* nP = faceAcrossEdge(P, face);
  FACE* nQ = faceAcrossEdge(Q, face);
  // Each side needs a neighbour, because the coedges left on R, P and Q become partners of the new
  // ones. The face across S must differ from the other three, or it would end up bordering itself
  // along one of those edges.
  if (nS == nullptr || nR == nullptr || nP == nullptr || nQ == nullptr) return false;
  if (nS == nR || nS == nP || nS == nQ) return false;

  // Announced while the face still exists, since kf takes it out of the body.
  fireFaceRemovedEvent(face);
  kf(face, 1);
  COEDGE* c1 = new COEDGE();
  COEDGE* c2 = new COEDGE();
  // With the face gone, the coedge left on S is the one of the face across it. It is reused for R,
  // and its successor is kept before the links are rewritten.
  COEDGE* cs = S->coedge();
  COEDGE* after = cs->next();
  S->lose();
  COEDGE* onR = R->coedge();
  COEDGE* onP = P->coedge();
  COEDGE* onQ = Q->coedge();
  // Two faces meeting at an edge run along it in opposite directions, so each coedge takes the
  // sense opposite to its partner's.
  c1->set_sense(opposite(onP->sense()), true);
  c2->set_sense(opposite(onQ->sense()), true);
  cs->set_sense(opposite(onR->sense()), true);
  // The old parameter curve followed S and does not fit R; a new one is projected below.
  cs->set_geometry(nullptr, true);
  cs->set_edge(R, true);
  c1->set_edge(P, true);
  c2->set_edge(Q, true);
  // The loop now reads cs on R, c1 on P, c2 on Q, then the old successor of S. The link from the
  // coedge before cs needs no change.
  cs->set_next(c1, 0, true);
  c1->set_previous(cs, 0, true);
  c1->set_next(c2, 0, true);
  c2->set_previous(c1, 0, true);
  c2->set_next(after, 0, true);
  after->set_previous(c2, 0, true);
  LOOP* loop = static_cast<LOOP*>(cs->owner());
  c1->set_loop(loop, true);
  c2->set_loop(loop, true);
  onR->set_partner(cs, true);
  cs->set_partner(onR, true);
  onP->set_partner(c1, true);
  c1->set_partner(onP, true);
  onQ->set_partner(c2, true);
  c2->set_partner(onQ, true);
  // The projection comes after the edges, senses, loop and partners are set, because it works from
  // the coedge's edge and face.
  for (COEDGE* c : {cs, c1, c2}) sg_add_pcurves_to_entity(c, true);
  // The three edges were made for the sliver's border and may lie off the extended face by the
  // width of the gap, so they become tolerant edges that carry that distance as tolerance. An edge
  // that cannot be replaced stays as it is and the others go on.
  for (EDGE* side : {R, P, Q}) {
    TEDGE* tolerant = nullptr;
    if (is_TEDGE(side)) {
      tolerant = static_cast<TEDGE*>(side);
    } else if (!replace_edge_with_tedge(side, 1, 0, tolerant).ok()) {
      continue;
    } else {
      fireEdgeReplacedEvent(side, tolerant);
    }
    for (VERTEX* v : {tolerant->start(), tolerant->end()}) {
      if (v != nullptr && is_TVERTEX(v)) static_cast<TVERTEX*>(v)->set_update(false);
    }
    update_edge_tolerance(tolerant, false);
  }
  return true;
}

}  // namespace

void Tv_PostProcessUtil::removeSliverFaces(double tol, bool useSliverTolerance) {
  VELCStartTaskEvent::Fire("RemoveSliverFacesStart", "RemoveSliverFaces", kTaskLevel);
  detectAndRemoveSliverFaces(tol, useSliverTolerance);
  QIROEndTaskEvent::Fire(0, "RemoveSliverFacesEnd", "RemoveSliverFaces", kTaskLevel, true);
}

// Settles the tolerance, then measures the body's faces one by one and collapses those that
// qualify.
void Tv_PostProcessUtil::detectAndRemoveSliverFaces(double tol, bool useSliverTolerance) {
  BODY* body = asEntity<BODY>(body_);
  // The caller's tolerance stands if the block ends before the kernel's is known. For tol = 0.01
  // and a kernel value of 0.05, t is 0.05 with useSliverTolerance and 0.01 without; a kernel value
  // of 0.002 gives 0.002 either way.
  double t = tol;
  xtorv2k::detail::inApiBlock([&] {
    const double sliver = determine_sliver_tolerance(body);
    t = useSliverTolerance ? sliver : std::min(tol, sliver);
    ENTITY_LIST found;
    api_detect_sliver_faces(body, found, t, 1, nullptr);
  });
  for (Tv_FaceTag* tag : body_->getFaces()) {
    FACE* face = asEntity<FACE>(tag);
    // Each face is measured just before its collapse, so the result takes in what earlier
    // collapses did to its edges. A null face is turned down by the measurement.
    if (measureSliverFace(face, t)) collapseSliverFace(face, t);
  }
}
