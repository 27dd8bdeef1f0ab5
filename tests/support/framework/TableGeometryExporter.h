/*
 * Lets code that knows only the QIROGeometryExporter interface read geometry out of a SourceState
 * held in memory. A query takes an identifier, returns a VELIResult and hands its data back
 * through reference or array parameters, so the result has to be checked before the data are used.
 * Curves, parameter curves and surfaces each have a type query, a parameterization query and
 * queries for the data of one shape. The state is held through a shared pointer, the attribute
 * exporter through a plain one.
 */
#pragma once
// The geometry exporter of the table-driven source (see TableBRepExporter): answers the geometry
// queries from the surfaces, curves, parameter curves and points of the shared model, with
// evaluation as SourceEvaluation.h gives it. Arrays handed out by the NURBS and intersection
// queries are made with array new and freed by the matching Delete query (array delete, pointers
// nulled). An identifier that names no geometry record of the query's kind gives 0x100000b;
// data the record does not hold give 0x1000001. Made and owned by its TableBRepExporter.
#include <memory>

#include "support/framework/SourceState.h"
#include "xkern2k/QIROGeometryExporter.h"

class QIROAttributeExporter;

namespace xtorv::test {

class TableGeometryExporter : public QIROGeometryExporter {
public:
  TableGeometryExporter(QIRODocument* document, std::shared_ptr<SourceState> state,
                        QIROAttributeExporter* attributes);
  ~TableGeometryExporter() override;

  VELIResult GetAttributeExporter(QIROAttributeExporter*& exporter) override;

  VELIResult GetCurveType(const QIROIdentifier& curve, int& type) override;
  // The evaluation tests fix the meaning of the pair: the data parameter is scale * s + offset.
  // With scale 1/3 and offset -1/3, s = 7 reads the curve's data at 2. A curve with zero scale is
  // refused by the evaluation.
  VELIResult GetCurveParameterization(const QIROIdentifier& curve, double& scale, double& offset,
                                      bool& reversed) override;
  VELIResult GetCurveDomain(const QIROIdentifier& curve, double& low, double& high) override;
  VELIResult GetCurveEvalAtParam(const QIROIdentifier& curve, double s, double position[3],
                                 double derivative[3]) override;
  VELIResult GetLinearCurveData(const QIROIdentifier& curve, double point[3],
                                double direction[3]) override;
  VELIResult GetCircularCurveData(const QIROIdentifier& curve, double& radius, double centre[3],
                                  double referenceDirection[3], double normal[3]) override;
  VELIResult GetEllipticalCurveData(const QIROIdentifier& curve, double& majorRadius,
                                    double& minorRadius, double centre[3], double majorDirection[3],
                                    double normal[3]) override;
  // Knots are distinct values with a multiplicity each, so both arrays hold nKnots entries. The
  // multiplicities must add up to n + degree + 1: a quadratic with 3 points and the knots 0 and 1
  // has multiplicities 3 and 3, which gives 6. The control points take 3 * n doubles.
  VELIResult GetNurbsCurveData(const QIROIdentifier& curve, int& degree, int& n,
                               double*& controlPoints, int& nKnots, double*& knots,
                               int*& multiplicities, double*& weights, int& closure) override;
  VELIResult DeleteNurbsCurveData(double*& controlPoints, double*& knots, int*& multiplicities,
                                  double*& weights) override;
  VELIResult GetIntersectionCurveData(const QIROIdentifier& curve, QIROIdentifier& firstSurface,
                                      QIROIdentifier& secondSurface, int& n, double*& points,
                                      double*& parameters, double*& tangents, bool& startTerminator,
                                      bool& endTerminator) override;
  VELIResult DeleteIntersectionCurveData(int n, double*& points, double*& parameters,
                                         double*& tangents) override;

  VELIResult GetPCurveType(const QIROIdentifier& pcurve, int& type) override;
  VELIResult GetPCurveParameterization(const QIROIdentifier& pcurve, double& scale, double& offset,
                                       bool& reversed) override;
  // Control points are (u, v) pairs here, so the array holds 2 * n doubles; reading it with the
  // stride of GetNurbsCurveData would run past its end.
  VELIResult GetNurbsPCurveData(const QIROIdentifier& pcurve, int& degree, int& n,
                                double*& controlPoints, int& nKnots, double*& knots,
                                int*& multiplicities, double*& weights, int& closure) override;
  VELIResult DeleteNurbsPCurveData(double*& controlPoints, double*& knots, int*& multiplicities,
                                   double*& weights) override;

