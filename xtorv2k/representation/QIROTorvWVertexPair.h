#pragma once
// The vertices of a wire creator: QIROTorvWVertexCatalogue makes a QIROTorvWVertexPair, with a
// new empty kernel VERTEX, for each source wire vertex asked of it.
#include "representation/QIROTorvEntityCatalogue.h"
#include "xtorv2k/xtorv2k_export.h"

class XTORV2K_EXPORT QIROTorvWVertexCatalogue : public QIROTorvEntityCatalogue {
public:
  using QIROTorvEntityCatalogue::QIROTorvEntityCatalogue;
  void CreatePair(Pair*& out, KeyHandle key) override;
};

class XTORV2K_EXPORT QIROTorvWVertexPair : public QIROTorvEntityPair {
public:
  // A new entry with a new empty kernel vertex.
  QIROTorvWVertexPair(KeyHandle key, QIROTorvEntityCatalogue* catalogue);
  // An existing entry, adopted as it is.
  QIROTorvWVertexPair(KeyHandle key, QIROItemHandle item, QIROTorvEntityCatalogue* catalogue);
  ~QIROTorvWVertexPair() override;

  // The vertex point from the source, in target units.
  void Connect() override;
  // Links the coedges of the wire edges at the vertex, in the source's edge order, the last
  // back to the first: a coedge ending here gets the next one as its next, one starting here
  // the next one as its previous. With CreateSingleEdgeWires every coedge is its own neighbour
  // and the vertex lists all its edges. Runs after every edge has its coedge.
  void AttachGeometry() override;
};
