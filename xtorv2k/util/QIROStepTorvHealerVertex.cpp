// Vertices off their edges made tolerant, tolerant vertices widened to their coedges' ends, and
// parameter curves tested against their edges and made anew.
#include <cmath>

#include "util/QIROStepTorvHealer.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/tv_kernelblock.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"

namespace {

// A plain vertex of the edge that misses the edge's curve near t becomes tolerant.
void tolerizeIfOffCurve(EDGE* edge, VERTEX* vertex, double t) {
  if (vertex == nullptr || is_TVERTEX(vertex) || vertex->geometry() == nullptr) return;
  const curve& cu = edge->geometry()->equation();
  if (cu.test_point(vertex->geometry()->coords(), VELresabs, &t)) return;
  TVERTEX* tolerant = nullptr;
  if (api_replace_vertex_with_tvertex(vertex, tolerant).ok()) fireVertexReplacedEvent(vertex, tolerant);
}

// The face of a coedge whose owner is a loop of a face, else null.
FACE* faceOfCoedge(const COEDGE* coedge) {
  const LOOP* loop = coedge->loop();
  return loop == nullptr ? nullptr : loop->face();
}

// Widens a tolerant vertex to the distance of pos when that exceeds its tolerance by more than
// VELresabs.
void widenTo(VERTEX* vertex, const VELposition& pos) {
  if (!is_TVERTEX(vertex)) return;
  const double d = QIROStepTorvHealer::getDistance(pos, vertex->geometry()->coords());
  if (d - vertex->get_tolerance() > VELresabs) static_cast<TVERTEX*>(vertex)->set_tolerance(d, false);
}

}  // namespace

double QIROStepTorvHealer::getDistance(const VELposition& p, const VELposition& q) {
  const double dx = p.x() - q.x(), dy = p.y() - q.y(), dz = p.z() - q.z();
  const double sum = dx * dx + dy * dy + dz * dz;
  return sum > 0.0 ? std::sqrt(sum) : 0.0;
}

void QIROStepTorvHealer::makeVertTolIfReqd(ENTITY* entity, bool fixG0) {
  ENTITY_LIST edges;
  if (entity == nullptr || !api_get_edges(entity, edges).ok()) return;
  // The list is taken before any split: edges made below are not visited.
  const int n = edges.count();
  for (int i = 0; i < n; ++i) {
    EDGE* edge = static_cast<EDGE*>(edges[i]);
    if (edge == nullptr) continue;
    if (edge->geometry() != nullptr) {
      // Curve parameters of the vertices (the edge's own parameters run the other way on a
      // reversed edge).
      const double t0 = edge->curve_param(edge->start_param());
      const double t1 = edge->curve_param(edge->end_param());
      tolerizeIfOffCurve(edge, edge->end(), t1);
      tolerizeIfOffCurve(edge, edge->start(), t0);
    }
    ENTITY_LIST coedges;
    api_get_coedges(edge, coedges);
    for (int c = 0; c < coedges.count(); ++c) {
      fixCoedgeStartEndTolErrors(static_cast<COEDGE*>(coedges[c]));
    }
    if (fixG0) fixCurveG0Errors(edge);
  }
}

void QIROStepTorvHealer::fixCoedgeStartEndTolErrors(COEDGE* coedge) {
  if (coedge == nullptr || faceOfCoedge(coedge) == nullptr) return;
  VERTEX* start = coedge->start();
  if (start != nullptr && start->geometry() != nullptr) {
    // Only one end per call: a coedge whose start qualifies is done with.
    if (is_TCOEDGE(coedge)) widenTo(start, coedge->start_pos());
    return;
  }
  VERTEX* end = coedge->end();
  if (end == nullptr || end == start || end->geometry() == nullptr || !is_TCOEDGE(coedge)) return;
  widenTo(end, coedge->end_pos());
}

bool QIROStepTorvHealer::hasPCurveErrors(COEDGE* coedge, FACE* face) {
  if (coedge == nullptr || face == nullptr) return false;
  bool errors = false;
  const bool ok = xtorv2k::detail::inApiBlock([&] {
    EDGE* edge = coedge->edge();
    if (edge == nullptr || edge->geometry() == nullptr) return;
    double t0 = edge->start_param(), t1 = edge->end_param();
    if (edge->sense() == REVERSED) {
      const double s = t0;
      t0 = -t1;
      t1 = -s;
    }
    if (coedge->geometry() == nullptr || face->geometry() == nullptr) return;
    const pcurve& pc = coedge->geometry()->equation();
    const surface& sf = face->geometry()->equation();
    const curve& cu = edge->geometry()->equation();
    const bool flip = edge->sense() != coedge->sense();
    const VELinterval range = pc.param_range();
    const bool periodic = pc.param_period() != 0.0;
    double samples[4] = {t0, t0 + (t1 - t0) / 3.0, t0 + 2.0 * (t1 - t0) / 3.0, t1};
    for (int k = 0; k < 4; ++k) {
      const VELpar_pos uv0 = pc.eval_position(flip ? -samples[k] : samples[k]);
      if (sf.singular_u(uv0.u) || sf.singular_v(uv0.v)) {
        // Near a pole the parameter curve's end is arbitrary: test just inside instead.
        samples[0] = t0 + 0.01 * (t1 - t0);
        samples[3] = t0 + 0.99 * (t1 - t0);
      }
      const double t = samples[k];
      VELposition pk;
      VELvector dk;
      cu.evaluate(t, pk, &dk, 1);
      if (flip) dk = -dk;
      const double tp = flip ? -t : t;
      if (!periodic && !(range >> tp)) continue;
      const VELpar_pos uv = pc.eval_position(tp);
      const VELpar_vec duv = pc.eval_deriv(tp);
      VELposition ps;
      VELvector d1[2];
      sf.eval(uv, ps, d1);
      VELvector tangent = d1[0] * duv.du + d1[1] * duv.dv;
      if (tangent.len() < VELresmch && sf.type() == spline_type_number) {
        bs3_surface_eval(uv, static_cast<const spline&>(sf).sur(-1.0), ps, d1);
        tangent = d1[0] * duv.du + d1[1] * duv.dv;
      }
      if (tangent % dk < 0.0 || getDistance(pk, ps) > VELresabs) {
        errors = true;
        return;
      }
    }
  });
  return ok && errors;
}

void QIROStepTorvHealer::regenPCurve(COEDGE* coedge) {
  if (coedge == nullptr || coedge->edge() == nullptr) return;
  EDGE* edge = coedge->edge();
  sg_rm_pcurves_from_entity(coedge, 0, 1, 1);
  CURVE* geometry = edge->geometry();
  if (geometry != nullptr && geometry->identity() == INTCURVE_TYPE) {
    const intcurve& old = static_cast<const intcurve&>(geometry->equation());
    if ((old.pcur_present(1) || old.pcur_present(2)) && old.cur() != nullptr) {
      // Parameter curves carried by the edge curve would be handed to the coedges again.
      intcurve plain(bs3_curve_copy(old.cur(-1.0, false)), VELresabs);
      if (old.reversed()) plain.negate();
      edge->set_geometry(make_curve(plain), true);
    }
  }
  sg_add_pcurve_to_coedge(coedge, 0, 0, 0, true);
  for (VERTEX* v : {edge->start(), edge->end()}) {
    if (v != nullptr && is_TVERTEX(v)) static_cast<TVERTEX*>(v)->set_update(true);
  }
}
