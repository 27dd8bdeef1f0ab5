#pragma once
// QIROTorvBRepExporter: the representation through which the framework reads the bodies of a
// kernel document. The framework makes it with QIROCreateTorvBRepExporter, hands it the user's
// options, lets it pre-process the document (DoPreProcess), walks the bodies it offers through
// identifiers, body by body between PreProcessBody and PostProcessBody, reads their geometry and
// attributes, and releases it.
//
// Identifiers. Every entity handed out is named by an identifier made afresh from the entity
// (native pointer, B-rep type, this exporter, the tag's type text and a cast over the entity's
// history stream). A query given an identifier answers 0x100000b when the identifier is not
// valid or names an entity of another kind than the query handles, and 0x1000001 when the entity
// it named is gone; nothing is written then. The entity of an identifier is found through the
// kernel's live-entity registry, so a stale identifier never reaches a dead entity.
//
// Geometry. Surfaces, curves, parameter curves and points are framework objects wrapping the
// kernel geometry, kept in five caches keyed by the topology identifier (compared by native
// pointer) until the framework releases them (ReleaseGeometry) or the exporter goes. Their
// identifiers carry the objects' persistent identifiers; the geometry exporter that the exporter
// owns resolves them.
//
// Options. ProcessUserOptions copies user options into exporter options and into the process-wide
// Tv_OptionDoc objects; the Tv_OptionDoc values it changes are put back as they were when the
// exporter is destroyed, so that one translation's options do not steer the next.
//
// Owns its document tag, attribute exporter and geometry exporter; the kernel entities and the
// document belong to the framework. One thread at a time; the document tag's topology caches
// are process-wide and unlocked.
#include <vector>

#include "qirobase/QIROHashMap.h"
#include "qirobase/QIROPoint3DHandle.h"
#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qirobase/VELIResult.h"
#include "qirogeometry/Gk_Surface3Handle.h"
#include "qirogeometry/QIROCurve2DHandle.h"
#include "qirogeometry/QIROCurve3DHandle.h"
#include "qirogeometry/QIROCurvePreference.h"
#include "qiroovrel/QIROIdentifier.h"
#include "util/tv_optiondocchanges.h"
#include "xkern2k/QIRODefaultBRepExporter.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY;
class Gk_Domain;
class QIROAttributeExporter;
class QIROGeometryExporter;
class QIROOption;
class QIROOptions;
class QIROTorvAttributeExporter;
class QIROTorvDocument;
class Tv_DocumentTag;

class XTORV2K_EXPORT QIROTorvBRepExporter : public QIRODefaultBRepExporter {
public:
  // Over the framework's kernel document (not owned). Makes the document tag (which empties the
  // process-wide topology caches and changes kernel options until it goes), the geometry
  // exporter and the attribute exporter; a field whose allocation fails stays null.
  explicit QIROTorvBRepExporter(QIROTorvDocument* document);
  ~QIROTorvBRepExporter() override;

  // The option for name under "/" + document type + "/" + name ("XMechDesign" read as
  // "XTorv"), else the base's answer: 0 with `option`, otherwise 0x1000002 or the base's
  // result. 0x1000002 without a document tag.
  VELIResult GetOption(const QIROString& name, QIROOption*& option) override;
  // Copies the user's options; always 0.
  VELIResult ProcessUserOptions() override;
  VELIResult GetRequiredOptions(QIROOptions& options) override;
  // Always 0.
  VELIResult GetAttributeExporter(QIROAttributeExporter*& exporter) override;
  // Gathers the document's entities once, pre-processes its bodies for export unless that was
  // done, and declares every member of its selection sets and collections to the document's
  // linker as an associative group. 2 when the document holds nothing to export; 0x1000001
  // without a document tag.
  VELIResult DoPreProcess() override;

