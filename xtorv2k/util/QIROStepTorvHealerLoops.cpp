// The STEP healer's face-loop pass: the kernel's loop check of every face, with wire loops
// removed, faces of no area removed, inside-out faces turned right, periodic spline faces handed to
// the face tag and approximate edges at a cone's apex made exact.
#include <cmath>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_facetag.h"
#include "util/QIROStepTorvHealer.h"
#include "util/tv_edgeprocessor.h"
#include "util/tv_healnotices.h"
#include "util/tv_kernelblock.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/ent_area.h"
#include "veltorv/error_system.h"
#include "veltorv/exact_int_cur.h"
#include "veltorv/face_loop_edit.h"
#include "veltorv/insanity_list.h"
#include "veltorv/int_cur.h"
#include "veltorv/intcurve.h"
#include "veltorv/point_in_loop.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/surface.h"
#include "veltorv/topology_edit.h"

namespace {

constexpr int kApexEdgeApproximate = 107;
constexpr double kAreaAccuracy = 0.001;

// A snapshot of the list, so that callers can change the topology while they walk it. Null entries
// are kept, and the cast is unchecked: the caller must know that the list holds only T.
template <class T>
std::vector<T*> listed(const ENTITY_LIST& list) {
  std::vector<T*> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(static_cast<T*>(list[i]));
  return out;
}

std::vector<LOOP*> loopsOf(FACE* face) {
  ENTITY_LIST loops;
  api_get_loops(face, loops);
  return listed<LOOP>(loops);
}

// The face's area, when the kernel can tell.
bool faceArea(FACE* face, double& area) {
  // Stays false when the area computation raises an error; area then keeps the caller's value and
  // must not be relied on.
  bool known = false;
  xtorv2k::detail::inExceptionBlock([&] {
    area = ent_area_prop(face, kAreaAccuracy).area();
    known = true;
  });
  return known;
}

// Equal in all three coordinates, exactly.
bool samePosition(const VELposition& p, const VELposition& q) {
  return p.x() == q.x() && p.y() == q.y() && p.z() == q.z();
}

// The square of the length tolerance serves as area tolerance: with VELresabs at 1e-6, areas below
// 1e-12 in size count as zero.
bool zeroArea(double area) { return std::fabs(area) < VELresabs * VELresabs; }
bool insideOut(double area) { return area < -Gk_Def::FuzzReal; }

void removeFace(FACE* face) {
  // The event goes out before the removal, while the face can still be looked at.
  fireFaceRemovedEvent(face);
  xtorv2k::detail::inApiBlock([&] {
    if (!api_remove_face(face).ok()) sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  });
}

// Zero area: the face goes (true); inside out: its surface is turned round.
bool removeOrTurn(FACE* face) {
  double area = 0.0;
  // A face whose area is unknown is neither removed nor turned.
  if (!faceArea(face, area)) return false;
  if (zeroArea(area)) {
    removeFace(face);
    return true;
  }
  // A turned face still exists, so the answer is false and the caller may go on using it; after
  // true the face must not be touched.
  if (insideOut(area) && face->geometry() != nullptr) QIROStepTorvHealer::negateFaceGeom(face);
  return false;
}

// Two edges that run out and back over one path.
bool isWireLoop(LOOP* loop) {
  ENTITY_LIST edgeList;
  api_get_edges(loop, edgeList);
  if (edgeList.count() != 2) return false;
  EDGE* e0 = static_cast<EDGE*>(edgeList[0]);
  EDGE* e1 = static_cast<EDGE*>(edgeList[1]);
  if (e0 == nullptr || e1 == nullptr || e0->geometry() == nullptr || e1->geometry() == nullptr) return false;
  const VELposition s0 = e0->start_pos(), end0 = e0->end_pos();
  const VELposition s1 = e1->start_pos(), end1 = e1->end_pos();
  // The test uses the edges' own directions: one must run from A to B and the other end at A.
  // Straight edges are then settled by their other ends, as two lines between the same points
  // coincide.
  if (!samePosition(s0, end1)) return false;
  const curve& c0 = e0->geometry()->equation();
  const curve& c1 = e1->geometry()->equation();
  if (is_straight(&c0) && is_straight(&c1)) return samePosition(end0, s1);
  if (c0.type() != intcurve_type_number || c1.type() != intcurve_type_number) return false;
  bool wire = false;
  xtorv2k::detail::inApiBlock([&] {
    bs3_curve b0 = static_cast<const intcurve&>(c0).cur(-1.0, false);
    bs3_curve b1 = static_cast<const intcurve&>(c1).cur(-1.0, false);
    if (b0 == nullptr || b1 == nullptr) return;
    const double p0s = bs3_curve_estimate_param(b0, s0), p0e = bs3_curve_estimate_param(b0, end0);
    const double p1s = bs3_curve_estimate_param(b1, s1), p1e = bs3_curve_estimate_param(b1, end1);
    // Matching ends cannot tell one path from two different arcs, so points at the thirds are
    // compared crosswise. With both edges running over 0 to 3, the first edge at 1 must meet the
    // second at 2, and the first at 2 the second at 1.
    const VELposition a1 = bs3_curve_position(p0e / 3.0 + p0s * 2.0 / 3.0, b0);
    const VELposition b2 = bs3_curve_position(p1e * 2.0 / 3.0 + p1s / 3.0, b1);
    const VELposition a2 = bs3_curve_position(p0e * 2.0 / 3.0 + p0s / 3.0, b0);
    const VELposition b1p = bs3_curve_position(p1e / 3.0 + p1s * 2.0 / 3.0, b1);
    wire = same_point(a1, b2, 1e-13) && same_point(a2, b1p, 1e-13);
  });
  return wire;
}

// Moves the loop's edges off vertex v onto a vertex of their own on v's point.
void detachAt(VERTEX* v, const std::vector<EDGE*>& edges) {
  VERTEX* own = new VERTEX(v->geometry());
  if (own == nullptr) sys_error(veltorv::out_of_memory_error());
  for (EDGE* x : edges) {
    // The link is dropped before the ends move. Both ends are tested, because a closed edge may
    // have v at each of them.
    if (v->edge_linked(x)) v->delete_edge(x);
    if (x->start() == v) x->set_start(own, true);
    if (x->end() == v) x->set_end(own, true);
    bool grouped = false;
    ENTITY_LIST held;
    api_get_edges(own, held);
    for (EDGE* h : listed<EDGE>(held)) {
      // A vertex holds one link for each edge group, so x is added only when no other edge already
      // on the new vertex belongs to its group. The edge x itself may be listed by now and is left
      // out of the comparison.
      if (h != x && Tv_EdgeProcessor::sameEdgeGroup(own, h, x)) grouped = true;
    }
    if (!grouped) own->add_edge(x);
  }
}

}  // namespace

