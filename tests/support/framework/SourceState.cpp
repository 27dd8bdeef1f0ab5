/*
 * Gates, logs and resolves the calls made to a table-driven source. Each call is meant to pass
 * through begin, which logs it and then looks its query name up in the table of refused queries
 * that setUnanswered fills. The names accepted there come from one fixed set, so a test cannot
 * refuse a query that is not listed. Identifiers carry the native pointer of a record in the
 * model, and that pointer alone leads back to the record later.
 */
#include "support/framework/SourceState.h"

#include <set>
#include <stdexcept>
#include <utility>

#include "qiroovrel/QIROIdentifier.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/QIROGeometryExporter.h"

namespace xtorv::test {

namespace {

// Built on the first call and shared by every later one. A name stands for all overloads of a
// query, and matching is exact: GetId and GetID are two entries. The list restricts only which
// queries can be refused; begin does not consult it, so a query missing here is still logged and
// answered.
const std::set<std::string>& queryNames() {
  static const std::set<std::string> names = {
      // B-rep exporter and the representation operations it records.
      "GetGeometryExporter",
      "GetNumberOfBodies",
      "GetBodyAt",
      "GetNumberOfFreeSurfaces",
      "GetFreeSurfaceAt",
      "GetNumberOfFreeCurves",
      "GetFreeCurveAt",
      "GetNumberOfFreePoints",
      "GetFreePointAt",
      "PreProcessBody",
      "PostProcessBody",
      "GetNumberOfLumpsFromBody",
      "GetLumpFromBody",
      "GetNumberOf2DShellsFromBody",
      "Get2DShellFromBody",
      "GetNumberOfWiresFromBody",
      "GetWireFromBody",
      "GetNumberOfAcornsFromBody",
      "GetAcornFromBody",
      "GetNumberOfFacesFromBody",
      "GetFaceFromBody",
      "GetNumberOfVolumesFromLump",
      "GetVolumeFromLump",
      "GetNumberOfShellsFromVolume",
      "GetShellFromVolume",
      "GetNumberOfFacesFromShell",
      "GetFaceFromShell",
      "IsShellOpen",
      "GetNumberOfEdgesFromWire",
      "GetEdgeFromWire",
      "GetNumberOfVerticesFromWire",
      "GetVertexFromWire",
      "IsFaceOrientationCorrect",
      "IsFaceForward",
      "GetSurfaceFromFace",
      "GetFaceSpan",
      "GetNumberOfLoopsFromFace",
      "GetLoopFromFace",
      "GetFaceCurvePreference",
      "GetNumberOfCoedgesFromLoop",
      "GetCoedgeFromLoop",
      "IsLoopDegenerate",
      "IsOuterLoop",
      "GetFaceFromLoop",
      "GetVertexFromLoop",
      "IsCoedgeForward",
      "GetEdgeFromCoedge",
      "GetLoopFromCoedge",
      "GetPCurveFromCoedge",
      "IsPCurvePrecise",
      "GetCoedgeDomain",
      "GetPartnerFromCoedge",
      "GetNumberOfCoedgesFromEdge",
      "GetCoedgeFromEdge",
      "GetStartVertexFromEdge",
      "GetEndVertexFromEdge",
      "GetEdgeDomain",
      "GetCurveFromEdge",
      "IsEdgeForward",
      "GetPointFromVertex",
      "IsVertexPrecise",
      "IsEdgePrecise",
      "GetNumberOfEdgesFromVertex",
      "GetEdgeFromVertex",
      "ReleaseGeometry",
      "GetBoundingBox",
      "GetBoundingBoxFromBody",
      "GetBoundingBoxFromShell",
      "GetIsoParametricSegments",
      "DeleteIsoParametricSegments",
      "GetAnalyticSurfaceFromFace",
      "Copy",
      "IsSupplyingCorrectOrientations",
      "GetAttributeExporter",
      "GetRequiredOptions",
      "DoPreProcess",
      "DoPostProcess",
      "SetOption",
      // Geometry exporter.
      "GetCurveType",
      "GetCurveParameterization",
      "GetCurveDomain",
      "GetCurveEvalAtParam",
      "GetLinearCurveData",
      "GetCircularCurveData",
      "GetEllipticalCurveData",
      "GetNurbsCurveData",
      "DeleteNurbsCurveData",
      "GetIntersectionCurveData",
      "DeleteIntersectionCurveData",
      "GetPCurveType",
      "GetPCurveParameterization",
      "GetNurbsPCurveData",
      "DeleteNurbsPCurveData",
      "GetSurfaceType",
      "GetSurfaceParameterization",
      "GetSurfaceSpan",
      "GetSurfaceEvalAtParam",
      "GetPlanarSurfaceData",
      "GetSphericalSurfaceData",
      "GetCylindricalSurfaceData",
      "GetConicalSurfaceData",
      "GetToroidalSurfaceData",
      "GetNurbsSurfaceData",
      "DeleteNurbsSurfaceData",
      "GetRevolvedSurfaceData",
      "GetExtrudedSurfaceData",
      "GetOffsetSurfaceData",
      "GetCartesianPointData",
      // Attribute exporter.
      "IsOrvaneExporter",
      "GetColor",
      "GetLayer",
      "GetName",
      "GetThickness",
      "GetPick",
      "GetShow",
      "GetSuppressed",
      "GetId",
      "GetCurrentState",
      "GetLineStyle",
      "GetLineWeight",
      "GetFillPattern",
      "GetPenPattern",
      "GetOverlapControl",
      "GetMaterialProperties",
      "GetPlaneUnboundedness",
      "GetAlias",
      "ReleaseAlias",
      "GetNativePointer",
      "GetBlink",
      "GetLayerColor",
      "GetSetColor",
      "GetXNeutralId",
      "GetXNeutralFaceId",
      "GetStepProductId",
      "GetQuiltraMq4MockupSolid",
      "GetVdaPSETIdentifier",
      "GetVdaMDIIdentifier",
      "GetPID",
      "GetPName",
      "GetAlias2",
      "GetSurfaceUnboundedness",
      "GetLayerName",
      "GetLayerState",
      "GetLineType",
      "GetID",
  };
  return names;
}

// Topology kinds take their number from the B-rep exporter's constants and geometry kinds from the
// geometry exporter's. The result is a plain int, because one identifier constructor serves both.
int frameworkType(SourceKind kind) {
  switch (kind) {
    case SourceKind::Body:
      return QIROBRepExporter::QIROBRepTypeBody;
    case SourceKind::Lump:
      return QIROBRepExporter::QIROBRepTypeLump;
    case SourceKind::Volume:
      return QIROBRepExporter::QIROBRepTypeVolume;
    case SourceKind::Shell:
      return QIROBRepExporter::QIROBRepTypeShell;
    case SourceKind::Face:
      return QIROBRepExporter::QIROBRepTypeFace;
    case SourceKind::Loop:
      return QIROBRepExporter::QIROBRepTypeLoop;
    case SourceKind::Coedge:
      return QIROBRepExporter::QIROBRepTypeCoedge;
    case SourceKind::Edge:
      return QIROBRepExporter::QIROBRepTypeEdge;
    case SourceKind::Vertex:
      return QIROBRepExporter::QIROBRepTypeVertex;
    case SourceKind::Wire:
      return QIROBRepExporter::QIROBRepTypeWire;
    case SourceKind::Surface:
      return QIROGeometryExporter::QIROGeometryTypeSurface;
    case SourceKind::Curve:
      return QIROGeometryExporter::QIROGeometryTypeCurve;
    case SourceKind::PCurve:
      return QIROGeometryExporter::QIROGeometryTypePCurve;
    case SourceKind::Point:
      return QIROGeometryExporter::QIROGeometryTypePoint;
    case SourceKind::None:
      return 0;
  }
  // Reached only for a value outside the cases above. Leaving out a default label lets a compiler
  // warn when a new kind has no case.
  return 0;
}

}  // namespace

// The reference must name a record of the model; otherwise the result is a default-constructed
// identifier, and the representation is dropped with it. The native pointer comes from the record,
// not from the reference, so find can lead back to the same record whatever representation was
// given.
QIROIdentifier SourceState::identifier(const SourceRef& ref,
                                       QIRORepresentation* representation) const {
  const SourceRecord* record = model.record(ref);
  if (record == nullptr) return QIROIdentifier();
  return QIROIdentifier(record->native, frameworkType(ref.kind), representation, kindName(ref.kind),
                        QIROIdentifierCastHandle());
}

// Takes the model by value and moves it in, so later changes to the caller's own model do not
// reach this state; change the public member instead.
SourceState::SourceState(SourceModel sourceModel) : model(std::move(sourceModel)) {}

bool SourceState::isQuery(const std::string& query) {
  return queryNames().count(query) != 0;
}

void SourceState::setUnanswered(const std::string& query, VELIResult result) {
  // Checked before the table is touched, so a throw leaves the earlier refusals as they were.
  if (!isQuery(query)) throw std::invalid_argument("not a query of the source: " + query);
  // A second call for the same query replaces its result. The code is stored as given: begin
  // refuses the query because the entry exists, not because of what the code means.
  unanswered_[query] = result;
}

// Answering a query that was not refused changes nothing, but an unknown name still throws.
void SourceState::setAnswered(const std::string& query) {
  if (!isQuery(query)) throw std::invalid_argument("not a query of the source: " + query);
  unanswered_.erase(query);
}

void SourceState::answerEverything() {
  unanswered_.clear();
}

// Unlike the setters this does not check the name, so an unknown one reads as answered.
bool SourceState::isAnswered(const std::string& query) const {
  return unanswered_.count(query) == 0;
}

// A caller that gets false should return the refusal and leave its outputs alone; on true the
// refusal is not written. For example, after setUnanswered("GetFaceSpan") a call with that name is
// logged, refusal becomes Failure and the result is false, while "GetFaceDomain" style neighbours
// go on being answered.
bool SourceState::begin(SourceInterface from, const char* query, const QIROIdentifier* entity,
                        std::optional<int> index, VELIResult& refusal) {
  SourceCall call;
  call.from = from;
  call.query = query;
  call.index = index;
  // Queries without an entity pass null and leave both fields at their defaults. The search uses
  // the pointer without an expected kind, so the log shows what the caller really passed, even if
  // it is the wrong kind for the query.
  if (entity != nullptr) {
    call.native = entity->GetNativePointer();
    call.entity = model.find(call.native);
  }
  // Logged before the refusal is looked up, so refused calls appear in the log too.
  log.add(std::move(call));
  const auto found = unanswered_.find(query);
  if (found == unanswered_.end()) return true;
  refusal = found->second;
  return false;
}

}  // namespace xtorv::test