  VELIResult GetSurfaceType(const QIROIdentifier& surface, int& type) override;
  // d1 to d3 belong to the first data parameter and d4 to d6 to the second: a selector, a scale
  // and an offset each. The selector says which of the face's u and v is read, so the two can be
  // crossed.
  VELIResult GetSurfaceParameterization(const QIROIdentifier& surface, double& d1, double& d2,
                                        double& d3, double& d4, double& d5, double& d6,
                                        bool& forward) override;
  VELIResult GetSurfaceSpan(const QIROIdentifier& surface, double u[2], double v[2]) override;
  // u and v are the face's parameters, before the surface map is applied. Both arrays need room
  // for three doubles, since an array parameter is only a pointer and its size is not checked.
  VELIResult GetSurfaceEvalAtParam(const QIROIdentifier& surface, double u, double v,
                                   double position[3], double normal[3]) override;
  VELIResult GetPlanarSurfaceData(const QIROIdentifier& surface, double origin[3],
                                  double uDirection[3], double normal[3]) override;
  VELIResult GetSphericalSurfaceData(const QIROIdentifier& surface, double& radius,
                                     double centre[3], double originDirection[3],
                                     double poleDirection[3]) override;
  VELIResult GetCylindricalSurfaceData(const QIROIdentifier& surface, double& radius,
                                       double centre[3], double referenceDirection[3],
                                       double axis[3]) override;
  // negatedSine goes with halfAngle: the evaluation test builds its cone with -sin(halfAngle), so
  // a half angle of 0.3 comes with about -0.2955.
  VELIResult GetConicalSurfaceData(const QIROIdentifier& surface, double& radius, double& halfAngle,
                                   double& negatedSine, double centre[3],
                                   double referenceDirection[3], double axis[3]) override;
  VELIResult GetToroidalSurfaceData(const QIROIdentifier& surface, double& majorRadius,
                                    double& minorRadius, int& toroidalType, double centre[3],
                                    double referenceDirection[3], double axis[3]) override;
  // The weights follow the control points directly here, while the curve queries put them last.
  // All the double arrays have the same type, so a swapped pair compiles and only shows in the
  // numbers.
  VELIResult GetNurbsSurfaceData(const QIROIdentifier& surface, int& uDegree, int& vDegree, int& nu,
                                 int& nv, double*& controlPoints, double*& weights, int& nuKnots,
                                 double*& uKnots, int*& uMultiplicities, int& nvKnots,
                                 double*& vKnots, int*& vMultiplicities, int& uClosure,
                                 int& vClosure) override;
  VELIResult DeleteNurbsSurfaceData(double*& controlPoints, double*& weights, double*& uKnots,
                                    int*& uMultiplicities, double*& vKnots,
                                    int*& vMultiplicities) override;
  VELIResult GetRevolvedSurfaceData(const QIROIdentifier& surface, double axisPoint[3],
                                    double axisDirection[3], double thirdPoint[3],
                                    QIROIdentifier& profile) override;
  VELIResult GetExtrudedSurfaceData(const QIROIdentifier& surface, double direction[3],
                                    QIROIdentifier& profile) override;
  VELIResult GetOffsetSurfaceData(const QIROIdentifier& surface, double& distance,
                                  QIROIdentifier& reference) override;

  VELIResult GetCartesianPointData(const QIROIdentifier& point, double xyz[3]) override;

private:
  bool begin(const char* query, const QIROIdentifier* entity, VELIResult& refusal) const;
  QIROIdentifier identifierOf(SourceKind kind, int index);
  // dimension is the number of coordinates per control point, 3 for space curves and 2 for
  // parameter curves; n counts points, not doubles.
  VELIResult nurbsData(const SourceNurbs* nurbs, int dimension, int& degree, int& n,
                       double*& controlPoints, int& nKnots, double*& knots, int*& multiplicities,
                       double*& weights, int& closure);

  // A share in the ownership: the model stays alive as long as this exporter, even if its other
  // holders let go first.
  std::shared_ptr<SourceState> state_;
  // A plain pointer keeps nothing alive, so the attribute exporter must exist for as long as it
  // can be reached through this one.
  QIROAttributeExporter* attributes_;
};

}  // namespace xtorv::test
