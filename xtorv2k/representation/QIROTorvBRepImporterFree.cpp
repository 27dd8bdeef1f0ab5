// The free-geometry stages of the import: loose surfaces, curves and points of the source become
// small kernel bodies marked as free geometry.
#include "representation/QIROTorvBRepImporter.h"

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROPoint3D.h"
#include "qirocommon/QIROStartTranslateEntityEvent.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qiroovrel/QIROCallbackShared.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvCurveImporter.h"
#include "representation/QIROTorvImportBlock.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/QIROTorvLayerIndex.h"
#include "util/tv_pt3.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/topology_types.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xkern2k/QIROAttributeExporter.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/QIROGeometryExporter.h"

#include <cmath>

using xtorv2k::detail::asTag;
using xtorv2k::detail::translateEntity;

namespace {

// Runs the three free kinds through one loop, freeStage, which gets the count and item queries as
// member pointers and a lambda that imports a single entity. A curve or point is built in a kernel
// block as a wire body, marked as free, given attributes and layers as the options ask, and put
// into cocoon_ last. The driver reads the cocoon after the stages, so a body that is not added
// there never becomes part of the result.
constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kFailure = QIROResult::Failure;
constexpr int kFaceBit = 4;
// Tested against the PID and PName option values, which are used as bit sets: 5 & 1 is 1, so the
// vertex gets the attribute, while 4 & 1 is 0 and it does not.
constexpr int kVertexBit = 1;

using CountQuery = VELIResult (QIROBRepExporter::*)(int&);
using ItemQuery = VELIResult (QIROBRepExporter::*)(int, QIROIdentifier&);

// The exporter must not be null, which the callers test first. The result can be null, so they
// test that as well.
QIROAttributeExporter* attributesOf(QIROGeometryExporter* geometry) {
  QIROAttributeExporter* attributes = nullptr;
  geometry->GetAttributeExporter(attributes);
  return attributes;
}

}  // namespace

// The stage loop of every kind: each entity in its own exception block; the last failing
// entity's result is the stage's.
template <class Operation>
static VELIResult freeStage(QIROBRepExporter* source, const char* stage, CountQuery countOf, ItemQuery itemAt,
                            Operation operation) {
  VELIResult answer = kOk;
  int count = 0;
  (source->*countOf)(count);
  if (count <= 0) return answer;
  QIROGeometryExporter* geometry = nullptr;
  // One geometry exporter serves the whole stage. It may stay null, which is why the curve and
  // point imports test it and return kFailure.
  source->GetGeometryExporter(geometry);
  for (int i = 0; i < count; ++i) {
    QIROIdentifier entity;
    (source->*itemAt)(i, entity);
    const VELIResult result = translateEntity([&] { return operation(geometry, entity); });
    // A later success does not wipe out an earlier failure: kFailure followed by kOk leaves
    // kFailure.
    if (result != kOk) answer = result;
    // Fired for failed entities as well, so the number reported follows the position in the source
    // and not the number of bodies made.
    QIROStartTranslateEntityEvent::Fire(QIROString(stage), QIROString("BRep"), i + 1);
    QIROCallbackShared::IsAborted();
  }
  return answer;
}

// The lambda holds context by reference, which works because freeStage calls it only before it
// returns. The two methods below do the same.
VELIResult QIROTorvBRepImporter::ImportFreeSurfaces(QIROBRepExporter* source, Gk_ImportContext* context) {
  return freeStage(source, "FreeSurface", &QIROBRepExporter::GetNumberOfFreeSurfaces,
                   &QIROBRepExporter::GetFreeSurfaceAt, [&](QIROGeometryExporter* geometry, const QIROIdentifier& id) {
                     return ImportFreeSurface(geometry, id, context);
                   });
}

VELIResult QIROTorvBRepImporter::ImportFreeCurves(QIROBRepExporter* source, Gk_ImportContext* context) {
  return freeStage(source, "FreeCurve", &QIROBRepExporter::GetNumberOfFreeCurves,
                   &QIROBRepExporter::GetFreeCurveAt, [&](QIROGeometryExporter* geometry, const QIROIdentifier& id) {
                     return ImportFreeCurve(geometry, id, context);
                   });
}

VELIResult QIROTorvBRepImporter::ImportFreePoints(QIROBRepExporter* source, Gk_ImportContext* context) {
  return freeStage(source, "FreePoint", &QIROBRepExporter::GetNumberOfFreePoints,
                   &QIROBRepExporter::GetFreePointAt, [&](QIROGeometryExporter* geometry, const QIROIdentifier& id) {
                     return ImportFreePoint(geometry, id, context);
                   });
}

