#include "util/tv_fixpcurve.h"

#include <cmath>
#include <vector>

#include "qirobase/QIROWeightPoint2D.h"
#include "qirogeometry/QIROBSplineDef2D.h"
#include "util/tv_pt2.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/curve.h"
#include "veltorv/error_system.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/spline.h"

namespace {

const surface* surfaceOf(const COEDGE* coedge) {
  const LOOP* loop = coedge != nullptr ? coedge->loop() : nullptr;
  const FACE* face = loop != nullptr ? loop->face() : nullptr;
  const SURFACE* geometry = face != nullptr ? face->geometry() : nullptr;
  return geometry != nullptr ? &geometry->equation() : nullptr;
}

// The coedge runs against its edge's curve when its sense differs from the edge's.
bool againstCurve(const COEDGE* coedge) { return coedge->sense() != coedge->edge()->sense(); }

// The fallback on spline faces: the edge curve fitted onto the surface's B-spline.
void fitOntoSpline(COEDGE* coedge, const spline& sf) {
  const EDGE* edge = coedge->edge();
  if (edge == nullptr || edge->geometry() == nullptr) return;
  const curve& cu = edge->geometry()->equation();
  VELinterval range = cu.param_range();
  if (!range.finite()) {
    // An endless curve (a line) is fitted over the part the edge covers.
    range = edge->param_range();
    if (edge->sense() == REVERSED) range = -range;
  }
  if (!range.finite()) return;
  bs3_curve bs3 = bs3_curve_make_cur(cu, range.start_pt(), range.end_pt(), 0.0);
  if (bs3 == nullptr) return;
  const VELinterval own = bs3_curve_range(bs3);
  API_LOGGING_BEGIN
    bs2_curve fitted =
        bs2_curve_for_curve_on_surf(bs3, own.start_pt(), own.end_pt(), sf.sur(-1.0), VELresabs);
    if (fitted == nullptr) sys_error(veltorv::error_number(veltorv::ApiError::Failed));
    pcurve pc(fitted, VELresfit, sf, -1, -1, -1, -1, true, -1.0);
    if (againstCurve(coedge)) pc.negate();
    coedge->set_geometry(new PCURVE(pc), true);
  API_LOGGING_END
  bs3_curve_delete(bs3);
}

}  // namespace

void Tv_FixPCurve::addPCurve(COEDGE* coedge) {
  const surface* sf = surfaceOf(coedge);
  if (sf == nullptr || !sf->parametric()) return;
  API_BEGIN
    check_outcome(sg_add_pcurve_to_coedge(coedge, 0, 0, 0, true));
  API_END
  if (result.ok() || sf->type() != spline_type_number) return;
  fitOntoSpline(coedge, static_cast<const spline&>(*sf));
}

void Tv_FixPCurve::FixPCurveOnParametricSurface(COEDGE* coedge) {
  const surface* sf = surfaceOf(coedge);
  if (sf == nullptr || coedge->edge() == nullptr) return;
  if (coedge->geometry() == nullptr && sf->parametric()) addPCurve(coedge);
  PCURVE* geometry = coedge->geometry();
  if (geometry == nullptr) return;
  VELinterval range = coedge->edge()->param_range();
  if (coedge->sense() == REVERSED) range = -range;
  const pcurve& eq = geometry->equation();
  // The curve's own range (its spline's, turned round and moved as the pcurve is) is what has
  // to match.
  if (eq.empty() || !range.finite() || eq.param_range() == range) return;
  // A curve that covers more than the coedge at the coedge's parameters (a file's curve of a
  // whole arc that its edge uses part of) is left so: stretched onto the range it would lay the
  // whole arc along part of the edge. On a periodic edge curve (a circle split where its
  // parameter starts again) the part may lie a period away: the curve is moved by that period.
  // Nothing is cut away, since the edge's range may not be its last yet.
  const VELinterval covered = eq.param_range();
  const double slack = 1e-9 * (1.0 + std::fabs(range.start_pt()) + std::fabs(range.end_pt()));
  const double period = coedge->edge()->geometry()->equation().param_period();
  for (int k : {0, -1, 1}) {
    if (eq.periodic() || (k != 0 && !(period > 0.0))) break;
    const double shift = k * period;
    if (covered.start_pt() > range.start_pt() + shift + slack || covered.end_pt() < range.end_pt() + shift - slack) {
      continue;
    }
    if (shift == 0.0) return;
    pcurve moved = eq;
    moved.reparam(covered.start_pt() - shift, covered.end_pt() - shift);
    geometry->set_def(moved);
    return;
  }
  bs2_curve copy = bs2_curve_copy(eq.cur());
  if (eq.reversed()) bs2_curve_reverse(copy);
  bs2_curve_shift(copy, eq.offset());
  bs2_curve_reparam(range.start_pt(), range.end_pt(), copy);
  const surface* on = eq.surf() != nullptr ? eq.surf() : sf;
  geometry->set_def(pcurve(copy, eq.fitol(), *on, -1, -1, -1, -1, true, -1.0));
}

void Tv_FixPCurve::FixPCurveOnParametricSurface(EDGE* edge) {
  if (edge == nullptr || edge->geometry() == nullptr) return;
  ENTITY_LIST coedges;
  api_get_coedges(edge, coedges);
  coedges.init();
  for (ENTITY* e = coedges.next(); e != nullptr; e = coedges.next()) {
    FixPCurveOnParametricSurface(static_cast<COEDGE*>(e));
  }
}

bs2_curve Tv_FixPCurve::createBs2Curve(const QIROBSplineDef2D& definition) {
  const int n = definition.numberOfControlPoints();
  if (n <= 0) return nullptr;
  std::vector<VELposition> positions;
  std::vector<double> weights;
  for (const QIROWeightPoint2D& p : definition.getPolygon()) {
    positions.push_back(Tv_Pt2(p.GetCoords()));
    weights.push_back(p.GetWeight());
  }
  const std::vector<double> knots = definition.getPartition().knotList(true);
  const int periodic = definition.isPeriodic() ? 1 : 0;
  return bs2_curve_from_ctrlpts(definition.degree(), 1, periodic, periodic, n, positions.data(),
                                weights.data(), VELresabs, static_cast<int>(knots.size()),
                                knots.empty() ? nullptr : knots.data(), VELresnor);
}
