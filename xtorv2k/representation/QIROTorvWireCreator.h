#pragma once
// QIROTorvWireCreator: builds kernel wire bodies from one body of a source B-rep exporter: its
// wires (chained through their vertices, or one edge per wire), its acorns (one single-vertex
// body per vertex) and, with PsetToPolyline, its point sets as polylines. It is a body creator
// whose vertex and edge lookups use two catalogues of its own; every build makes a new cocoon
// and hands it back. One creator serves one source body on the thread of the import.
//
// Tv_WireBodyCntl is a small exported control that holds a cocoon and an import context for
// wire bodies and links the coedges of a wire.
#include <vector>

#include "qiroovrel/Gk_ObsWraper.h"
#include "representation/QIROTorvBRepCreator.h"
#include "representation/QIROTorvWEdgePair.h"
#include "representation/QIROTorvWVertexPair.h"
#include "tplgy/tv_cocoontag.h"
#include "xtorv2k/xtorv2k_export.h"

class COEDGE;
class Gk_ImportContext;
class WIRE;

class XTORV2K_EXPORT QIROTorvWireCreator : public QIROTorvBRepCreator {
public:
  QIROTorvWireCreator(QIROBRepExporter* exporter, Gk_ImportContext* context,
                      QIROTorvBRepImporter* importer);
  ~QIROTorvWireCreator() override;

  // Null for an invalid identifier; else found or made in the wire vertex catalogue.
  VERTEX* GetVertex(const QIROIdentifier& vertex) override;
  // Found or made (create), or found only, in the wire edge catalogue.
  EDGE* GetEdge(const QIROIdentifier& edge, bool create) override;

  // The wire bodies of the source body; a handle without cocoon when there is no source
  // exporter. With CreateSeparateWireBodies, one body per group of connected wires. The kernel
  // work runs in one block; when it fails, the cocoon comes back without the bodies it made.
  Tv_CocoonTagHandle CreateWireBodies(const QIROIdentifier& body);
  // One single-vertex body for each vertex of each acorn of the source body; with
  // PsetToPolyline, the polylines of a point set instead (nothing for a body that is none).
  Tv_CocoonTagHandle CreateAcornBodies(const QIROIdentifier& body);
  // One polyline wire body per acorn of a point set: straight edges between consecutive points.
  Tv_CocoonTagHandle CreatePolylineBodies(const QIROIdentifier& body);

private:
  // The geometry of the wire edges (stage "WireEdge"), then the links of the coedges at the
  // wire vertices.
  void wireGeometryPass();
  // Wires over the coedges of the listed edges, chained through next and previous or one per
  // edge; the first of the wires linked in the order made, or null.
  WIRE* makeWires(const std::vector<QIROIdentifier>& edges, bool chain);
  // Attributes, events, layers and callbacks of the wire edges and vertices.
  void finishingPass(int bodyLayer);
  Gk_ObsWraper callbackFor(const char* kind) const;

  QIROTorvWEdgeCatalogue wireEdges_;
  QIROTorvWVertexCatalogue wireVertices_;
};

class XTORV2K_EXPORT Tv_WireBodyCntl {
public:
  // Takes a reference on the cocoon; the context is borrowed.
  Tv_WireBodyCntl(Tv_CocoonTag* cocoon, Gk_ImportContext* context);
  Tv_WireBodyCntl(const Tv_WireBodyCntl& other);
  Tv_WireBodyCntl& operator=(const Tv_WireBodyCntl& other);
  ~Tv_WireBodyCntl();

  Tv_CocoonTagHandle getCocoon() const { return cocoon_; }
  Gk_ImportContext* getImportContext() const { return context_; }
  // The cocoon's first body, or null.
  Tv_BodyTag* getBody() const;
  // Gives the wire to the coedge and to every coedge reached from it through next and previous
  // links, stopping at coedges that have a wire already. Nothing for a null coedge.
  void connectWire(WIRE* wire, COEDGE* coedge);

private:
  Tv_CocoonTagHandle cocoon_;
  Gk_ImportContext* context_;
};
