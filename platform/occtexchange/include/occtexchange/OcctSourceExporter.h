#pragma once
// A source for the import road: a STEP or IGES file read by OCCT with shape fixing switched off,
// presented through the framework's B-rep exporter, with a geometry exporter and an attribute
// exporter over the same records. It answers exactly what OCCT holds of the file and heals
// nothing: a parameter curve OCCT does not store is answered as none (0x1000001), an edge without
// a 3D curve has no curve, an unconnected IGES boundary stays unconnected.
//
// Bodies: each solid is a body of one lump with one volume holding the solid's shells; what a top
// shape of the file holds outside solids is one more body of 2D shells (open or closed shells),
// loose faces, wires (a loose edge is a wire of its own) and acorns (single vertices). There is
// no free geometry. Every entity and geometry object has one identifier for the life of the
// source (its native pointer is the source's own record). Edges run along their curves
// (IsEdgeForward true); a coedge's parameter curve runs in the coedge's direction (for a reversed
// coedge its parameter is s = -t). Surface data follow the framework's parameter conventions,
// with a parameter map where OCCT's parameterisation differs (left-handed frames, revolved
// surfaces); parameter curves and spans are in OCCT's own (u, v). What OCCT cannot give exactly
// is given as a B-spline by OCCT's own conversion.
//
// Answers: an identifier that names no record of the query's kind gives 0x100000b; an index out
// of range or a missing link or datum 0x1000001; outputs are written only with 0. Reference
// counted like every representation: hold it through a QIROHandle. The document is borrowed and
// must outlive the source. Queries are safe from several threads.
#include <memory>
#include <string>

#include "occtexchange/occtexchange_export.h"
#include "qirobase/QIROHandle.h"
#include "xkern2k/QIRODefaultBRepExporter.h"

class OcctShape;

namespace occtexchange::detail {
class RawSourceModel;
}

class OCCTEXCHANGE_EXPORT OcctSourceExporter : public QIRODefaultBRepExporter {
public:
  // Reads the file (.stp, .step, .igs or .iges); sets the document's source system ("STEP" or
  // "IGES") and length unit (millimetres). A null handle and a one-line `error` for a file that
  // cannot be read: missing, empty, not parsed, or with entities OCCT cannot translate.
  static QIROHandle<OcctSourceExporter> read(const std::string& path, QIRODocument* document,
                                             std::string& error);
  // Presents a shape, such as the target's, as a source of that source system.
  static QIROHandle<OcctSourceExporter> present(const OcctShape& shape, QIRODocument* document,
                                                const std::string& sourceSystem);
  ~OcctSourceExporter() override;

  const std::string& sourceSystem() const;
  // The bodies' shapes as the file gave them, one part per body (what OCCT's own fixing would
  // start from).
  OcctShape rawShape() const;

  using QIROBRepExporter::GetEdgeDomain;

