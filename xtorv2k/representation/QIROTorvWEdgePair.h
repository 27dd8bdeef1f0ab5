#pragma once
// The edges of a wire creator: QIROTorvWEdgeCatalogue makes a QIROTorvWEdgePair, with a new
// empty kernel EDGE, for each source wire edge asked of it.
#include "representation/QIROTorvEntityCatalogue.h"
#include "xtorv2k/xtorv2k_export.h"

class XTORV2K_EXPORT QIROTorvWEdgeCatalogue : public QIROTorvEntityCatalogue {
public:
  using QIROTorvEntityCatalogue::QIROTorvEntityCatalogue;
  void CreatePair(Pair*& out, KeyHandle key) override;
};

class XTORV2K_EXPORT QIROTorvWEdgePair : public QIROTorvEntityPair {
public:
  // A new entry with a new empty kernel edge.
  QIROTorvWEdgePair(KeyHandle key, QIROTorvEntityCatalogue* catalogue);
  // An existing entry, adopted as it is.
  QIROTorvWEdgePair(KeyHandle key, QIROItemHandle item, QIROTorvEntityCatalogue* catalogue);
  ~QIROTorvWEdgePair() override;

  // The edge's two vertices (made with their points) and its aliases.
  void Connect() override;
  // The edge's curve, sense and range (by the default geometry importer or the curve importer),
  // a vertex for a closed curve the source gives none, and the edge's one coedge. On the
  // default route an edge without source curve gets no coedge, and so joins no wire.
  void AttachGeometry() override;
};
