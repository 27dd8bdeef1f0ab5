/*
 * Pairs a source coedge with a kernel COEDGE: the catalogue makes the pair around a new coedge, a
 * second constructor adopts an existing item instead, and Connect sets the sense once creator,
 * exporter and coedge are there.
 */
#include "representation/QIROTorvCoedgePair.h"

#include <utility>

#include "representation/QIROTorvBRepCreator.h"
#include "veltorv/COEDGE.h"
#include "xkern2k/QIROBRepExporter.h"

void QIROTorvCoedgeCatalogue::CreatePair(Pair*& out, KeyHandle key) {
  // An invalid key leaves out untouched, so the caller must set it beforehand.
  if (key.IsValid()) out = new QIROTorvCoedgePair(std::move(key), this);
}

QIROTorvCoedgePair::QIROTorvCoedgePair(KeyHandle key, QIROTorvEntityCatalogue* catalogue)
    : QIROTorvEntityPair(std::move(key), NewEntityItem<COEDGE>(), catalogue) {}

QIROTorvCoedgePair::QIROTorvCoedgePair(KeyHandle key, QIROItemHandle item,
                                       QIROTorvEntityCatalogue* catalogue)
    : QIROTorvEntityPair(std::move(key), std::move(item), catalogue) {}

QIROTorvCoedgePair::~QIROTorvCoedgePair() = default;

void QIROTorvCoedgePair::Connect() {
  QIROBRepExporter* exporter = GetExporter();
  auto* coedge = static_cast<COEDGE*>(Entity());
  if (GetCreator() == nullptr || exporter == nullptr || coedge == nullptr) return;
  bool forward = false;
  exporter->IsCoedgeForward(Source(), forward);
  coedge->set_sense(forward ? FORWARD : REVERSED);
}
