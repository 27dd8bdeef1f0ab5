// Spline faces grown to reach their parameter curves, the edges of cone faces that miss their
// apex given exact curves, and faulty wire bodies exploded into one body per edge.
#include "util/tv_edgeutl.h"

#include <cmath>
#include <memory>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIRODynamicArray.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_looptag.h"
#include "tplgy/tv_tagwalk.h"
#include "tplgy/tv_vertextag.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_check.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/exact_int_cur.h"
#include "veltorv/extend_surface.h"
#include "veltorv/insanity_list.h"
#include "veltorv/intcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"
#include "veltorv/topology_edit.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::inApiBlock;
using xtorv2k::detail::inExceptionBlock;

namespace {

constexpr int kApexInsanity = 107;
// Upper bound on the rounds of widening for one face, for gaps that keep changing without closing.
constexpr int kMaxExtensions = 25;
constexpr int kUnchangedGapsToStop = 4;

// The pointer leads into the face's own surface, so it must not be used after the face has been
// given new geometry. Null covers a missing face, missing geometry and surfaces that are not
// splines.
const spline* splineOf(const FACE* face) {
  if (face == nullptr || face->geometry() == nullptr) return nullptr;
  const surface& sf = face->geometry()->equation();
  return sf.type() == spline_type_number ? static_cast<const spline*>(&sf) : nullptr;
}

// The union of the parameter-curve boxes of every coedge of the face (empty when none has one).
VELpar_box faceParBox(FACE* face) {
  VELpar_box box;
  for (LOOP* loop = face->loop(); loop != nullptr; loop = loop->next()) loopParBox(loop, box);
  return box;
}

bool isExact(const intcurve& ic) { return ic.get_int_cur() != nullptr && ic.get_int_cur()->type() == exact_int_cur::id(); }

}  // namespace

// The box is added to and not reset, which lets faceParBox gather several loops in one box; the
// caller must pass an empty box to get the extent of a single loop.
void loopParBox(LOOP* loop, VELpar_box& box) {
  if (loop == nullptr) return;
  xtorv2k::detail::walkChain(loop->start(), [](COEDGE* c) { return c->next(); }, [&](COEDGE* c) {
    VELpar_box own;
    // A coedge without a parameter curve adds nothing, and the walk goes on to the next one.
    if (getCoedgePCurveBox(c, own, 0.0) && c->geometry() != nullptr) box |= own;
    return true;
  });
}

void Tv_PostProcessUtil::extendSplineSurf(bool iterate) {
  for (Tv_FaceTag* tag : body_->getFaces()) {
    FACE* face = asEntity<FACE>(tag);
    if (splineOf(face) == nullptr) continue;
    const VELpar_box box = faceParBox(face);
    // An empty box means that no coedge supplied a parameter curve, so there is no extent to grow
    // the surface to.
    if (box.empty()) continue;
    if (!iterate) {
      extendFaceSplineToBox(face, box);
      continue;
    }
    VELpar_box widened = box;
    double previous = 0.0;
    int unchanged = 0;
    for (int step = 0; step < kMaxExtensions; ++step) {
      const double gap = edgeSurfaceGap(face);
      // The counter is not reset when the gap changes, so the four unchanged rounds need not
      // follow one another. With gaps 0.5, 0.3, 0.3, 0.3, 0.3, 0.3 it reaches 4 at the sixth
      // measurement and the loop ends after five extensions.
      if (Gk_Func::lesseq(std::fabs(previous - gap), 0.0, Gk_Def::FuzzPos) && ++unchanged == kUnchangedGapsToStop) break;
      if (Gk_Func::lesseq(std::fabs(gap), 0.0, Gk_Def::FuzzPos)) break;
      previous = gap;
      const VELinterval u = widened.u_range(), v = widened.v_range();
      // The margin goes on at both ends, so each round makes the box 10% longer in u and 4% longer
      // in v: 0 to 10 becomes -0.5 to 10.5 in u and -0.2 to 10.2 in v. The growth compounds, and
      // after 25 rounds u is nearly 11 times its first length.
      const double du = u.length() / 20.0, dv = v.length() / 50.0;
      widened = VELpar_box(VELinterval(u.start_pt() - du, u.end_pt() + du), VELinterval(v.start_pt() - dv, v.end_pt() + dv));
      extendFaceSplineToBox(face, widened);
    }
  }
}

