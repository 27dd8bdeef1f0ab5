/*
 * Defines the query interface for walking a boundary representation and gives nearly every query
 * the answer NotImplemented. The walk goes from a body through lumps, volumes and shells to faces,
 * then through loops and coedges to edges and vertices. Each step down pairs a count query with a
 * query by index, and the identifier obtained at one level is the input for the next. Derived
 * exporters override the levels they support. The few working bodies are the type, the two
 * precision answers, the release of iso-parametric segments and the edge domain overload that
 * forwards to the other.
 */
#include "xkern2k/QIROBRepExporter.h"

#include "qirogeometry/Gk_Domain.h"

QIROBRepExporter::QIROBRepExporter(QIRODocument* document) : QIROExportRepresentation(document) {}

QIROBRepExporter::~QIROBRepExporter() = default;

QIRORepType QIROBRepExporter::GetType() const {
  return QIRORepTypeBRep;
}

// The pointer is left as it was, so it must not be used unless an override returns Ok.
VELIResult QIROBRepExporter::GetGeometryExporter(QIROGeometryExporter*&) {
  return QIROResult::NotImplemented;
}

// Count queries leave the count unwritten here. A caller that starts it at 0 can loop over it
// without checking the result, as QIROBRepExporterUtils does for loops and coedges.
VELIResult QIROBRepExporter::GetNumberOfBodies(int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetBodyAt(int, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

// Free surfaces, curves and points are listed for the whole representation: these queries take no
// body identifier, unlike the ones below.
VELIResult QIROBRepExporter::GetNumberOfFreeSurfaces(int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetFreeSurfaceAt(int, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetNumberOfFreeCurves(int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetFreeCurveAt(int, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetNumberOfFreePoints(int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetFreePointAt(int, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

// Answers NotImplemented even though there may be nothing to prepare, so a caller should not take
// this result as a failed body.
VELIResult QIROBRepExporter::PreProcessBody(const QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::PostProcessBody(const QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetNumberOfLumpsFromBody(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetLumpFromBody(const QIROIdentifier&, int, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

// QIROBRepExporterUtils starts its walks here, so an exporter that leaves this out gets a face
// count of 0 and no geometry released.
VELIResult QIROBRepExporter::GetNumberOf2DShellsFromBody(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::Get2DShellFromBody(const QIROIdentifier&, int, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetNumberOfWiresFromBody(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetWireFromBody(const QIROIdentifier&, int, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetNumberOfAcornsFromBody(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetAcornFromBody(const QIROIdentifier&, int, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetNumberOfFacesFromBody(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetFaceFromBody(const QIROIdentifier&, int, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetNumberOfVolumesFromLump(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetVolumeFromLump(const QIROIdentifier&, int, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetNumberOfShellsFromVolume(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetShellFromVolume(const QIROIdentifier&, int, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

// Serves the shells of a volume and the 2D shells of a body alike; QIROBRepExporterUtils passes it
// the latter. An override must accept both kinds of identifier.
VELIResult QIROBRepExporter::GetNumberOfFacesFromShell(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetFaceFromShell(const QIROIdentifier&, int, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::IsShellOpen(const QIROIdentifier&, bool&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetNumberOfEdgesFromWire(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

// The index is a const int& here but a plain int in the body, lump, volume and shell queries. An
// override must repeat the exact form, or it declares a new method and this one keeps answering.
VELIResult QIROBRepExporter::GetEdgeFromWire(const QIROIdentifier&, const int&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetNumberOfVerticesFromWire(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetVertexFromWire(const QIROIdentifier&, const int&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::IsFaceOrientationCorrect(const QIROIdentifier&, bool&) {
  return QIROResult::NotImplemented;
}

// The bool is not set, so a caller has no orientation to rely on unless the result is Ok.
VELIResult QIROBRepExporter::IsFaceForward(const QIROIdentifier&, bool&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetSurfaceFromFace(const QIROIdentifier&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetFaceSpan(const QIROIdentifier&, double*, double*) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetNumberOfLoopsFromFace(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetLoopFromFace(const QIROIdentifier&, const int&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetFaceCurvePreference(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

// A loop's coedges lead on to the edges and the parameter curves, so without this pair of queries
// a walk from the face stops at its loops.
VELIResult QIROBRepExporter::GetNumberOfCoedgesFromLoop(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetCoedgeFromLoop(const QIROIdentifier&, const int&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::IsLoopDegenerate(const QIROIdentifier&, bool&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::IsOuterLoop(const QIROIdentifier&, bool&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetFaceFromLoop(const QIROIdentifier&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetVertexFromLoop(const QIROIdentifier&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::IsCoedgeForward(const QIROIdentifier&, bool&) {
  return QIROResult::NotImplemented;
}

// The link from a face's boundary to the edge: curve and end vertices are reached from the edge,
// while the parameter curve is asked of the coedge.
VELIResult QIROBRepExporter::GetEdgeFromCoedge(const QIROIdentifier&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetLoopFromCoedge(const QIROIdentifier&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetPCurveFromCoedge(const QIROIdentifier&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::IsPCurvePrecise(const QIROIdentifier&, bool&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetCoedgeDomain(const QIROIdentifier&, Gk_Domain&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetPartnerFromCoedge(const QIROIdentifier&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetNumberOfCoedgesFromEdge(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetCoedgeFromEdge(const QIROIdentifier&, const int&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetStartVertexFromEdge(const QIROIdentifier&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetEndVertexFromEdge(const QIROIdentifier&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

// The overload to override: the form with two doubles calls this one and needs no version of its
// own.
VELIResult QIROBRepExporter::GetEdgeDomain(const QIROIdentifier&, Gk_Domain&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetCurveFromEdge(const QIROIdentifier&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::IsEdgeForward(const QIROIdentifier&, bool&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetPointFromVertex(const QIROIdentifier&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

// Precise is the default answer, so an exporter without tolerant vertices needs no override. The
// last output is not written and must not be read when precise is true.
VELIResult QIROBRepExporter::IsVertexPrecise(const QIROIdentifier&, bool& precise, double&) {
  precise = true;
  return QIROResult::Ok;
}

// Follows the vertex version: Ok with precise set to true, and the double left alone.
VELIResult QIROBRepExporter::IsEdgePrecise(const QIROIdentifier&, bool& precise, double&) {
  precise = true;
  return QIROResult::Ok;
}

VELIResult QIROBRepExporter::GetNumberOfEdgesFromVertex(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetEdgeFromVertex(const QIROIdentifier&, const int&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

// The int selects which geometry to drop, such as QIROReleasePCurve for a coedge or
// QIROReleaseSurface for a face. Callers that ignore the result, as QIROBRepExporterUtils does,
// simply release nothing when this default is in place.
VELIResult QIROBRepExporter::ReleaseGeometry(const QIROIdentifier&, int) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetBoundingBox(const QIROIdentifier&, double*, double*) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetBoundingBoxFromBody(const QIROIdentifier&, double*, double*) {
  return QIROResult::NotImplemented;
}

VELIResult QIROBRepExporter::GetBoundingBoxFromShell(const QIROIdentifier&, double*, double*) {
  return QIROResult::NotImplemented;
}

// An override returns the segments in an array that the caller must pass to
// DeleteIsoParametricSegments, so it has to come from new[].
VELIResult QIROBRepExporter::GetIsoParametricSegments(const QIROIdentifier&, bool, int, int&,
                                                      double*&) {
  return QIROResult::NotImplemented;
}

// Sets the caller's pointer to null after freeing it, so calling this twice, or after a query that
// allocated nothing and left a null pointer, does no harm.
VELIResult QIROBRepExporter::DeleteIsoParametricSegments(double*& segments) {
  delete[] segments;
  segments = nullptr;
  return QIROResult::Ok;
}

VELIResult QIROBRepExporter::GetAnalyticSurfaceFromFace(const QIROIdentifier&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

// Gives the domain as two numbers by asking the Gk_Domain overload, so both forms agree. A domain
// from 0 to 2.5 comes back as low = 0 and high = 2.5.
VELIResult QIROBRepExporter::GetEdgeDomain(const QIROIdentifier& edge, double& low, double& high) {
  Gk_Domain domain;
  const VELIResult result = GetEdgeDomain(edge, domain);
  // On any other result low and high keep the caller's values, and the result is passed on
  // unchanged.
  if (result == QIROResult::Ok) {
    low = domain.low();
    high = domain.high();
  }
  return result;
}
