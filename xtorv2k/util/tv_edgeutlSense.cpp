// The post-process utility itself, the senses of planar faces and single loops, negative-area
// spline faces, and the extension of spline surfaces that parameter curves leave.
#include "util/tv_edgeutl.h"

#include <cmath>
#include <memory>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_looptag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_kernelblock.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/curve.h"
#include "veltorv/ent_area.h"
#include "veltorv/extend_surface.h"
#include "veltorv/pcurve.h"
#include "veltorv/point_in_loop.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"
#include "veltorv/topology_edit.h"

using xtorv2k::detail::inApiBlock;
using xtorv2k::detail::inExceptionBlock;

namespace {

// The face's signed area; false when the kernel could not compute it.
bool signedArea(FACE* face, double& area) {
  // A block result of 0 means no error. The area is written only on success, so callers test the
  // return value before they read it.
  return inExceptionBlock([&] { area = ent_area_prop(face, 0.001).area(); }) == 0;
}

// The result points into the face's own geometry and is not the caller's to change or delete; the
// extensions below work on a copy for that reason.
const spline* faceSpline(const FACE* face) {
  if (face == nullptr || face->geometry() == nullptr) return nullptr;
  const surface& sf = face->geometry()->equation();
  return sf.type() == spline_type_number ? static_cast<const spline*>(&sf) : nullptr;
}

// Discontinuities of the surface's full order that the extension recorded.
int fullOrderJoins(const spline& extended, const extension_info& u, const extension_info& v) {
  // Without a net to read the degrees from, the answer is 1, which makes extendSplineSurf keep the
  // old surface. Degree + 1 is the order, so a cubic direction is asked for its joins of order 4.
  bs3_surface net = bs3_surface_copy(extended.sur());
  if (net == nullptr) return 1;
  int inU = 0, inV = 0;
  u.discontinuities(inU, bs3_surface_degree_u(net) + 1);
  v.discontinuities(inV, bs3_surface_degree_v(net) + 1);
  bs3_surface_delete(net);
  return inU + inV;
}

}  // namespace

Tv_PostProcessUtil::Tv_PostProcessUtil(Tv_BodyTag* body) : body_(body) {
  Gk_ErrMgr::checkAbort();
  if (body_ == nullptr) Gk_ErrMgr::doAssert("tv_edgeutl", 169);
}

// Turns a planar face over when its signed area is negative. True means the area could be
// measured, whether or not the face was turned; false means a null or non-planar face or a failed
// measurement.
bool Tv_PostProcessUtil::correctFaceSense(FACE* face) {
  if (face == nullptr || is_planar_face(face) == 0) return false;
  double area = 0.0;
  if (!signedArea(face, area)) return false;
  if (area < 0.0) face->set_sense(face->sense() == FORWARD ? REVERSED : FORWARD, true);
  return true;
}

// Reverses the face's first loop when the kernel's loop check fails and the signed area is
// negative. Loops that pass the check are accepted without measuring the area.
bool Tv_PostProcessUtil::correctLoopSense(FACE* face) {
  if (face == nullptr) return false;
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::AcceptBadData) && face->geometry() == nullptr) return false;
  int counts[5] = {0, 0, 0, 0, 0};
  if (api_check_face_loops(face, counts, nullptr).ok()) return true;
  double area = 0.0;
  if (!signedArea(face, area)) return false;
  if (area < 0.0 && face->loop() != nullptr) {
    xtorv2k::detail::asTag<Tv_LoopTag>(face->loop())->reverse();
  }
  return true;
}

// Remakes the parameter curves of spline faces whose area comes out negative. The sense of the
// face stays as it is, and a face whose area cannot be computed is skipped.
bool Tv_PostProcessUtil::CorrectFaceAreaProblem() {
  ENTITY_LIST faces;
  api_get_faces(xtorv2k::detail::asEntity<ENTITY>(body_), faces);
  for (int i = 0; i < faces.count(); ++i) {
    FACE* face = static_cast<FACE*>(faces[i]);
    if (face == nullptr || face->geometry() == nullptr || face->geometry()->identity(2) != SPLINE_TYPE) continue;
    double area = 0.0;
    if (!signedArea(face, area) || !(area < 0.0)) continue;
    // Removal and projection share one block, so a failed projection also takes back the removal
    // and the face keeps its old parameter curves.
    inApiBlock([&] {
      check_outcome(sg_rm_pcurves_from_entity(face, 0, 0, 1));
      check_outcome(sg_add_pcurves_to_entity(face, true));
    });
  }
  return true;
}