void Tv_PostProcessUtil::extendSplineSurf(FACE* face) {
  const spline* spl = splineOf(face);
  if (spl == nullptr) return;
  const VELpar_box box = faceParBox(face);
  if (box.empty()) return;
  const VELpar_box range = spl->param_range();
  // The knot tolerance keeps rounding noise from triggering an extension. A box that is no longer
  // than the surface's range in either direction leaves the face as it was.
  const bool longerU = box.u_range().length() > range.u_range().length() + Gk_Def::FuzzKnot;
  const bool longerV = box.v_range().length() > range.v_range().length() + Gk_Def::FuzzKnot;
  if (!longerU && !longerV) return;
  // The extension is tried on a copy, so the face keeps its surface if the kernel fails or the
  // result is rejected below.
  std::unique_ptr<spline> copy(new spline(*spl));
  extension_info inU, inV;
  const int err = inExceptionBlock([&] { extend_surface(*copy, box, 1, &inU, &inV); });
  if (err != 0) sys_error(err);
  // This net serves just to read the two degrees, after which it is deleted.
  bs3_surface net = bs3_surface_copy(copy->sur(-1.0));
  if (net == nullptr) return;
  int breaksU = 0, breaksV = 0;
  inU.discontinuities(breaksU, bs3_surface_degree_u(net) + 1);
  inV.discontinuities(breaksV, bs3_surface_degree_v(net) + 1);
  bs3_surface_delete(net);
  // The grown surface is accepted only when the extension reported no discontinuities in either
  // direction; one break in u or v is enough to keep the old surface.
  if (breaksU == 0 && breaksV == 0) face->set_geometry(make_surface(*copy), true);
}

void Tv_PostProcessUtil::CheckAndFixNullEdgeAtApexProb() {
  ENTITY_LIST faces;
  api_get_faces(asEntity<ENTITY>(body_), faces);
  for (int i = 0; i < faces.count(); ++i) {
    FACE* face = static_cast<FACE*>(faces[i]);
    // A cylinder can pass the cone test but has no apex, hence the second condition.
    if (face == nullptr || is_conical_face(face) == 0 || is_cylindrical_face(face) != 0) continue;
    insanity_list* found = nullptr;
    const bool checked = inApiBlock([&] { found = sg_check_conical_face(face); });
    // The list is owned from here on, so it is freed on the early exit too, even when the check
    // itself failed.
    std::unique_ptr<insanity_list> list(found);
    if (!checked || list == nullptr || !list->exist(veltorv_insanity_errmod.message_code(kApexInsanity))) continue;
    ENTITY_LIST edges;
    api_get_edges(face, edges);
    // The error code is dropped on purpose of the loop: a failure on one cone still lets the next
    // face be treated.
    inExceptionBlock([&] { ReplaceEdgeCrvWithExactIntCurves(edges); });
  }
}

void Tv_PostProcessUtil::ReplaceEdgeCrvWithExactIntCurves(const ENTITY_LIST& edges) {
  if (edges.iteration_count() == 0) return;
  // Curves are exchanged in a first pass and the data that depends on them is rebuilt in a second,
  // for these edges alone; skipped edges keep their parameter curves and tolerances.
  std::vector<EDGE*> replaced;
  for (int i = 0; i < edges.count(); ++i) {
    EDGE* edge = static_cast<EDGE*>(edges[i]);
    if (edge == nullptr || edge->geometry() == nullptr) continue;
    const curve& cu = edge->geometry()->equation();
    if (cu.type() != intcurve_type_number) continue;
    const intcurve& ic = static_cast<const intcurve&>(cu);
    if (isExact(ic)) continue;
    bs3_curve approximation = ic.cur(-1.0, false);
    if (approximation == nullptr) continue;
    // The exact curve must be complete before the edge gives up its geometry, because ic and
    // approximation both lead into the old curve.
    intcurve exact(bs3_curve_copy(approximation), VELresabs);
    // The B-spline was taken over without the intcurve's own reversal, so that has to be applied
    // again or the edge would run backwards.
    if (ic.reversed()) exact.negate();
    edge->set_geometry(nullptr, true);
    edge->set_geometry(make_curve(exact), true);
    replaced.push_back(edge);
  }
  for (EDGE* edge : replaced) {
    ENTITY_LIST coedges;
    api_get_coedges(edge, coedges);
    for (int k = 0; k < coedges.count(); ++k) {
      COEDGE* c = static_cast<COEDGE*>(coedges[k]);
      if (c == nullptr) continue;
      // The old parameter curves belonged to the replaced curve, so they are removed first and new
      // ones are then made from the new geometry.
      sg_rm_pcurves_from_entity(c, 0, 1, 1);
      sg_add_pcurve_to_coedge(c, 0, 0, 0, true);
    }
    // On a closed edge both ends are the same vertex, which is then flagged twice with the same
    // result.
    for (VERTEX* v : {edge->start(), edge->end()}) {
      if (v != nullptr && is_TVERTEX(v)) static_cast<TVERTEX*>(v)->set_update(true);
    }
    if (is_TEDGE(edge)) {
      update_edge_tolerance(edge, false);
    } else {
      asTag<Tv_EdgeTag>(edge)->setTolerance(nullptr, true);
    }
  }
}

