#pragma once
// The coedges of a body creator: QIROTorvCoedgeCatalogue makes a QIROTorvCoedgePair, with a
// new empty kernel COEDGE, for each source coedge asked of it.
#include "representation/QIROTorvEntityCatalogue.h"
#include "xtorv2k/xtorv2k_export.h"

class XTORV2K_EXPORT QIROTorvCoedgeCatalogue : public QIROTorvEntityCatalogue {
public:
  using QIROTorvEntityCatalogue::QIROTorvEntityCatalogue;
  void CreatePair(Pair*& out, KeyHandle key) override;
};

class XTORV2K_EXPORT QIROTorvCoedgePair : public QIROTorvEntityPair {
public:
  // A new entry with a new empty kernel coedge.
  QIROTorvCoedgePair(KeyHandle key, QIROTorvEntityCatalogue* catalogue);
  // An existing entry, adopted as it is.
  QIROTorvCoedgePair(KeyHandle key, QIROItemHandle item, QIROTorvEntityCatalogue* catalogue);
  ~QIROTorvCoedgePair() override;

  // The coedge's sense against its edge, as the source gives it (reversed when it does not).
  void Connect() override;
  // On the default geometry route, the parameter curve on the face's surface.
  void AttachGeometry() override;
};