void QIROStepTorvHealer::tv_repair_face_loops(BODY* body) {
  ENTITY_LIST faceList;
  api_get_faces(reinterpret_cast<ENTITY*>(body), faceList);
  // The faces are listed before the first change, so removing one does not disturb the walk. Each
  // removal is followed by a continue, which keeps the later steps off a face that is gone.
  for (FACE* face : listed<FACE>(faceList)) {
    if (face == nullptr) continue;
    int counts[5] = {0, 0, 0, 0, 0};
    const bool passed = api_check_face_loops(face, counts).ok();
    const surface* sf = face->geometry() != nullptr ? &face->geometry()->equation() : nullptr;
    if (is_planar_face(face)) {
      // On a plane, wire loops are looked for only after a failed check, but the area is measured
      // in either case.
      if (!passed && counts[0] > 1) checkAndRemoveWireLoops(face);
      removeOrTurn(face);
      continue;
    }
    if (!passed) {
      // The order matters: each of these three answers ends the work on the face. Only a face that
      // none of them claims is taken to be inside out and turned, without its area being measured.
      if (counts[0] > 1 && checkAndRemoveWireLoops(face)) continue;
      if (removeFaceIfNeeded(face, counts)) continue;
      if (needsSplineFaceSplit(face, counts)) continue;
      if (sf != nullptr) negateFaceGeom(face);
    } else if (is_conical_face(face) && counts[0] != 1 && counts[2] != 2) {
      // Here the check has passed, so the area decides: counts of 0,0,1,0,0 lead to a measurement,
      // while 0,0,2,0,0 or a single loop in counts[0] does not.
      if (removeOrTurn(face)) continue;
    }
    // The conical test also accepts cylinders, which have no apex, so they are excluded here.
    if (is_conical_face(face) && !is_cylindrical_face(face)) checkAndFixNullEdgeAtApexProb(face);
  }
}

bool QIROStepTorvHealer::checkAndRemoveWireLoops(FACE* face) {
  if (face == nullptr) return false;
  const std::vector<LOOP*> loops = loopsOf(face);
  std::vector<LOOP*> wires;
  for (LOOP* l : loops) {
    if (l != nullptr && isWireLoop(l)) wires.push_back(l);
  }
  // If every loop were a wire, removing them would leave the face without a boundary, so nothing
  // is done.
  if (wires.empty() || wires.size() == loops.size()) return false;
  for (LOOP* loop : wires) {
    ENTITY_LIST edgeList, vertexList;
    api_get_edges(loop, edgeList);
    api_get_vertices(loop, vertexList);
    const std::vector<EDGE*> edges = listed<EDGE>(edgeList);
    for (VERTEX* v : listed<VERTEX>(vertexList)) {
      ENTITY_LIST around;
      api_get_edges(v, around);
      // More than two edges at the vertex means that others besides the loop's own pair use it.
      // The pair moves to a new vertex, and the old one stays with the rest when the loop is
      // deleted.
      if (around.count() > 2) detachAt(v, edges);
    }
    extract_loop(loop, 0);
    api_del_entity(loop);
  }
  return true;
}

