#pragma once
// The faces of a body creator: QIROTorvFaceCatalogue makes a QIROTorvFacePair, with a new empty
// kernel FACE, for each source face asked of it, even for an identifier that names nothing.
#include "representation/QIROTorvEntityCatalogue.h"
#include "xtorv2k/xtorv2k_export.h"

class XTORV2K_EXPORT QIROTorvFaceCatalogue : public QIROTorvEntityCatalogue {
public:
  using QIROTorvEntityCatalogue::QIROTorvEntityCatalogue;
  void CreatePair(Pair*& out, KeyHandle key) override;
};

class XTORV2K_EXPORT QIROTorvFacePair : public QIROTorvEntityPair {
public:
  // A new entry with a new empty kernel face.
  QIROTorvFacePair(KeyHandle key, QIROTorvEntityCatalogue* catalogue);
  // An existing entry, adopted as it is.
  QIROTorvFacePair(KeyHandle key, QIROItemHandle item, QIROTorvEntityCatalogue* catalogue);
  ~QIROTorvFacePair() override;

  // The face's loops, in the source's order, each made with its coedges.
  void Connect() override;
  // The face's surface and sense (and, off the default geometry route, its coedges' parameter
  // curves), then the face's aliases.
  void AttachGeometry() override;
  // Turns the face round when the source says its orientation is not correct.
  virtual void Reverse();
};
