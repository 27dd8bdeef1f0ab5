#pragma once
// The edges of a body creator: QIROTorvEdgeCatalogue makes a QIROTorvEdgePair, with a
// new empty kernel EDGE, for each source edge asked of it.
#include "representation/QIROTorvEntityCatalogue.h"
#include "xtorv2k/xtorv2k_export.h"

class XTORV2K_EXPORT QIROTorvEdgeCatalogue : public QIROTorvEntityCatalogue {
public:
  using QIROTorvEntityCatalogue::QIROTorvEntityCatalogue;
  void CreatePair(Pair*& out, KeyHandle key) override;
};

class XTORV2K_EXPORT QIROTorvEdgePair : public QIROTorvEntityPair {
public:
  // A new entry with a new empty kernel edge.
  QIROTorvEdgePair(KeyHandle key, QIROTorvEntityCatalogue* catalogue);
  // An existing entry, adopted as it is.
  QIROTorvEdgePair(KeyHandle key, QIROItemHandle item, QIROTorvEntityCatalogue* catalogue);
  ~QIROTorvEdgePair() override;

  // The edge's vertices (made with their points), its range when it has a curve already, and
  // every coedge of the edge the catalogue holds, in the source's order, linked into the
  // partner ring around the edge.
  void Connect() override;
  // The edge's curve, range and sense (by the default geometry importer or the curve
  // importer), a vertex for a closed edge the source gives none, the curve limited to the
  // edge, the edge's aliases; on the default route an intersection curve is rebuilt over the
  // edge's two faces.
  void AttachGeometry() override;
};
