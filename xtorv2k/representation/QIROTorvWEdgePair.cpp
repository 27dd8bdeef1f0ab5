/*
 * Builds kernel edges for wires in two stages. Connect sets the end vertices and aliases, asking
 * the creator for the vertices by source identifier; AttachGeometry later adds the curve, its
 * sense and range, and the coedge. The wire vertex pairs link that coedge afterwards, so their
 * geometry step must follow this one. Two routes lead to the curve, chosen by the
 * UseDefaultGeomImporter option: a conversion that hands back a finished CURVE, or a curve
 * importer that is given the edge itself.
 */
#include "representation/QIROTorvWEdgePair.h"

#include <utility>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvBRepImporter.h"
#include "representation/QIROTorvCurveImporter.h"
#include "representation/QIROTorvGeometryImporter.h"
#include "representation/QIROTorvWireCreator.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VERTEX.h"
#include "veltorv/curve.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xkern2k/QIROBRepExporter.h"

namespace {

constexpr VELIResult kOk = QIROResult::Ok;

}  // namespace

void QIROTorvWEdgeCatalogue::CreatePair(Pair*& out, KeyHandle key) {
  // An invalid key leaves out as the caller passed it.
  if (key.IsValid()) out = new QIROTorvWEdgePair(std::move(key), this);
}

QIROTorvWEdgePair::QIROTorvWEdgePair(KeyHandle key, QIROTorvEntityCatalogue* catalogue)
    : QIROTorvEntityPair(std::move(key), NewEntityItem<EDGE>(), catalogue) {}

QIROTorvWEdgePair::QIROTorvWEdgePair(KeyHandle key, QIROItemHandle item,
                                     QIROTorvEntityCatalogue* catalogue)
    : QIROTorvEntityPair(std::move(key), std::move(item), catalogue) {}

QIROTorvWEdgePair::~QIROTorvWEdgePair() = default;

void QIROTorvWEdgePair::Connect() {
  QIROTorvBRepCreator* creator = GetCreator();
  QIROBRepExporter* exporter = GetExporter();
  auto* edge = static_cast<EDGE*>(Entity());
  if (creator == nullptr || exporter == nullptr || edge == nullptr) return;
  QIROIdentifier start;
  QIROIdentifier end;
  // The wire creator answers an invalid identifier with null, so an edge without source vertices
  // keeps null ends, which AttachGeometry tests for.
  exporter->GetStartVertexFromEdge(Source(), start);
  VERTEX* startVertex = creator->GetVertex(start);
  exporter->GetEndVertexFromEdge(Source(), end);
  VERTEX* endVertex = creator->GetVertex(end);
  edge->set_start(startVertex);
  edge->set_end(endVertex);
  creator->ImportAliases(Source(), edge);
}

void QIROTorvWEdgePair::AttachGeometry() {
  QIROTorvBRepCreator* creator = GetCreator();
  QIROBRepExporter* exporter = GetExporter();
  auto* edge = static_cast<EDGE*>(Entity());
  if (creator == nullptr || exporter == nullptr || edge == nullptr) return;
  QIROGeometryExporter* geometry = nullptr;
  if (exporter->GetGeometryExporter(geometry) != kOk || geometry == nullptr) return;
  QIROIdentifier curveId;
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::UseDefaultGeomImporter)) {
    if (exporter->GetCurveFromEdge(Source(), curveId) != kOk) return;
    const QIROTorvBRepImporter* importer = creator->GetImporter();
    QIROTorvGeometryImporter* converter = importer != nullptr ? importer->GetGeometryImporter() : nullptr;
    CURVE* made = nullptr;
    if (converter != nullptr && converter->ConvertCurve(curveId, made) == kOk && made != nullptr) {
      edge->set_geometry(made);
      bool forward = true;
      exporter->IsEdgeForward(Source(), forward);
      edge->set_sense(forward ? FORWARD : REVERSED);
    }
    // The coedge is reached later through edge->coedge(), so the pointer is not kept. It is made
    // even when the conversion failed, which leaves an edge without curve.
    new COEDGE(edge, FORWARD, nullptr, nullptr);
    return;
  }
  exporter->GetCurveFromEdge(Source(), curveId);
  double low = 0.0;
  double high = 0.0;
  exporter->GetEdgeDomain(Source(), low, high);
  const Gk_Domain domain(low, high, Gk_Def::FuzzKnot);
  bool forward = true;
  exporter->IsEdgeForward(Source(), forward);
  const Gk_ImportContext* context = creator->GetImportContext();
  Gk_Domain made;
  {
    // The inner scope ends the importer before the edge is read again; its domain is copied out
    // first because it is needed further down.
    QIROTorvCurveImporter importer(geometry, curveId, edge, forward, domain,
                                   context != nullptr ? context->GetMorph() : QIROMorph3D(), true);
    importer.CreateCurve();
    made = importer.GetDomain();
  }
  // With both ends null, one vertex serves as start and end, placed at the low end of the domain.
  // For a domain of 0 to 6 its point is the curve's position at 0.
  if (edge->start() == nullptr && edge->end() == nullptr && edge->geometry() != nullptr) {
    // The curve is in target units already.
    auto* vertex = new VERTEX(new APOINT(edge->geometry()->equation().eval_position(made.low())));
    edge->set_start(vertex);
    edge->set_end(vertex);
    vertex->set_edge(edge);
  }
  // An infinite or nearly empty domain, such as 2 to 2, sets no range.
  if (made.isFinite() && made.high() - made.low() > Gk_Def::FuzzKnot && edge->geometry() != nullptr) {
    SetEdgeCurveRange(edge, made.low(), made.high());
  }
  new COEDGE(edge, FORWARD, nullptr, nullptr);
}
