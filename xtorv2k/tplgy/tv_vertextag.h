#pragma once
// Tv_VertexTag: the tag of a kernel VERTEX (the tag model of Tv_EntityTag): the coedges, edges
// and faces around it, found by walking the coedges at the vertex. Sets are hash lists of tags, so
// results built from them come in the order of the lists' slots (the pointer hash), the same on
// every call for the same entities.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROHashList.h"
#include "qirobase/QIROPoint3D.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY_LIST;
class QIROMorph3D;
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

  // The position of the vertex's point; (0, 0, 0) for a vertex without point or a null tag.
  QIROPoint3D getPoint() const;
  // Moves the vertex's point by m. The point is shared by every vertex that holds it, so they all
  // move. Nothing happens without a point, or when the moved point would not be finite.
  void apply(const QIROMorph3D& m);
  // Keeps one edge reference per fan of coedges around the vertex: of references that reach one
  // another through the coedges at the vertex, the one met first in the list stays.
  void minimizeReferals();

  // Replaces the vertex by a tolerant vertex when a face at it lies farther than VELresabs from
  // its point, announcing the pair (old, new) with an end-translate-entity event. True when the
  // vertex is tolerant already or was made tolerant; false when nothing was needed, or when the
  // kernel failed. After a replacement this tag must not be used any more.
  bool setTolerance(bool useNew);
  // Replaces the vertex directly when a face misses it.
  bool setTolerance_Old();
  // Lets the kernel's vertex error check judge the vertex against its edges and faces first; a
  // vertex it replaces is announced like one that setTolerance_Old replaces.
  bool setTolerance_New();

protected:
  Tv_VertexTag() {}
  Tv_VertexTag(const Tv_VertexTag&) {}
  ~Tv_VertexTag() {}
  VERTEX* getDef() const;
};
