// Healer utilities for other callers: surface checks, spline faces cut to their faces, a
// two-stretch straight edge curve made one segment, wire bodies of single edges, edge ranges.
#include <cmath>

#include "qirobase/VELIResult.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "util/QIROStepTorvHealer.h"
#include "util/QIROStepTorvHealerEdges.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/check_status.h"
#include "veltorv/d3_sf_check.h"
#include "veltorv/error_system.h"
#include "veltorv/face_box.h"
#include "veltorv/intcurve.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"
#include "veltorv/topology_edit.h"

namespace {

// The kernel's check of the surface for the wanted statuses, reported as a task; a kernel error
// inside it is raised again once the check's error mark is restored. The caller deletes the
// answer.
check_status_list* checkSurface(const surface& sf, const check_status_list* wanted) {
  check_fix input(0);
  input.fit_tol = VELresfit;
  input.approx_fit_tol = VELresfit;
  check_fix fixed(0);
  check_status_list* found = nullptr;
  int error = 0;
  EXCEPTION_BEGIN
    VELCStartTaskEvent::Fire("SplineSurfaceCheck", "SplineSurfaceCheck", 50);
    found = d3_sf_check(sf, input, fixed, wanted);
    QIROEndTaskEvent::Fire(QIROResult::Ok, "SplineSurfaceCheck", "SplineSurfaceCheck", 50, true);
  EXCEPTION_END(error)
  if (error != 0) sys_error(error);
  return found;
}

// Whether p lies on the segment from a to b within VELresabs.
bool onSegment(const VELposition& p, const VELposition& a, const VELposition& b) {
  const VELvector ab = b - a;
  const double len2 = ab % ab;
  // The foot of p is held between the ends, so a point on the line but past an end does not pass:
  // for a = 0, b = 10 and p = 12 along one axis, t is 1.2, becomes 1, and the distance is 2. With
  // a and b equal, t is 0 and p is measured against a.
  double t = len2 > 0.0 ? ((p - a) % ab) / len2 : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return QIROStepTorvHealer::getDistance(p, a + ab * t) <= VELresabs;
}

}  // namespace

// Asks for one status at a time, so looking at the head of the answer is enough, and stops at the
// first one found.
bool QIROStepTorvHealer::isSurfValid(const surface& sf) {
  for (check_status status : {check_coincident_ctrlpts, check_irregular, check_self_intersects}) {
    check_status_list* wanted = check_status_list::add_error(nullptr, status);
    check_status_list* found = nullptr;
    try {
      found = checkSurface(sf, wanted);
    } catch (...) {
      // The wanted list belongs to this function and has to go before the error travels on.
      check_status_list::delete_list(wanted);
      throw;
    }
    const bool hit = found != nullptr && found->status() == status;
    check_status_list::delete_list(found);
    check_status_list::delete_list(wanted);
    if (hit) return false;
  }
  return true;
}

// Each spline face gets its surface cut down to the face's parameter box. Faces that are null, not
// splines, without a box or refused by the cut keep their surface, and the loop goes on; an error
// from the surface check leaves the loop instead.
void QIROStepTorvHealer::subsetFaces(const QIRODynamicArray<FACE*>& faces) {
  xtorv2k::detail::inApiBlock([&] {
    for (int i = 0; i < faces.size(); ++i) {
      FACE* face = faces[i];
      if (face == nullptr || !is_spline_face(face)) continue;
      VELpar_box box;
      bool boxed = false;
      if (!xtorv2k::detail::inApiBlock([&] { boxed = sg_get_face_par_box(face, box); }) || !boxed) continue;
      spline* cut = nullptr;
      if (!xtorv2k::detail::inApiBlock([&] {
            cut = static_cast<const spline&>(face->geometry()->equation()).subset(box);
          }) ||
          cut == nullptr) {
        continue;
      }
      check_status_list* wanted = check_status_list::add_error(nullptr, check_irregular);
      wanted = check_status_list::add_error(wanted, check_self_intersects);
      check_status_list* found = nullptr;
      try {
        // The check looks at the uncut surface, and must run before the face receives the cut one.
        found = checkSurface(face->geometry()->equation(), wanted);
      } catch (...) {
        check_status_list::delete_list(wanted);
        delete cut;
        throw;
      }
      const bool bad = found != nullptr &&
                       (found->status() == check_irregular || found->status() == check_self_intersects);
      check_status_list::delete_list(found);
      check_status_list::delete_list(wanted);
      face->set_geometry(make_surface(*cut), true);
      delete cut;
      // A surface with either status is still replaced, but the face's parameter curves are left
      // as they were.
      if (bad) continue;
      ENTITY_LIST coedges;
      api_get_coedges(face, coedges);
      for (int c = 0; c < coedges.count(); ++c) {
        if (coedges[c] != nullptr) regenPCurve(static_cast<COEDGE*>(coedges[c]));
      }
    }
  });
}

