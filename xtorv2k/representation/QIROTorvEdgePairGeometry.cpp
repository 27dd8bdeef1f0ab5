// The second pass of the edge pairs: the edge's curve, range, sense and missing vertex, the curve
// limited to the edge, and on the default geometry route the rebuild of an intersection curve
// over the edge's two faces.
#include <cmath>
#include <memory>

#include "geom/tv_curvexltr.h"
#include "qirobase/Gk_Def.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvBRepCreator.h"
#include "representation/QIROTorvBRepImporter.h"
#include "representation/QIROTorvCurveImporter.h"
#include "representation/QIROTorvEdgePair.h"
#include "representation/QIROTorvGeometryImporter.h"
#include "util/tv_fixpcurve.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xkern2k/QIROBRepExporter.h"

namespace {

constexpr VELIResult kOk = QIROResult::Ok;

// The edge's range in its curve's direction.
VELinterval curveRangeOf(const EDGE& edge) {
  const VELinterval range = edge.param_range();
  return edge.sense() == REVERSED ? -range : range;
}

const SURFACE* faceSurfaceOf(const COEDGE* coedge) {
  const LOOP* loop = coedge != nullptr ? coedge->loop() : nullptr;
  const FACE* face = loop != nullptr ? loop->face() : nullptr;
  return face != nullptr ? face->geometry() : nullptr;
}

// A copy of the coedge's parameter-curve spline, turned to run with the edge.
bs2_curve pcurveSplineAlongEdge(const COEDGE* coedge, const EDGE& edge) {
  const PCURVE* pc = coedge->geometry();
  if (pc == nullptr || pc->equation().cur() == nullptr) return nullptr;
  bs2_curve copy = bs2_curve_copy(pc->equation().cur());
  if (copy != nullptr && coedge->sense() != edge.sense()) bs2_curve_reverse(copy);
  return copy;
}

// Gives the coedge a new parameter curve of a copy of spline on its face's surface, turned to
// run with the coedge.
void putPcurve(COEDGE* coedge, const EDGE& edge, bs2_curve spline) {
  const SURFACE* surface = faceSurfaceOf(coedge);
  if (spline == nullptr || surface == nullptr) return;
  bs2_curve copy = bs2_curve_copy(spline);
  if (copy == nullptr) return;
  if (coedge->sense() != edge.sense()) bs2_curve_reverse(copy);
  coedge->set_geometry(new PCURVE(pcurve(copy, VELresfit, surface->equation(), -1, -1, -1, -1, true, -1.0)));
}

// The default route's curve of an intersection edge, rebuilt as a curve bound to the edge's two
// faces with their parameter curves; when the kernel cannot bind it the edge keeps a plain spline
// of its curve.
void rebuildIntersectionCurve(EDGE& edge) {
  COEDGE* c1 = edge.coedge();
  const LOOP* loop1 = c1 != nullptr ? c1->loop() : nullptr;
  if (c1 == nullptr || loop1 == nullptr || loop1->face() == nullptr) return;
  const SURFACE* f1 = faceSurfaceOf(c1);
  const surface* s1 = f1 != nullptr ? &f1->equation() : nullptr;
  COEDGE* c2 = c1->partner();
  if (c2 == nullptr || c2 == c1 || c1->sense() == c2->sense()) return;

  CURVE* entity = edge.geometry();
  const VELinterval r = curveRangeOf(edge);
  bs3_curve b = bs3_curve_make_cur(entity->equation(), r.start_pt(), r.end_pt(), VELresabs, nullptr);
  const Gk_Domain d(edge.start_param(), edge.end_param(), Gk_Def::FuzzKnot);
  if (edge.closed() && edge.start()->geometry() != nullptr && edge.end()->geometry() != nullptr) {
    const VELposition p = entity->equation().eval_position(d.low());
    for (VERTEX* v : {edge.start(), edge.end()}) {
      const double gap = (v->geometry()->coords() - p).len();
      if (gap < Gk_Def::FuzzSnap && gap > VELresabs) v->geometry()->set_coords(p);
    }
  }
  auto plain = std::make_unique<intcurve>(b, VELresabs);
  bs3_curve spline = bs3_curve_copy(plain->cur(-1.0, false));
  const SURFACE* f2 = faceSurfaceOf(c2);
  const surface* s2 = f2 != nullptr ? &f2->equation() : nullptr;
  bs2_curve p1 = pcurveSplineAlongEdge(c1, edge);
  bs2_curve p2 = pcurveSplineAlongEdge(c2, edge);
  const auto dropSplines = [&] {
    bs3_curve_delete(spline);
    bs2_curve_delete(p1);
    bs2_curve_delete(p2);
  };

  VELinterval t = curveRangeOf(edge);
  if (std::fabs(t.end_pt() - d.low()) < VELresabs) {
    std::unique_ptr<curve> unlimited(entity->equation().copy_curve());
    unlimited->unlimit();
    const double full = unlimited->param_range().length();
    if (std::fabs(std::fabs(d.high() - t.start_pt()) - full) < VELresabs) {
      entity->equation_for_update().unlimit();
      edge.set_param_range(nullptr);
      t = curveRangeOf(edge);
    }
  }
  if (spline == nullptr || !(bs3_curve_range(spline).length() > VELresabs) || !(t.length() > VELresabs)) {
    dropSplines();
    return;
  }
  if (!(t == bs3_curve_range(spline))) {
    if (bs3_curve sub = bs3_curve_subset(spline, t, VELresabs); sub != nullptr) {
      bs3_curve_delete(spline);
      spline = sub;
    }
  }
  const VELinterval splineRange = bs3_curve_range(spline);
  if (p1 != nullptr) bs2_curve_reparam(splineRange.start_pt(), splineRange.end_pt(), p1);
  if (p2 != nullptr) bs2_curve_reparam(splineRange.start_pt(), splineRange.end_pt(), p2);
  if (p1 != nullptr && s1 != nullptr) putPcurve(c1, edge, p1);
  if (p2 != nullptr && s2 != nullptr) putPcurve(c2, edge, p2);

  intcurve bound;
  int answer = 1;
  API_BEGIN
    answer = makeIntcurveFromBs3(spline, VELresfit, s1, s2, p1, p2, bound);
  API_END
  if (answer == 1) {
    dropSplines();
  } else {
    // The kernel took the spline and the parameter curves of the surfaces it was given.
    if (s1 == nullptr) bs2_curve_delete(p1);
    if (s2 == nullptr) bs2_curve_delete(p2);
  }
  if (answer == 0 && result.ok()) plain = std::make_unique<intcurve>(bound);
  edge.set_geometry(make_curve(*plain));
}

}  // namespace

