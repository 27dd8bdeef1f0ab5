#pragma once
// Tv_ShellTag: the tag of a kernel SHELL (the tag model of Tv_EntityTag). Its face count and
// indexed faces come from the document tag's shell cache while the shell has a record there, and
// from the shell's face chain otherwise.
#include "qirobase/QIRODynamicArray.h"
#include "xtorv2k/xtorv2k_export.h"

class SHELL;
class Tv_EdgeTag;
class Tv_FaceTag;
class Tv_LumpTag;

class XTORV2K_EXPORT Tv_ShellTag {
public:
  Tv_ShellTag& operator=(const Tv_ShellTag&) { return *this; }

  // 0 or null for a null shell; null for an index outside 0 .. count - 1.
  int getNumberOfFaces() const;
  Tv_FaceTag* getFaceAt(int index) const;
  Tv_FaceTag* getFace() const;
  Tv_ShellTag* getNext() const;
  Tv_LumpTag* getLump() const;
  // The shell's edges that are not wire edges, in the kernel's edge order.
  QIRODynamicArray<Tv_EdgeTag*> getEdges() const;

protected:
  Tv_ShellTag() {}
  Tv_ShellTag(const Tv_ShellTag&) {}
  ~Tv_ShellTag() {}
  SHELL* getDef() const;
};
