#pragma once
// The geometry queries of a connector: what consumers read of the curves, parameter curves,
// surfaces and points that a B-rep exporter names by geometry identifiers. Each query takes the
// geometry's identifier first and answers a VELIResult; out-parameters are written only on
// success (callers preset them). Positions and vectors are three doubles. Arrays handed out by
// the NURBS and intersection queries are made with array new and handed back through the
// matching Delete query, which frees them with array delete and nulls the pointers. Every
// query of the base answers 0x1000005 (not supported) and writes nothing.
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIROExportRepresentation.h"
#include "qiroovrel/QIRORepType.h"
#include "xkern2k/xkern2k_export.h"

class QIROIdentifier;

class XKERN2K_EXPORT QIROGeometryExporter : public QIROExportRepresentation {
public:
  // The types that geometry identifiers carry.
  enum GeometryType : int {
    QIROGeometryTypeSurface = 21,
    QIROGeometryTypeCurve = 22,
    QIROGeometryTypePCurve = 23,
    QIROGeometryTypePoint = 24,
  };

  ~QIROGeometryExporter() override;

  QIRORepType GetType() const override;  // "Geometry"

  // Curves. The kind is a QIRO3DCurveType. The parameterisation is the map t = scale * s +
  // offset from the curve's own parameter s (in which edge domains are given) to the parameter t
  // in which the curve's data are given; the flag tells that the map reverses the curve. The
  // domain and the evaluation are in s. Line: P(t) = point + t * direction. Circle: angle 0 at the unit reference
  // direction, counter-clockwise about the normal. Ellipse: the same with the unit major
  // direction. NURBS: n control points (3n doubles), nKnots distinct knots with
  // multiplicities, n weights or null when not rational, and a QIROParamClosureType.
  virtual VELIResult GetCurveType(const QIROIdentifier& curve, int& type);
  virtual VELIResult GetCurveParameterization(const QIROIdentifier& curve, double& scale,
                                              double& offset, bool& reversed);
  virtual VELIResult GetCurveDomain(const QIROIdentifier& curve, double& low, double& high);
  virtual VELIResult GetCurveEvalAtParam(const QIROIdentifier& curve, double s, double position[3],
                                         double derivative[3]);
  virtual VELIResult GetLinearCurveData(const QIROIdentifier& curve, double point[3],
                                        double direction[3]);
  virtual VELIResult GetCircularCurveData(const QIROIdentifier& curve, double& radius,
                                          double centre[3], double referenceDirection[3],
                                          double normal[3]);
  virtual VELIResult GetEllipticalCurveData(const QIROIdentifier& curve, double& majorRadius,
                                            double& minorRadius, double centre[3],
                                            double majorDirection[3], double normal[3]);
  virtual VELIResult GetNurbsCurveData(const QIROIdentifier& curve, int& degree, int& n,
                                       double*& controlPoints, int& nKnots, double*& knots,
                                       int*& multiplicities, double*& weights, int& closure);
  virtual VELIResult DeleteNurbsCurveData(double*& controlPoints, double*& knots,
                                          int*& multiplicities, double*& weights);
  // Sample points along an intersection curve, in curve order, with their parameters and
  // tangents; the terminator flags mark ends where the curve stops on a singularity.
  virtual VELIResult GetIntersectionCurveData(const QIROIdentifier& curve,
                                              QIROIdentifier& firstSurface,
                                              QIROIdentifier& secondSurface, int& n,
                                              double*& points, double*& parameters,
                                              double*& tangents, bool& startTerminator,
                                              bool& endTerminator);
  virtual VELIResult DeleteIntersectionCurveData(int n, double*& points, double*& parameters,
                                                 double*& tangents);

  // Parameter curves, in the (u, v) of their surface; two doubles per control point. The
  // parameterisation leads from the coedge's parameter to the data's, as for curves.
  virtual VELIResult GetPCurveType(const QIROIdentifier& pcurve, int& type);
  virtual VELIResult GetPCurveParameterization(const QIROIdentifier& pcurve, double& scale,
                                               double& offset, bool& reversed);
  virtual VELIResult GetNurbsPCurveData(const QIROIdentifier& pcurve, int& degree, int& n,
                                        double*& controlPoints, int& nKnots, double*& knots,
                                        int*& multiplicities, double*& weights, int& closure);
  virtual VELIResult DeleteNurbsPCurveData(double*& controlPoints, double*& knots,
                                           int*& multiplicities, double*& weights);

