#pragma once
// Tv_CoedgeTag: the tag of a kernel COEDGE (the tag model of Tv_EntityTag).
#include "xtorv2k/xtorv2k_export.h"

class COEDGE;
class Tv_EdgeTag;
class Tv_FaceTag;
class Tv_LoopTag;
class Tv_VertexTag;

class XTORV2K_EXPORT Tv_CoedgeTag {
public:
  Tv_CoedgeTag& operator=(const Tv_CoedgeTag&) { return *this; }

  Tv_EdgeTag* getEdge() const;
  // The coedge's loop; null for a coedge of a wire.
  Tv_LoopTag* getLoop() const;
  // The face of the coedge's loop; null without a loop.
  Tv_FaceTag* getFace() const;
  // The next coedge in the ring around the coedge's edge; null for a coedge alone on its edge.
  Tv_CoedgeTag* getPartner() const;
  Tv_CoedgeTag* getNext() const;
  Tv_CoedgeTag* getPrevious() const;
  // True when the coedge runs in the direction of its edge.
  bool isForward() const;
  // The vertices in the coedge's direction: the edge's start and end vertex for a forward
  // coedge, the other way round for a reversed one.
  Tv_VertexTag* startVertex() const;
  Tv_VertexTag* endVertex() const;

protected:
  Tv_CoedgeTag() {}
  Tv_CoedgeTag(const Tv_CoedgeTag&) {}
  ~Tv_CoedgeTag() {}
  COEDGE* getDef() const;
};
