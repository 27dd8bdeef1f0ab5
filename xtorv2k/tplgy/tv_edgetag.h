#pragma once
// Tv_EdgeTag: the tag of a kernel EDGE (the tag model of Tv_EntityTag): its vertices, the ring
// of coedges around it, its curve and parameter domain, and its curve as a framework curve.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROPoint3D.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/QIROCurve3DHandle.h"
#include "xtorv2k/xtorv2k_export.h"

class EDGE;
class QIROStreamFormatter;
class Tv_CoedgeTag;
class Tv_CurveTag;
class Tv_VertexTag;

class XTORV2K_EXPORT Tv_EdgeTag {
public:
  Tv_EdgeTag& operator=(const Tv_EdgeTag&) { return *this; }

  // True when the edge runs with its curve.
  bool isForward() const;
  // The start and end vertex as stored; the edge's sense does not swap them.
  Tv_VertexTag* getStartVertex() const;
  Tv_VertexTag* getEndVertex() const;
  Tv_CoedgeTag* getCoedge() const;
  // The ring of coedges from the edge's coedge through partners, until it comes back to a coedge
  // met already or ends at a null partner; 0 or empty without a coedge, null for an index the
  // ring does not reach.
  int getNumberOfCoedges() const;
  Tv_CoedgeTag* getCoedgeAt(int index) const;
  QIRODynamicArray<Tv_CoedgeTag*> getCoedges() const;
  // True when the edge has no coedge or its coedge belongs to a wire.
  bool isWire() const;

  // The edge's curve; null for an edge without geometry.
  Tv_CurveTag* getCurve() const;
  // The parameter range along the edge (for a reversed edge the negated curve range); the
  // kernel's default interval when the kernel cannot give one.
  Gk_Domain getDomain() const;
  // Distance from p to the foot of p on the edge's curve (the curve's whole natural extent, not
  // only the edge's range); 0.0 for an edge without curve, NaN for a point that is not finite.
  double getDistance(const QIROPoint3D& p) const;
  // The curve as a framework curve over the curve's own range of the edge: wrappedCurve with the
  // edge's sense in its map (identity, or t -> -t marked as reversing), GetCurve with no map.
  // Both are empty for an edge without curve or with a degenerate curve.
  QIROCurve3DHandle wrappedCurve() const;
  QIROCurve3DHandle GetCurve() const;
  // Not supported: reported as a broken assertion; nothing is written.
  void dump(QIROStreamFormatter& formatter) const;

  // Makes the edge tolerant where its curve misses its vertices or strays from its faces by more
  // than VELresabs, along the new road or the old one; replacement (when not null) receives the
  // tolerant edge that took the edge's place (or null), since the edge itself is then gone. An
  // edge without curve first gets one from its two faces (replaceEdgeCurveBySurfaceIntersection).
  // The old road makes the vertices that miss the curve tolerant first and answers whether it
  // made the edge tolerant; the new road answers whether its kernel check ran, and ends with the
  // vertex check. Replacements are announced (fireEdgeReplacedEvent, fireVertexReplacedEvent).
  bool setTolerance(EDGE** replacement, bool useNew);
  bool setTolerance_Old(EDGE** replacement);
  bool setTolerance_New(EDGE** replacement);

protected:
  Tv_EdgeTag() {}
  Tv_EdgeTag(const Tv_EdgeTag&) {}
  ~Tv_EdgeTag() {}
  EDGE* getDef() const;
};

// Gives an edge without curve the curve along which the surfaces of its two faces meet inside
// the faces' box (the one through both vertices when there are several), with its range taken
// from its vertices, and new parameter curves where its coedges need them. False, with the edge
// unchanged, for a null edge, an edge without exactly two faces with surfaces, or surfaces that
// do not meet there.
XTORV2K_EXPORT bool replaceEdgeCurveBySurfaceIntersection(EDGE* edge);