  // 0 with the geometry exporter; 0x1000001 without one.
  VELIResult GetGeometryExporter(QIROGeometryExporter*& exporter) override;
  VELIResult GetNumberOfBodies(int& n) override;
  VELIResult GetBodyAt(int i, QIROIdentifier& body) override;
  // The exporter offers no free geometry: 0x1000001.
  VELIResult GetNumberOfFreeSurfaces(int& n) override;
  VELIResult GetFreeSurfaceAt(int i, QIROIdentifier& surface) override;
  VELIResult GetNumberOfFreeCurves(int& n) override;
  VELIResult GetFreeCurveAt(int i, QIROIdentifier& curve) override;
  VELIResult GetNumberOfFreePoints(int& n) override;
  VELIResult GetFreePointAt(int i, QIROIdentifier& point) override;
  // PreProcessBody adapts the body to the target format and caches its topology; 0 also when
  // the identifier names nothing. PostProcessBody drops the body's and its shells' topology
  // records; 0x1000001 when the identifier names no body.
  VELIResult PreProcessBody(const QIROIdentifier& body) override;
  VELIResult PostProcessBody(const QIROIdentifier& body) override;
  // Lumps that are closed and hold no sheet face are volumes; every shell of the others is a 2D
  // shell. Wires are split into plain wires and acorns (single-vertex wires).
  VELIResult GetNumberOfLumpsFromBody(const QIROIdentifier& body, int& n) override;
  VELIResult GetLumpFromBody(const QIROIdentifier& body, int i, QIROIdentifier& lump) override;
  VELIResult GetNumberOf2DShellsFromBody(const QIROIdentifier& body, int& n) override;
  VELIResult Get2DShellFromBody(const QIROIdentifier& body, int i, QIROIdentifier& shell) override;
  VELIResult GetNumberOfWiresFromBody(const QIROIdentifier& body, int& n) override;
  VELIResult GetWireFromBody(const QIROIdentifier& body, int i, QIROIdentifier& wire) override;
  VELIResult GetNumberOfAcornsFromBody(const QIROIdentifier& body, int& n) override;
  VELIResult GetAcornFromBody(const QIROIdentifier& body, int i, QIROIdentifier& wire) override;
  // Faces are reached through volumes and 2D shells: 0 faces, and GetFaceFromBody 0x1000001.
  VELIResult GetNumberOfFacesFromBody(const QIROIdentifier& body, int& n) override;
  VELIResult GetFaceFromBody(const QIROIdentifier& body, int i, QIROIdentifier& face) override;
  // A volume is its lump itself.
  VELIResult GetNumberOfVolumesFromLump(const QIROIdentifier& lump, int& n) override;
  VELIResult GetVolumeFromLump(const QIROIdentifier& lump, int i, QIROIdentifier& volume) override;
  VELIResult GetNumberOfShellsFromVolume(const QIROIdentifier& volume, int& n) override;
  VELIResult GetShellFromVolume(const QIROIdentifier& volume, int i,
                                QIROIdentifier& shell) override;
  VELIResult GetNumberOfFacesFromShell(const QIROIdentifier& shell, int& n) override;
  VELIResult GetFaceFromShell(const QIROIdentifier& shell, int i, QIROIdentifier& face) override;
  // 0 with true for an open shell; 0x1000001 with `open` untouched for a closed one.
  VELIResult IsShellOpen(const QIROIdentifier& shell, bool& open) override;
  // The wire's edges and vertices are named with the wire type and the texts "EDGE" and
  // "VERTEX"; 0x1000001 for a wire without any.
  VELIResult GetNumberOfEdgesFromWire(const QIROIdentifier& wire, int& n) override;
  VELIResult GetEdgeFromWire(const QIROIdentifier& wire, const int& i,
                             QIROIdentifier& edge) override;
  VELIResult GetNumberOfVerticesFromWire(const QIROIdentifier& wire, int& n) override;
  VELIResult GetVertexFromWire(const QIROIdentifier& wire, const int& i,
                               QIROIdentifier& vertex) override;
  // Every face is correctly oriented; its sense comes through IsFaceForward alone.
  VELIResult IsFaceOrientationCorrect(const QIROIdentifier& face, bool& correct) override;
  VELIResult IsFaceForward(const QIROIdentifier& face, bool& forward) override;
  // The face's surface in the kernel surface's own sense, cached.
  VELIResult GetSurfaceFromFace(const QIROIdentifier& face, QIROIdentifier& surface) override;
  VELIResult GetFaceSpan(const QIROIdentifier& face, double u[2], double v[2]) override;
  VELIResult GetNumberOfLoopsFromFace(const QIROIdentifier& face, int& n) override;
  VELIResult GetLoopFromFace(const QIROIdentifier& face, const int& i,
                             QIROIdentifier& loop) override;
  // 2 for every face.
  VELIResult GetFaceCurvePreference(const QIROIdentifier& face, int& preference) override;
  VELIResult GetNumberOfCoedgesFromLoop(const QIROIdentifier& loop, int& n) override;
  VELIResult GetCoedgeFromLoop(const QIROIdentifier& loop, const int& i,
                               QIROIdentifier& coedge) override;
  VELIResult IsLoopDegenerate(const QIROIdentifier& loop, bool& degenerate) override;
  VELIResult IsOuterLoop(const QIROIdentifier& loop, bool& outer) override;
  VELIResult GetFaceFromLoop(const QIROIdentifier& loop, QIROIdentifier& face) override;
  VELIResult GetVertexFromLoop(const QIROIdentifier& loop, QIROIdentifier& vertex) override;
  VELIResult IsCoedgeForward(const QIROIdentifier& coedge, bool& forward) override;
  VELIResult GetEdgeFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& edge) override;
  VELIResult GetLoopFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& loop) override;
  VELIResult GetPCurveFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& pcurve) override;
  // Parameter curves are precise: true.
  VELIResult IsPCurvePrecise(const QIROIdentifier& coedge, bool& precise) override;
  VELIResult GetCoedgeDomain(const QIROIdentifier& coedge, Gk_Domain& domain) override;
  VELIResult GetPartnerFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& partner) override;
  VELIResult GetNumberOfCoedgesFromEdge(const QIROIdentifier& edge, int& n) override;
  VELIResult GetCoedgeFromEdge(const QIROIdentifier& edge, const int& i,
                               QIROIdentifier& coedge) override;
  VELIResult GetStartVertexFromEdge(const QIROIdentifier& edge, QIROIdentifier& vertex) override;
  VELIResult GetEndVertexFromEdge(const QIROIdentifier& edge, QIROIdentifier& vertex) override;
  VELIResult GetEdgeDomain(const QIROIdentifier& edge, Gk_Domain& domain) override;
  using QIROBRepExporter::GetEdgeDomain;
  VELIResult GetCurveFromEdge(const QIROIdentifier& edge, QIROIdentifier& curve) override;
  VELIResult IsEdgeForward(const QIROIdentifier& edge, bool& forward) override;
  VELIResult GetPointFromVertex(const QIROIdentifier& vertex, QIROIdentifier& point) override;
  // A tolerant edge or vertex: false with its kernel tolerance; any other: true, `tolerance`
  // untouched.
  VELIResult IsVertexPrecise(const QIROIdentifier& vertex, bool& precise,
                             double& tolerance) override;
  VELIResult IsEdgePrecise(const QIROIdentifier& edge, bool& precise, double& tolerance) override;
  VELIResult GetNumberOfEdgesFromVertex(const QIROIdentifier& vertex, int& n) override;
  VELIResult GetEdgeFromVertex(const QIROIdentifier& vertex, const int& i,
                               QIROIdentifier& edge) override;
  // Drops the cached geometry of a topology entity: kind 0 point, 1 curve, 2 parameter curve,
  // 4 surface; other kinds and the analytic surfaces stay. Always 0x1000001.
  VELIResult ReleaseGeometry(const QIROIdentifier& entity, int kind) override;
  VELIResult GetBoundingBox(const QIROIdentifier& entity, double low[3], double high[3]) override;
  // `count` lines of constant u (inU) or v strictly inside the face's parameter range, cut to
  // the face: n segments (parameter, start, end) in a new array freed by
  // DeleteIsoParametricSegments. 0x1000001 with the outputs untouched for no face, a face
  // without surface or a count below 1; 0x1000001 with what was found when a line failed.
  VELIResult GetIsoParametricSegments(const QIROIdentifier& face, bool inU, int count, int& n,
                                      double*& segments) override;
  VELIResult DeleteIsoParametricSegments(double*& segments) override;
  // The analytic surface kept beside the face, cached until the exporter goes.
  VELIResult GetAnalyticSurfaceFromFace(const QIROIdentifier& face,
                                        QIROIdentifier& surface) override;

  // Queries on raw kernel pointers (tag pointers): no identifiers, casts or caches. A pointer
  // that does not name a live entity of the kind asked is answered like a null one.
  virtual int NativeGetNumberOfBodies();
  virtual void* NativeGetBodyAt(int i);
  virtual int NativeGetNumberOfLumps(void* body);
  virtual void* NativeGetLumpAt(void* body, int i);
  virtual int NativeGetNumberOfFaces(void* body);
  virtual void* NativeGetFaceAt(void* body, int i);
  virtual int NativeGetNumberOfShellFaces(void* shell);
  virtual void* NativeGetShellFaceAt(void* shell, int i);
  virtual VELIResult NativeGetFaceSpan(void* face, double u[2], double v[2]);
  virtual int NativeGetNumberOfLoops(void* face);
  virtual void* NativeGetLoopAt(void* face, int i);
  virtual int NativeGetNumberOfCoedges(void* loop);
  virtual void* NativeGetCoedgeAt(void* loop, int i);
  virtual bool NativeIsLoopDegenerate(void* loop);
  virtual bool NativeIsOuterLoop(void* loop);
  virtual void* NativeGetLoopFace(void* loop);
  virtual void* NativeGetCoedgeEdge(void* coedge);
  virtual void* NativeGetCoedgeLoop(void* coedge);
  virtual void* NativeGetCoedgePartner(void* coedge);
  virtual int NativeGetNumberOfEdgeCoedges(void* edge);
  virtual void* NativeGetEdgeCoedgeAt(void* edge, int i);
  virtual void* NativeGetEdgeStartVertex(void* edge);
  virtual void* NativeGetEdgeEndVertex(void* edge);
  virtual VELIResult NativeGetEdgeDomain(void* edge, Gk_Domain& domain);
  virtual int NativeGetNumberOfVertexEdges(void* vertex);
  virtual void* NativeGetVertexEdgeAt(void* vertex, int i);
  virtual bool NativeIsSolidBody(void* body);
  virtual bool NativeIsUnboundedPlaneBody(void* body);
  virtual bool NativeIsWireBody(void* body);
  virtual bool NativeIsAcornBody(void* body);
  virtual void* NativeGetEdgeAt(void* body, int i);
  virtual int NativeGetNumberOfEdges(void* body);
  virtual void* NativeGetShellAt(void* lump, int i);
  virtual int NativeGetNumberOfShells(void* lump);
  virtual bool NativeIsSolidLump(void* lump);
  virtual bool NativeIsFaceForward(void* face);
  // Made afresh on every call, carrying the face's sense (unlike GetSurfaceFromFace).
  virtual Gk_Surface3Handle NativeGetFaceSurface(void* face);
  virtual Gk_Surface3Handle NativeGetFaceAnalyticSurface(void* face);
  virtual void* NativeGetLoopVertex(void* loop);
  virtual bool NativeIsCoedgeForward(void* coedge);
  virtual QIROCurve2DHandle NativeGetCoedgePCurve(void* coedge);
  virtual QIROCurve3DHandle NativeGetEdgeCurve(void* edge);
  virtual VELIResult NativeGetVertexPoint(void* vertex, double xyz[3]);
  // The trim faces of a body are all its faces for an unbounded-plane body and none otherwise;
  // the trim loops of a face are all its loops.
  virtual int NativeGetNumberOfTrimFaces(void* body);
  virtual void* NativeGetTrimFaceAt(void* body, int i);
  virtual void* NativeGetTrimLoopAt(void* face, int i);
  virtual int NativeGetNumberOfTrimLoops(void* face);
  // 1 and 0 for a face; 2 and 0x1000001 without one.
  virtual VELIResult GetTrimCurvePreference(void* face, QIROCurvePreference& preference);
  virtual QIROCurvePreference NativeGetTrimCurvePreference(void* face);
  virtual void* NativeGetWireEdgeAt(void* body, int i);
  virtual int NativeGetNumberOfWireEdges(void* body);
  virtual void* NativeGetDotVertexAt(void* body, int i);
  virtual int NativeGetNumberOfDotVertices(void* body);
  virtual VELIResult NativeGetIsoParametricSegments(void* face, bool inU, int count, int& n,
                                                    double*& segments);
  virtual VELIResult NativeDeleteIsoParametricSegments(double*& segments);
  // The kernel's identifier number of the entity: 0 with `id`; 0x1000001 with `id` untouched.
  virtual VELIResult NativeGetEntityId(void* entity, int& id);

  // For tests and diagnostics: the number of entries of each geometry cache.
  int CachedSurfaceCount() const { return surfaceCache_.count(); }
  int CachedAnalyticSurfaceCount() const { return analyticSurfaceCache_.count(); }
  int CachedCurveCount() const { return curveCache_.count(); }
  int CachedPCurveCount() const { return pcurveCache_.count(); }
  int CachedPointCount() const { return pointCache_.count(); }
  Tv_DocumentTag* GetDocumentTag() const { return documentTag_; }

