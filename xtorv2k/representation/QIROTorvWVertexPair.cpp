/*
 * Gives wire vertices their points and then joins the coedges that meet at them. Connect needs
 * only the source point, while AttachGeometry relies on coedges made by the edge pairs, so it has
 * to run after them. The links set here are what the wire creator follows when it gathers coedges
 * into wires.
 */
#include "representation/QIROTorvWVertexPair.h"

#include <utility>

#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvBRepCreator.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/VERTEX.h"
#include "xkern2k/QIROBRepExporter.h"

void QIROTorvWVertexCatalogue::CreatePair(Pair*& out, KeyHandle key) {
  if (key.IsValid()) out = new QIROTorvWVertexPair(std::move(key), this);
}

QIROTorvWVertexPair::QIROTorvWVertexPair(KeyHandle key, QIROTorvEntityCatalogue* catalogue)
    : QIROTorvEntityPair(std::move(key), NewEntityItem<VERTEX>(), catalogue) {}

QIROTorvWVertexPair::QIROTorvWVertexPair(KeyHandle key, QIROItemHandle item,
                                         QIROTorvEntityCatalogue* catalogue)
    : QIROTorvEntityPair(std::move(key), std::move(item), catalogue) {}

QIROTorvWVertexPair::~QIROTorvWVertexPair() = default;

void QIROTorvWVertexPair::Connect() {
  auto* vertex = static_cast<VERTEX*>(Entity());
  if (GetCreator() == nullptr || GetExporter() == nullptr || vertex == nullptr) return;
  if (APOINT* point = SourcePoint(); point != nullptr) vertex->set_geometry(point);
}

void QIROTorvWVertexPair::AttachGeometry() {
  QIROTorvBRepCreator* creator = GetCreator();
  QIROBRepExporter* exporter = GetExporter();
  auto* vertex = static_cast<VERTEX*>(Entity());
  if (creator == nullptr || exporter == nullptr || vertex == nullptr) return;
  const bool single = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::CreateSingleEdgeWires);
  int n = 0;
  exporter->GetNumberOfEdgesFromVertex(Source(), n);
  COEDGE* previous = nullptr;
  bool startsHere = true;
  bool endsHere = true;
  for (int i = 0; i < n; ++i) {
    QIROIdentifier id;
    exporter->GetEdgeFromVertex(Source(), i, id);
    // Find only: an edge the source lists but the build has not made is passed over instead of
    // being created here.
    EDGE* edge = creator->GetEdge(id, false);
    if (edge == nullptr) continue;
    COEDGE* coedge = edge->coedge();
    if (single) {
      vertex->add_edge(edge);
      if (coedge != nullptr) {
        coedge->set_next(coedge, 0, true);
        coedge->set_previous(coedge, 0, true);
      }
      continue;
    }
    if (vertex->edge() == nullptr) vertex->set_edge(edge);
    if (coedge == nullptr) continue;
    if (previous != nullptr) {
      // With A ending here and B starting here, A gets B as its next; the closing step after the
      // loop then gives B its previous, A.
      if (startsHere) previous->set_previous(coedge, 0, true);
      if (endsHere) previous->set_next(coedge, 0, true);
    }
    previous = coedge;
    startsHere = coedge->start() == vertex;
    endsHere = coedge->end() == vertex;
  }
  if (single || previous == nullptr) return;
  COEDGE* first = vertex->edge() != nullptr ? vertex->edge()->coedge() : nullptr;
  if (first == nullptr) return;
  // The first edge's coedge closes the ring. With a lone edge, first and previous are the same
  // coedge, so an open end links to itself, which stops the walks in makeWires.
  if (startsHere) previous->set_previous(first, 0, true);
  if (endsHere) previous->set_next(first, 0, true);
}