void QIROStepTorvHealer::negateFaceGeom(FACE* face) {
  if (face == nullptr || face->geometry() == nullptr) return;
  SURFACE* surface = face->geometry();
  // A surface that other faces share is copied first: turning it in place would turn them too.
  if (surface->use_count() > 1) {
    SURFACE* own = make_surface(surface->equation());
    if (own == nullptr) sys_error(veltorv::out_of_memory_error());
    face->set_geometry(own);
    surface = own;
  }
  surface->equation_for_update().negate();
  // The loops keep their direction while the normal flips, so they now bound the other side and a
  // classification stored earlier no longer holds.
  for (LOOP* l : loopsOf(face)) l->set_classification(loop_unknown);
}

void QIROStepTorvHealer::checkAndFixNullEdgeAtApexProb(FACE* face) {
  insanity_list* list = nullptr;
  const bool ok = xtorv2k::detail::inApiBlock([&] { list = sg_check_conical_face(face); });
  // Only this one complaint leads to a change; whatever else the cone check lists is passed over.
  // The list belongs to this method and is deleted whether or not the check succeeded.
  if (ok && list != nullptr && list->exist(veltorv_insanity_errmod.message_code(kApexEdgeApproximate))) {
    ENTITY_LIST edges;
    api_get_edges(face, edges);
    changeEdgeCrvToExactIntCurves(edges);
  }
  delete list;
}

void QIROStepTorvHealer::changeEdgeCrvToExactIntCurves(const ENTITY_LIST& edges) {
  if (edges.count() == 0) return;
  std::vector<EDGE*> changed;
  for (EDGE* edge : listed<EDGE>(edges)) {
    if (edge == nullptr || edge->geometry() == nullptr) continue;
    const curve& eq = edge->geometry()->equation();
    if (eq.type() != intcurve_type_number) continue;
    const intcurve& ic = static_cast<const intcurve&>(eq);
    const int_cur* data = ic.get_int_cur();
    // Edges that are already exact are left alone, so a second run over the same edges changes
    // nothing in them.
    if (data == nullptr || data->type() == exact_int_cur::id()) continue;
    bs3_curve bs = ic.cur(-1.0, false);
    if (bs == nullptr) continue;
    // The B-spline is copied because the original belongs to the curve that the edge gives up
    // next. The null arguments leave the new curve without support surfaces or parameter curves.
    const intcurve exact(bs3_curve_copy(bs), VELresabs, nullptr, nullptr, nullptr, nullptr, nullptr, true, false);
    edge->set_geometry(nullptr, true);
    edge->set_geometry(make_curve(exact), true);
    changed.push_back(edge);
  }
  // A second pass, begun once every curve is in place: the old parameter curves and tolerances
  // were made for the replaced curves.
  for (EDGE* edge : changed) {
    ENTITY_LIST coedges;
    api_get_coedges(edge, coedges);
    for (COEDGE* c : listed<COEDGE>(coedges)) {
      sg_rm_pcurves_from_entity(c, 0, 1, 1);
      sg_add_pcurve_to_coedge(c, 0, 0, 0, true);
    }
    for (VERTEX* v : {edge->start(), edge->end()}) {
      if (v != nullptr && is_TVERTEX(v)) static_cast<TVERTEX*>(v)->set_update(true);
    }
    if (is_TEDGE(edge)) {
      update_edge_tolerance(edge, false);
    } else {
      reinterpret_cast<Tv_EdgeTag*>(edge)->setTolerance(nullptr, true);
    }
  }
}

bool QIROStepTorvHealer::needsSplineFaceSplit(FACE* face, const int counts[5]) {
  if (face == nullptr || face->geometry() == nullptr) return false;
  const int sum = counts[0] + counts[1] + counts[2] + counts[3] + counts[4];
  // Counts of 0,0,2,0,0 add up to 2 and the face is split; 0,0,1,0,0 adds up to 1 and the answer
  // is false, which leaves the face to the caller's next step.
  if ((counts[2] > 0 || counts[3] > 0) && is_spline(&face->geometry()->equation()) && sum != 1) {
    reinterpret_cast<Tv_FaceTag*>(face)->processForPeriodicity(false);
    return true;
  }
  return false;
}

bool QIROStepTorvHealer::removeFaceIfNeeded(FACE* face, const int counts[5]) {
  if (face == nullptr || face->geometry() == nullptr || counts[0] != 0) return false;
  const surface* sf = &face->geometry()->equation();
  // True tells the caller to leave the face as it is. A cylinder is periodic in one direction, so
  // one counter is asked; a torus is periodic in two, so a single loop in either counter will do.
  if (is_cylinder(sf) && counts[2] == 1) return true;
  return is_torus(sf) && (counts[3] == 1 || counts[2] == 1);
}
