#pragma once
// Tv_LumpTag: the tag of a kernel LUMP (the tag model of Tv_EntityTag).
#include "qirobase/QIRODynamicArray.h"
#include "xtorv2k/xtorv2k_export.h"

class LUMP;
class Tv_ShellTag;

class XTORV2K_EXPORT Tv_LumpTag {
public:
  Tv_LumpTag& operator=(const Tv_LumpTag&) { return *this; }

  // The shells of the lump's shell chain; 0, null or empty for a null lump, and null for an index
  // outside 0 .. count - 1.
  int getNumberOfShells() const;
  Tv_ShellTag* getShellAt(int index) const;
  QIRODynamicArray<Tv_ShellTag*> getShells() const;
  // Whether the body that owns the lump is a closed solid (the same answer for every lump of one
  // body); false for a null lump or one without body.
  bool isSolid() const;

protected:
  Tv_LumpTag() {}
  Tv_LumpTag(const Tv_LumpTag&) {}
  ~Tv_LumpTag() {}
  LUMP* getDef() const;
};
