#pragma once
// The B-rep queries through which the framework, and another connector's importer through it,
// walks the bodies of a document: counts and i-th elements from bodies down to vertices, links
// between entities, orientation flags, parameter ranges, and identifiers of the geometry that a
// geometry exporter then answers. Every entity is named by a QIROIdentifier whose type is one of
// the B-rep type constants below. Each query answers a VELIResult; out-parameters are written
// only on success (callers preset them). Every query of the base answers 0x1000005 (not
// supported) and writes nothing, except where a query says otherwise.
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIROExportRepresentation.h"
#include "qiroovrel/QIRORepType.h"
#include "xkern2k/xkern2k_export.h"

class Gk_Domain;
class QIROGeometryExporter;
class QIROIdentifier;

class XKERN2K_EXPORT QIROBRepExporter : public QIROExportRepresentation {
public:
  // The types that B-rep identifiers carry. A volume is named by its lump's native pointer.
  enum BRepType : int {
    QIROBRepTypeBody = 1,
    QIROBRepTypeLump = 2,
    QIROBRepTypeVolume = 3,
    QIROBRepTypeShell = 4,
    QIROBRepTypeFace = 5,
    QIROBRepTypeLoop = 6,
    QIROBRepTypeCoedge = 7,
    QIROBRepTypeEdge = 8,
    QIROBRepTypeVertex = 9,
    QIROBRepTypeWire = 10,
  };

  // Kinds of geometry that ReleaseGeometry lets go of.
  enum GeometryKind : int {
    QIROReleasePoint = 0,
    QIROReleaseCurve = 1,
    QIROReleasePCurve = 2,
    QIROReleaseLoop = 3,
    QIROReleaseSurface = 4,
  };

  ~QIROBRepExporter() override;

  QIRORepType GetType() const override;  // "BRep"

