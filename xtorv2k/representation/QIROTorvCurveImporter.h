#pragma once
// QIROTorvCurveImporter: one source curve, read through the source's geometry exporter, made a
// kernel curve in the target's units and placement. Given a target edge, it also installs the
// curve on the edge, keeps the edge's sense in line with the curve's parameterisation and gives
// the edge's coedges parameter curves. Lines and conics are made directly; B-splines take the
// B-spline road (with its G1, knot, self-intersection and coincidence repairs, and on an edge the
// surface-bound intcurve of its two faces); curves of surface intersections may be rebuilt as
// kernel intersection curves of the edge's faces. One importer serves one curve on one thread:
// construct, CreateCurve once, read, destroy.
#include "geom/tv_bsholder.h"
#include "qirobase/QIROMorph3D.h"
#include "qirobase/VELIResult.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/Gk_LinMap.h"
#include "qiroovrel/QIROIdentifier.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "xtorv2k/xtorv2k_export.h"

class COEDGE;
class EDGE;
class FACE;
class QIROBRepExporter;
class QIROBSplineDef3D;
class QIROGeometryExporter;
class curve;
class surface;
class VELposition;
class VELvector;

class XTORV2K_EXPORT QIROTvBs3Curve : public xtorv2k::detail::SplineHolder<bs3_curve> {
public:
  explicit QIROTvBs3Curve(bs3_curve cur = nullptr) : SplineHolder(cur) {}
};
class XTORV2K_EXPORT QIROTvBs2Curve : public xtorv2k::detail::SplineHolder<bs2_curve> {
public:
  explicit QIROTvBs2Curve(bs2_curve cur = nullptr) : SplineHolder(cur) {}
};
class XTORV2K_EXPORT QIROTvBs3CurveHandle
    : public xtorv2k::detail::SplineHolderHandle<QIROTvBs3Curve> {
public:
  using SplineHolderHandle::SplineHolderHandle;
};
class XTORV2K_EXPORT QIROTvBs2CurveHandle
    : public xtorv2k::detail::SplineHolderHandle<QIROTvBs2Curve> {
public:
  using SplineHolderHandle::SplineHolderHandle;
};

class XTORV2K_EXPORT QIROTorvCurveImporter {
public:
  // Free form: no target edge. limitToDomain limits the made curve to the domain.
  QIROTorvCurveImporter(QIROGeometryExporter* exporter, const QIROIdentifier& curve,
                        const Gk_Domain& domain, double tolerance, const QIROMorph3D& morph,
                        bool skipG1, bool limitToDomain);
  // With a target edge that runs with the source curve when sense is true.
  QIROTorvCurveImporter(QIROGeometryExporter* exporter, const QIROIdentifier& curve, EDGE* edge,
                        bool sense, const Gk_Domain& domain, const QIROMorph3D& morph, bool skipG1);
  // Edge form: curve, domain, sense and precision are asked of the source edge.
  QIROTorvCurveImporter(QIROBRepExporter* source, const QIROIdentifier& edge, EDGE* target,
                        const QIROMorph3D& morph, bool skipG1);
  QIROTorvCurveImporter(const QIROTorvCurveImporter&) = delete;
  QIROTorvCurveImporter& operator=(const QIROTorvCurveImporter&) = delete;
  virtual ~QIROTorvCurveImporter();

  // Makes the curve (and installs it on the target edge). Answers 0 whenever it returns: whether
  // a curve was made shows in GetCurve and on the edge.
  VELIResult CreateCurve();
  // The same, for callers that take the result through an argument.
  void CreateCurve(VELIResult& result) { result = CreateCurve(); }
  // The made curve, still owned by the importer; null when none was made.
  curve* GetCurve() const { return curve_; }
  Gk_Domain GetDomain() const { return domain_; }
  // From the made curve's parameter to the source's data parameter: the composed, non-reversing
  // map, or the identity once a B-spline was built (its knots carry the map).
  Gk_LinMap GetLinMap() const { return map_; }

  // Turns a reversing map into a forward one, carrying the reversal on the target edge's sense.
  virtual void ResolveReversedMap();

  // The B-spline road (also used by the curve creator's tests of its steps).
  VELIResult CreateSpline();
  void createSplineCurve(QIROBSplineDef3D& definition);
  void FixCtrlPtCoinOfCurve(QIROBSplineDef3D& definition);
  VELIResult CreateExactSpline(QIROBSplineDef3D& definition);
  VELIResult CreateSplineOnFaces(QIROBSplineDef3D& definition);
  bool fixPCurve(COEDGE* coedge, FACE* face);
  // Closure and periodicity of B-spline edge curves.
  bool NeedToCloseBSCurve(const QIROBSplineDef3D& definition);
  bool FixIntcurvePeriodicity(bool& replaced);

  // The intersection road.
  VELIResult ImportIntersectionCurve();
  bool IsTangentAlongCurve(const surface* s1, const surface* s2, const double interval[2],
                           VELposition& start, VELposition& mid, VELposition& end,
                           VELvector& midDerivative, VELvector& startDerivative,
                           VELvector& endDerivative);
  VELIResult GetIntersectionEnds(const surface* s1, const surface* s2, VELposition& start,
                                 VELposition& mid, VELposition& end, VELvector& midDerivative,
                                 VELvector& startDerivative, VELvector& endDerivative);
  VELIResult IntersectWithChart(const surface* s1, const surface* s2, const VELposition& start,
                                const VELposition& mid, const VELposition& end,
                                const VELvector& midDerivative, const VELvector& startDerivative,
                                const VELvector& endDerivative);
  VELIResult IntersectTolerant(const surface* s1, const surface* s2, const VELposition& start,
                               const VELposition& mid, const VELposition& end,
                               const VELvector& midDerivative, const VELvector& startDerivative,
                               const VELvector& endDerivative);
  bool PCurveCoversCoedge(COEDGE* coedge);

  // The process-wide counter of intersection edges (the number the next one is tagged with).
  static int IntersectionEdgeCount();

private:
  VELIResult CreateLine();
  VELIResult CreateEllipse(bool circle);
  void FixBigEllipses();
  void FixSmallEllipseArc();
  void fixCurve();
  // Replaces the made curve (the old one is deleted); bs3 is the B-spline of an intcurve.
  void setCurve(curve* made, bs3_curve bs3 = nullptr);
  // The edge finishing of the intersection road.
  VELIResult finishIntersectionEdge(curve* made, bool checkZeroLength, const surface* s1,
                                    const surface* s2);
  void debugText(const char* text) const;

  QIROGeometryExporter* exporter_ = nullptr;
  QIROIdentifier curveId_;
  curve* curve_ = nullptr;
  bs3_curve bs3_ = nullptr;
  EDGE* edge_ = nullptr;
  bool sense_ = true;
  Gk_Domain domain_;
  double tolerance_ = 0.0;
  QIROMorph3D morph_;
  Gk_LinMap map_;
  bool forward_ = true;
  bool skipG1_ = false;
  bool limitToDomain_ = false;
  double edgeBox_[6] = {0, 0, 0, 0, 0, 0};
  QIROIdentifier startPoint_;
  QIROIdentifier endPoint_;
  QIROIdentifier sourceEdge_;
  QIROBRepExporter* source_ = nullptr;
  bool startVertexPrecise_ = true;
  bool endVertexPrecise_ = true;
  bool edgePrecise_ = true;
  int curveType_ = 0;
  // The type the source answered, before an imprecise edge turned it into an intersection.
  int sourceType_ = 0;
  // The surface-bound road closes a nearly closed curve and runs again at most once.
  bool closureRetried_ = false;
};
