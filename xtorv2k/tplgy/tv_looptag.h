#pragma once
// Tv_LoopTag: the tag of a kernel LOOP (the tag model of Tv_EntityTag).
#include "qirobase/QIRODynamicArray.h"
#include "xtorv2k/xtorv2k_export.h"

class LOOP;
class Tv_CoedgeTag;
class Tv_FaceTag;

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

protected:
  Tv_LoopTag() {}
  Tv_LoopTag(const Tv_LoopTag&) {}
  ~Tv_LoopTag() {}
  LOOP* getDef() const;
};