  VELIResult GetAttributeExporter(QIROAttributeExporter*& exporter) override;
  VELIResult GetGeometryExporter(QIROGeometryExporter*& exporter) override;
  VELIResult GetNumberOfBodies(int& n) override;
  VELIResult GetBodyAt(int i, QIROIdentifier& body) override;
  VELIResult GetNumberOfFreeSurfaces(int& n) override;
  VELIResult GetFreeSurfaceAt(int i, QIROIdentifier& surface) override;
  VELIResult GetNumberOfFreeCurves(int& n) override;
  VELIResult GetFreeCurveAt(int i, QIROIdentifier& curve) override;
  VELIResult GetNumberOfFreePoints(int& n) override;
  VELIResult GetFreePointAt(int i, QIROIdentifier& point) override;
  VELIResult PreProcessBody(const QIROIdentifier& body) override;
  VELIResult PostProcessBody(const QIROIdentifier& body) override;
  VELIResult GetNumberOfLumpsFromBody(const QIROIdentifier& body, int& n) override;
  VELIResult GetLumpFromBody(const QIROIdentifier& body, int i, QIROIdentifier& lump) override;
  VELIResult GetNumberOf2DShellsFromBody(const QIROIdentifier& body, int& n) override;
  VELIResult Get2DShellFromBody(const QIROIdentifier& body, int i, QIROIdentifier& shell) override;
  VELIResult GetNumberOfWiresFromBody(const QIROIdentifier& body, int& n) override;
  VELIResult GetWireFromBody(const QIROIdentifier& body, int i, QIROIdentifier& wire) override;
  VELIResult GetNumberOfAcornsFromBody(const QIROIdentifier& body, int& n) override;
  VELIResult GetAcornFromBody(const QIROIdentifier& body, int i, QIROIdentifier& wire) override;
  VELIResult GetNumberOfFacesFromBody(const QIROIdentifier& body, int& n) override;
  VELIResult GetFaceFromBody(const QIROIdentifier& body, int i, QIROIdentifier& face) override;
  VELIResult GetNumberOfVolumesFromLump(const QIROIdentifier& lump, int& n) override;
  VELIResult GetVolumeFromLump(const QIROIdentifier& lump, int i, QIROIdentifier& volume) override;
  VELIResult GetNumberOfShellsFromVolume(const QIROIdentifier& volume, int& n) override;
  VELIResult GetShellFromVolume(const QIROIdentifier& volume, int i,
                                QIROIdentifier& shell) override;
  VELIResult GetNumberOfFacesFromShell(const QIROIdentifier& shell, int& n) override;
  VELIResult GetFaceFromShell(const QIROIdentifier& shell, int i, QIROIdentifier& face) override;
  VELIResult IsShellOpen(const QIROIdentifier& shell, bool& open) override;
  VELIResult GetNumberOfEdgesFromWire(const QIROIdentifier& wire, int& n) override;
  VELIResult GetEdgeFromWire(const QIROIdentifier& wire, const int& i,
                             QIROIdentifier& edge) override;
  VELIResult GetNumberOfVerticesFromWire(const QIROIdentifier& wire, int& n) override;
  VELIResult GetVertexFromWire(const QIROIdentifier& wire, const int& i,
                               QIROIdentifier& vertex) override;
  // Always true: OCCT's faces carry their sense (IsFaceForward).
  VELIResult IsFaceOrientationCorrect(const QIROIdentifier& face, bool& correct) override;
  VELIResult IsFaceForward(const QIROIdentifier& face, bool& forward) override;
  VELIResult GetSurfaceFromFace(const QIROIdentifier& face, QIROIdentifier& surface) override;
  // From the stored parameter curves; without them from the boundary projected onto the surface,
  // or the surface's own bounds.
  VELIResult GetFaceSpan(const QIROIdentifier& face, double u[2], double v[2]) override;
  VELIResult GetNumberOfLoopsFromFace(const QIROIdentifier& face, int& n) override;
  VELIResult GetLoopFromFace(const QIROIdentifier& face, const int& i,
                             QIROIdentifier& loop) override;
  // 1 (parameter curves) for a face with an edge that has a parameter curve but no 3D curve,
  // else 2 (3D curves).
  VELIResult GetFaceCurvePreference(const QIROIdentifier& face, int& preference) override;
  VELIResult GetNumberOfCoedgesFromLoop(const QIROIdentifier& loop, int& n) override;
  VELIResult GetCoedgeFromLoop(const QIROIdentifier& loop, const int& i,
                               QIROIdentifier& coedge) override;
  VELIResult IsLoopDegenerate(const QIROIdentifier& loop, bool& degenerate) override;
  // 0x1000001 when OCCT cannot tell (several loops and parameter curves missing).
  VELIResult IsOuterLoop(const QIROIdentifier& loop, bool& outer) override;
  VELIResult GetFaceFromLoop(const QIROIdentifier& loop, QIROIdentifier& face) override;
  VELIResult GetVertexFromLoop(const QIROIdentifier& loop, QIROIdentifier& vertex) override;
  VELIResult IsCoedgeForward(const QIROIdentifier& coedge, bool& forward) override;
  VELIResult GetEdgeFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& edge) override;
  VELIResult GetLoopFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& loop) override;
  VELIResult GetPCurveFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& pcurve) override;
  VELIResult IsPCurvePrecise(const QIROIdentifier& coedge, bool& precise) override;
  VELIResult GetCoedgeDomain(const QIROIdentifier& coedge, Gk_Domain& domain) override;
  VELIResult GetPartnerFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& partner) override;
  VELIResult GetNumberOfCoedgesFromEdge(const QIROIdentifier& edge, int& n) override;
  VELIResult GetCoedgeFromEdge(const QIROIdentifier& edge, const int& i,
                               QIROIdentifier& coedge) override;
  VELIResult GetStartVertexFromEdge(const QIROIdentifier& edge, QIROIdentifier& vertex) override;
  VELIResult GetEndVertexFromEdge(const QIROIdentifier& edge, QIROIdentifier& vertex) override;
  VELIResult GetEdgeDomain(const QIROIdentifier& edge, Gk_Domain& domain) override;
  VELIResult GetCurveFromEdge(const QIROIdentifier& edge, QIROIdentifier& curve) override;
  VELIResult IsEdgeForward(const QIROIdentifier& edge, bool& forward) override;
  VELIResult GetPointFromVertex(const QIROIdentifier& vertex, QIROIdentifier& point) override;
  // Precise when OCCT's tolerance is within the framework's position fuzz; the tolerance is
  // OCCT's either way.
  VELIResult IsVertexPrecise(const QIROIdentifier& vertex, bool& precise,
                             double& tolerance) override;
  VELIResult IsEdgePrecise(const QIROIdentifier& edge, bool& precise, double& tolerance) override;
  VELIResult GetNumberOfEdgesFromVertex(const QIROIdentifier& vertex, int& n) override;
  VELIResult GetEdgeFromVertex(const QIROIdentifier& vertex, const int& i,
                               QIROIdentifier& edge) override;
  // Nothing is released before the source goes: 0.
  VELIResult ReleaseGeometry(const QIROIdentifier& entity, int kind) override;
  VELIResult GetBoundingBox(const QIROIdentifier& entity, double low[3], double high[3]) override;
  VELIResult GetBoundingBoxFromBody(const QIROIdentifier& body, double low[3],
                                    double high[3]) override;
  VELIResult GetBoundingBoxFromShell(const QIROIdentifier& shell, double low[3],
                                     double high[3]) override;
  bool IsSupplyingCorrectOrientations() const override;

private:
  OcctSourceExporter(QIRODocument* document,
                     std::shared_ptr<occtexchange::detail::RawSourceModel> model);

  std::shared_ptr<occtexchange::detail::RawSourceModel> model_;
  QIROHandle<QIROGeometryExporter> geometry_;
  std::unique_ptr<QIROAttributeExporter> attributes_;
};
