/*
 * Answers a framework's questions about curves, parameter-space curves, surfaces and points from a
 * shared, read-only model of OCCT geometry. Queries that take an identifier first resolve it to a
 * record in one of the model's tables, then cast or convert that record's OCCT object and copy
 * plain numbers into the caller's outputs. An unresolvable identifier and a record without the
 * requested data give different results. The NURBS getters hand over arrays made with new[], which
 * the caller gives back through the matching Delete method. Surfaces built on other geometry
 * answer with an identifier for their profile or base.
 */
#include "OcctSourceGeometryExporter.h"

#include <cmath>

#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax3.hxx>

#include "RawSourceModel.h"
#include "RecordIdentifiers.h"
#include "SourceGeometryForms.h"
#include "qiroovrel/QIROIdentifier.h"
#include "xkern2k/QIRO3DCurveType.h"
#include "xkern2k/QIROSurfaceType.h"

namespace occtexchange::detail {

namespace {

// kNone means the identifier was good but the record has no such data or could not be evaluated;
// kBadIdentifier means no record was found. Callers can tell the two apart, so keep them distinct.
constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kNone = QIROResult::Failure;
constexpr VELIResult kBadIdentifier = QIROResult::InvalidArgument;

// The index is not range-checked, and a negative one would turn into a huge unsigned value.
// Callers test for a negative index first.
template <class Record>
const Record& at(const std::deque<Record>& table, int index) {
  return table[static_cast<std::size_t>(index)];
}

// The target must have room for three doubles. The control point loops rely on this when they pass
// a pointer into the middle of a larger array.
void put(const gp_XYZ& from, double to[3]) {
  to[0] = from.X();
  to[1] = from.Y();
  to[2] = from.Z();
}

void put(const gp_Pnt& from, double to[3]) {
  put(from.XYZ(), to);
}

void put(const gp_Dir& from, double to[3]) {
  put(from.XYZ(), to);
}

// A vector keeps its length, unlike a gp_Dir, which is always of unit length. Derivatives
// therefore reach the caller with their magnitude.
void put(const gp_Vec& from, double to[3]) {
  put(from.XYZ(), to);
}

// The data's axis of an elementary surface: X x Y of its frame, so that the framework's
// right-handed reading of (reference, axis) runs as OCCT's u does.
gp_Dir dataAxis(const gp_Ax3& frame) {
  // On a right-handed frame this equals the frame's own Direction; on a left-handed one it is the
  // opposite. With X = (1,0,0), Y = (0,-1,0) and Direction (0,0,1), the cross product gives
  // (0,0,-1).
  return frame.XDirection().Crossed(frame.YDirection());
}

// Distinct knots, multiplicities and poles of a B-spline of `dimension` numbers per pole, made
// with array new.
template <class Spline, class Point>
void packNurbs(const Handle(Spline)& spline, int dimension, int& degree, int& n,
               double*& controlPoints, int& nKnots, double*& knots, int*& multiplicities,
               double*& weights, Point (*pole)(const Handle(Spline)&, int),
               void (*coordinates)(const Point&, double*)) {
  // The sizes are read here, so the spline must already be in its final, non-periodic form. Making
  // it non-periodic later would change the pole and knot counts that the arrays are sized by.
  degree = spline->Degree();
  n = spline->NbPoles();
  nKnots = spline->NbKnots();
  controlPoints = new double[static_cast<std::size_t>(n) * static_cast<std::size_t>(dimension)];
  knots = new double[static_cast<std::size_t>(nKnots)];
  multiplicities = new int[static_cast<std::size_t>(nKnots)];
  // Weights stay null for a non-rational spline; that null is how the caller learns that there are
  // none.
  weights = nullptr;
  // OCCT counts poles from 1, the output array from 0. With dimension 2, pole 3 starts at offset
  // (3 - 1) * 2 = 4.
  for (int i = 1; i <= n; ++i) coordinates(pole(spline, i), controlPoints + (i - 1) * dimension);
  // Each distinct knot is stored once beside its multiplicity, not repeated. A degree 2 spline
  // with 9 poles and multiplicities 3,2,2,2,3 gives nKnots = 5, and the multiplicities add up to 9
  // + 2 + 1 = 12.
  for (int i = 1; i <= nKnots; ++i) {
    knots[i - 1] = spline->Knot(i);
    multiplicities[i - 1] = spline->Multiplicity(i);
  }
  if (spline->IsRational()) {
    weights = new double[static_cast<std::size_t>(n)];
    for (int i = 1; i <= n; ++i) weights[i - 1] = spline->Weight(i);
  }
}

// These small functions give the 3D and 2D splines one common signature, so that packNurbs can
// take the pole access and the coordinate copy as plain function pointers.
gp_Pnt pole3(const Handle(Geom_BSplineCurve)& s, int i) {
  return s->Pole(i);
}

gp_Pnt2d pole2(const Handle(Geom2d_BSplineCurve)& s, int i) {
  return s->Pole(i);
}

void xyz(const gp_Pnt& p, double* to) {
  put(p, to);
}

// Writes two numbers only, so it goes with dimension 2, as xyz goes with dimension 3. A mismatch
// would leave gaps in the control point array or run past its end.
void uv(const gp_Pnt2d& p, double* to) {
  to[0] = p.X();
  to[1] = p.Y();
}

// A B-spline's NURBS answer in its clamped form, with its closure; 0x1000001 without one.
template <class Spline, class Point>
VELIResult answerNurbs(Handle(Spline) spline, int dimension, int& degree, int& n,
                       double*& controlPoints, int& nKnots, double*& knots, int*& multiplicities,
                       double*& weights, int& closure, Point (*pole)(const Handle(Spline)&, int),
                       void (*coordinates)(const Point&, double*)) {
  // A null spline leaves the outputs untouched, so nothing has been allocated when the answer is
  // kNone.
  if (spline.IsNull()) return kNone;
  // Both flags must be read before SetNotPeriodic, after which the spline no longer reports that
  // it was periodic, and closureOf would get the wrong case.
  const bool periodic = spline->IsPeriodic();
  const bool closed = spline->IsClosed();
  // The handle is passed by value but still points to the caller's spline, so this changes that
  // object in place. It has to come before packing, because it adds the end knots and poles of the
  // clamped form.
  if (periodic) spline->SetNotPeriodic();
  packNurbs<Spline, Point>(spline, dimension, degree, n, controlPoints, nKnots, knots,
                           multiplicities, weights, pole, coordinates);
  closure = closureOf(periodic, closed);
  return kOk;
}

// Deleting null is allowed, so absent weights need no test. Clearing the pointers through the
// references makes a second call with the same variables harmless.
void freeNurbs(double*& controlPoints, double*& knots, int*& multiplicities, double*& weights) {
  delete[] controlPoints;
  delete[] knots;
  delete[] multiplicities;
  delete[] weights;
  controlPoints = nullptr;
  knots = nullptr;
  multiplicities = nullptr;
  weights = nullptr;
}

}  // namespace

// The record of that kind an identifier names, or a 0x100000b answer.
#define OCCT_GEOMETRY_RECORD(KIND, TABLE, ID, NAME)                    \
  const int NAME##Index = recordOf(*model_, RecordKind::KIND, ID);     \
  if (NAME##Index < 0) return kBadIdentifier;                          \
  const auto& NAME = at(model_->TABLE, NAME##Index)

// The model is shared and stays alive as long as this exporter; it must not be null, since the
// record lookups dereference it. The attribute exporter is kept as a plain pointer, so its owner
// must keep it alive while it can still be asked for.
OcctSourceGeometryExporter::OcctSourceGeometryExporter(QIRODocument* document,
                                                       std::shared_ptr<const RawSourceModel> model,
                                                       QIROAttributeExporter* attributes)
    : QIROGeometryExporter(document), model_(std::move(model)), attributes_(attributes) {}

OcctSourceGeometryExporter::~OcctSourceGeometryExporter() = default;

// Hands out the pointer given to the constructor, without passing on ownership. The result is Ok
// even when that pointer is null, so the caller has to check it.
VELIResult OcctSourceGeometryExporter::GetAttributeExporter(QIROAttributeExporter*& exporter) {
  exporter = attributes_;
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetCurveType(const QIROIdentifier& curve, int& type) {
  // The macro declares recordIndex and record in this scope and returns from the method itself
  // when the lookup yields a negative index. Outputs are thus still unwritten on a bad identifier.
  OCCT_GEOMETRY_RECORD(Curve, curves, curve, record);
  type = curveKind(record.curve);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetCurveParameterization(const QIROIdentifier& curve,
                                                                double& scale, double& offset,
                                                                bool& reversed) {
  OCCT_GEOMETRY_RECORD(Curve, curves, curve, record);
  (void)record;
  // The mapping is the identity because GetCurveEvalAtParam passes its parameter straight to the
  // OCCT curve. The record is looked up only so that a bad identifier is still refused.
  scale = 1.0;
  offset = 0.0;
  reversed = false;
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetCurveDomain(const QIROIdentifier& curve, double& low,
                                                      double& high) {
  OCCT_GEOMETRY_RECORD(Curve, curves, curve, record);
  // The same two bounds limit the B-spline conversion in GetNurbsCurveData, and low is where
  // GetRevolvedSurfaceData takes its point on the profile.
  low = record.low;
  high = record.high;
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetCurveEvalAtParam(const QIROIdentifier& curve, double s,
                                                           double position[3],
                                                           double derivative[3]) {
  OCCT_GEOMETRY_RECORD(Curve, curves, curve, record);
  // NaN and infinities are turned away before they reach OCCT. A finite parameter is not compared
  // with the record's low and high, nor clamped to them.
  if (!std::isfinite(s)) return kNone;
  try {
    // Where OCCT is set up to turn signals into exceptions, this macro lets them arrive as
    // Standard_Failure. It must stand inside the try block, ahead of the evaluation.
    OCC_CATCH_SIGNALS
    gp_Pnt p;
    gp_Vec d;
    record.curve->D1(s, p, d);
    // The outputs are written only once D1 has returned, so a failed evaluation leaves them as
    // they were. The derivative is not normalised.
    put(p, position);
    put(d, derivative);
    return kOk;
  } catch (const Standard_Failure&) {
    return kNone;
  }
}

VELIResult OcctSourceGeometryExporter::GetLinearCurveData(const QIROIdentifier& curve,
                                                          double point[3], double direction[3]) {
  OCCT_GEOMETRY_RECORD(Curve, curves, curve, record);
  // DownCast gives a null handle when the curve is of another class, which is how asking for the
  // wrong kind ends in kNone here and in the other typed getters.
  const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(record.curve);
  if (line.IsNull()) return kNone;
  put(line->Position().Location(), point);
  put(line->Position().Direction(), direction);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetCircularCurveData(const QIROIdentifier& curve,
                                                            double& radius, double centre[3],
                                                            double referenceDirection[3],
                                                            double normal[3]) {
  OCCT_GEOMETRY_RECORD(Curve, curves, curve, record);
  const Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(record.curve);
  if (circle.IsNull()) return kNone;
  radius = circle->Radius();
  put(circle->Position().Location(), centre);
  put(circle->Position().XDirection(), referenceDirection);
  // The frame's Direction can be used as it is, because a circle's gp_Ax2 is always right-handed.
  // The elementary surfaces use gp_Ax3, which may be left-handed, and so go through dataAxis.
  put(circle->Position().Direction(), normal);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetEllipticalCurveData(const QIROIdentifier& curve,
                                                              double& majorRadius,
                                                              double& minorRadius,
                                                              double centre[3],
                                                              double majorDirection[3],
                                                              double normal[3]) {
  OCCT_GEOMETRY_RECORD(Curve, curves, curve, record);
  const Handle(Geom_Ellipse) ellipse = Handle(Geom_Ellipse)::DownCast(record.curve);
  if (ellipse.IsNull()) return kNone;
  majorRadius = ellipse->MajorRadius();
  minorRadius = ellipse->MinorRadius();
  put(ellipse->Position().Location(), centre);
  // The X direction of an OCCT ellipse runs along its major axis, so it matches majorRadius; the
  // minor axis follows as normal x majorDirection.
  put(ellipse->Position().XDirection(), majorDirection);
  put(ellipse->Position().Direction(), normal);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetNurbsCurveData(const QIROIdentifier& curve, int& degree,
                                                         int& n, double*& controlPoints,
                                                         int& nKnots, double*& knots,
                                                         int*& multiplicities, double*& weights,
                                                         int& closure) {
  OCCT_GEOMETRY_RECORD(Curve, curves, curve, record);
  // Only curves that GetCurveType reports as B-splines get NURBS data. Without this test, a curve
  // of another kind could be converted as well and its two answers would disagree.
  if (curveKind(record.curve) != QIRO3DCurveTypeBSpline) return kNone;
  return answerNurbs<Geom_BSplineCurve, gp_Pnt>(bsplineOf(record.curve, record.low, record.high),
                                                3, degree, n, controlPoints, nKnots, knots,
                                                multiplicities, weights, closure, pole3, xyz);
}

VELIResult OcctSourceGeometryExporter::DeleteNurbsCurveData(double*& controlPoints,
                                                            double*& knots, int*& multiplicities,
                                                            double*& weights) {
  freeNurbs(controlPoints, knots, multiplicities, weights);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetIntersectionCurveData(const QIROIdentifier& curve,
                                                                QIROIdentifier&, QIROIdentifier&,
                                                                int&, double*&, double*&,
                                                                double*&, bool&, bool&) {
  // The lookup keeps the two failures apart: a bad identifier gives kBadIdentifier, a good one
  // always kNone. No arrays are made in either case.
  OCCT_GEOMETRY_RECORD(Curve, curves, curve, record);
  (void)record;
  return kNone;
}

VELIResult OcctSourceGeometryExporter::DeleteIntersectionCurveData(int, double*& points,
                                                                   double*& parameters,
                                                                   double*& tangents) {
  delete[] points;
  delete[] parameters;
  delete[] tangents;
  points = nullptr;
  parameters = nullptr;
  tangents = nullptr;
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetPCurveType(const QIROIdentifier& pcurve, int& type) {
  OCCT_GEOMETRY_RECORD(PCurve, pcurves, pcurve, record);
  (void)record;
  // The type is fixed because GetNurbsPCurveData passes whatever curve the record holds through
  // bsplineOf. A change to one of the two methods needs a matching change to the other.
  type = QIROPCurveTypeBSpline;
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetPCurveParameterization(const QIROIdentifier& pcurve,
                                                                 double& scale, double& offset,
                                                                 bool& reversed) {
  OCCT_GEOMETRY_RECORD(PCurve, pcurves, pcurve, record);
  // Scale and flag come from the same field and cannot disagree. For a reversed record, parameter
  // 2 maps to -2 and, since the offset is 0, applying the mapping again gives 2 back.
  scale = record.reversed ? -1.0 : 1.0;
  offset = 0.0;
  reversed = record.reversed;
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetNurbsPCurveData(const QIROIdentifier& pcurve,
                                                          int& degree, int& n,
                                                          double*& controlPoints, int& nKnots,
                                                          double*& knots, int*& multiplicities,
                                                          double*& weights, int& closure) {
  OCCT_GEOMETRY_RECORD(PCurve, pcurves, pcurve, record);
  // Poles lie in the surface's parameter plane, hence two numbers each. The conversion covers the
  // record's low to high, and the arrays go back through DeleteNurbsPCurveData.
  return answerNurbs<Geom2d_BSplineCurve, gp_Pnt2d>(
      bsplineOf(record.curve, record.low, record.high), 2, degree, n, controlPoints, nKnots, knots,
      multiplicities, weights, closure, pole2, uv);
}

VELIResult OcctSourceGeometryExporter::DeleteNurbsPCurveData(double*& controlPoints,
                                                             double*& knots, int*& multiplicities,
                                                             double*& weights) {
  freeNurbs(controlPoints, knots, multiplicities, weights);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetSurfaceType(const QIROIdentifier& surface, int& type) {
  OCCT_GEOMETRY_RECORD(Surface, surfaces, surface, record);
  type = surfaceKind(record.surface);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetSurfaceParameterization(const QIROIdentifier& surface,
                                                                  double& d1, double& d2,
                                                                  double& d3, double& d4,
                                                                  double& d5, double& d6,
                                                                  bool& forward) {
  OCCT_GEOMETRY_RECORD(Surface, surfaces, surface, record);
  // The six numbers and the flag come from one surfaceMap call, so they describe the same mapping.
  // Their order in the array is the order of the parameters d1 to d6.
  const SurfaceMap map = surfaceMap(record.surface);
  d1 = map.d[0];
  d2 = map.d[1];
  d3 = map.d[2];
  d4 = map.d[3];
  d5 = map.d[4];
  d6 = map.d[5];
  forward = map.forward;
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetSurfaceSpan(const QIROIdentifier& surface, double u[2],
                                                      double v[2]) {
  OCCT_GEOMETRY_RECORD(Surface, surfaces, surface, record);
  // A record without a span gives kNone and leaves u and v unwritten, so the caller must not read
  // them without checking the result.
  if (!record.hasSpan) return kNone;
  // The span is stored flat, with the two u values first and the two v values after them.
  // GetNurbsSurfaceData passes the same array to bsplineOf.
  u[0] = record.span[0];
  u[1] = record.span[1];
  v[0] = record.span[2];
  v[1] = record.span[3];
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetSurfaceEvalAtParam(const QIROIdentifier& surface,
                                                             double u, double v,
                                                             double position[3],
                                                             double normal[3]) {
  OCCT_GEOMETRY_RECORD(Surface, surfaces, surface, record);
  if (!std::isfinite(u) || !std::isfinite(v)) return kNone;
  try {
    OCC_CATCH_SIGNALS
    gp_Pnt p;
    gp_Vec du;
    gp_Vec dv;
    // u and v are used as OCCT's own parameters; the mapping reported by
    // GetSurfaceParameterization is not applied here.
    record.surface->D1(u, v, p, du, dv);
    gp_Vec n = du.Crossed(dv);
    const double length = n.Magnitude();
    // Comparing with the product of the two lengths makes this a test of the angle between the
    // derivatives, whatever the size of the model. For du = (2,0,0) and dv = (0,3,0) the cross
    // product is (0,0,6), 6 exceeds 6e-14, and the normal is (0,0,1).
    if (length > 1e-14 * du.Magnitude() * dv.Magnitude() && length > 0.0) {
      n /= length;
    } else {
      // Where a derivative vanishes or the two are practically parallel there is no usable normal.
      // The position is still good, so the answer is Ok with a zero normal, which the caller has
      // to recognise.
      n = gp_Vec(0.0, 0.0, 0.0);
    }
    put(p, position);
    put(n, normal);
    return kOk;
  } catch (const Standard_Failure&) {
    return kNone;
  }
}

VELIResult OcctSourceGeometryExporter::GetPlanarSurfaceData(const QIROIdentifier& surface,
                                                            double origin[3],
                                                            double uDirection[3],
                                                            double normal[3]) {
  OCCT_GEOMETRY_RECORD(Surface, surfaces, surface, record);
  const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(record.surface);
  if (plane.IsNull()) return kNone;
  put(plane->Position().Location(), origin);
  put(plane->Position().XDirection(), uDirection);
  // X x Y is also what GetSurfaceEvalAtParam yields for a plane, whose derivatives are its X and Y
  // directions. Using the frame's Direction instead would make the two disagree on left-handed
  // frames.
  put(dataAxis(plane->Position()), normal);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetSphericalSurfaceData(const QIROIdentifier& surface,
                                                               double& radius, double centre[3],
                                                               double originDirection[3],
                                                               double poleDirection[3]) {
  OCCT_GEOMETRY_RECORD(Surface, surfaces, surface, record);
  const Handle(Geom_SphericalSurface) sphere =
      Handle(Geom_SphericalSurface)::DownCast(record.surface);
  if (sphere.IsNull()) return kNone;
  radius = sphere->Radius();
  put(sphere->Position().Location(), centre);
  put(sphere->Position().XDirection(), originDirection);
  // On a left-handed frame this pole lies opposite to the frame's Direction, that is, on the side
  // of negative v in OCCT's parameters.
  put(dataAxis(sphere->Position()), poleDirection);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetCylindricalSurfaceData(const QIROIdentifier& surface,
                                                                 double& radius,
                                                                 double centre[3],
                                                                 double referenceDirection[3],
                                                                 double axis[3]) {
  OCCT_GEOMETRY_RECORD(Surface, surfaces, surface, record);
  const Handle(Geom_CylindricalSurface) cylinder =
      Handle(Geom_CylindricalSurface)::DownCast(record.surface);
  if (cylinder.IsNull()) return kNone;
  radius = cylinder->Radius();
  put(cylinder->Position().Location(), centre);
  put(cylinder->Position().XDirection(), referenceDirection);
  // The sense of the axis matters even though the cylinder's shape does not depend on it: together
  // with the reference direction it fixes which way u turns.
  put(dataAxis(cylinder->Position()), axis);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetConicalSurfaceData(const QIROIdentifier& surface,
                                                             double& radius, double& halfAngle,
                                                             double& negatedSine,
                                                             double centre[3],
                                                             double referenceDirection[3],
                                                             double axis[3]) {
  OCCT_GEOMETRY_RECORD(Surface, surfaces, surface, record);
  const Handle(Geom_ConicalSurface) cone = Handle(Geom_ConicalSurface)::DownCast(record.surface);
  if (cone.IsNull()) return kNone;
  // On a left-handed frame the data's second parameter runs backwards, which turns the angle.
  const double angle = cone->Position().Direct() ? cone->SemiAngle() : -cone->SemiAngle();
  radius = cone->RefRadius();
  // The sine must be taken from the adjusted angle, so that both outputs change sign together. A
  // semi-angle of pi/6 gives about 0.5236 and -0.5 on a right-handed frame, and about -0.5236 and
  // 0.5 on a left-handed one. The reference radius, measured at the frame's location, is the same
  // for both.
  halfAngle = angle;
  negatedSine = -std::sin(angle);
  put(cone->Position().Location(), centre);
  put(cone->Position().XDirection(), referenceDirection);
  put(dataAxis(cone->Position()), axis);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetToroidalSurfaceData(const QIROIdentifier& surface,
                                                              double& majorRadius,
                                                              double& minorRadius,
                                                              int& toroidalType, double centre[3],
                                                              double referenceDirection[3],
                                                              double axis[3]) {
  OCCT_GEOMETRY_RECORD(Surface, surfaces, surface, record);
  const Handle(Geom_ToroidalSurface) torus =
      Handle(Geom_ToroidalSurface)::DownCast(record.surface);
  if (torus.IsNull()) return kNone;
  majorRadius = torus->MajorRadius();
  minorRadius = torus->MinorRadius();
  // The sign of the major radius alone decides: 5 or 0 gives 1, and -2 gives 3. The minor radius
  // plays no part.
  toroidalType = majorRadius >= 0.0 ? 1 : 3;
  put(torus->Position().Location(), centre);
  put(torus->Position().XDirection(), referenceDirection);
  put(dataAxis(torus->Position()), axis);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetNurbsSurfaceData(
    const QIROIdentifier& surface, int& uDegree, int& vDegree, int& nu, int& nv,
    double*& controlPoints, double*& weights, int& nuKnots, double*& uKnots, int*& uMultiplicities,
    int& nvKnots, double*& vKnots, int*& vMultiplicities, int& uClosure, int& vClosure) {
  OCCT_GEOMETRY_RECORD(Surface, surfaces, surface, record);
  // There is no test of the surface kind here, unlike in GetNurbsCurveData; whether a surface has
  // NURBS data depends on bsplineOf returning a spline.
  Handle(Geom_BSplineSurface) spline = bsplineOf(record.surface, record.hasSpan, record.span);
  if (spline.IsNull()) return kNone;
  // All four flags are read before either direction is changed, since closureOf needs the state
  // that the spline came with.
  const bool uPeriodic = spline->IsUPeriodic();
  const bool vPeriodic = spline->IsVPeriodic();
  const bool uClosed = spline->IsUClosed();
  const bool vClosed = spline->IsVClosed();
  // The directions are independent, so a surface periodic only in u is changed only in u. Degrees
  // and counts are read afterwards, because the change alters the number of poles and knots.
  if (uPeriodic) spline->SetUNotPeriodic();
  if (vPeriodic) spline->SetVNotPeriodic();
  uDegree = spline->UDegree();
  vDegree = spline->VDegree();
  nu = spline->NbUPoles();
  nv = spline->NbVPoles();
  nuKnots = spline->NbUKnots();
  nvKnots = spline->NbVKnots();
  const std::size_t count = static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv);
  controlPoints = new double[3 * count];
  weights = nullptr;
  // One rational direction is enough to need weights, and then there is one for every pole of the
  // grid.
  const bool rational = spline->IsURational() || spline->IsVRational();
  if (rational) weights = new double[count];
  for (int i = 1; i <= nu; ++i) {
    for (int j = 1; j <= nv; ++j) {
      // The v index runs fastest. With nv = 4, pole (2, 3) gets k = 1 * 4 + 2 = 6, so its
      // coordinates start at 18 and its weight is at 6. Swapping the loops' roles in this formula
      // would transpose the grid for the caller.
      const std::size_t k = static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(nv) +
                            static_cast<std::size_t>(j - 1);
      put(spline->Pole(i, j), controlPoints + 3 * k);
      if (rational) weights[k] = spline->Weight(i, j);
    }
  }
  uKnots = new double[static_cast<std::size_t>(nuKnots)];
  uMultiplicities = new int[static_cast<std::size_t>(nuKnots)];
  for (int i = 1; i <= nuKnots; ++i) {
    uKnots[i - 1] = spline->UKnot(i);
    uMultiplicities[i - 1] = spline->UMultiplicity(i);
  }
  // The v knots have their own count and arrays. As with u, distinct knots and their
  // multiplicities share an index.
  vKnots = new double[static_cast<std::size_t>(nvKnots)];
  vMultiplicities = new int[static_cast<std::size_t>(nvKnots)];
  for (int i = 1; i <= nvKnots; ++i) {
    vKnots[i - 1] = spline->VKnot(i);
    vMultiplicities[i - 1] = spline->VMultiplicity(i);
  }
  uClosure = closureOf(uPeriodic, uClosed);
  vClosure = closureOf(vPeriodic, vClosed);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::DeleteNurbsSurfaceData(double*& controlPoints,
                                                              double*& weights, double*& uKnots,
                                                              int*& uMultiplicities,
                                                              double*& vKnots,
                                                              int*& vMultiplicities) {
  // Weights may be null here for a non-rational surface, which delete[] accepts. Every pointer is
  // then cleared, so that calling again does not free anything twice.
  delete[] controlPoints;
  delete[] weights;
  delete[] uKnots;
  delete[] uMultiplicities;
  delete[] vKnots;
  delete[] vMultiplicities;
  controlPoints = nullptr;
  weights = nullptr;
  uKnots = nullptr;
  uMultiplicities = nullptr;
  vKnots = nullptr;
  vMultiplicities = nullptr;
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetRevolvedSurfaceData(const QIROIdentifier& surface,
                                                              double axisPoint[3],
                                                              double axisDirection[3],
                                                              double thirdPoint[3],
                                                              QIROIdentifier& profile) {
  OCCT_GEOMETRY_RECORD(Surface, surfaces, surface, record);
  const Handle(Geom_SurfaceOfRevolution) revolved =
      Handle(Geom_SurfaceOfRevolution)::DownCast(record.surface);
  // A negative profile index means that the record has no profile curve. It must be ruled out
  // before the index is used in the curve table.
  if (revolved.IsNull() || record.profile < 0) return kNone;
  const CurveRecord& curve = at(model_->curves, record.profile);
  put(revolved->Axis().Location(), axisPoint);
  put(revolved->Axis().Direction(), axisDirection);
  // The third point is the profile at the start of its recorded range, so it lies on the very
  // curve that the profile identifier names.
  put(curve.curve->Value(curve.low), thirdPoint);
  profile = identifierOf(*model_, RecordKind::Curve, record.profile, this);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetExtrudedSurfaceData(const QIROIdentifier& surface,
                                                              double direction[3],
                                                              QIROIdentifier& profile) {
  OCCT_GEOMETRY_RECORD(Surface, surfaces, surface, record);
  const Handle(Geom_SurfaceOfLinearExtrusion) extruded =
      Handle(Geom_SurfaceOfLinearExtrusion)::DownCast(record.surface);
  if (extruded.IsNull() || record.profile < 0) return kNone;
  // The direction is a unit vector and carries no extrusion length.
  put(extruded->Direction(), direction);
  profile = identifierOf(*model_, RecordKind::Curve, record.profile, this);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetOffsetSurfaceData(const QIROIdentifier& surface,
                                                            double& distance,
                                                            QIROIdentifier& reference) {
  OCCT_GEOMETRY_RECORD(Surface, surfaces, surface, record);
  const Handle(Geom_OffsetSurface) offset = Handle(Geom_OffsetSurface)::DownCast(record.surface);
  // The base is an index into the surface table, not the curve table, so the identifier below is
  // made with the Surface kind. Negative again means that there is none.
  if (offset.IsNull() || record.base < 0) return kNone;
  // The distance keeps its sign, which in OCCT tells on which side of the base surface the offset
  // lies. Taking its absolute value would lose that side.
  distance = offset->Offset();
  reference = identifierOf(*model_, RecordKind::Surface, record.base, this);
  return kOk;
}

VELIResult OcctSourceGeometryExporter::GetCartesianPointData(const QIROIdentifier& point,
                                                             double xyzOut[3]) {
  OCCT_GEOMETRY_RECORD(Point, points, point, record);
  // A point has no variants to tell apart, so once the identifier is resolved the answer is always
  // Ok.
  put(record.position, xyzOut);
  return kOk;
}

}  // namespace occtexchange::detail