outcome Tv_PostProcessUtil::rebuildWireEdges(EDGE* edge, BODY*& made) {
  // Cleared before the first exit, so a caller that tests the pointer finds null when no body was
  // made.
  made = nullptr;
  if (edge == nullptr) return outcome(1);
  // Working on a copy leaves the original edge in its body, which the caller may still decide to
  // keep.
  EDGE* copy = static_cast<EDGE*>(copy_single_entity(edge));
  if (copy == nullptr) return outcome(1);
  // The copy goes to the wire maker free: this kernel's api_make_ewire gives each edge its coedge
  // (and refuses edges that have one).
  EDGE* list[1] = {copy};
  const outcome result = api_make_ewire(1, list, made);
  if (made != nullptr) {
    for (Tv_VertexTag* v : reinterpret_cast<Tv_BodyTag*>(made)->getWireVertices()) v->setTolerance(true);
  }
  return result;
}

// False is returned only when there is no body at all; a body that needed no exploding still gives
// true and is passed on in the list.
bool Tv_PostProcessUtil::ExplodeFaultyWireBody(ENTITY_LIST& bodies) {
  if (body_ == nullptr) return false;
  BODY* body = asEntity<BODY>(body_);
  ENTITY_LIST made;
  inApiBlock([&] {
    if (!body_->isWireBody()) return;
    ENTITY_LIST faulty;
    check_outcome(api_check_entity(body, &faulty));
    if (faulty.iteration_count() == 0) return;
    ENTITY_LIST wires;
    api_get_wires(body, wires);
    // One failed edge clears this for the whole body. With three edges of which one fails, the
    // list receives two new bodies and the old one; if all three succeed, it receives three new
    // bodies and the old one is deleted.
    bool everyEdge = true;
    for (int w = 0; w < wires.count(); ++w) {
      ENTITY_LIST edges;
      api_get_edges(wires[w], edges);
      for (int e = 0; e < edges.count(); ++e) {
        if (edges[e] == nullptr || !is_EDGE(edges[e])) continue;
        BODY* one = nullptr;
        if (rebuildWireEdges(static_cast<EDGE*>(edges[e]), one).ok() && one != nullptr) {
          made.add(one);
        } else {
          everyEdge = false;
        }
      }
    }
    // The old body goes only when every edge lives on in a body of its own; otherwise it stays
    // beside the pieces, so that no edge is lost.
    if (made.iteration_count() > 0 && everyEdge) {
      check_outcome(api_del_entity(body));
    }
  });
  // Only bodies that outlived the block are handed on.
  ENTITY_LIST alive;
  for (int i = 0; i < made.count(); ++i) {
    if (made[i] != nullptr && is_live_entity(made[i])) alive.add(made[i]);
  }
  // A body that is still there passes through (beside its pieces when some edge could not be
  // rebuilt); this kernel keeps a wire body's wire directly under the body, so a body without lump
  // passes too.
  if (is_live_entity(body) && (body->lump() != nullptr || body->wire() != nullptr)) alive.add(body);
  // Results are appended to what the caller already had in the list, pieces first and the old body
  // last.
  for (int i = 0; i < alive.count(); ++i) bodies.add(alive[i]);
  return true;
}