// Extends the face's spline surface when the coedge's parameter curve, evaluated at its own
// parameter t, lies outside the surface's range. A point inside both ranges changes nothing.
void Tv_PostProcessUtil::extendSplineSurf(FACE* face, COEDGE* coedge, double t) {
  const spline* spl = faceSpline(face);
  if (coedge == nullptr || spl == nullptr || coedge->geometry() == nullptr) return;
  VELpar_box box = spl->param_range();
  const VELpar_pos uv = coedge->geometry()->equation().eval_position(t);
  if ((box.u_range() >> uv.u) && (box.v_range() >> uv.v)) return;
  // Grown only on the sides the point passes, by 1 % of the parameter value itself.
  double uLow = box.u_range().start_pt(), uHigh = box.u_range().end_pt();
  double vLow = box.v_range().start_pt(), vHigh = box.v_range().end_pt();
  // With a u range of 0 to 10 and a point at u = 12, uHigh becomes 12 + 0.12 = 12.12 and uLow
  // stays 0. At u = -2, uLow becomes -2.02.
  if (uv.u < uLow) uLow = uv.u - std::fabs(uv.u * 0.01);
  if (uv.u > uHigh) uHigh = uv.u + std::fabs(uv.u * 0.01);
  if (uv.v < vLow) vLow = uv.v - std::fabs(uv.v * 0.01);
  if (uv.v > vHigh) vHigh = uv.v + std::fabs(uv.v * 0.01);
  box = VELpar_box(VELinterval(uLow, uHigh), VELinterval(vLow, vHigh));
  std::unique_ptr<spline> copy(new spline(*spl));
  extension_info inU, inV;
  inExceptionBlock([&] { extend_surface(*copy, box, 1, &inU, &inV); });
  // The copy replaces the face's surface only if the extension recorded no full-order
  // discontinuity in either direction; otherwise the copy is dropped and the face is untouched.
  if (fullOrderJoins(*copy, inU, inV) == 0) face->set_geometry(make_surface(*copy), true);
}

// Unlike extendSplineSurf, this takes the box as given and puts the extended surface in without
// looking at the recorded joins. The parameter curves are then remade, since the old ones were
// made for the surface just replaced.
void extendFaceSplineToBox(FACE* face, const VELpar_box& box) {
  const spline* spl = faceSpline(face);
  if (spl == nullptr) return;
  std::unique_ptr<spline> copy(new spline(*spl));
  extension_info inU, inV;
  inExceptionBlock([&] { extend_surface(*copy, box, 1, &inU, &inV); });
  face->set_geometry(make_surface(*copy), true);
  check_outcome(sg_rm_pcurves_from_entity(face, 0, 0, 1));
  check_outcome(sg_add_pcurves_to_entity(face, true));
}

// A null coedge answers true and leaves the box as it was, so the caller must set it beforehand; a
// missing or empty parameter curve answers false.
bool getCoedgePCurveBox(COEDGE* coedge, VELpar_box& box, double margin) {
  if (coedge == nullptr) return true;
  if (coedge->geometry() == nullptr || coedge->geometry()->equation().empty()) return false;
  box = bs2_curve_box(coedge->geometry()->equation().cur(), VELresmch);
  // The margin is in parameter units and goes on all four sides: a box from 0 to 1 with a margin
  // of 0.1 becomes -0.1 to 1.1.
  if (margin != 0.0) {
    const VELpar_pos low = box.low(), high = box.high();
    box = VELpar_box(VELpar_pos(low.u - margin, low.v - margin), VELpar_pos(high.u + margin, high.v + margin));
  }
  return true;
}

// Returns the first distance between an edge of the face's first loop and the spline surface that
// exceeds the edge's tolerance, not the largest one. 0 means that none was found before the walk
// finished or stopped. In the walk, returning true goes on to the next coedge and false stops.
double findFaceEdgeSurfaceGap(FACE* face) {
  const spline* spl = faceSpline(face);
  if (spl == nullptr || face->loop() == nullptr || face->loop()->start() == nullptr) return 0.0;
  double gap = 0.0;
  bool ended = false;
  xtorv2k::detail::walkChain(face->loop()->start(), [](COEDGE* c) { return c->next(); }, [&](COEDGE* c) {
    const EDGE* edge = c->edge();
    if (edge == nullptr) return true;
    const VELinterval range = edge->param_range();
    const double length = range.length();
    double tol = edge->get_curr_tolerance();
    // Tolerances below VELresfit + VELresmch are raised to twice that sum, so that fitting error
    // alone does not count as a gap.
    if (tol < VELresfit + VELresmch) tol = 2.0 * (VELresfit + VELresmch);
    // A degenerate or unbounded edge, or one without a curve, stops the whole walk with a gap of
    // 0; the coedges after it are not measured.
    if (std::fabs(length) <= VELresabs || range.empty() || !range.finite() || edge->geometry() == nullptr) {
      ended = true;
      return false;
    }
    const curve& cu = edge->geometry()->equation();
    // Six samples: 0.005, 0.205, 0.405, 0.605, 0.805 and then 1.005, which is pulled back to
    // 0.995. The ends themselves are not sampled.
    for (double f = 0.005; f < 1.1; f += 0.2) {
      const double fraction = f >= 1.0 ? 0.995 : f;
      // The sample is taken in the edge's parameter, and curve_param turns it into the curve's,
      // which matters for a reversed edge.
      const VELposition p = cu.eval_position(edge->curve_param(range.interpolate(fraction)));
      VELposition foot;
      if (!spl->point_perp(p, foot, nullptr, nullptr, nullptr)) continue;
      const double d = (foot - p).len();
      if (d > tol) {
        gap = d;
        ended = true;
        return false;
      }
    }
    return true;
  });
  return ended ? gap : 0.0;
}
