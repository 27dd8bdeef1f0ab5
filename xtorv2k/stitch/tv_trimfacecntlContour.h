#pragma once
// Tv_ContourCntl: one trimming loop of a source face while the trim-face control builds the face.
// seed turns each source coedge into repaired trimming-curve pieces; makeLoop builds the kernel
// loop on the new face (a coedge and an edge per usable piece, one vertex between each two
// consecutive edges, edge attributes and end-translate events) and makes its parameter curves
// and 3D curves agree in range, closure and surface. The context belongs to the trim-face
// control; the pieces are held through their handles.
#include "qirobase/QIRODynamicArray.h"
#include "stitch/tv_trimfacecntlJordon.h"
#include "xtorv2k/xtorv2k_export.h"

class COEDGE;
class FACE;
class LOOP;
class QIROBRepExporter;
class QIROIdentifier;
class Tv_TrimImportContext;

class XTORV2K_EXPORT Tv_ContourCntl {
public:
  Tv_ContourCntl();
  explicit Tv_ContourCntl(Tv_TrimImportContext* context);

  // Reads the loop's coedges and repairs a piece for each; true when at least one piece was made.
  bool seed(const QIROIdentifier& loop, QIROBRepExporter* exporter);
  // The kernel loop on the face (its face is set, it is not linked into the face's chain), or
  // null when no usable edge came of the pieces.
  LOOP* makeLoop(FACE* face, QIROBRepExporter* exporter);
  bool isOuter() const { return outer_; }
  // Whether a piece's 3D curve lies off the face's surface after repair (no parameter curve
  // could take its place): the loop cannot trim the face.
  bool liesOffSurface() const;
  // For a loop that is not made: every piece loses its curves with the contour.
  void abandon();
  const QIRODynamicArray<Tv_JordonCntlHandle>& pieces() const { return pieces_; }

private:
  LOOP* postProcess(LOOP* loop);
  bool isVertexLoop() const;
  bool makeOriented() { return true; }

  Tv_TrimImportContext* context_ = nullptr;
  bool outer_ = true;
  QIRODynamicArray<Tv_JordonCntlHandle> pieces_;
};

// Gives the edge of the coedge a parameter-space intersection curve on the coedge's face, made
// from the edge's 3D B-spline and the coedge's parameter curve; false (nothing changed) when the
// edge curve is not a B-spline intersection curve or already one of this kind, or a range is too
// short.
XTORV2K_EXPORT bool rebuildEdgeCurveOnSurface(COEDGE* coedge);
