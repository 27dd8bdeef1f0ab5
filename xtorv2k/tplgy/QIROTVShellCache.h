#pragma once
// The cached faces of one shell, in the shell's own face order, filled once by
// Tv_DocumentTag::FillCache. It owns none of the faces and never changes after it is filled.
#include "qirobase/QIRODynamicArray.h"
#include "xtorv2k/xtorv2k_export.h"

class Tv_FaceTag;

class XTORV2K_EXPORT QIROTVShellCache {
public:
  QIROTVShellCache() = default;

  int getNumberOfFaces() const { return faces_.size(); }
  // Null outside 0 .. count - 1.
  Tv_FaceTag* getFaceAt(int index) const;
  void addFace(Tv_FaceTag* face) { faces_.append(face); }

private:
  QIRODynamicArray<Tv_FaceTag*> faces_;
};
