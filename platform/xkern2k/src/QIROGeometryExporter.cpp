/*
 * Defines the queries that read curves, parameter curves, surfaces and points by identifier, and
 * answers each with NotImplemented. A caller first asks for the type of an entity and then calls
 * the data query for that type. Outputs stay untouched until a derived exporter overrides the
 * query. Data of variable length is returned in arrays that the caller gives back to the matching
 * Delete method, and those methods work here already.
 */
#include "xkern2k/QIROGeometryExporter.h"

QIROGeometryExporter::QIROGeometryExporter(QIRODocument* document)
    : QIROExportRepresentation(document) {}

QIROGeometryExporter::~QIROGeometryExporter() = default;

// Tells this representation apart from the B-rep exporter, which reports QIRORepTypeBRep.
QIRORepType QIROGeometryExporter::GetType() const {
  return QIRORepTypeGeometry;
}

namespace {
// Takes the pointer by reference so that the caller's own variable becomes null. Null input is
// fine, and a repeated call does nothing. The array must come from new[].
template <class T>
void deleteArray(T*& array) {
  delete[] array;
  array = nullptr;
}
}  // namespace

// The type is an int output that stays unset here, so a caller should not choose a data query from
// it unless the result is Ok.
VELIResult QIROGeometryExporter::GetCurveType(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetCurveParameterization(const QIROIdentifier&, double&, double&,
                                                          bool&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetCurveDomain(const QIROIdentifier&, double&, double&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetCurveEvalAtParam(const QIROIdentifier&, double, double*,
                                                     double*) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetLinearCurveData(const QIROIdentifier&, double*, double*) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetCircularCurveData(const QIROIdentifier&, double&, double*,
                                                      double*, double*) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetEllipticalCurveData(const QIROIdentifier&, double&, double&,
                                                        double*, double*, double*) {
  return QIROResult::NotImplemented;
}

// Returns up to four arrays through pointer references. Callers should start these at null, so
// that DeleteNurbsCurveData can be called whatever the outcome.
VELIResult QIROGeometryExporter::GetNurbsCurveData(const QIROIdentifier&, int&, int&, double*&,
                                                   int&, double*&, int*&, double*&, int&) {
  return QIROResult::NotImplemented;
}

// Takes the arrays in the order control points, knots, multiplicities, weights. Three of them are
// double*, so the compiler does not notice if they are swapped. An array that was not supplied,
// such as the weights, can be passed as null.
VELIResult QIROGeometryExporter::DeleteNurbsCurveData(double*& controlPoints, double*& knots,
                                                      int*& multiplicities, double*& weights) {
  deleteArray(controlPoints);
  deleteArray(knots);
  deleteArray(multiplicities);
  deleteArray(weights);
  return QIROResult::Ok;
}

// An override must allocate its three double arrays with new[], one allocation each, because
// DeleteIntersectionCurveData frees them separately.
VELIResult QIROGeometryExporter::GetIntersectionCurveData(const QIROIdentifier&, QIROIdentifier&,
                                                          QIROIdentifier&, int&, double*&, double*&,
                                                          double*&, bool&, bool&) {
  return QIROResult::NotImplemented;
}

// The count is not needed, as delete[] finds the array's size by itself; any value may be passed.
VELIResult QIROGeometryExporter::DeleteIntersectionCurveData(int, double*& points,
                                                             double*& parameters,
                                                             double*& tangents) {
  deleteArray(points);
  deleteArray(parameters);
  deleteArray(tangents);
  return QIROResult::Ok;
}

VELIResult QIROGeometryExporter::GetPCurveType(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetPCurveParameterization(const QIROIdentifier&, double&, double&,
                                                           bool&) {
  return QIROResult::NotImplemented;
}

// Has the same parameter types as GetNurbsCurveData, but the arrays belong to
// DeleteNurbsPCurveData.
VELIResult QIROGeometryExporter::GetNurbsPCurveData(const QIROIdentifier&, int&, int&, double*&,
                                                    int&, double*&, int*&, double*&, int&) {
  return QIROResult::NotImplemented;
}

// Frees the same way as the curve version today. Calling the matching method still matters, since
// a derived exporter may allocate the two kinds differently and override one Delete alone.
VELIResult QIROGeometryExporter::DeleteNurbsPCurveData(double*& controlPoints, double*& knots,
                                                       int*& multiplicities, double*& weights) {
  deleteArray(controlPoints);
  deleteArray(knots);
  deleteArray(multiplicities);
  deleteArray(weights);
  return QIROResult::Ok;
}

// The int stands for a QIROSurfaceType value, which decides which of the surface data queries
// below applies.
VELIResult QIROGeometryExporter::GetSurfaceType(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetSurfaceParameterization(const QIROIdentifier&, double&, double&,
                                                            double&, double&, double&, double&,
                                                            bool&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetSurfaceSpan(const QIROIdentifier&, double*, double*) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetSurfaceEvalAtParam(const QIROIdentifier&, double, double,
                                                       double*, double*) {
  return QIROResult::NotImplemented;
}

// The arrays here are plain double*, not references to pointers: the caller supplies the storage
// and has nothing to release afterwards.
VELIResult QIROGeometryExporter::GetPlanarSurfaceData(const QIROIdentifier&, double*, double*,
                                                      double*) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetSphericalSurfaceData(const QIROIdentifier&, double&, double*,
                                                         double*, double*) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetCylindricalSurfaceData(const QIROIdentifier&, double&, double*,
                                                           double*, double*) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetConicalSurfaceData(const QIROIdentifier&, double&, double&,
                                                       double&, double*, double*, double*) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetToroidalSurfaceData(const QIROIdentifier&, double&, double&,
                                                        int&, double*, double*, double*) {
  return QIROResult::NotImplemented;
}

// Six arrays come back, each a separate new[] allocation that ends in DeleteNurbsSurfaceData.
VELIResult QIROGeometryExporter::GetNurbsSurfaceData(const QIROIdentifier&, int&, int&, int&, int&,
                                                     double*&, double*&, int&, double*&, int*&,
                                                     int&, double*&, int*&, int&, int&) {
  return QIROResult::NotImplemented;
}

// The weights come second here, right after the control points, while the curve versions take them
// last. The knots and multiplicities follow, first for u and then for v.
VELIResult QIROGeometryExporter::DeleteNurbsSurfaceData(double*& controlPoints, double*& weights,
                                                        double*& uKnots, int*& uMultiplicities,
                                                        double*& vKnots, int*& vMultiplicities) {
  deleteArray(controlPoints);
  deleteArray(weights);
  deleteArray(uKnots);
  deleteArray(uMultiplicities);
  deleteArray(vKnots);
  deleteArray(vMultiplicities);
  return QIROResult::Ok;
}

// The last output is an identifier and not data, so the caller needs a further query to read the
// geometry it refers to. The extruded and offset queries below follow the same pattern.
VELIResult QIROGeometryExporter::GetRevolvedSurfaceData(const QIROIdentifier&, double*, double*,
                                                        double*, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetExtrudedSurfaceData(const QIROIdentifier&, double*,
                                                        QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROGeometryExporter::GetOffsetSurfaceData(const QIROIdentifier&, double&,
                                                      QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

// The caller supplies the array, and its contents are unchanged when this default answers.
VELIResult QIROGeometryExporter::GetCartesianPointData(const QIROIdentifier&, double*) {
  return QIROResult::NotImplemented;
}
