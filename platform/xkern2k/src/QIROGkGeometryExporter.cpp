/*
 * Answers a translator's questions about native curves, parameter curves, surfaces and points with
 * plain numbers and arrays. A query turns the identifier back into a handle through the geometry
 * registry, has the geometry's base hand its exact definition to a capture object, and copies the
 * fields of the captured kind to the output arguments. An identifier that resolves to nothing
 * gives InvalidArgument, while geometry that lacks the requested form gives NotFound. Shape data
 * are in the parameters of the base definition, so a consumer needs the matching parameterization
 * query to relate them to the curve or surface itself. Profiles and reference surfaces go out as
 * new identifiers, whose handles the exporter holds.
 */
#include "xkern2k/QIROGkGeometryExporter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROPoint3DHandle.h"
#include "qirogeometry/Gk_BSSurface3Def.h"
#include "qirogeometry/Gk_Cone3Def.h"
#include "qirogeometry/Gk_Ellipsoid3Def.h"
#include "qirogeometry/Gk_Flat3.h"
#include "qirogeometry/Gk_LinMap.h"
#include "qirogeometry/Gk_LinMapExt.h"
#include "qirogeometry/Gk_OffsetSurface3Def.h"
#include "qirogeometry/Gk_Plane3Def.h"
#include "qirogeometry/Gk_SpunSurface3Def.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qirogeometry/Gk_SurfaceCallback3.h"
#include "qirogeometry/Gk_SweptSurface3Def.h"
#include "qirogeometry/Gk_Torus3Def.h"
#include "qirogeometry/QIROBSCurveDef2D.h"
#include "qirogeometry/QIROBSCurveDef3D.h"
#include "qirogeometry/QIROCurve2DHandle.h"
#include "qirogeometry/QIROCurveCallback2D.h"
#include "qirogeometry/QIROCurveCallback3D.h"
#include "qirogeometry/QIROCurveDerivatives3D.h"
#include "qirogeometry/QIROEllipseDef3D.h"
#include "qirogeometry/QIROGeometryRegistry.h"
#include "qirogeometry/QIROIntersectionCurveDef3D.h"
#include "qirogeometry/QIROLineDef3D.h"
#include "qiroovrel/QIROIdentifier.h"
#include "xkern2k/QIRO3DCurveType.h"
#include "xkern2k/QIROParamClosureType.h"
#include "xkern2k/QIROSurfaceType.h"

namespace {
// The persistent identifier a geometry identifier carries: its native pointer with the upper
// half zero. False for anything else.
bool persistentIdentifierOf(const QIROIdentifier& identifier, std::uint32_t& id) {
  const std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(identifier.GetNativePointer());
  // Zero counts as no identifier, and a value above 32 bits cannot have come from nativePointerOf,
  // so both are refused before the narrowing cast could cut a real address down to a number that
  // matches some other entity. On failure id keeps its old value.
  if (bits == 0 || bits > 0xffffffffu) return false;
  id = static_cast<std::uint32_t>(bits);
  return true;
}

// Inverse of persistentIdentifierOf: the number is widened to pointer size and stored as if it
// were an address. The result must never be dereferenced; it serves as a key for the registry
// lookups.
void* nativePointerOf(std::uint32_t id) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}

// An identifier without a persistent number and a number the registry does not resolve both end as
// a handle the callers test with IsValid, so they need a single check for either case.
QIROCurve3DHandle findCurve(const QIROIdentifier& identifier) {
  std::uint32_t id = 0;
  if (!persistentIdentifierOf(identifier, id)) return QIROCurve3DHandle();
  return QIROGeometryRegistry::FindCurve3D(id);
}

QIROCurve2DHandle findPCurve(const QIROIdentifier& identifier) {
  std::uint32_t id = 0;
  if (!persistentIdentifierOf(identifier, id)) return QIROCurve2DHandle();
  return QIROGeometryRegistry::FindCurve2D(id);
}

Gk_Surface3Handle findSurface(const QIROIdentifier& identifier) {
  std::uint32_t id = 0;
  if (!persistentIdentifierOf(identifier, id)) return Gk_Surface3Handle();
  return QIROGeometryRegistry::FindSurface3(id);
}

void put(const QIROPoint3D& p, double out[3]) {
  out[0] = p[0];
  out[1] = p[1];
  out[2] = p[2];
}

// Works on a copy because Normalize changes its object. When Normalize reports failure, as for a
// vector with no usable length, the result is a default-constructed point and no error reaches the
// caller.
QIROPoint3D unit(const QIROPoint3D& v) {
  QIROPoint3D u = v;
  if (!u.Normalize()) return QIROPoint3D();
  return u;
}

// The comparison is an absolute tolerance on the ratio of the radii, independent of the size of
// the ellipse. GetCurveType and GetCircularCurveData both decide through this function, so a curve
// reported as a circle is also accepted by the circle query.
bool isCircle(const QIROEllipseDef3D& ellipse) {
  return std::fabs(ellipse.getRadiusRatio() - 1.0) <= Gk_Def::FuzzReal;
}

// Receives the exact definition of a curve.
class CurveCapture : public QIROCurveCallback3D {
public:
  enum class Kind { None, Line, Ellipse, BSpline, Intersection, OnSurface, Default };