// Returns true only if the curve was really changed. The edge must be an intcurve whose spline has
// degree 1 and three control points, the middle one on the chord between the others.
bool QIROStepTorvHealer::changeGeomIfReqdForDeg1(EDGE* edge) {
  if (edge == nullptr || edge->geometry() == nullptr) return false;
  curve& cu = edge->geometry()->equation_for_update();
  if (cu.type() != intcurve_type_number) return false;
  intcurve& ic = static_cast<intcurve&>(cu);
  bs3_curve bs = ic.cur(-1.0, false);
  if (bs == nullptr) return false;
  int dim = 0, degree = 0, rational = 0, numCtrl = 0, numKnots = 0;
  VELposition* ctrl = nullptr;
  double* weights = nullptr;
  double* knots = nullptr;
  // The arrays filled here are owned by this function and are freed below before the next return.
  bs3_curve_to_array(bs, dim, degree, rational, numCtrl, ctrl, weights, numKnots, knots);
  // A corner between the two stretches is kept: only a middle point on the chord may go.
  const bool straight = degree == 1 && numCtrl == 3 && numKnots == 5 && onSegment(ctrl[1], ctrl[0], ctrl[2]);
  bool changed = false;
  if (straight) {
    const VELposition ends[2] = {ctrl[0], ctrl[2]};
    // The middle weight goes with its point; a curve that is not rational gets no weights.
    const double endWeights[2] = {rational && weights != nullptr ? weights[0] : 1.0,
                                  rational && weights != nullptr ? weights[2] : 1.0};
    // Leaving out the middle knot turns 0, 0, 1, 2, 2 into 0, 0, 2, 2, so the parameter range
    // stays the same.
    const double endKnots[4] = {knots[0], knots[1], knots[3], knots[4]};
    bs3_curve segment = bs3_curve_from_ctrlpts(1, rational, 0, 0, 2, ends, rational ? endWeights : nullptr, VELresabs,
                                               4, endKnots, bs3_curve_knottol());
    if (segment != nullptr) {
      ic.set_cur(segment, -1.0, true, false);
      changed = true;
    }
  }
  delete[] ctrl;
  delete[] weights;
  delete[] knots;
  if (!changed) return false;
  // Points inside the range can move to other parameters: with control points at 0, 2 and 10,
  // parameter 1 gave 2 and now gives 5. The parameter curves must therefore be made again, and the
  // tolerance taken after them.
  edge->set_param_range(nullptr);
  xtorv2k::detail::regenEdgePCurves(edge);
  xtorv2k::detail::refreshEdgeTolerance(edge);
  return true;
}

// The body is built on a copy, so the given edge keeps its own coedges and owner. A null edge or a
// failed copy gives a failed outcome and leaves body untouched.
outcome QIROStepTorvHealer::CreateNewWireBody(EDGE* edge, BODY*& body) {
  if (edge == nullptr) return outcome(1);
  EDGE* copy = static_cast<EDGE*>(copy_single_entity(edge));
  if (copy == nullptr) return outcome(1);
  // The kernel's wire maker gives the free copy its coedge (a plain one, also for a tolerant edge).
  EDGE* edges[1] = {copy};
  return api_make_ewire(1, edges, body);
}

void QIROStepTorvHealer::setEdgeParams(EDGE* edge) {
  if (edge != nullptr) edge->set_param_range(nullptr);
}

// Two coedges are the most an edge between two faces needs; fixCurveG0Errors has the same limit. A
// null entry is not a concern here, as only the number is used.
bool QIROStepTorvHealer::isEdgeNonMani(EDGE* edge) {
  ENTITY_LIST coedges;
  api_get_coedges(edge, coedges);
  return coedges.iteration_count() > 2;
}
