// Free curves (the edges of wire bodies) that the kernel's curve check finds irregular
// re-interpolated, and self-intersecting ones trimmed to their edges.
#include "util/tv_edgeutl.h"

#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_bodytagTolerant.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_crvapprox.h"
#include "util/tv_kernelblock.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/PCURVE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/check_status.h"
#include "veltorv/curve_check.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"

using xtorv2k::detail::asEntity;

namespace {

constexpr int kSamples = 21;

const intcurve* intcurveOf(const EDGE* edge) {
  if (edge == nullptr || edge->geometry() == nullptr || !is_INTCURVE(edge->geometry())) return nullptr;
  return static_cast<const intcurve*>(&edge->geometry()->equation());
}

// The intcurve's B-spline made anew over a grid of 20 steps, else of 10, skipping its loops; a
// B-spline of the caller's own, or null when both failed.
bs3_curve regridded(const intcurve& ic) {
  for (int steps : {20, 10}) {
    bs3_curve bs = ic.cur(-1.0, false);
    curve* none = nullptr;
    Tv_CrvApproxUtil approximator;
    if (bs != nullptr && approximator.makeUsingGrid(bs, none, steps)) return bs;
  }
  return nullptr;
}

// The left-over passes over wire edges whose curve the check reports with the status.
void regridWireEdges(Tv_BodyTag* body, check_status status) {
  for (Tv_EdgeTag* tag : body->getWireEdges()) {
    EDGE* edge = asEntity<EDGE>(tag);
    const intcurve* ic = intcurveOf(edge);
    if (ic == nullptr || !Tv_CrvApproxUtil::CheckCurve(const_cast<intcurve*>(ic), status)) continue;
    bs3_curve bs = regridded(*ic);
    if (bs != nullptr) edge->set_geometry(make_curve(intcurve(bs, VELresfit)), true);
  }
}

}  // namespace

bool Tv_PostProcessUtil::fixfreeCurveIrregularity() {
  for (Tv_EdgeTag* tag : body_->getWireEdges()) {
    EDGE* edge = asEntity<EDGE>(tag);
    const intcurve* ic = intcurveOf(edge);
    if (ic == nullptr || !Tv_CrvApproxUtil::isCurveIrregular(const_cast<intcurve*>(ic))) continue;
    bs3_curve bs = ic->cur(-1.0, false);
    if (bs == nullptr) continue;
    const VELinterval range = bs3_curve_range(bs);
    // Each end keeps its own direction (the start tangent at the end too would turn an open
    // curve's end round).
    const VELvector start = bs3_curve_start_tangent(bs);
    const VELvector end = bs3_curve_end_tangent(bs);
    VELposition points[kSamples];
    for (int i = 0; i < kSamples; ++i) points[i] = bs3_curve_position(range.interpolate(i / 20.0), bs);
    bs3_curve rebuilt = nullptr;
    xtorv2k::detail::inApiBlock([&] { rebuilt = bs3_curve_interp(kSamples, points, start, end, 0.0, nullptr, 0); });
    if (rebuilt == nullptr) return false;
    edge->set_geometry(make_curve(intcurve(rebuilt, VELresabs)), true);
  }
  return true;
}

bool Tv_PostProcessUtil::fixLeftOverCurveIrreg() {
  regridWireEdges(body_, check_irregular);
  return true;
}

bool Tv_PostProcessUtil::fixLeftOverCurveSelfInt() {
  regridWireEdges(body_, check_self_intersects);
  return true;
}

bool Tv_PostProcessUtil::fixLeftOverCurveSelfIntTrim() {
  bool changed = false;
  for (Tv_EdgeTag* tag : body_->getEdges()) {
    EDGE* edge = asEntity<EDGE>(tag);
    if (edge == nullptr) continue;
    COEDGE* coedge = edge->coedge();
    if (coedge != nullptr && coedge->partner() != nullptr && coedge->partner() != coedge) return false;
    const intcurve* ic = intcurveOf(edge);
    if (ic == nullptr || !Tv_CrvApproxUtil::CheckCurve(const_cast<intcurve*>(ic), check_self_intersects)) continue;
    const double t0 = edge->start_param(), t1 = edge->end_param();
    bs3_curve bs = regridded(*ic);
    if (bs == nullptr) continue;
    if (coedge == nullptr || coedge->geometry() == nullptr) {
      // Without a parameter curve to go with it the new curve is not used.
      bs3_curve_delete(bs);
      continue;
    }
    const surface* sf = coedge->geometry()->equation(0).surf();
    // The new curve goes in only together with its parameter curve: an edge whose curve and
    // parameter curve disagree is worse than the loop.
    if (sf != nullptr && sf->type() == spline_type_number) {
      bs2_curve onSurface = nullptr;
      xtorv2k::detail::inApiBlock(
          [&] { onSurface = bs2_curve_for_curve_on_surf(bs, t0, t1, static_cast<const spline*>(sf)->sur(-1.0), VELresabs); });
      if (onSurface == nullptr) {
        bs3_curve_delete(bs);
        continue;
      }
      const pcurve made(onSurface, VELresfit, *sf, -1, -1, -1, -1, true, -1.0);
      edge->set_geometry(make_curve(intcurve(bs, VELresfit)), true);
      coedge->set_geometry(new PCURVE(made), true);
      changed = true;
    } else {
      // On other surfaces the kernel projects the new curve itself; a failed projection takes the
      // new curve out again with its block.
      changed = xtorv2k::detail::inApiBlock([&] {
        edge->set_geometry(make_curve(intcurve(bs, VELresfit)), true);
        check_outcome(sg_add_pcurve_to_coedge(coedge, 0, 0, 0, true));
      }) || changed;
    }
  }
  if (changed) body_->doStandardRepair();
  return true;
}

bool Tv_PostProcessUtil::fixfreeCurveSelfInterxn() {
  for (Tv_EdgeTag* tag : body_->getWireEdges()) {
    EDGE* edge = asEntity<EDGE>(tag);
    const intcurve* ic = intcurveOf(edge);
    if (ic == nullptr) continue;
    curve_curve_int* crossings = nullptr;
    xtorv2k::detail::inExceptionBlock([&] { crossings = bs3_curve_self_int(ic->cur(-1.0, false)); });
    if (crossings == nullptr) continue;
    curve_curve_int::delete_list(crossings);
    trimIntcurveToEdgeRange(edge);
  }
  return true;
}
