#pragma once
// Tv_LoopTag: the tag of a kernel LOOP (the tag model of Tv_EntityTag).
#include "qirobase/QIRODynamicArray.h"
#include "xtorv2k/xtorv2k_export.h"

class LOOP;
class Tv_CoedgeTag;
class Tv_FaceTag;
class Tv_VertexTag;

class XTORV2K_EXPORT Tv_LoopTag {
public:
  Tv_LoopTag& operator=(const Tv_LoopTag&) { return *this; }

  Tv_FaceTag* getFace() const;
  // The coedges met walking from the loop's first coedge through next until the walk reaches
  // null or comes back to a coedge met already; 0 or null for a null loop, a loop without
  // coedges, or an index the walk does not reach.
  int getNumberOfCoedges() const;
  Tv_CoedgeTag* getCoedgeAt(int index) const;
  // The kernel's coedge listing of the loop.
  QIRODynamicArray<Tv_CoedgeTag*> getCoedges() const;

  // Whether the loop bounds its face from outside: every loop of a one-loop face, otherwise a
  // loop that the kernel classifies as an external periphery loop. False for a null loop, a loop
  // without face, and when the kernel cannot classify the loop.
  bool isOuterLoop() const;
  // Whether the loop is a single coedge standing for a point: a lone coedge (no partner) whose
  // start vertex lies within 10 * VELresabs of the apex of the face's cone, or a single coedge
  // on an edge without curve.
  bool isDegenerate() const;
  // The start vertex of a degenerate loop's coedge; null for any other loop.
  Tv_VertexTag* getVertex() const;
  // Reverses the loop in place: every coedge swaps next and previous, flips its sense and gets
  // its parameter curve reversed; a tolerant coedge's range and own 3D curve follow. A shared
  // parameter or 3D curve is replaced by a reversed copy, so that other users keep theirs. The
  // loop's first coedge, the edges and their curves stay. Nothing for a null or empty loop.
  // Kernel errors pass to the caller, who runs this inside an API block.
  void reverse();

protected:
  Tv_LoopTag() {}
  Tv_LoopTag(const Tv_LoopTag&) {}
  ~Tv_LoopTag() {}
  LOOP* getDef() const;
};
