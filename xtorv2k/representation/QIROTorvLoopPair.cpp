#include "representation/QIROTorvLoopPair.h"

#include <utility>

#include "representation/QIROTorvBRepCreator.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/VELinterval.h"
#include "veltorv/pcurve.h"
#include "veltorv/VERTEX.h"
#include "veltorv/sg_pcurve.h"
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

namespace {

bool carriesPcurves(const FACE* face) {
  if (face == nullptr || face->geometry() == nullptr) return false;
  for (const LOOP* loop = face->loop(); loop != nullptr; loop = loop->next()) {
    const COEDGE* start = loop->start();
    const COEDGE* c = start;
    for (int guard = 0; c != nullptr && guard < 100000; ++guard) {
      if (c->geometry() != nullptr) return true;
      c = c->next();
      if (c == start) break;
    }
  }
  return false;
}

}  // namespace

void QIROTorvLoopPair::AttachGeometry() {
  QIROTorvBRepCreator* creator = GetCreator();
  QIROBRepExporter* exporter = GetExporter();
  auto* loop = static_cast<LOOP*>(Entity());
  if (creator == nullptr || exporter == nullptr || loop == nullptr) return;
  bool degenerate = false;
  exporter->IsLoopDegenerate(Source(), degenerate);
  if (!degenerate) return;
  // A source that lists the loop's coedge on its curveless edge has had it built already: the
  // loop keeps it (a second edge and coedge would leave the first two in no body).
  COEDGE* coedge = loop->start();
  const EDGE* given = coedge != nullptr ? coedge->edge() : nullptr;
  const bool built = given != nullptr && coedge->next() == coedge && given->geometry() == nullptr &&
                     given->start() != nullptr && given->start() == given->end();
  if (!built) {
    QIROIdentifier id;
    exporter->GetVertexFromLoop(Source(), id);
    VERTEX* vertex = creator->GetVertex(id);
    if (vertex == nullptr) return;
    EDGE* edge = new EDGE();
    coedge = new COEDGE();
    if (edge == nullptr || coedge == nullptr) return;
    // Whatever the loop held leaves it, and the creator's clean-up takes it.
    for (COEDGE* held = loop->start(); held != nullptr && held->owner() == loop;) {
      COEDGE* next = held->next();
      held->set_owner(nullptr);
      held = next;
    }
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
  // Where the face's coedges carry parameter curves, the one at the apex needs one too (no
  // checker or modeller takes a face with a coedge short of it): the kernel's parameter line
  // along the apex, which needs nothing but the vertex and the surface.
  if (carriesPcurves(loop->face())) sg_add_pcurve_to_coedge(coedge, 0, 0, 0, false);
  // A parameter curve taken from the source runs over the source's range, and the edge without
  // curve has none of its own: it takes that one, so that coedge and parameter curve agree.
  EDGE* edge = coedge->edge();
  const PCURVE* pc = coedge->geometry();
  if (pc != nullptr && !pc->equation().empty() && !(edge->param_range().finite() && !edge->param_range().empty())) {
    const VELinterval range = pc->equation().param_range();
    const VELinterval alongEdge = coedge->sense() == FORWARD ? range : -range;
    if (range.finite() && !range.empty()) edge->set_param_range(&alongEdge);
  }
}