  // No definition is kept for a curve on a surface. GetCurveType reports it as unknown, and
  // GetNurbsCurveData has to ask the base for a B-spline instead.
  void doCallback(const QIROSPCurveDef3D&) override { kind = Kind::OnSurface; }
  void doCallback(const QIROIntersectionCurveDef3D& definition) override {
    kind = Kind::Intersection;
    // An intersection curve is represented by its stored approximation, which shares the bspline
    // member with true B-splines. That is why GetNurbsCurveData accepts both kinds without a
    // conversion.
    bspline = definition.getApproximation();
  }
  void doCallback(const QIROBSCurveDef3D& definition) override {
    kind = Kind::BSpline;
    bspline = definition.getBSplineDef();
  }
  void doCallback(const QIROEllipseDef3D& definition) override {
    kind = Kind::Ellipse;
    ellipse = definition;
  }
  void doCallback(const QIROLineDef3D& definition) override {
    kind = Kind::Line;
    line = definition;
  }
  void doDefaultCallback(const QIROBaseCurve3D*) override { kind = Kind::Default; }

  Kind kind = Kind::None;
  QIROLineDef3D line;
  QIROEllipseDef3D ellipse;
  QIROBSplineDef3D bspline;
};

// Traverses the base and not the curve, so the definition comes without the curve's own parameter
// map, which GetCurveParameterization reports separately. The handle must be valid, since it is
// dereferenced unchecked; callers test it beforehand.
CurveCapture capture(const QIROCurve3DHandle& curve) {
  CurveCapture c;
  curve->getBase()->traverse(&c);
  return c;
}

// Overrides the B-spline callback alone, so found stays false for other kinds of parameter curve
// and GetNurbsPCurveData then converts them.
class PCurveCapture : public QIROCurveCallback2D {
public:
  void doCallback(const QIROBSCurveDef2D& definition) override {
    found = true;
    bspline = definition.getBSplineDef();
  }

  bool found = false;
  QIROBSplineDef2D bspline;
};

// Receives the exact definition of a surface.
class SurfaceCapture : public Gk_SurfaceCallback3 {
public:
  enum class Kind { None, Plane, Ellipsoid, Cone, Torus, BSpline, Spun, Offset, Swept, Default };

  void doCallback(const Gk_Plane3Def& definition, bool) override {
    kind = Kind::Plane;
    plane = definition;
  }
  void doCallback(const Gk_Ellipsoid3Def& definition, bool) override {
    kind = Kind::Ellipsoid;
    ellipsoid = definition;
  }
  void doCallback(const Gk_Cone3Def& definition, bool) override {
    kind = Kind::Cone;
    cone = definition;
  }
  void doCallback(const Gk_Torus3Def& definition, bool) override {
    kind = Kind::Torus;
    torus = definition;
  }
  void doCallback(const Gk_BSSurface3Def& definition, bool) override {
    kind = Kind::BSpline;
    net = definition.getBSplineNet();
  }
  void doCallback(const Gk_SpunSurface3Def& definition, bool) override {
    kind = Kind::Spun;
    spun = definition;
  }
  void doCallback(const Gk_OffsetSurface3Def& definition, bool) override {
    kind = Kind::Offset;
    offset = definition;
  }
  void doCallback(const Gk_SweptSurface3Def& definition, bool) override {
    kind = Kind::Swept;
    swept = definition;
  }
  void doDefaultCallback(const Gk_BaseSurface3*) override { kind = Kind::Default; }

  Kind kind = Kind::None;
  Gk_Plane3Def plane;
  Gk_Ellipsoid3Def ellipsoid;
  Gk_Cone3Def cone;
  Gk_Torus3Def torus;
  QIROBSplineNetDef3D net;
  Gk_SpunSurface3Def spun;
  Gk_OffsetSurface3Def offset;
  Gk_SweptSurface3Def swept;
};

// As with curves, the base is traversed and the surface's own map left out. That suits the shape
// queries; GetSurfaceParameterization needs the map and therefore traverses the surface directly.
SurfaceCapture capture(const Gk_Surface3Handle& surface) {
  SurfaceCapture c;
  surface->getBase()->traverse(&c);
  return c;
}

