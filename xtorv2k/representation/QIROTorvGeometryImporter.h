#pragma once
// QIROTorvGeometryImporter: the plain route from a source's geometry exporter to kernel geometry.
// It asks for the type and data of one curve, parameter curve, surface or point, builds the
// kernel entity straight from them, scales curves and surfaces by one factor and hands the
// result back: no repairs, no simplification, no approximation. Surfaces are cached by source
// identifier, so that faces on one source surface share one kernel SURFACE. One importer serves
// one import, on one thread.
#include "qirobase/QIROHashMap.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIROIdentifier.h"
#include "xtorv2k/xtorv2k_export.h"

class APOINT;
class CURVE;
class PCURVE;
class QIROGeometryExporter;
class SURFACE;
class curve;
class surface;

class XTORV2K_EXPORT QIROTorvGeometryImporter {
public:
  QIROTorvGeometryImporter(QIROGeometryExporter* exporter, double scale);
  QIROTorvGeometryImporter(const QIROTorvGeometryImporter&) = delete;
  QIROTorvGeometryImporter& operator=(const QIROTorvGeometryImporter&) = delete;
  // Cached kernel geometry is not deleted: it belongs to the faces and edges that took it.
  virtual ~QIROTorvGeometryImporter();

  // A new curve entity (lines, circles, ellipses, B-splines; an intersection curve by its NURBS
  // data), scaled; every call makes a new one. 0, the exporter's own failure code, or 0x1000001.
  VELIResult ConvertCurve(QIROIdentifier& curve, CURVE*& out);
  // A surface entity (plane, cylinder, cone, sphere, torus, B-spline), scaled; the same identifier
  // answers the same entity while it lives. 0, the exporter's failure code, or 0x1000001 (also for
  // revolved and extruded surfaces, which this route does not make).
  VELIResult ConvertSurface(QIROIdentifier& surface, SURFACE*& out);
  // A new parameter curve on the surface from the source's 2D NURBS data, taken as it is (no map,
  // no scale). 0, the data request's failure code, or 0x1000001.
  VELIResult ConvertPCurve(QIROIdentifier& pcurve, SURFACE& surface, PCURVE*& out);
  // A new point at the source's coordinates (not scaled); out is null on failure.
  VELIResult ConvertPoint(QIROIdentifier& point, APOINT*& out);

private:
  VELIResult FindCurve(const QIROIdentifier& id, CURVE*& out);
  VELIResult FindPCurve(const QIROIdentifier& id, PCURVE*& out);
  VELIResult FindSurface(const QIROIdentifier& id, SURFACE*& out);
  VELIResult AddCurve(const QIROIdentifier& id, CURVE* made);
  VELIResult AddPCurve(const QIROIdentifier& id, PCURVE* made);
  VELIResult AddSurface(const QIROIdentifier& id, SURFACE* made);
  VELIResult ConvertCurveOnSurface(QIROIdentifier& curve, CURVE*& out);
  VELIResult ConvertRevolvedSurface(QIROIdentifier& surface, SURFACE*& out);
  VELIResult ConvertExtrudedSurface(QIROIdentifier& surface, SURFACE*& out);

  VELIResult ConvertLine(QIROIdentifier& id, CURVE*& out);
  VELIResult ConvertCircle(QIROIdentifier& id, CURVE*& out);
  VELIResult ConvertEllipse(QIROIdentifier& id, CURVE*& out);
  VELIResult ConvertNurbsCurve(QIROIdentifier& id, CURVE*& out);
  VELIResult ConvertPlane(QIROIdentifier& id, SURFACE*& out);
  VELIResult ConvertCylinder(QIROIdentifier& id, SURFACE*& out);
  VELIResult ConvertCone(QIROIdentifier& id, SURFACE*& out);
  VELIResult ConvertSphere(QIROIdentifier& id, SURFACE*& out);
  VELIResult ConvertTorus(QIROIdentifier& id, SURFACE*& out);
  VELIResult ConvertNurbsSurface(QIROIdentifier& id, SURFACE*& out);

  // n distinct knots with their multiplicities expanded into a new full knot array (count
  // entries); 0x1000001 (full null, count 0) for no knots, no multiplicities or a total of 0.
  VELIResult BuildFullKnotVector(int n, double* knots, int* mults, int& count, double*& full);
  // 0.95 of the smallest knot gap (the whole range counting as one), at most VELresabs and at
  // least 1e-10; 0x1000001 unless that gap is positive.
  VELIResult ComputeKnotTolerance(int n, double* knots, double& tol);
  // The NURBS data that read asks of the source (dimension numbers a control point), its control
  // points and full knot vector handed to build, and the arrays handed back through release. A
  // request that succeeds without its arrays makes nothing and says so (0x1000001).
  template <class Read, class Build, class Release>
  VELIResult WithNurbsData(int dimension, Read read, Build build, Release release);

  QIROGeometryExporter* exporter_;
  QIROHashMap<QIROIdentifier, CURVE*> curves_;
  QIROHashMap<QIROIdentifier, PCURVE*> pcurves_;
  QIROHashMap<QIROIdentifier, SURFACE*> surfaces_;
  double scale_;
};
