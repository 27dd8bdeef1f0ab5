/*
 * Fills a piece from one source coedge: the domain first, because both importers take it, then the
 * parameter curve, then the edge's 3D curve. Each curve is mended before it is wrapped into a
 * kernel entity and stored as a tag. One of the two may be missing without failing the import;
 * repair later compares or completes them.
 */
#include "stitch/tv_trimfacecntlJordon.h"

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvCurveImporter.h"
#include "representation/QIROTorvPCurveImporter.h"
#include "stitch/tv_trimfacecntl.h"
#include "stitch/tv_trimfacecntlContext.h"
#include "stitch/tv_trimfacecntlFit.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/CURVE.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/curve.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/QIROGeometryExporter.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

SURFACE* surfaceOf(Tv_SurfaceTag* tag) { return asEntity<SURFACE>(tag); }

}  // namespace

bool Tv_JordonCntl::seed(const QIROIdentifier& coedge, QIROBRepExporter* exporter) {
  if (exporter == nullptr) return false;
  QIROGeometryExporter* geometry = nullptr;
  exporter->GetGeometryExporter(geometry);
  if (geometry == nullptr) return false;
  QIROIdentifier pcurveId;
  exporter->GetPCurveFromCoedge(coedge, pcurveId);
  Gk_Domain answered;
  exporter->GetCoedgeDomain(coedge, answered);
  // Only the two ends are taken over; the tolerance is FuzzKnot, as in the constructor.
  domain_ = Gk_Domain(answered.low(), answered.high(), Gk_Def::FuzzKnot);
  const Gk_BiLinMap map = context_ != nullptr ? context_->getMap() : Gk_BiLinMap();

  if (pcurveId.IsValid()) {
    QIROTorvPCurveImporter importer(geometry, pcurveId, map, domain_, Gk_SurfApproxInfoHandle());
    VELIResult result;
    importer.CreatePCurve(result);
    bs2_curve made = importer.GetResult();
    if (made != nullptr && surface_ != nullptr) {
      pcurve pc(made, VELresfit, surfaceOf(surface_)->equation(), -1, -1, -1, -1, true, -1.0);
      // Snapping comes before the PCURVE is made, so the entity starts out with the moved ends.
      snapPCurveEndsToSingularBoundary(pc);
      pcurve_ = asTag<Tv_PCurveTag>(new PCURVE(pc));
    } else if (made != nullptr) {
      // No pcurve takes the B-spline over without a surface, so it is freed here.
      bs2_curve_delete(made);
    }
  }

  QIROIdentifier edgeId;
  exporter->GetEdgeFromCoedge(coedge, edgeId);
  QIROIdentifier curveId;
  exporter->GetCurveFromEdge(edgeId, curveId);
  if (curveId.IsValid()) {
    // Only a difference between the flags turns the curve: both false leaves it alone, one false
    // negates it.
    bool coedgeForward = true;
    bool edgeForward = true;
    exporter->IsCoedgeForward(coedge, coedgeForward);
    exporter->IsEdgeForward(edgeId, edgeForward);
    const QIROMorph3D morph = context_ != nullptr ? context_->getDesMorph() : QIROMorph3D();
    QIROTorvCurveImporter importer(geometry, curveId, domain_, VELresfit, morph, true, false);
    VELIResult result;
    importer.CreateCurve(result);
    curve* made = importer.GetCurve();
    if (made != nullptr) {
      // The piece's curve runs with the coedge.
      if (coedgeForward != edgeForward) made->negate();
      checkAndFixTrimCurve(*made);
      CURVE* entity = make_curve(*made);
      curve_ = asTag<Tv_CurveTag>(entity);
      // insertIfAbsent keeps an entry already stored under this address, which is why loseCurve
      // removes the entry of a lost curve.
      if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferAttribute)) {
        Tv_TrimFaceCntl::_torvCurveSourceEdgeMap.insertIfAbsent(entity, edgeId);
      }
    }
  }
  return pcurve_ != nullptr || curve_ != nullptr;
}
