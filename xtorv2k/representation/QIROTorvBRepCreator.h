#pragma once
// QIROTorvBRepCreator: turns one source body, as a neutral B-rep exporter presents it, into
// kernel bodies in its cocoon. Its catalogues make one kernel face, loop, coedge, edge and vertex
// per source entity on first request and connect it to its neighbours at once, so asking for
// the faces of a body builds its loops and coedges, and asking for the edges builds the
// vertices; the creator then attaches geometry and attributes in passes over the catalogues,
// builds the body, lump and shell skeleton, links vertices to their edges and removes faces left
// without a surface.
//
// One creator serves one source body on the thread of the import: construct, one build
// operation, read the cocoon, destroy. The exporter, context and importer are borrowed; the
// kernel entities made belong to the bodies they end in, or to whoever takes them out of the
// cocoon.
#include <unordered_set>
#include <vector>

#include "qirobase/QIROHashMap.h"
#include "qiroovrel/QIROIdentifier.h"
#include "representation/QIROTorvCoedgePair.h"
#include "representation/QIROTorvEdgePair.h"
#include "representation/QIROTorvFacePair.h"
#include "representation/QIROTorvLoopPair.h"
#include "representation/QIROTorvVertexPair.h"
#include "tplgy/tv_bodycntl.h"
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class COEDGE;
class EDGE;
class ENTITY;
class FACE;
class Gk_ImportContext;
class LOOP;
class LUMP;
class QIROAttributeExporter;
class QIROBRepExporter;
class QIROTorvAliasAttributeImporter;
class QIROTorvBRepImporter;
class SHELL;
class VERTEX;

class XTORV2K_EXPORT QIROTorvBRepCreator : public Tv_BodyCntl {
public:
  // The attribute exporter is asked of the exporter now; nothing fails here.
  QIROTorvBRepCreator(QIROBRepExporter* exporter, Gk_ImportContext* context,
                      QIROTorvBRepImporter* importer);
  QIROTorvBRepCreator(const QIROTorvBRepCreator&) = delete;
  QIROTorvBRepCreator& operator=(const QIROTorvBRepCreator&) = delete;
  // The catalogues let go of their entries; no kernel entity is deleted.
  virtual ~QIROTorvBRepCreator();

  // What the pairs ask of their owner. Find or create: the catalogue makes and connects the
  // entity on a miss; find only (create false): null for an identifier the catalogue does not
  // hold. GetVertex and GetEdge answer null for an identifier that is not valid.
  virtual Tv_CocoonTagHandle GetCocoon();
  virtual FACE* GetFace(const QIROIdentifier& face);
  virtual LOOP* GetLoop(const QIROIdentifier& loop);
  virtual VERTEX* GetVertex(const QIROIdentifier& vertex);
  virtual COEDGE* GetCoedge(const QIROIdentifier& coedge, bool create);
  virtual EDGE* GetEdge(const QIROIdentifier& edge, bool create);
  // The kernel face made for the source face, or null; nothing is made.
  FACE* FindFace(const QIROIdentifier& face) const;

  QIROBRepExporter* GetExporter() const { return exporter_; }
  QIROAttributeExporter* GetAttributeExporter() const { return attributes_; }
  Gk_ImportContext* GetImportContext() const { return context_; }
  QIROTorvBRepImporter* GetImporter() const { return importer_; }

  // Faces whose kernel surface is parameterised otherwise than their source surface: their
  // coedges take no source parameter curve, and once every edge has its curve the kernel projects
  // each of them and makes their loops continuous across seams.
  void RefuseSourcePcurves(FACE* face);
  bool TakesSourcePcurves(const FACE* face) const { return refusedPcurves_.count(face) == 0; }

  // Records on the entity the source object it came from and copies the source's aliases onto
  // it, when the option XTorv_UseAttributeImporter is on and the source has an attribute
  // exporter. Nothing for null.
  void ImportAliases(const QIROIdentifier& source, BODY* body);
  void ImportAliases(const QIROIdentifier& source, FACE* face);
  void ImportAliases(const QIROIdentifier& source, EDGE* edge);
  void ImportAliases(const QIROIdentifier& source, VERTEX* vertex);

  // The build operations: a body with lumps (solids), the 2D shells of a body, the faces of a
  // body without lumps or 2D shells. Each runs in one kernel API block; their product is the
  // bodies in the cocoon. When the block fails, the bodies it made are taken out of the cocoon
  // again (the block has deleted them) and BuildFailed answers true.
  void CreateSolidBody(const QIROIdentifier& body);
  void Create2DShellBody(const QIROIdentifier& body);
  void CreateBodyFromFaces(const QIROIdentifier& body);
  bool BuildFailed() const { return buildFailed_; }

protected:
  void AddShellFaces(const QIROIdentifier& shell, SHELL* kernelShell, bool keepSides);
  void AddLumpShells(const QIROIdentifier& lump, LUMP* kernelLump);
  void ConnectVertexEdges();
  void MinimizeAllVertexReferals();
  // The kernel's parameter curves on the faces of RefuseSourcePcurves.
  void ProjectPcurves();
  // The second pass: geometry, attributes, layers, callbacks and events of faces, coedges, loops
  // and edges, then the face orientation; and of vertices, lumps and bodies.
  void FinishFacesLoopsAndEdges(const QIROIdentifier& body);
  void FinishVerticesLumpsAndBodies(const QIROIdentifier& body);
  // The aliases of any one entity (see ImportAliases).
  void ImportEntityAliases(const QIROIdentifier& source, ENTITY* entity);

  QIROTorvFaceCatalogue faces_;
  QIROTorvLoopCatalogue loops_;
  QIROTorvCoedgeCatalogue coedges_;
  QIROTorvEdgeCatalogue edges_;
  QIROTorvVertexCatalogue vertices_;
  QIROHashMap<QIROIdentifier, LUMP*> lumps_;

private:
  enum class BuildKind { Solid, TwoDShells, Faces };
  void build(BuildKind kind, const QIROIdentifier& body);
  // The face pass of each kind; the count of faces asked for.
  // Asks for every face of the shell and lists it as requested; answers how many.
  int requestShellFaces(const QIROIdentifier& shell);
  int requestSolidFaces(const QIROIdentifier& body);
  int request2DShellFaces(const QIROIdentifier& body);
  int requestLooseFaces(const QIROIdentifier& body);
  // The edge pass over the faces of the face catalogue's sources.
  void requestEdges(const QIROIdentifier& face);
  // The skeletons of each kind, their bodies put into the cocoon.
  void buildSolidSkeleton(const QIROIdentifier& body);
  void build2DShellSkeleton(const QIROIdentifier& body);
  void buildFaceSkeleton(const QIROIdentifier& body);
  // Faces without surface leave their bodies, with the kind's warning.
  void removeFacesWithoutGeometry(const char* warning);
  // Deletes what the catalogues made that ended in no body (the entities of identifiers the
  // source named wrongly, or lost on the way), so that nothing outlives the import unowned.
  void loseStrays();

  QIROBRepExporter* exporter_;
  QIROAttributeExporter* attributes_ = nullptr;
  Gk_ImportContext* context_;
  QIROTorvBRepImporter* importer_;
  QIROTorvAliasAttributeImporter* aliases_ = nullptr;
  bool buildFailed_ = false;
  // The source faces of the build, in the order the face pass asked for them.
  std::vector<QIROIdentifier> requested_;
  std::unordered_set<const FACE*> refusedPcurves_;
  std::vector<FACE*> toProject_;
};
