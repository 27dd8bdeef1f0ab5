#pragma once
// The framework's geometry exporter: answers the geometry queries for the framework geometry
// objects that geometry identifiers name. The native pointer of a curve, parameter-curve or
// surface identifier is the object's persistent identifier (widened, upper half zero), looked
// up in QIROGeometryRegistry; a point identifier's native pointer is the address of a point
// registered there. The data come from the object's exact definition (traverse); a curve or
// surface without one answers its NURBS data from its B-spline approximation. The surface
// parameterisation maps the object's own parameters to those of its data: the object's map and
// its base's (composed as a traversal composes them), then the definition's parameters to the
// data's formula.
//
// The profile and reference geometry that revolved, extruded and offset surfaces hand out are
// held by the exporter until it is destroyed, so that their identifiers stay answerable. An
// identifier that names nothing gives 0x100000b; a query for data of another kind than the
// object's gives 0x1000002.
#include "qirobase/QIRODynamicArray.h"
#include "qirogeometry/Gk_Surface3Handle.h"
#include "qirogeometry/QIROCurve3DHandle.h"
#include "xkern2k/QIROGeometryExporter.h"
#include "xkern2k/xkern2k_export.h"

class XKERN2K_EXPORT QIROGkGeometryExporter : public QIROGeometryExporter {
public:
  explicit QIROGkGeometryExporter(QIRODocument* document);
  ~QIROGkGeometryExporter() override;

  VELIResult GetCurveType(const QIROIdentifier& curve, int& type) override;
  VELIResult GetCurveParameterization(const QIROIdentifier& curve, double& scale, double& offset,
                                      bool& reversed) override;
  // 0x1000002 for a domain that is not finite.
  VELIResult GetCurveDomain(const QIROIdentifier& curve, double& low, double& high) override;
  VELIResult GetCurveEvalAtParam(const QIROIdentifier& curve, double s, double position[3],
                                 double derivative[3]) override;
  VELIResult GetLinearCurveData(const QIROIdentifier& curve, double point[3],
                                double direction[3]) override;
  VELIResult GetCircularCurveData(const QIROIdentifier& curve, double& radius, double centre[3],
                                  double referenceDirection[3], double normal[3]) override;
  // Circles answer too.
  VELIResult GetEllipticalCurveData(const QIROIdentifier& curve, double& majorRadius,
                                    double& minorRadius, double centre[3], double majorDirection[3],
                                    double normal[3]) override;
  VELIResult GetNurbsCurveData(const QIROIdentifier& curve, int& degree, int& n,
                               double*& controlPoints, int& nKnots, double*& knots,
                               int*& multiplicities, double*& weights, int& closure) override;

  // 1 for every parameter curve that names an object.
  VELIResult GetPCurveType(const QIROIdentifier& pcurve, int& type) override;
  VELIResult GetPCurveParameterization(const QIROIdentifier& pcurve, double& scale, double& offset,
                                       bool& reversed) override;
  VELIResult GetNurbsPCurveData(const QIROIdentifier& pcurve, int& degree, int& n,
                                double*& controlPoints, int& nKnots, double*& knots,
                                int*& multiplicities, double*& weights, int& closure) override;

  VELIResult GetSurfaceType(const QIROIdentifier& surface, int& type) override;
  VELIResult GetSurfaceParameterization(const QIROIdentifier& surface, double& d1, double& d2,
                                        double& d3, double& d4, double& d5, double& d6,
                                        bool& forward) override;
  // 0x1000002 for a surface that exposes the empty span (its own whole range).
  VELIResult GetSurfaceSpan(const QIROIdentifier& surface, double u[2], double v[2]) override;
  // The normal is the unit normal of the surface object, its sense included; the zero vector
  // where the derivatives do not give one (a pole).
  VELIResult GetSurfaceEvalAtParam(const QIROIdentifier& surface, double u, double v,
                                   double position[3], double normal[3]) override;
  // The u direction is the plane's u axis as defined (not normalised); the normal is unit.
  VELIResult GetPlanarSurfaceData(const QIROIdentifier& surface, double origin[3],
                                  double uDirection[3], double normal[3]) override;
  VELIResult GetSphericalSurfaceData(const QIROIdentifier& surface, double& radius,
                                     double centre[3], double originDirection[3],
                                     double poleDirection[3]) override;
  VELIResult GetCylindricalSurfaceData(const QIROIdentifier& surface, double& radius,
                                       double centre[3], double referenceDirection[3],
                                       double axis[3]) override;
  VELIResult GetConicalSurfaceData(const QIROIdentifier& surface, double& radius, double& halfAngle,
                                   double& negatedSine, double centre[3],
                                   double referenceDirection[3], double axis[3]) override;
  VELIResult GetToroidalSurfaceData(const QIROIdentifier& surface, double& majorRadius,
                                    double& minorRadius, int& toroidalType, double centre[3],
                                    double referenceDirection[3], double axis[3]) override;
  VELIResult GetNurbsSurfaceData(const QIROIdentifier& surface, int& uDegree, int& vDegree, int& nu,
                                 int& nv, double*& controlPoints, double*& weights, int& nuKnots,
                                 double*& uKnots, int*& uMultiplicities, int& nvKnots,
                                 double*& vKnots, int*& vMultiplicities, int& uClosure,
                                 int& vClosure) override;
  VELIResult GetRevolvedSurfaceData(const QIROIdentifier& surface, double axisPoint[3],
                                    double axisDirection[3], double thirdPoint[3],
                                    QIROIdentifier& profile) override;
  VELIResult GetExtrudedSurfaceData(const QIROIdentifier& surface, double direction[3],
                                    QIROIdentifier& profile) override;
  VELIResult GetOffsetSurfaceData(const QIROIdentifier& surface, double& distance,
                                  QIROIdentifier& reference) override;

  VELIResult GetCartesianPointData(const QIROIdentifier& point, double xyz[3]) override;

private:
  QIROIdentifier nameCurve(const QIROCurve3DHandle& curve);
  QIROIdentifier nameSurface(const Gk_Surface3Handle& surface);

  QIRODynamicArray<QIROCurve3DHandle> heldCurves_;
  QIRODynamicArray<Gk_Surface3Handle> heldSurfaces_;
};
