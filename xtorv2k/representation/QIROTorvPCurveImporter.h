#pragma once
// QIROTorvPCurveImporter: one source parameter curve (a 2D B-spline in its surface's parameters)
// made a kernel 2D B-spline in the kernel face's parameters, through the face's parameter map, in
// the direction asked; given a target coedge, put on it as its parameter curve. Only 2D B-splines
// are made. One importer serves one curve on one thread: construct, CreatePCurve once, then
// GetResult or nothing.
#include "qirobase/VELIResult.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/Gk_LinMap.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qiroovrel/QIROIdentifier.h"
#include "veltorv/bs2_curve.h"
#include "xtorv2k/xtorv2k_export.h"

class COEDGE;
class QIROBSCurveDef2D;
class QIROGeometryExporter;

class XTORV2K_EXPORT QIROTorvPCurveImporter {
public:
  // Without a target coedge; the approximation information is accepted and not kept.
  QIROTorvPCurveImporter(QIROGeometryExporter* exporter, const QIROIdentifier& pcurve,
                         const Gk_BiLinMap& faceMap, const Gk_Domain& domain,
                         Gk_SurfApproxInfoHandle info);
  // With a target coedge; forward false makes the curve run the other way.
  QIROTorvPCurveImporter(QIROGeometryExporter* exporter, const QIROIdentifier& pcurve,
                         COEDGE* coedge, const Gk_BiLinMap& faceMap, const Gk_Domain& domain,
                         bool forward, Gk_SurfApproxInfoHandle info);
  QIROTorvPCurveImporter(const QIROTorvPCurveImporter&) = delete;
  QIROTorvPCurveImporter& operator=(const QIROTorvPCurveImporter&) = delete;
  // A made curve that neither a coedge nor a GetResult caller took is freed.
  ~QIROTorvPCurveImporter();

  // 0 when the curve was made (and, with a target coedge, put on it); 0x1000001 otherwise.
  VELIResult CreatePCurve();
  void CreatePCurve(VELIResult& result) { result = CreatePCurve(); }
  // The made 2D B-spline, or null. Without a target coedge the caller takes it over; with one it
  // is the coedge's parameter curve's own.
  bs2_curve GetResult();

private:
  VELIResult CreateBSplinePCurve();
  void MakeBs2Curve(const QIROBSCurveDef2D& definition);
  void FixCoincidentControlPoints(const QIROBSCurveDef2D& definition);

  QIROGeometryExporter* exporter_ = nullptr;
  QIROIdentifier pcurveId_;
  COEDGE* coedge_ = nullptr;
  Gk_BiLinMap faceMap_;
  bool forward_ = true;
  bs2_curve made_ = nullptr;
  Gk_LinMap map_;
  Gk_Domain domain_;
  // The source's parameterisation as composed, for a rebuild after the first build used it up.
  Gk_LinMap sourceMap_;
  bool handedOut_ = false;
};
