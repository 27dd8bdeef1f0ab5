#pragma once
// The vertexs of a body creator: QIROTorvVertexCatalogue makes a QIROTorvVertexPair, with a
// new empty kernel VERTEX, for each source vertex asked of it.
#include "representation/QIROTorvEntityCatalogue.h"
#include "xtorv2k/xtorv2k_export.h"

class XTORV2K_EXPORT QIROTorvVertexCatalogue : public QIROTorvEntityCatalogue {
public:
  using QIROTorvEntityCatalogue::QIROTorvEntityCatalogue;
  void CreatePair(Pair*& out, KeyHandle key) override;
};

class XTORV2K_EXPORT QIROTorvVertexPair : public QIROTorvEntityPair {
public:
  // A new entry with a new empty kernel vertex.
  QIROTorvVertexPair(KeyHandle key, QIROTorvEntityCatalogue* catalogue);
  // An existing entry, adopted as it is.
  QIROTorvVertexPair(KeyHandle key, QIROItemHandle item, QIROTorvEntityCatalogue* catalogue);
  ~QIROTorvVertexPair() override;

  // The vertex point from the source, in target units, and the vertex's aliases.
  void Connect() override;
  // Nothing: the point came with the vertex.
  void AttachGeometry() override;
};