void QIROTorvEdgePair::AttachGeometry() {
  QIROTorvBRepCreator* creator = GetCreator();
  QIROBRepExporter* exporter = GetExporter();
  auto* edge = static_cast<EDGE*>(Entity());
  if (creator == nullptr || exporter == nullptr || edge == nullptr) return;
  QIROGeometryExporter* geometry = nullptr;
  if (exporter->GetGeometryExporter(geometry) != kOk || geometry == nullptr) return;
  const Gk_ImportContext* context = creator->GetImportContext();
  const QIROMorph3D morph = context != nullptr ? context->GetMorph() : QIROMorph3D();

  bool setByDefaultRoute = false;
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::UseDefaultGeomImporter)) {
    QIROIdentifier curveId;
    const QIROTorvBRepImporter* importer = creator->GetImporter();
    QIROTorvGeometryImporter* converter = importer != nullptr ? importer->GetGeometryImporter() : nullptr;
    CURVE* made = nullptr;
    if (exporter->GetCurveFromEdge(Source(), curveId) == kOk && converter != nullptr &&
        converter->ConvertCurve(curveId, made) == kOk && made != nullptr) {
      edge->set_geometry(made);
      setByDefaultRoute = true;
      bool forward = true;
      exporter->IsEdgeForward(Source(), forward);
      edge->set_sense(forward ? FORWARD : REVERSED);
    }
    Tv_FixPCurve::FixPCurveOnParametricSurface(edge);
  } else {
    QIROTorvCurveImporter importer(exporter, Source(), edge, morph, false);
    importer.CreateCurve();
    const Gk_Domain domain = importer.GetDomain();
    bool forward = true;
    exporter->IsEdgeForward(Source(), forward);
    if (edge->start() == nullptr && edge->end() == nullptr && edge->geometry() != nullptr) {
      const double t = forward ? domain.low() : -domain.high();
      auto* vertex = new VERTEX(new APOINT(edge->geometry()->equation().eval_position(t)));
      edge->set_start(vertex);
      edge->set_end(vertex);
      vertex->set_edge(edge);
    }
    // An empty domain (a source that gives none) is no range: the kernel's own, from the
    // vertices, stands instead.
    if (domain.isFinite() && domain.high() - domain.low() > Gk_Def::FuzzKnot && edge->geometry() != nullptr) {
      SetEdgeCurveRange(edge, domain.low(), domain.high());
      Tv_FixPCurve::FixPCurveOnParametricSurface(edge);
    }
  }
  if (edge->geometry() == nullptr && edge->start() != edge->end()) {
    QIROWarningEvent::Fire(QIROString("EDGE with NULL geometry found."));
  }

  // Limited to the edge, unless the edge runs round a closed loop or the curve is bounded and
  // open and holds the edge's range anyway.
  CURVE* entity = edge->geometry();
  const COEDGE* coedge = edge->coedge();
  if (entity != nullptr && !is_INTCURVE(entity) && coedge != nullptr && coedge->start() != coedge->end()) {
    curve& equation = entity->equation_for_update();
    const VELinterval range = curveRangeOf(*edge);
    const VELinterval own = equation.param_range();
    if (equation.periodic() || own.type() != interval_finite || !(range >> own)) equation.limit(range);
  }
  creator->ImportAliases(Source(), edge);

  if (setByDefaultRoute && is_INTCURVE(edge->geometry())) rebuildIntersectionCurve(*edge);
}
