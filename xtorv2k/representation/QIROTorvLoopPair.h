#pragma once
// The loops of a body creator: QIROTorvLoopCatalogue makes a QIROTorvLoopPair, with a
// new empty kernel LOOP, for each source loop asked of it.
#include "representation/QIROTorvEntityCatalogue.h"
#include "xtorv2k/xtorv2k_export.h"

class XTORV2K_EXPORT QIROTorvLoopCatalogue : public QIROTorvEntityCatalogue {
public:
  using QIROTorvEntityCatalogue::QIROTorvEntityCatalogue;
  void CreatePair(Pair*& out, KeyHandle key) override;
};

class XTORV2K_EXPORT QIROTorvLoopPair : public QIROTorvEntityPair {
public:
  // A new entry with a new empty kernel loop.
  QIROTorvLoopPair(KeyHandle key, QIROTorvEntityCatalogue* catalogue);
  // An existing entry, adopted as it is.
  QIROTorvLoopPair(KeyHandle key, QIROItemHandle item, QIROTorvEntityCatalogue* catalogue);
  ~QIROTorvLoopPair() override;

  // The loop's coedges in the source's cyclic order, closed into a ring; a coedge that is in a
  // loop already ends the walk.
  void Connect() override;
  // A degenerate loop gets a curveless edge on its vertex with one coedge, its own neighbours.
  void AttachGeometry() override;
};
