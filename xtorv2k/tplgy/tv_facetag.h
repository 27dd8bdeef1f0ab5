#pragma once
// Tv_FaceTag: the tag of a kernel FACE (the tag model of Tv_EntityTag): navigation to the face's
// shell, loops, coedges and edges, its sense, and its box.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/VELIResult.h"
#include "qirogeometry/QIROCurvePreference.h"
#include "xtorv2k/xtorv2k_export.h"

class FACE;
class QIROBox3D;
class Tv_CoedgeTag;
class Tv_EdgeTag;
class Tv_LoopTag;
class Tv_ShellTag;

class XTORV2K_EXPORT Tv_FaceTag {
public:
  Tv_FaceTag& operator=(const Tv_FaceTag&) { return *this; }

  Tv_ShellTag* getShell() const;
  // True unless the face is reversed against its surface.
  bool isForward() const;

  // The loops in the face's loop chain; 0, null or empty for a null face, and null for an index
  // outside 0 .. count - 1.
  int getNumberOfLoops() const;
  Tv_LoopTag* getLoopAt(int index) const;
  QIRODynamicArray<Tv_LoopTag*> getLoops() const;
  // The coedges of each loop in chain order, as Tv_LoopTag::getCoedges gives them.
  QIRODynamicArray<Tv_CoedgeTag*> getCoedges() const;
  // The face's edges, each once, in the kernel's edge order.
  int getNumberOfEdges() const;
  Tv_EdgeTag* getEdgeAt(int index) const;
  QIRODynamicArray<Tv_EdgeTag*> getEdges() const;

  // As Tv_EntityTag::GetBoundingBox.
  VELIResult GetBoundingBox(QIROBox3D& box) const;
  // Kernel faces are never trimmed faces.
  bool isTrimFace() const { return false; }

  // A kernel face's loops are its trimming loops.
  QIRODynamicArray<Tv_LoopTag*> getTrimLoops() const { return getLoops(); }
  int getNumberOfTrimLoops() const { return getNumberOfLoops(); }
  Tv_LoopTag* getTrimLoopAt(int index) const { return getLoopAt(index); }
  // Consumers should trust the parameter curves first, for every face.
  QIROCurvePreference getTrimCrvPref() const { return QIROCurvePreferencePCurve; }

protected:
  Tv_FaceTag() {}
  Tv_FaceTag(const Tv_FaceTag&) {}
  ~Tv_FaceTag() {}
  FACE* getDef() const;
};
