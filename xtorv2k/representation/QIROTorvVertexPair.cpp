/*
 * Fills a kernel vertex from a source vertex: the catalogue makes the pair around an empty VERTEX,
 * and Connect then gives it the point and the aliases, doing nothing when the creator, the
 * exporter, the entity or the point is missing.
 */
#include "representation/QIROTorvVertexPair.h"

#include <utility>

#include "representation/QIROTorvBRepCreator.h"
#include "veltorv/APOINT.h"
#include "veltorv/VERTEX.h"
#include "xkern2k/QIROBRepExporter.h"

void QIROTorvVertexCatalogue::CreatePair(Pair*& out, KeyHandle key) {
  if (key.IsValid()) out = new QIROTorvVertexPair(std::move(key), this);
}

QIROTorvVertexPair::QIROTorvVertexPair(KeyHandle key, QIROTorvEntityCatalogue* catalogue)
    : QIROTorvEntityPair(std::move(key), NewEntityItem<VERTEX>(), catalogue) {}

QIROTorvVertexPair::QIROTorvVertexPair(KeyHandle key, QIROItemHandle item,
                                       QIROTorvEntityCatalogue* catalogue)
    : QIROTorvEntityPair(std::move(key), std::move(item), catalogue) {}

QIROTorvVertexPair::~QIROTorvVertexPair() = default;

void QIROTorvVertexPair::Connect() {
  QIROTorvBRepCreator* creator = GetCreator();
  QIROBRepExporter* exporter = GetExporter();
  auto* vertex = static_cast<VERTEX*>(Entity());
  if (creator == nullptr || exporter == nullptr || vertex == nullptr) return;
  APOINT* point = SourcePoint();
  if (point == nullptr) return;
  vertex->set_geometry(point);
  creator->ImportAliases(Source(), vertex);
  // Comes last, since SourcePoint has to read the point from the source before that geometry is
  // released.
  exporter->ReleaseGeometry(Source(), QIROBRepExporter::QIROReleasePoint);
}

void QIROTorvVertexPair::AttachGeometry() {}
