#pragma once
// Tv_CoedgeTag: the tag of a kernel COEDGE (the tag model of Tv_EntityTag).
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/QIROCurve2DHandle.h"
#include "xtorv2k/xtorv2k_export.h"

class COEDGE;
class QIROStreamFormatter;
class Tv_EdgeTag;
class Tv_FaceTag;
class Tv_LoopTag;
class Tv_PCurveTag;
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

  // The coedge's parameter range: its edge's domain, negated for a reversed coedge.
  Gk_Domain getDomain() const;
  // The coedge's parameter curve; null when it has none, when its face (through its loop) has no
  // surface, or when that surface reaches the framework only as an approximation.
  Tv_PCurveTag* getPCurve() const;
  // The parameter curve as a framework 2D curve over getDomain() with the identity map; empty in
  // the cases where getPCurve is null. The two members are the same.
  QIROCurve2DHandle wrappedPCurve() const;
  QIROCurve2DHandle GetPCurve() const;
  // Asks the kernel for a simpler parameter curve within tolerance; true only when the kernel
  // succeeded and the coedge now holds another parameter curve. False without a kernel call when
  // the coedge has no parameter curve or it has no B-spline.
  bool simplifyPCurve(double tolerance);
  // Makes the control hull of the parameter curve hug the coedge's 3D curve (a tolerant coedge's
  // own curve, else the edge's, taken in the coedge's direction) by knot insertion. Nothing
  // without a parameter curve with a B-spline, or without a 3D curve. Kernel errors pass to the
  // caller, who runs this inside an API block.
  void fixHullDistance();
  // Not supported: reported as a broken assertion; nothing is written.
  void dump(QIROStreamFormatter& formatter) const;

protected:
  Tv_CoedgeTag() {}
  Tv_CoedgeTag(const Tv_CoedgeTag&) {}
  ~Tv_CoedgeTag() {}
  COEDGE* getDef() const;
};
