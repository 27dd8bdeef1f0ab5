#pragma once
// Tv_VertexTag: the tag of a kernel VERTEX (the tag model of Tv_EntityTag): the coedges, edges
// and faces around it, found by walking the coedges at the vertex. Sets are hash lists of tags, so
// results built from them come in the order of the lists' slots (the pointer hash), the same on
// every call for the same entities.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROHashList.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY_LIST;
class VERTEX;
class Tv_CoedgeTag;
class Tv_EdgeTag;
class Tv_FaceTag;

class XTORV2K_EXPORT Tv_VertexTag {
public:
  Tv_VertexTag& operator=(const Tv_VertexTag&) { return *this; }

  // Adds to edges the edges reachable around this vertex from c: c's edge, and through partners,
  // previous coedges where a coedge starts here and next coedges where one ends here (the
  // kernel's own coedge ends).
  void reachable(Tv_CoedgeTag* c, ENTITY_LIST& edges) const;
  // Adds c to group, then every coedge connected to it that starts or ends at this vertex (in the
  // coedge's direction), through next, previous and partner coedges.
  void fetchCoedgeGroup(Tv_CoedgeTag* c, QIROHashList<Tv_CoedgeTag*>& group) const;
  // fetchCoedgeGroup from the first coedge of every edge the vertex refers to.
  void fetchIncidentCoedgeList(QIROHashList<Tv_CoedgeTag*>& group) const;
  // The distinct edges and faces of the incident coedges; null for an index outside
  // 0 .. count - 1. Each call walks afresh.
  QIRODynamicArray<Tv_EdgeTag*> getEdges() const;
  int getNumberOfEdges() const;
  Tv_EdgeTag* getEdgeAt(int index) const;
  QIRODynamicArray<Tv_FaceTag*> getFaces() const;

protected:
  Tv_VertexTag() {}
  Tv_VertexTag(const Tv_VertexTag&) {}
  ~Tv_VertexTag() {}
  VERTEX* getDef() const;
};
