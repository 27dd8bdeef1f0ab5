#pragma once
// Tv_CurveCreator: a curve translator bound to one kernel edge. The framework's neutral curve
// calls its callbacks as it calls the translator's; the creator builds the kernel curve, installs
// it on the edge and repairs what the new curve puts out of line: the edge's sense for a
// reversed map, very large ellipses, closed B-splines that should be periodic, vertices of closed
// edges, a range that collapsed onto the domain's start, and the coedges' parameter curves,
// ending with an intcurve that carries the two faces' surfaces. Without an edge it builds lines
// and ellipses but installs nothing, and builds no B-spline.
#include "geom/tv_curvexltr.h"
#include "xtorv2k/xtorv2k_export.h"

class COEDGE;
class EDGE;
class FACE;
class QIROBSCurveDef3D;
class Tv_EdgeTag;

class XTORV2K_EXPORT Tv_CurveCreator : public Tv_CurveTranslator {
public:
  // The translator with tolerance VELresfit, bound to the edge (which may be null).
  Tv_CurveCreator(Tv_EdgeTag* edge, Gk_Domain& domain, const QIROMorph3D& morph, bool keepAsGiven);
  Tv_CurveCreator(const Tv_CurveCreator& other) = default;
  Tv_CurveCreator& operator=(const Tv_CurveCreator& other) = default;
  ~Tv_CurveCreator() override = default;

  void doCallback(const QIROBSCurveDef3D& definition) override;
  void doCallback(const QIROEllipseDef3D& definition) override;
  void doCallback(const QIROLineDef3D& definition) override;
  using Tv_CurveTranslator::doCallback;

private:
  // The translator's inversion; a reversing map becomes a forward one on a reversed edge.
  void preProcessMap() override;
  // Installs the created curve on the edge.
  void fixCurve();
  bool fixPCurve(COEDGE* coedge, FACE* face);
  void FixBigEllipses();
  bool NeedToCloseBSCurve(const QIROBSCurveDef3D& definition);
  bool FixIntcurvePeriodicity(bool& replaced);
  void InternalCallBack(const QIROBSCurveDef3D& definition);

  EDGE* edge_ = nullptr;
  // The map as the last preProcessMap left it, for a rebuild of the same definition.
  Gk_LinMap processed_;
};