QIROPoint3D cross(const QIROPoint3D& a, const QIROPoint3D& b) {
  return QIROPoint3D(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

double dot(const QIROPoint3D& a, const QIROPoint3D& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// One output of a two-parameter linear map: scale and offset applied to u when readsU is true,
// otherwise to v. dataMap pairs two of these, and swapping the flags between them exchanges the
// parameters.
Gk_LinMapExt part(double scale, double offset, bool readsU) {
  return Gk_LinMapExt(Gk_LinMap(scale, offset), readsU);
}

// The map from a definition's parameters to those of the data the analytic queries give for it
// (the formulas of each query): the data of a sphere turn the same way round the pole as the
// ellipsoid's second axis does; a cylinder's or cone's data take the angle round the axis first
// and the distance along a generator second, where the definition has the scaled generator
// parameter first (the cone's data axis is unit(minor x major), along which it opens, so the
// angle runs against the definition's); a torus's data take the angle round the axis first and
// measure the tube's angle from the outside towards the axis (for a negative major radius from
// the inside). Other kinds give their data in the definition's own parameters.
Gk_BiLinMap dataMap(const SurfaceCapture& c) {
  switch (c.kind) {
    case SurfaceCapture::Kind::Ellipsoid: {
      const QIROPoint3D& a1 = c.ellipsoid.getAxis1();
      // The sign tells whether the second axis lies on the side of axis3 x axis1. With axis1 = x
      // and axis3 = z that product is y, so a second axis along y gives 1 and one along -y gives
      // -1, which reverses the angle round the pole.
      const double turn = dot(c.ellipsoid.getAxis2(), cross(c.ellipsoid.getAxis3(), a1)) < 0.0 ? -1.0 : 1.0;
      return Gk_BiLinMap(part(turn, 0.0, true), part(1.0, 0.0, false));
    }
    case SurfaceCapture::Kind::Cone: {
      const double scale = c.cone.getUScale();
      // The cylinder query gives the base normal as axis, while the definition advances against
      // that normal for a positive cosine, hence the minus sign. With cosine 1 and scale 2,
      // definition parameters (3, 0.5) become angle 0.5 and distance -6.
      if (c.cone.isCylinder()) return Gk_BiLinMap(part(1.0, 0.0, false), part(-c.cone.getCosine() * scale, 0.0, true));
      // The hypotenuse turns the scaled generator parameter into a length along the slanted
      // generator. With sine 0.6, cosine 0.8 and scale 2 the speed is 2, so definition parameters
      // (3, 0.5) become angle -0.5 and distance 6. The angle is negated because
      // GetConicalSurfaceData reverses the base normal.
      const double speed = scale * std::hypot(c.cone.getSine(), c.cone.getCosine());
      return Gk_BiLinMap(part(-1.0, 0.0, false), part(speed, 0.0, true));
    }
    case SurfaceCapture::Kind::Torus:
      // Both cases put the angle round the axis first. For definition parameters (0.5, 1) a
      // non-negative major radius gives (1, -0.5), and a negative one gives (1, 0.5 + pi), since
      // acos(-1) is pi and the tube's angle then starts on the opposite side.
      return c.torus.isMajorRadiusNonNegative()
                 ? Gk_BiLinMap(part(1.0, 0.0, false), part(-1.0, 0.0, true))
                 : Gk_BiLinMap(part(1.0, 0.0, false), part(1.0, std::acos(-1.0), true));
    default:
      return Gk_BiLinMap();
  }
}

// Distinct knots and multiplicities of a partition, in new arrays.
void partitionArrays(const Gk_Partition& partition, int& nKnots, double*& knots,
                     int*& multiplicities) {
  // Each distinct knot is written once with its count, so a knot vector 0, 0, 0, 0, 1, 1, 1, 1
  // gives nKnots = 2, knots {0, 1} and multiplicities {4, 4}. The arrays come from new[] and pass
  // to the caller, who must release them with delete[].
  nKnots = partition.n_brk();
  knots = new double[static_cast<std::size_t>(nKnots)];
  multiplicities = new int[static_cast<std::size_t>(nKnots)];
  for (int i = 0; i < nKnots; ++i) {
    knots[i] = partition.brk(i);
    multiplicities[i] = partition.multiplicity(i);
  }
}

// Periodicity alone decides. A curve or surface direction whose ends merely meet without being
// periodic is reported as open.
int closureOf(bool periodic) {
  return periodic ? QIROParamClosureTypePeriodic : QIROParamClosureTypeOpen;
}

// A template so that curve and surface captures share the check, each with its own Kind
// enumeration. Queries return its result before writing any output, so a mismatch leaves the
// caller's arguments untouched.
template <class Capture>
VELIResult requireKind(const Capture& c, typename Capture::Kind kind) {
  return c.kind == kind ? VELIResult(QIROResult::Ok) : VELIResult(QIROResult::NotFound);
}
}  // namespace

QIROGkGeometryExporter::QIROGkGeometryExporter(QIRODocument* document)
    : QIROGeometryExporter(document) {}

QIROGkGeometryExporter::~QIROGkGeometryExporter() = default;

// The returned identifier carries just the persistent number, which findCurve later resolves, so
// the handle itself is kept in heldCurves_. An invalid curve gives a default identifier and
// nothing is held.
QIROIdentifier QIROGkGeometryExporter::nameCurve(const QIROCurve3DHandle& curve) {
  if (!curve.IsValid()) return QIROIdentifier();
  // Held once, however often a consumer asks.
  if (std::find(heldCurves_.begin(), heldCurves_.end(), curve) == heldCurves_.end()) {
    heldCurves_.append(curve);
  }
  return QIROIdentifier(nativePointerOf(curve->GetPersistentIdentifier()), QIROGeometryTypeCurve,
                        this, "QIROCurve3D", QIROIdentifierCastHandle());
}

// Counterpart of nameCurve with its own list. The search is linear, so its cost grows with the
// number of distinct reference surfaces named so far.
QIROIdentifier QIROGkGeometryExporter::nameSurface(const Gk_Surface3Handle& surface) {
  if (!surface.IsValid()) return QIROIdentifier();
  if (std::find(heldSurfaces_.begin(), heldSurfaces_.end(), surface) == heldSurfaces_.end()) {
    heldSurfaces_.append(surface);
  }
  return QIROIdentifier(nativePointerOf(surface->GetPersistentIdentifier()),
                        QIROGeometryTypeSurface, this, "Gk_Surface3", QIROIdentifierCastHandle());
}

// Curves ----------------------------------------------------------------------------------

VELIResult QIROGkGeometryExporter::GetCurveType(const QIROIdentifier& identifier, int& type) {
  const QIROCurve3DHandle curve = findCurve(identifier);
  if (!curve.IsValid()) return QIROResult::InvalidArgument;
  const CurveCapture c = capture(curve);
  switch (c.kind) {
    case CurveCapture::Kind::Line:
      type = QIRO3DCurveTypeLine;
      break;
    case CurveCapture::Kind::Ellipse:
      // The definition has no separate circle kind; a circle is an ellipse whose radius ratio is 1
      // within the tolerance.
      type = isCircle(c.ellipse) ? QIRO3DCurveTypeCircle : QIRO3DCurveTypeEllipse;
      break;
    case CurveCapture::Kind::BSpline:
      type = QIRO3DCurveTypeBSpline;
      break;
    case CurveCapture::Kind::Intersection:
      type = QIRO3DCurveTypeIntersection;
      break;
    // Takes in curves on surfaces, the default callback and a traversal that called nothing. The
    // query still succeeds, so consumers must look at the type and not just at the result;
    // GetNurbsCurveData can be tried for such curves.
    default:
      type = QIRO3DCurveTypeUnknown;
      break;
  }
  return QIROResult::Ok;
}

// If the curve's map were p = 2t + 3, the way back is t = 0.5p - 1.5, and the consumer would
// receive scale 0.5 and offset -1.5. Apply these to a curve parameter before using it with the
// data of the shape queries.
VELIResult QIROGkGeometryExporter::GetCurveParameterization(const QIROIdentifier& identifier,
                                                            double& scale, double& offset,
                                                            bool& reversed) {
  const QIROCurve3DHandle curve = findCurve(identifier);
  if (!curve.IsValid()) return QIROResult::InvalidArgument;
  // The framework curve's map leads from its data to the curve's own parameter; consumers are
  // handed the way back.
  const Gk_LinMap back = curve->getMap().inverse();
  scale = back.scale();
  offset = back.offset();
  reversed = back.isReversing();
  return QIROResult::Ok;
}

VELIResult QIROGkGeometryExporter::GetCurveDomain(const QIROIdentifier& identifier, double& low,
                                                  double& high) {
  const QIROCurve3DHandle curve = findCurve(identifier);
  if (!curve.IsValid()) return QIROResult::InvalidArgument;
  const Gk_Domain domain = curve->getDomain();
  // An unbounded domain, such as that of an infinite line, has no pair of ends to give, so it is
  // reported as NotFound and low and high are left alone.
  if (!domain.isFinite()) return QIROResult::NotFound;
  low = domain.low();
  high = domain.high();
  return QIROResult::Ok;
}

// The parameter s is the curve's own, not that of the shape data, and it is passed on without a
// check against the domain.
VELIResult QIROGkGeometryExporter::GetCurveEvalAtParam(const QIROIdentifier& identifier, double s,
                                                       double position[3], double derivative[3]) {
  const QIROCurve3DHandle curve = findCurve(identifier);
  if (!curve.IsValid()) return QIROResult::InvalidArgument;
  QIROCurveDerivatives3D d(2);
  // The evaluation fills d as a side effect, so it has to run before d[1], the first derivative,
  // is read.
  put(curve->eval(s, &d), position);
  put(d[1], derivative);
  return QIROResult::Ok;
}

// Root and direction are copied as the definition holds them. The direction is not normalised
// here, unlike the axis directions in the circle and ellipse queries.
VELIResult QIROGkGeometryExporter::GetLinearCurveData(const QIROIdentifier& identifier,
                                                      double point[3], double direction[3]) {
  const QIROCurve3DHandle curve = findCurve(identifier);
  if (!curve.IsValid()) return QIROResult::InvalidArgument;
  const CurveCapture c = capture(curve);
  const VELIResult result = requireKind(c, CurveCapture::Kind::Line);
  if (result != QIROResult::Ok) return result;
  put(c.line.getRoot(), point);
  put(c.line.getDirection(), direction);
  return QIROResult::Ok;
}

VELIResult QIROGkGeometryExporter::GetCircularCurveData(const QIROIdentifier& identifier,
                                                        double& radius, double centre[3],
                                                        double referenceDirection[3],
                                                        double normal[3]) {
  const QIROCurve3DHandle curve = findCurve(identifier);
  if (!curve.IsValid()) return QIROResult::InvalidArgument;
  const CurveCapture c = capture(curve);
  // An ellipse outside the tolerance is refused here, although it shares the captured kind; it
  // belongs to GetEllipticalCurveData.
  if (c.kind != CurveCapture::Kind::Ellipse || !isCircle(c.ellipse)) return QIROResult::NotFound;
  // The major axis vector holds both size and direction: its length becomes the radius and its
  // unit vector the reference direction. Within the tolerance the minor axis may differ slightly,
  // and that difference is dropped.
  radius = c.ellipse.getMajorAxis().Length();
  put(c.ellipse.getCentre(), centre);
  put(unit(c.ellipse.getMajorAxis()), referenceDirection);
  put(c.ellipse.getNormal(), normal);
  return QIROResult::Ok;
}

VELIResult QIROGkGeometryExporter::GetEllipticalCurveData(const QIROIdentifier& identifier,
                                                          double& majorRadius, double& minorRadius,
                                                          double centre[3],
                                                          double majorDirection[3],
                                                          double normal[3]) {
  const QIROCurve3DHandle curve = findCurve(identifier);
  if (!curve.IsValid()) return QIROResult::InvalidArgument;
  const CurveCapture c = capture(curve);
  // Only the kind is tested, so a circle passes too and comes out with two radii that are equal
  // within the tolerance.
  const VELIResult result = requireKind(c, CurveCapture::Kind::Ellipse);
  if (result != QIROResult::Ok) return result;
  majorRadius = c.ellipse.getMajorAxis().Length();
  minorRadius = c.ellipse.getMinorAxis().Length();
  put(c.ellipse.getCentre(), centre);
  put(unit(c.ellipse.getMajorAxis()), majorDirection);
  put(c.ellipse.getNormal(), normal);
  return QIROResult::Ok;
}

// Gives any curve as a B-spline where one can be had. The arrays are allocated here and belong to
// the caller afterwards. They are created only once the definition is known to be defined, so a
// failed call leaves nothing to release.
VELIResult QIROGkGeometryExporter::GetNurbsCurveData(const QIROIdentifier& identifier, int& degree,
                                                     int& n, double*& controlPoints, int& nKnots,
                                                     double*& knots, int*& multiplicities,
                                                     double*& weights, int& closure) {
  const QIROCurve3DHandle curve = findCurve(identifier);
  if (!curve.IsValid()) return QIROResult::InvalidArgument;
  const CurveCapture c = capture(curve);
  const bool exact =
      c.kind == CurveCapture::Kind::BSpline || c.kind == CurveCapture::Kind::Intersection;
  const QIROBaseCurve3DHandle& base = curve->getBase();
  // The captured B-spline is used when there is one. Otherwise the base is converted over its
  // whole domain with QIROResabs as tolerance. The domain is taken from the base and not from the
  // curve, which keeps the knots in the same parameters as in the exact case.
  const QIROBSplineDef3D definition =
      exact ? c.bspline : base->bspline(base->getDomain(), QIROResabs, nullptr);
  if (!definition.isDefined()) return QIROResult::NotFound;

  degree = definition.degree();
  n = definition.numberOfControlPoints();
  controlPoints = new double[static_cast<std::size_t>(3 * n)];
  // A null weights pointer tells the consumer that the curve is not rational. The loop below
  // relies on the same test to skip the weights.
  weights = definition.isRational() ? new double[static_cast<std::size_t>(n)] : nullptr;
  for (int i = 0; i < n; ++i) {
    // Coordinates are packed as x, y, z per control point, so point 2 occupies elements 6 to 8.
    put(definition.getPolygon()[i].GetCoords(), controlPoints + 3 * i);
    if (weights != nullptr) weights[i] = definition.getPolygon()[i].GetWeight();
  }
  partitionArrays(definition.getPartition(), nKnots, knots, multiplicities);
  closure = closureOf(definition.isPeriodic());
  return QIROResult::Ok;
}

// Parameter curves ------------------------------------------------------------------------

VELIResult QIROGkGeometryExporter::GetPCurveType(const QIROIdentifier& identifier, int& type) {
  if (!findPCurve(identifier).IsValid()) return QIROResult::InvalidArgument;
  type = QIROPCurveTypeBSpline;
  return QIROResult::Ok;
}

// Inverts the map as GetCurveParameterization does, leading from the parameter curve's own
// parameter to that of its B-spline data.
VELIResult QIROGkGeometryExporter::GetPCurveParameterization(const QIROIdentifier& identifier,
                                                             double& scale, double& offset,
                                                             bool& reversed) {
  const QIROCurve2DHandle pcurve = findPCurve(identifier);
  if (!pcurve.IsValid()) return QIROResult::InvalidArgument;
  const Gk_LinMap back = pcurve->getMap().inverse();
  scale = back.scale();
  offset = back.offset();
  reversed = back.isReversing();
  return QIROResult::Ok;
}

VELIResult QIROGkGeometryExporter::GetNurbsPCurveData(const QIROIdentifier& identifier, int& degree,
                                                      int& n, double*& controlPoints, int& nKnots,
                                                      double*& knots, int*& multiplicities,
                                                      double*& weights, int& closure) {
  const QIROCurve2DHandle pcurve = findPCurve(identifier);
  if (!pcurve.IsValid()) return QIROResult::InvalidArgument;
  PCurveCapture c;
  const QIROBaseCurve2DHandle& base = pcurve->getBase();
  base->traverse(&c);
  // A definition not captured as a B-spline is converted over the base's domain, which keeps the
  // knots in base parameters. The conversion may still yield an undefined result, hence the test
  // before anything is allocated.
  const QIROBSplineDef2D definition =
      c.found ? c.bspline : base->bspline(base->getDomain(), QIROResabs, nullptr);
  if (!definition.isDefined()) return QIROResult::NotFound;

  degree = definition.degree();
  n = definition.numberOfControlPoints();
  // Two values per control point, the u and v on the surface, so point 2 occupies elements 4 and
  // 5. Ownership and the null weights follow GetNurbsCurveData.
  controlPoints = new double[static_cast<std::size_t>(2 * n)];
  weights = definition.isRational() ? new double[static_cast<std::size_t>(n)] : nullptr;
  for (int i = 0; i < n; ++i) {
    controlPoints[2 * i] = definition.getPolygon()[i].GetCoords()[0];
    controlPoints[2 * i + 1] = definition.getPolygon()[i].GetCoords()[1];
    if (weights != nullptr) weights[i] = definition.getPolygon()[i].GetWeight();
  }
  partitionArrays(definition.getPartition(), nKnots, knots, multiplicities);
  closure = closureOf(definition.isPeriodic());
  return QIROResult::Ok;
}

// Surfaces --------------------------------------------------------------------------------

VELIResult QIROGkGeometryExporter::GetSurfaceType(const QIROIdentifier& identifier, int& type) {
  const Gk_Surface3Handle surface = findSurface(identifier);
  if (!surface.IsValid()) return QIROResult::InvalidArgument;
  const SurfaceCapture c = capture(surface);
  switch (c.kind) {
    case SurfaceCapture::Kind::Plane:
      type = QIROSurfaceTypePlane;
      break;
    case SurfaceCapture::Kind::Cone:
      // Cylinder and cone share one definition and are told apart by isCylinder. The cylinder and
      // cone queries use the same test, so for a given surface exactly one of them answers.
      type = c.cone.isCylinder() ? QIROSurfaceTypeCylinder : QIROSurfaceTypeCone;
      break;
    case SurfaceCapture::Kind::Ellipsoid:
      type = QIROSurfaceTypeSphere;
      break;
    case SurfaceCapture::Kind::Torus:
      type = QIROSurfaceTypeTorus;
      break;
    case SurfaceCapture::Kind::BSpline:
      type = QIROSurfaceTypeBSpline;
      break;
    case SurfaceCapture::Kind::Spun:
      type = QIROSurfaceTypeRevolved;
      break;
    case SurfaceCapture::Kind::Swept:
      type = QIROSurfaceTypeExtruded;
      break;
    case SurfaceCapture::Kind::Offset:
      type = QIROSurfaceTypeOffset;
      break;
    default:
      // As with curves, an unrecognised kind is a successful answer. GetNurbsSurfaceData may still
      // produce a net for it.
      type = QIROSurfaceTypeUnknown;
      break;
  }
  return QIROResult::Ok;
}

// The six numbers describe two linear functions. d1 and d4 are 1 when the data's first parameter
// comes from u and its second from v, and 0 when the two are exchanged; d2 and d3 are scale and
// offset of the first, d5 and d6 those of the second.
VELIResult QIROGkGeometryExporter::GetSurfaceParameterization(const QIROIdentifier& identifier,
                                                              double& d1, double& d2, double& d3,
                                                              double& d4, double& d5, double& d6,
                                                              bool& forward) {
  const Gk_Surface3Handle surface = findSurface(identifier);
  if (!surface.IsValid()) return QIROResult::InvalidArgument;
  // From the surface's own (u, v), in which parameter curves are given, to the data's: back
  // through the map the traversal composes (from the definition's parameters to the surface's,
  // through the base's own map, which a connector's wrapper uses for its kernel's parameters),
  // then from the definition's parameters to the data's.
  SurfaceCapture traversal;
  // The surface itself is traversed here. Going through capture would start at the base and lose
  // the surface's own contribution to the map.
  surface->traverse(&traversal);
  // The inverse comes first and the data map is applied after it; the order matters because the
  // data map may exchange the parameters. With no other map in play, a cylinder of cosine 1 and
  // scale 2 gives d1 = 0, d2 = 1, d3 = 0, d4 = 0, d5 = -2 and d6 = 0.
  Gk_BiLinMap map = traversal.getMap().inverse();
  map.compose(dataMap(traversal), true);
  d1 = map.isCross() ? 0.0 : 1.0;
  d2 = map.first().getUMap().scale();
  d3 = map.first().getUMap().offset();
  d4 = d1;
  d5 = map.second().getUMap().scale();
  d6 = map.second().getUMap().offset();
  forward = surface->isForward();
  return QIROResult::Ok;
}

VELIResult QIROGkGeometryExporter::GetSurfaceSpan(const QIROIdentifier& identifier, double u[2],
                                                  double v[2]) {
  const Gk_Surface3Handle surface = findSurface(identifier);
  if (!surface.IsValid()) return QIROResult::InvalidArgument;
  const Gk_Span span = surface->GetSpan();
  // Emptiness is the one condition tested. Finiteness is not checked here, in contrast to
  // GetCurveDomain.
  if (span.isEmpty()) return QIROResult::NotFound;
  span.GetDoubles(u, v);
  return QIROResult::Ok;
}

// The parameters are the surface's own u and v. The normal is built from the first derivatives and
// then oriented by two independent flags.
VELIResult QIROGkGeometryExporter::GetSurfaceEvalAtParam(const QIROIdentifier& identifier, double u,
                                                         double v, double position[3],
                                                         double normal[3]) {
  const Gk_Surface3Handle surface = findSurface(identifier);
  if (!surface.IsValid()) return QIROResult::InvalidArgument;
  Gk_Flat3 flat(2);
  // eval fills flat with the derivatives while returning the position, so it must precede the
  // reads of flat and the flip test below.
  put(surface->eval(QIROPoint2D(u, v), &flat), position);
  // Where the two derivatives are parallel or one vanishes, as at a pole, the product has no
  // direction and unit falls back to a default point, so a consumer cannot count on unit length
  // there.
  QIROPoint3D n = unit(flat(1, 0).VectorProduct(flat(0, 1)));
  // Each flag turns the normal round once, so both together cancel. With derivatives along x and y
  // the product is z; a surface that is not right-handed gives -z, and a flipped normal on top of
  // that gives z again.
  if (!surface->IsRightHandedUV()) n = -n;
  if (flat.isNormalFlipped()) n = -n;
  put(n, normal);
  return QIROResult::Ok;
}

VELIResult QIROGkGeometryExporter::GetPlanarSurfaceData(const QIROIdentifier& identifier,
                                                        double origin[3], double uDirection[3],
                                                        double normal[3]) {
  const Gk_Surface3Handle surface = findSurface(identifier);
  if (!surface.IsValid()) return QIROResult::InvalidArgument;
  const SurfaceCapture c = capture(surface);
  const VELIResult result = requireKind(c, SurfaceCapture::Kind::Plane);
  if (result != QIROResult::Ok) return result;
  put(c.plane.getOrigin(), origin);
  // The second in-plane direction is not among the outputs. Axis and normal are copied without
  // normalisation here.
  put(c.plane.getUAxis(), uDirection);
  put(c.plane.getNormal(), normal);
  return QIROResult::Ok;
}

VELIResult QIROGkGeometryExporter::GetSphericalSurfaceData(const QIROIdentifier& identifier,
                                                           double& radius, double centre[3],
                                                           double originDirection[3],
                                                           double poleDirection[3]) {
  const Gk_Surface3Handle surface = findSurface(identifier);
  if (!surface.IsValid()) return QIROResult::InvalidArgument;
  const SurfaceCapture c = capture(surface);
  const VELIResult result = requireKind(c, SurfaceCapture::Kind::Ellipsoid);
  if (result != QIROResult::Ok) return result;
  // The first axis supplies both the radius and the direction where the angle starts, and the
  // third supplies the pole. The second axis is not passed on; its side reaches the consumer as
  // the sign that dataMap puts into the surface parameterization.
  radius = c.ellipsoid.getAxis1().Length();
  put(c.ellipsoid.getCentre(), centre);
  put(unit(c.ellipsoid.getAxis1()), originDirection);
  put(unit(c.ellipsoid.getAxis3()), poleDirection);
  return QIROResult::Ok;
}

VELIResult QIROGkGeometryExporter::GetCylindricalSurfaceData(const QIROIdentifier& identifier,
                                                             double& radius, double centre[3],
                                                             double referenceDirection[3],
                                                             double axis[3]) {
  const Gk_Surface3Handle surface = findSurface(identifier);
  if (!surface.IsValid()) return QIROResult::InvalidArgument;
  const SurfaceCapture c = capture(surface);
  // A true cone has the same captured kind, so isCylinder must be tested as well.
  if (c.kind != SurfaceCapture::Kind::Cone || !c.cone.isCylinder()) return QIROResult::NotFound;
  const QIROEllipseDef3D& base = c.cone.getBase();
  radius = base.getMajorAxis().Length();
  put(base.getCentre(), centre);
  put(unit(base.getMajorAxis()), referenceDirection);
  // The base normal is given unchanged, whereas the cone query negates it. dataMap depends on both
  // choices, so changing a sign here requires changing it there too.
  put(base.getNormal(), axis);
  return QIROResult::Ok;
}

VELIResult QIROGkGeometryExporter::GetConicalSurfaceData(const QIROIdentifier& identifier,
                                                         double& radius, double& halfAngle,
                                                         double& negatedSine, double centre[3],
                                                         double referenceDirection[3],
                                                         double axis[3]) {
  const Gk_Surface3Handle surface = findSurface(identifier);
  if (!surface.IsValid()) return QIROResult::InvalidArgument;
  const SurfaceCapture c = capture(surface);
  if (c.kind != SurfaceCapture::Kind::Cone || c.cone.isCylinder()) return QIROResult::NotFound;
  const QIROEllipseDef3D& base = c.cone.getBase();
  radius = base.getMajorAxis().Length();
  // atan2 takes the signs of both arguments into account, so the angle can be negative or exceed a
  // right angle. Sine 0.5 with cosine 0.866 gives about 0.524, or 30 degrees, and negatedSine is
  // then -0.5.
  halfAngle = std::atan2(c.cone.getSine(), c.cone.getCosine());
  negatedSine = -c.cone.getSine();
  put(base.getCentre(), centre);
  put(unit(base.getMajorAxis()), referenceDirection);
  // The definition moves along unit(minor x major) as it opens.
  put(-base.getNormal(), axis);
  return QIROResult::Ok;
}

VELIResult QIROGkGeometryExporter::GetToroidalSurfaceData(const QIROIdentifier& identifier,
                                                          double& majorRadius, double& minorRadius,
                                                          int& toroidalType, double centre[3],
                                                          double referenceDirection[3],
                                                          double axis[3]) {
  const Gk_Surface3Handle surface = findSurface(identifier);
  if (!surface.IsValid()) return QIROResult::InvalidArgument;
  const SurfaceCapture c = capture(surface);
  const VELIResult result = requireKind(c, SurfaceCapture::Kind::Torus);
  if (result != QIROResult::Ok) return result;
  // A length cannot be negative, so the sign of the major radius is lost here and travels in
  // toroidalType instead: 1 for non-negative, 3 for negative. dataMap shifts the tube's angle by
  // pi in the second case.
  majorRadius = c.torus.getMajorVector().Length();
  minorRadius = c.torus.getMinorRadius();
  toroidalType = c.torus.isMajorRadiusNonNegative() ? 1 : 3;
  put(c.torus.getCentre(), centre);
  put(unit(c.torus.getMajorVector()), referenceDirection);
  put(unit(c.torus.getAxis()), axis);
  return QIROResult::Ok;
}

// Surface counterpart of GetNurbsCurveData: the six arrays are the caller's to release, weights
// being null when the net is not rational, and nothing is allocated or written unless a defined
// net was found.
VELIResult QIROGkGeometryExporter::GetNurbsSurfaceData(
    const QIROIdentifier& identifier, int& uDegree, int& vDegree, int& nu, int& nv,
    double*& controlPoints, double*& weights, int& nuKnots, double*& uKnots, int*& uMultiplicities,
    int& nvKnots, double*& vKnots, int*& vMultiplicities, int& uClosure, int& vClosure) {
  const Gk_Surface3Handle surface = findSurface(identifier);
  if (!surface.IsValid()) return QIROResult::InvalidArgument;
  const SurfaceCapture c = capture(surface);
  QIROBSplineNetDef3D net = c.net;
  // Kinds other than B-spline are converted over the span of the base, so that the knots are in
  // base parameters. The approximation info that the call hands back is not used.
  if (c.kind != SurfaceCapture::Kind::BSpline) {
    const Gk_BaseSurface3Handle& base = surface->getBase();
    Gk_SurfApproxInfoHandle approximation;
    net = base->bspline(base->GetSpan(), nullptr, &approximation);
  }
  if (!net.isDefined()) return QIROResult::NotFound;

  uDegree = net.uDegree();
  vDegree = net.vDegree();
  nu = net.uSize();
  nv = net.vSize();
  // The sizes are widened before multiplying, so the product is not limited to the range of int.
  const std::size_t count = static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv);
  controlPoints = new double[3 * count];
  weights = net.isRational() ? new double[count] : nullptr;
  for (int iu = 0; iu < nu; ++iu) {
    for (int iv = 0; iv < nv; ++iv) {
      // v runs fastest. In a net with nu = 4 and nv = 3, the point at iu = 2, iv = 1 has index 7,
      // and its coordinates start at element 21.
      const std::size_t index = static_cast<std::size_t>(iu) * static_cast<std::size_t>(nv) +
                                static_cast<std::size_t>(iv);
      put(net.getNet()[iu][iv].GetCoords(), controlPoints + 3 * index);
      if (weights != nullptr) weights[index] = net.getNet()[iu][iv].GetWeight();
    }
  }
  partitionArrays(net.getUPartition(), nuKnots, uKnots, uMultiplicities);
  partitionArrays(net.getVPartition(), nvKnots, vKnots, vMultiplicities);
  uClosure = closureOf(net.isUPeriodic());
  vClosure = closureOf(net.isVPeriodic());
  return QIROResult::Ok;
}

VELIResult QIROGkGeometryExporter::GetRevolvedSurfaceData(const QIROIdentifier& identifier,
                                                          double axisPoint[3],
                                                          double axisDirection[3],
                                                          double thirdPoint[3],
                                                          QIROIdentifier& profile) {
  const Gk_Surface3Handle surface = findSurface(identifier);
  if (!surface.IsValid()) return QIROResult::InvalidArgument;
  const SurfaceCapture c = capture(surface);
  // A surface of revolution whose definition has no profile curve is treated like a wrong kind,
  // since the answer would be incomplete. The test precedes the writes, so all outputs stay
  // unchanged.
  if (c.kind != SurfaceCapture::Kind::Spun || !c.spun.RevolvedCurve().IsValid()) {
    return QIROResult::NotFound;
  }
  put(c.spun.getAxisPoint(), axisPoint);
  put(c.spun.getAxisDirection(), axisDirection);
  put(c.spun.getThirdPoint(), thirdPoint);
  // The profile is returned as an identifier that can be passed to the curve queries of this
  // exporter. Asking again for the same surface adds no second entry to the held list.
  profile = nameCurve(c.spun.RevolvedCurve());
  return QIROResult::Ok;
}

VELIResult QIROGkGeometryExporter::GetExtrudedSurfaceData(const QIROIdentifier& identifier,
                                                          double direction[3],
                                                          QIROIdentifier& profile) {
  const Gk_Surface3Handle surface = findSurface(identifier);
  if (!surface.IsValid()) return QIROResult::InvalidArgument;
  const SurfaceCapture c = capture(surface);
  if (c.kind != SurfaceCapture::Kind::Swept || !c.swept.SweptCurve().IsValid()) {
    return QIROResult::NotFound;
  }
  // The sweep vector is copied as the definition holds it, with its length, and is not reduced to
  // a unit direction.
  put(c.swept.getSweep(), direction);
  profile = nameCurve(c.swept.SweptCurve());
  return QIROResult::Ok;
}

VELIResult QIROGkGeometryExporter::GetOffsetSurfaceData(const QIROIdentifier& identifier,
                                                        double& distance,
                                                        QIROIdentifier& reference) {
  const Gk_Surface3Handle surface = findSurface(identifier);
  if (!surface.IsValid()) return QIROResult::InvalidArgument;
  const SurfaceCapture c = capture(surface);
  if (c.kind != SurfaceCapture::Kind::Offset || !c.offset.ReferenceSurface().IsValid()) {
    return QIROResult::NotFound;
  }
  distance = c.offset.getDistance();
  // The reference may be of any kind, even another offset, so a consumer has to query its type and
  // follow the chain itself. Distance and reference belong together.
  reference = nameSurface(c.offset.ReferenceSurface());
  return QIROResult::Ok;
}

// Points ----------------------------------------------------------------------------------

VELIResult QIROGkGeometryExporter::GetCartesianPointData(const QIROIdentifier& identifier,
                                                         double xyz[3]) {
  if (!identifier.IsValid()) return QIROResult::InvalidArgument;
  // Points are looked up by the native pointer itself, not by a 32-bit persistent number, so this
  // query does not go through persistentIdentifierOf and accepts full-width values.
  const QIROPoint3DHandle point = QIROGeometryRegistry::FindPoint(identifier.GetNativePointer());
  if (!point.IsValid()) return QIROResult::InvalidArgument;
  put(*point, xyz);
  return QIROResult::Ok;
}