  virtual VELIResult GetGeometryExporter(QIROGeometryExporter*& exporter);
  virtual VELIResult GetNumberOfBodies(int& n);
  virtual VELIResult GetBodyAt(int i, QIROIdentifier& body);
  // Free geometry: identifiers of surfaces, curves and points, answered by the geometry
  // exporter.
  virtual VELIResult GetNumberOfFreeSurfaces(int& n);
  virtual VELIResult GetFreeSurfaceAt(int i, QIROIdentifier& surface);
  virtual VELIResult GetNumberOfFreeCurves(int& n);
  virtual VELIResult GetFreeCurveAt(int i, QIROIdentifier& curve);
  virtual VELIResult GetNumberOfFreePoints(int& n);
  virtual VELIResult GetFreePointAt(int i, QIROIdentifier& point);
  // Brackets around the walk of one body.
  virtual VELIResult PreProcessBody(const QIROIdentifier& body);
  virtual VELIResult PostProcessBody(const QIROIdentifier& body);
  // What a body offers: volume lumps (solids), 2D shells (open or sheet lumps, named by their
  // first shell), wires, acorns (single-vertex wires) and loose faces.
  virtual VELIResult GetNumberOfLumpsFromBody(const QIROIdentifier& body, int& n);
  virtual VELIResult GetLumpFromBody(const QIROIdentifier& body, int i, QIROIdentifier& lump);
  virtual VELIResult GetNumberOf2DShellsFromBody(const QIROIdentifier& body, int& n);
  virtual VELIResult Get2DShellFromBody(const QIROIdentifier& body, int i, QIROIdentifier& shell);
  virtual VELIResult GetNumberOfWiresFromBody(const QIROIdentifier& body, int& n);
  virtual VELIResult GetWireFromBody(const QIROIdentifier& body, int i, QIROIdentifier& wire);
  virtual VELIResult GetNumberOfAcornsFromBody(const QIROIdentifier& body, int& n);
  virtual VELIResult GetAcornFromBody(const QIROIdentifier& body, int i, QIROIdentifier& wire);
  virtual VELIResult GetNumberOfFacesFromBody(const QIROIdentifier& body, int& n);
  virtual VELIResult GetFaceFromBody(const QIROIdentifier& body, int i, QIROIdentifier& face);
  virtual VELIResult GetNumberOfVolumesFromLump(const QIROIdentifier& lump, int& n);
  virtual VELIResult GetVolumeFromLump(const QIROIdentifier& lump, int i, QIROIdentifier& volume);
  virtual VELIResult GetNumberOfShellsFromVolume(const QIROIdentifier& volume, int& n);
  virtual VELIResult GetShellFromVolume(const QIROIdentifier& volume, int i, QIROIdentifier& shell);
  virtual VELIResult GetNumberOfFacesFromShell(const QIROIdentifier& shell, int& n);
  virtual VELIResult GetFaceFromShell(const QIROIdentifier& shell, int i, QIROIdentifier& face);
  virtual VELIResult IsShellOpen(const QIROIdentifier& shell, bool& open);
  virtual VELIResult GetNumberOfEdgesFromWire(const QIROIdentifier& wire, int& n);
  virtual VELIResult GetEdgeFromWire(const QIROIdentifier& wire, const int& i,
                                     QIROIdentifier& edge);
  virtual VELIResult GetNumberOfVerticesFromWire(const QIROIdentifier& wire, int& n);
  virtual VELIResult GetVertexFromWire(const QIROIdentifier& wire, const int& i,
                                       QIROIdentifier& vertex);
  // Faces: orientation against the shell, sense against the surface, surface, parameter span,
  // loops, and which trimming curves to trust first (a QIROCurvePreference).
  virtual VELIResult IsFaceOrientationCorrect(const QIROIdentifier& face, bool& correct);
  virtual VELIResult IsFaceForward(const QIROIdentifier& face, bool& forward);
  virtual VELIResult GetSurfaceFromFace(const QIROIdentifier& face, QIROIdentifier& surface);
  virtual VELIResult GetFaceSpan(const QIROIdentifier& face, double u[2], double v[2]);
  virtual VELIResult GetNumberOfLoopsFromFace(const QIROIdentifier& face, int& n);
  virtual VELIResult GetLoopFromFace(const QIROIdentifier& face, const int& i,
                                     QIROIdentifier& loop);
  virtual VELIResult GetFaceCurvePreference(const QIROIdentifier& face, int& preference);
  // Loops: coedges in cyclic order.
  virtual VELIResult GetNumberOfCoedgesFromLoop(const QIROIdentifier& loop, int& n);
  virtual VELIResult GetCoedgeFromLoop(const QIROIdentifier& loop, const int& i,
                                       QIROIdentifier& coedge);
  virtual VELIResult IsLoopDegenerate(const QIROIdentifier& loop, bool& degenerate);
  virtual VELIResult IsOuterLoop(const QIROIdentifier& loop, bool& outer);
  virtual VELIResult GetFaceFromLoop(const QIROIdentifier& loop, QIROIdentifier& face);
  // The vertex of a degenerate loop.
  virtual VELIResult GetVertexFromLoop(const QIROIdentifier& loop, QIROIdentifier& vertex);
  // Coedges: sense against the edge, edge, loop, parameter curve, parameter range, partner.
  virtual VELIResult IsCoedgeForward(const QIROIdentifier& coedge, bool& forward);
  virtual VELIResult GetEdgeFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& edge);
  virtual VELIResult GetLoopFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& loop);
  virtual VELIResult GetPCurveFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& pcurve);
  virtual VELIResult IsPCurvePrecise(const QIROIdentifier& coedge, bool& precise);
  virtual VELIResult GetCoedgeDomain(const QIROIdentifier& coedge, Gk_Domain& domain);
  virtual VELIResult GetPartnerFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& partner);
  // Edges: coedges around the edge, vertices in the edge's direction, the range in the curve's
  // own parameter, the curve and the sense against it.
  virtual VELIResult GetNumberOfCoedgesFromEdge(const QIROIdentifier& edge, int& n);
  virtual VELIResult GetCoedgeFromEdge(const QIROIdentifier& edge, const int& i,
                                       QIROIdentifier& coedge);
  virtual VELIResult GetStartVertexFromEdge(const QIROIdentifier& edge, QIROIdentifier& vertex);
  virtual VELIResult GetEndVertexFromEdge(const QIROIdentifier& edge, QIROIdentifier& vertex);
  virtual VELIResult GetEdgeDomain(const QIROIdentifier& edge, Gk_Domain& domain);
  virtual VELIResult GetCurveFromEdge(const QIROIdentifier& edge, QIROIdentifier& curve);
  virtual VELIResult IsEdgeForward(const QIROIdentifier& edge, bool& forward);
  virtual VELIResult GetPointFromVertex(const QIROIdentifier& vertex, QIROIdentifier& point);
  // Whether a vertex or edge lies on its geometry within the modelling resolution; when not,
  // `tolerance` is the distance it may be off. The base reports every vertex and edge precise
  // (0, `tolerance` untouched).
  virtual VELIResult IsVertexPrecise(const QIROIdentifier& vertex, bool& precise,
                                     double& tolerance);
  virtual VELIResult IsEdgePrecise(const QIROIdentifier& edge, bool& precise, double& tolerance);
  virtual VELIResult GetNumberOfEdgesFromVertex(const QIROIdentifier& vertex, int& n);
  virtual VELIResult GetEdgeFromVertex(const QIROIdentifier& vertex, const int& i,
                                       QIROIdentifier& edge);
  // Lets go of the geometry handed out for a topology entity; `kind` is a GeometryKind.
  virtual VELIResult ReleaseGeometry(const QIROIdentifier& entity, int kind);
  virtual VELIResult GetBoundingBox(const QIROIdentifier& entity, double low[3], double high[3]);
  virtual VELIResult GetBoundingBoxFromBody(const QIROIdentifier& body, double low[3],
                                            double high[3]);
  virtual VELIResult GetBoundingBoxFromShell(const QIROIdentifier& shell, double low[3],
                                             double high[3]);
  // `count` lines of constant u (inU) or v across the face, as `n` segments in an array made
  // with array new; DeleteIsoParametricSegments frees it (the base does so, and nulls it).
  virtual VELIResult GetIsoParametricSegments(const QIROIdentifier& face, bool inU, int count,
                                              int& n, double*& segments);
  virtual VELIResult DeleteIsoParametricSegments(double*& segments);
  virtual VELIResult GetAnalyticSurfaceFromFace(const QIROIdentifier& face,
                                                QIROIdentifier& surface);

  // The edge's range as two numbers, for callers that keep them so: GetEdgeDomain, and on
  // success its low and high ends. A derived exporter that overrides GetEdgeDomain brings this
  // form back into its scope with a using-declaration.
  VELIResult GetEdgeDomain(const QIROIdentifier& edge, double& low, double& high);

protected:
  explicit QIROBRepExporter(QIRODocument* document);
};
