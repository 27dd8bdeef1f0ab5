#pragma once
// QIROTorvSurfaceImporter: one source surface, read through the source's geometry exporter, made a
// kernel surface equation (plane, cone, sphere, torus or spline) in the target's units, together
// with what face building needs to put a face on it: the map from the source face's parameters to
// the kernel surface's, whether the face runs with its surface, the source's surface type, the
// face's span and, for offsets, the approximation information of the base. One importer serves
// one surface on one thread: construct, CreateSurface once, read, take the surface, destroy.
#include "qirobase/QIROMorph3D.h"
#include "qirobase/VELIResult.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qiroovrel/QIROIdentifier.h"
#include "veltorv/bs3_surface.h"
#include "xtorv2k/xtorv2k_export.h"

class Gk_Domain;
class Gk_LinMap;
class Gk_Span;
class QIROBSplineNetDef3D;
class QIROGeometryExporter;
class QIROPolygonNetWeight3D;
class curve;
class straight;
class surface;
class VELpar_box;

class XTORV2K_EXPORT QIROTorvSurfaceImporter {
public:
  // The span, when given, passes to the importer. g1Request 1 makes non-rational nets G1 before
  // conversion.
  QIROTorvSurfaceImporter(QIROGeometryExporter* exporter, const QIROIdentifier& surface,
                          bool faceSense, Gk_Span* span, const QIROMorph3D& morph, double tolerance,
                          int g1Request);
  QIROTorvSurfaceImporter(const QIROTorvSurfaceImporter&) = delete;
  QIROTorvSurfaceImporter& operator=(const QIROTorvSurfaceImporter&) = delete;
  // Deletes the span; the made surface is the user's.
  virtual ~QIROTorvSurfaceImporter();

  // 0 for the analytic, revolved and extruded kinds whether or not a surface was made (GetSurface
  // tells); the B-spline road's result for the others.
  VELIResult CreateSurface();
  void CreateSurface(VELIResult& result) { result = CreateSurface(); }
  // The made surface, or null; the user takes it over.
  surface* GetSurface() const { return surface_; }
  int GetSurfaceType() const { return type_; }
  // Whether the face runs with the kernel surface.
  bool IsSameSense() const { return sameSense_; }
  // From the source face's (u, v) to the kernel surface's.
  Gk_BiLinMap GetUVMap() const { return map_; }
  Gk_SurfApproxInfoHandle GetApproxInfo() const { return info_; }

  // The B-spline road, the net conversion and the surface check of the procedural kinds.
  VELIResult CreateSplineSurface();
  VELIResult ConvertNetToSpline(QIROBSplineNetDef3D& net, bool applyTransformation);
  bool IsBadSplineSurface(const surface& sf);
  static void CollapseDegenerateRows(QIROPolygonNetWeight3D& net, int uCode, int vCode);
  // With DoSplineResurface 2 and HealBody, extends the made spline to cover the face's span.
  void ExtendToSpan();

private:
  void ReadParameterization();
  VELIResult CreatePlane();
  VELIResult CreateSphere();
  VELIResult CreateConeOrCylinder(bool cylinder);
  VELIResult CreateTorus();
  VELIResult CreateRevolvedSurface();
  VELIResult CreateExtrudedSurface();
  VELIResult CreateOffsetSurface();
  // The cone of a straight profile turning about the axis; false, with nothing made, for a
  // profile across the axis or a cone whose parameters do not follow the revolution's.
  bool CreateApproximatedRevolution(const straight& axis, const curve& profile,
                                    const Gk_Domain& domain, const Gk_LinMap& toProfile);
  // Sets the sense from the source's normal at the middle of the span against the made
  // surface's there; leaves it when the source gives no normal.
  void orientBySource();
  // The face's span in the kernel surface's parameters; false without a span.
  bool kernelSpanBox(VELpar_box& box) const;
  // Composes a map from the surface data's parameters to the kernel surface's after the source's
  // parameterisation.
  void mapDataToKernel(const Gk_BiLinMap& dataToKernel);

  QIROGeometryExporter* exporter_ = nullptr;
  QIROIdentifier surfaceId_;
  surface* surface_ = nullptr;
  bs3_surface spline_ = nullptr;
  int type_ = 0;
  bool faceSense_ = true;
  bool surfaceSense_ = true;
  bool sameSense_ = true;
  bool splineTried_ = false;
  Gk_Span* span_ = nullptr;
  Gk_BiLinMap map_;
  QIROMorph3D morph_;
  int g1Request_ = 0;
  double tolerance_ = 0.0;
  Gk_SurfApproxInfoHandle info_;
};