  // Surfaces. The kind is a QIROSurfaceType. The parameterisation is a bilinear map in the six
  // numbers of Gk_BiLinMap(d1 .. d6) from the surface's own (u, v), in which parameter curves
  // are given, to the parameters (a, b) of the surface's data, with the surface's sense. Span and
  // evaluation are in the surface's own (u, v).
  // Plane P(a, b) = origin + a uDirection + b (normal x uDirection); sphere centre +
  // r (cos b (cos a o + sin a (p x o)) + sin b p), o and p the origin and pole directions;
  // cylinder centre + r (cos a ref + sin a (axis x ref)) + b axis; cone centre +
  // (r + b sin h)(cos a ref + sin a (axis x ref)) + b cos h axis, h the half angle; torus
  // centre + (R + r cos b)(cos a ref + sin a (axis x ref)) + r sin b axis.
  // The cone's third value is -sin h: the connector's dedicated surface route builds its cone
  // with the negation of that value as its sine, the default route with the sine of h, and both
  // then open towards +axis as the data does.
  virtual VELIResult GetSurfaceType(const QIROIdentifier& surface, int& type);
  virtual VELIResult GetSurfaceParameterization(const QIROIdentifier& surface, double& d1,
                                                double& d2, double& d3, double& d4, double& d5,
                                                double& d6, bool& forward);
  virtual VELIResult GetSurfaceSpan(const QIROIdentifier& surface, double u[2], double v[2]);
  virtual VELIResult GetSurfaceEvalAtParam(const QIROIdentifier& surface, double u, double v,
                                           double position[3], double normal[3]);
  virtual VELIResult GetPlanarSurfaceData(const QIROIdentifier& surface, double origin[3],
                                          double uDirection[3], double normal[3]);
  virtual VELIResult GetSphericalSurfaceData(const QIROIdentifier& surface, double& radius,
                                             double centre[3], double originDirection[3],
                                             double poleDirection[3]);
  virtual VELIResult GetCylindricalSurfaceData(const QIROIdentifier& surface, double& radius,
                                               double centre[3], double referenceDirection[3],
                                               double axis[3]);
  virtual VELIResult GetConicalSurfaceData(const QIROIdentifier& surface, double& radius,
                                           double& halfAngle, double& negatedSine,
                                           double centre[3], double referenceDirection[3],
                                           double axis[3]);
  // Toroidal type 1 for a major radius that is not negative, 3 for a negative one.
  virtual VELIResult GetToroidalSurfaceData(const QIROIdentifier& surface, double& majorRadius,
                                            double& minorRadius, int& toroidalType,
                                            double centre[3], double referenceDirection[3],
                                            double axis[3]);
  // Control points u-major: point (iu, iv) at index iu * nv + iv.
  virtual VELIResult GetNurbsSurfaceData(const QIROIdentifier& surface, int& uDegree, int& vDegree,
                                         int& nu, int& nv, double*& controlPoints, double*& weights,
                                         int& nuKnots, double*& uKnots, int*& uMultiplicities,
                                         int& nvKnots, double*& vKnots, int*& vMultiplicities,
                                         int& uClosure, int& vClosure);
  virtual VELIResult DeleteNurbsSurfaceData(double*& controlPoints, double*& weights,
                                            double*& uKnots, int*& uMultiplicities, double*& vKnots,
                                            int*& vMultiplicities);
  virtual VELIResult GetRevolvedSurfaceData(const QIROIdentifier& surface, double axisPoint[3],
                                            double axisDirection[3], double thirdPoint[3],
                                            QIROIdentifier& profile);
  virtual VELIResult GetExtrudedSurfaceData(const QIROIdentifier& surface, double direction[3],
                                            QIROIdentifier& profile);
  virtual VELIResult GetOffsetSurfaceData(const QIROIdentifier& surface, double& distance,
                                          QIROIdentifier& reference);

  // Points.
  virtual VELIResult GetCartesianPointData(const QIROIdentifier& point, double xyz[3]);

protected:
  explicit QIROGeometryExporter(QIRODocument* document);
};
