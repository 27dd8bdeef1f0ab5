#include "representation/QIROTorvLoopPair.h"

#include <utility>

#include "representation/QIROTorvBRepCreator.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/LOOP.h"
#include "veltorv/VERTEX.h"
#include "xkern2k/QIROBRepExporter.h"

void QIROTorvLoopCatalogue::CreatePair(Pair*& out, KeyHandle key) {
  if (key.IsValid()) out = new QIROTorvLoopPair(std::move(key), this);
}

QIROTorvLoopPair::QIROTorvLoopPair(KeyHandle key, QIROTorvEntityCatalogue* catalogue)
    : QIROTorvEntityPair(std::move(key), NewEntityItem<LOOP>(), catalogue) {}

QIROTorvLoopPair::QIROTorvLoopPair(KeyHandle key, QIROItemHandle item,
                                   QIROTorvEntityCatalogue* catalogue)
    : QIROTorvEntityPair(std::move(key), std::move(item), catalogue) {}

QIROTorvLoopPair::~QIROTorvLoopPair() = default;

void QIROTorvLoopPair::Connect() {
  QIROTorvBRepCreator* creator = GetCreator();
  QIROBRepExporter* exporter = GetExporter();
  auto* loop = static_cast<LOOP*>(Entity());
  if (creator == nullptr || exporter == nullptr || loop == nullptr) return;
  int n = 0;
  exporter->GetNumberOfCoedgesFromLoop(Source(), n);
  if (n < 1) return;
  COEDGE* previous = nullptr;
  for (int i = 0; i < n; ++i) {
    QIROIdentifier id;
    exporter->GetCoedgeFromLoop(Source(), i, id);
    COEDGE* coedge = creator->GetCoedge(id, true);
    if (coedge == nullptr) continue;
    if (coedge->owner() != nullptr) break;
    coedge->set_owner(loop);
    if (previous == nullptr) {
      loop->set_start(coedge);
    } else {
      coedge->set_previous(previous, 0, true);
      previous->set_next(coedge, 0, true);
    }
    previous = coedge;
  }
  if (previous != nullptr) {
    COEDGE* start = loop->start();
    start->set_previous(previous, 0, true);
    previous->set_next(start, 0, true);
  }
}

void QIROTorvLoopPair::AttachGeometry() {
  QIROTorvBRepCreator* creator = GetCreator();
  QIROBRepExporter* exporter = GetExporter();
  auto* loop = static_cast<LOOP*>(Entity());
  if (creator == nullptr || exporter == nullptr || loop == nullptr) return;
  bool degenerate = false;
  exporter->IsLoopDegenerate(Source(), degenerate);
  // A degenerate loop whose source lists its coedge keeps that one: a second coedge in its place
  // would leave the first, its edge and its vertex outside the body.
  if (!degenerate || loop->start() != nullptr) return;
  QIROIdentifier id;
  exporter->GetVertexFromLoop(Source(), id);
  VERTEX* vertex = creator->GetVertex(id);
  if (vertex == nullptr) return;
  EDGE* edge = new EDGE();
  COEDGE* coedge = new COEDGE();
  if (edge == nullptr || coedge == nullptr) return;
  edge->set_start(vertex);
  edge->set_end(vertex);
  edge->set_coedge(coedge);
  coedge->set_edge(edge);
  coedge->set_sense(FORWARD);
  coedge->set_next(coedge, 0, true);
  coedge->set_previous(coedge, 0, true);
  loop->set_start(coedge);
  coedge->set_loop(loop);
  vertex->add_edge(edge);
}
