#pragma once
// Tv_EdgeTag: the tag of a kernel EDGE (the tag model of Tv_EntityTag): its vertices and the ring
// of coedges around it.
#include "qirobase/QIRODynamicArray.h"
#include "xtorv2k/xtorv2k_export.h"

class EDGE;
class Tv_CoedgeTag;
class Tv_VertexTag;

class XTORV2K_EXPORT Tv_EdgeTag {
public:
  Tv_EdgeTag& operator=(const Tv_EdgeTag&) { return *this; }

  // True when the edge runs with its curve.
  bool isForward() const;
  // The start and end vertex as stored; the edge's sense does not swap them.
  Tv_VertexTag* getStartVertex() const;
  Tv_VertexTag* getEndVertex() const;
  Tv_CoedgeTag* getCoedge() const;
  // The ring of coedges from the edge's coedge through partners, until it comes back to a coedge
  // met already or ends at a null partner; 0 or empty without a coedge, null for an index the
  // ring does not reach.
  int getNumberOfCoedges() const;
  Tv_CoedgeTag* getCoedgeAt(int index) const;
  QIRODynamicArray<Tv_CoedgeTag*> getCoedges() const;
  // True when the edge has no coedge or its coedge belongs to a wire.
  bool isWire() const;

protected:
  Tv_EdgeTag() {}
  Tv_EdgeTag(const Tv_EdgeTag&) {}
  ~Tv_EdgeTag() {}
  EDGE* getDef() const;
};