private:
  // The identifier of a kernel entity handed out by the walk; an invalid one for null.
  QIROIdentifier identifierOf(const void* entity, int type, const char* typeName);
  // The live entity an identifier names, when it is of the kind isKind accepts (any kind for
  // null): 0; 0x100000b for an identifier that is not valid or names another kind; 0x1000001
  // for one whose entity is gone.
  static VELIResult lookUp(const QIROIdentifier& identifier, int (*isKind)(const ENTITY*),
                           ENTITY*& entity);
  // lookUp, then answer(the entity as Tag) when it found one.
  template <class Tag, class Answer>
  VELIResult withTag(const QIROIdentifier& identifier, int (*isKind)(const ENTITY*), Answer answer) {
    ENTITY* entity = nullptr;
    const VELIResult result = lookUp(identifier, isKind, entity);
    return result != QIROResult::Ok ? result : answer(reinterpret_cast<Tag*>(entity));
  }
  // Writes the identifier of a query's answer: 0; 0x1000001, with out untouched, for none.
  VELIResult handOut(const void* entity, int type, const char* typeName, QIROIdentifier& out);
  // Sets a Tv_OptionDoc member, remembering its earlier state the first time.
  void setDocumentOption(const char* name, const QIROValue& value);
  void restoreDocumentOptions();
  // Declares the members of the document's selection sets and collections as associative groups.
  void declareAssociativeGroups();
  VELIResult isoSegments(ENTITY* face, bool inU, int count, int& n, double*& segments);

  Tv_DocumentTag* documentTag_ = nullptr;
  QIROTorvAttributeExporter* attributeExporter_ = nullptr;
  QIROGeometryExporter* geometryExporter_ = nullptr;
  int loadState_ = -1;
  QIROHashMap<QIROIdentifier, Gk_Surface3Handle> surfaceCache_;
  QIROHashMap<QIROIdentifier, Gk_Surface3Handle> analyticSurfaceCache_;
  QIROHashMap<QIROIdentifier, QIROCurve3DHandle> curveCache_;
  QIROHashMap<QIROIdentifier, QIROCurve2DHandle> pcurveCache_;
  QIROHashMap<QIROIdentifier, QIROPoint3DHandle> pointCache_;
  // The Tv_OptionDoc members ProcessUserOptions changed, with their earlier states.
  Tv_OptionDocChanges optionDocChanges_;
};

// The framework's factory: a new exporter over the document in `out`, with 0; 0x1000001 with
// `out` null when it cannot be made.
extern "C" XTORV2K_EXPORT VELIResult QIROCreateTorvBRepExporter(QIROTorvDocument* document,
                                                                 QIROBRepExporter*& out);