// Gives kFailure only for a missing exporter. A curve that cannot be made, or whose kernel block
// fails, returns kOk and adds no body.
VELIResult QIROTorvBRepImporter::ImportFreeCurve(QIROGeometryExporter* geometry, const QIROIdentifier& id,
                                                 Gk_ImportContext* context) {
  if (geometry == nullptr) return kFailure;
  double low = 0.0;
  double high = 1.0;
  const bool hasDomain = geometry->GetCurveDomain(id, low, high) == kOk;
  // A failed query may already have written to the limits, so both are put back to 0 and 1. The
  // flag is kept because it also decides below whether the edge is marked as unbounded.
  if (!hasDomain) {
    low = 0.0;
    high = 1.0;
  }
  const Gk_Domain domain(low, high, Gk_Def::FuzzKnot);
  // Without a context the curve is built with a default QIROMorph3D.
  QIROTorvCurveImporter importer(geometry, id, domain, VELresfit,
                                 context != nullptr ? context->GetMorph() : QIROMorph3D(), false, true);
  importer.CreateCurve();
  const curve* made = importer.GetCurve();
  if (made == nullptr) return kOk;
  EDGE* edge = nullptr;
  BODY* body = nullptr;
  // One block, so that an edge whose wire body cannot be made does not stay behind.
  API_BEGIN
    check_outcome(api_make_edge_from_curve(*made, edge));
    // The wire call takes an array of edges, so the single edge is wrapped in one.
    EDGE* edges[1] = {edge};
    check_outcome(api_make_ewire(1, edges, body));
    // FillSummary relies on this mark: without it the body would be counted among the wire bodies
    // and not the free curves.
    QIROTorvBRepAttribTransfer::SetFreeCurve(body);
  API_END
  if (!result.ok() || body == nullptr) return kOk;
  // Guards the layer as well: with attribute transfer off, a free curve gets no layer even when
  // layer transfer is on. Free points treat the two options separately.
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferAttribute)) {
    const bool transferLayer = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferLayer);
    // The edge covers only the range from low to high. A straight curve is marked even if the
    // source gave a domain, any other curve only if it gave none and 0 to 1 was assumed.
    if (made->type() == straight_type_number || !hasDomain) Tv_AttribTransfer::SetCurveUnboundness(edge);
    if (QIROAttributeExporter* attributes = attributesOf(geometry); attributes != nullptr) {
      Tv_AttribTransfer::transferAttributes(body, id, attributes, transferLayer);
      if (transferLayer && layerIndex_ != nullptr) layerIndex_->addEntityToLayer(body, id, attributes, -1);
    }
  }
  if (cocoon_.IsValid()) cocoon_->addBody(asTag<Tv_BodyTag>(body));
  return kOk;
}

// Unusable coordinates are reported and give kFailure, whereas a failed kernel block returns kOk
// without a body.
VELIResult QIROTorvBRepImporter::ImportFreePoint(QIROGeometryExporter* geometry, const QIROIdentifier& id,
                                                 Gk_ImportContext* context) {
  if (geometry == nullptr) return kFailure;
  double xyz[3] = {0.0, 0.0, 0.0};
  // A point the source cannot place is left out rather than put anywhere.
  if (geometry->GetCartesianPointData(id, xyz) != kOk || !std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) ||
      !std::isfinite(xyz[2])) {
    QIROWarningEvent::Fire(QIROString("POINT without valid coordinates skipped."));
    return kFailure;
  }
  Tv_Pt3 position(QIROPoint3D(xyz[0], xyz[1], xyz[2]));
  // The point has to be moved before the APOINT is built below, since that takes the position as
  // it stands then.
  if (context != nullptr) position.Transform(context->GetMorph(), true);
  // Declared outside the block because the attributes and layers further down go to the vertex as
  // well as to the body.
  VERTEX* vertex = nullptr;
  BODY* body = nullptr;
  API_BEGIN
    vertex = new VERTEX(new APOINT(static_cast<VELposition>(position)));
    // The edge starts and ends at the same vertex and has no curve. It exists so that the point
    // can be made into a body through the same wire call that free curves use.
    EDGE* edges[1] = {new EDGE(vertex, vertex, nullptr, REVERSED, kEdgeConvexityUnknown, nullptr)};
    check_outcome(api_make_ewire(1, edges, body));
    // Lets FillSummary count the body as a free point instead of an acorn body.
    QIROTorvBRepAttribTransfer::SetFreePoint(body);
  API_END
  if (!result.ok() || body == nullptr) return kOk;
  QIROAttributeExporter* attributes = attributesOf(geometry);
  const bool transferLayer = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferLayer);
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferAttribute) && attributes != nullptr) {
    // Vertex and body both receive the attributes, so they can be found on either one.
    Tv_AttribTransfer::transferAttributes(vertex, id, attributes, transferLayer);
    Tv_AttribTransfer::transferAttributes(body, id, attributes, transferLayer);
  }
  if ((QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePID) & kVertexBit) != 0) {
    Tv_AttribTransfer::transferPIDAttribute(vertex, id, attributes);
  }
  if ((QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePName) & kVertexBit) != 0) {
    Tv_AttribTransfer::transferPNameAttribute(vertex, id, attributes);
  }
  // Depends on the layer option alone, so a point is filed in its layer even when attribute
  // transfer is off.
  if (attributes != nullptr && transferLayer && layerIndex_ != nullptr) {
    layerIndex_->addEntityToLayer(vertex, id, attributes, -1);
    // With OutputAcornBodyAsVERTEX on, only the vertex goes into the layer; otherwise both vertex
    // and body do.
    if (!QIROOptionUtils::GetBoolValue(Tv_OptionDoc::OutputAcornBodyAsVERTEX)) {
      layerIndex_->addEntityToLayer(body, id, attributes, -1);
    }
  }
  if (attributes != nullptr && attributes->IsOrvaneExporter()) {
    QIROIdentifier native;
    // The two queries get a fresh identifier that carries nothing but the native pointer. Each
    // text is set on the body only if its own query succeeds, so one can be present without the
    // other.
    native.SetNativePointer(id.GetNativePointer());
    QIROString text;
    if (attributes->GetVdaPSETIdentifier(native, text) == kOk) QIROTorvBRepAttribTransfer::SetPSETIndentifier(body, text);
    QIROString mdi;
    if (attributes->GetVdaMDIIdentifier(native, mdi) == kOk) QIROTorvBRepAttribTransfer::SetMDIIndentifier(body, mdi);
  }
  // Done last and whatever the options say: they decide what the body carries, not whether it is
  // kept.
  if (cocoon_.IsValid()) cocoon_->addBody(asTag<Tv_BodyTag>(body));
  return kOk;
}
