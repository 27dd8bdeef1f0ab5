#pragma once
// Tv_BodyCntl: the kernel-side base of the body creators. It holds the cocoon into which a
// creator puts the bodies it builds (copies of a control share one cocoon), groups loose kernel
// faces into a body with one shell per group of faces joined through shared edges, and reduces
// the edge references of a vertex. Kernel entities are never owned. Used on one thread.
#include "qirobase/QIRODynamicArray.h"
#include "tplgy/tv_cocoontag.h"
#include "xtorv2k/xtorv2k_export.h"

class FACE;
class SHELL;
class Tv_FaceTag;
class Tv_VertexTag;

class XTORV2K_EXPORT Tv_BodyCntl {
public:
  // A new, empty cocoon.
  Tv_BodyCntl();
  // Shares the given cocoon.
  explicit Tv_BodyCntl(Tv_CocoonTagHandle& cocoon);
  Tv_BodyCntl(const Tv_BodyCntl& other);
  Tv_BodyCntl& operator=(const Tv_BodyCntl& other);
  ~Tv_BodyCntl();

  Tv_CocoonTagHandle getCocoon() const;
  // The vertex keeps one edge reference per group of its edges that reach one another around it
  // through partner and loop-neighbour coedges. Nothing for null.
  void minimizeVertexReferals(Tv_VertexTag* vertex);
  // Builds one body of one lump from the faces: every face that has no shell yet seeds a shell,
  // which takes, depth first, every face reached from it through the partners of its coedges,
  // faces outside the array included; shells are chained in the order of their seeds. The body
  // becomes the cocoon's only body; without a seed nothing is made and the cocoon stays as it
  // was. With separate, the kernel then gives every shell a lump and every lump a body of its
  // own (one API block); the further bodies follow the first in the cocoon. Null entries are
  // skipped.
  void createFromFaceData(const QIRODynamicArray<Tv_FaceTag*>& faces, bool separate);

private:
  // Takes into shell, behind last, every face reached from face through partner coedges that
  // is not in shell yet, depth first; last ends as the face placed last.
  static void collectConnectedFaces(FACE* face, FACE*& last, SHELL* shell);

  Tv_CocoonTagHandle cocoon_;
};
