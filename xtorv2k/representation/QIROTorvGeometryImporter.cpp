/*
 * Converts curves, surfaces, parameter curves and points of a source geometry exporter into kernel
 * entities. A conversion looks for a stored entity, asks the exporter for the type where there is
 * a choice, reads the data and wraps the kernel equation in an entity. ConvertCurve and
 * ConvertSurface scale the finished entity, and the latter also stores it for later requests.
 * Spline data arrives in arrays the exporter allocates, which go back to it once the kernel spline
 * is built, with knots expanded by their multiplicities on the way.
 */
#include "representation/QIROTorvGeometryImporter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "qirobase/QIROError.h"
#include "util/tv_pt3.h"
#include "util/tv_vec3.h"
#include "veltorv/APOINT.h"
#include "veltorv/CONE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/PCURVE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/TORUS.h"
#include "veltorv/api_transf.h"
#include "veltorv/bs3_surface_fit.h"
#include "veltorv/cone.h"
#include "veltorv/ellipse.h"
#include "veltorv/entity_registry.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/straight.h"
#include "veltorv/torus.h"
#include "veltorv/torv_printf.h"
#include "xkern2k/QIRO3DCurveType.h"
#include "xkern2k/QIROGeometryExporter.h"
#include "xkern2k/QIROParamClosureType.h"
#include "xkern2k/QIROSurfaceType.h"

namespace {

constexpr VELIResult kFailure = QIROResult::Failure;
constexpr VELIResult kOk = QIROResult::Ok;

VELposition positionOf(const double xyz[3]) { return VELposition(xyz[0], xyz[1], xyz[2]); }
VELunit_vector unitOf(const double xyz[3]) { return VELunit_vector(xyz[0], xyz[1], xyz[2]); }

// The entity is made with the kernel's allocation, which gives null when it has no memory.
template <class Entity, class Base, class Equation>
VELIResult wrap(const Equation& equation, Base*& out) {
  Entity* made = new Entity(equation);
  if (made == nullptr) {
    QIROError::Printf("Memory allocation failed\n");
    return kFailure;
  }
  // The caller's pointer is written only once the entity exists, so a failed conversion leaves it
  // as it was.
  out = made;
  return QIROResult::Ok;
}

// The base circle of the cylinders and cones of this route.
ellipse baseCircle(const double centre[3], const double axis[3], const double reference[3],
                   double radius) {
  // The radius is the length of the major axis vector, and the ratio 1.0 makes the ellipse a
  // circle: radius 5 gives a vector of length 5 along the reference direction.
  return ellipse(positionOf(centre), unitOf(axis), VELvector(unitOf(reference)) * radius, 1.0, 0.0);
}

}  // namespace

QIROTorvGeometryImporter::QIROTorvGeometryImporter(QIROGeometryExporter* exporter, double scale)
    : exporter_(exporter), curves_(17, 0.75f), pcurves_(17, 0.75f), surfaces_(17, 0.75f),
      scale_(scale) {}

QIROTorvGeometryImporter::~QIROTorvGeometryImporter() {
  // The exporter is only let go of, not deleted: it belongs to whoever passed it in.
  exporter_ = nullptr;
  curves_.clear();
  pcurves_.clear();
  surfaces_.clear();
}

VELIResult QIROTorvGeometryImporter::FindCurve(const QIROIdentifier& id, CURVE*& out) {
  CURVE* found = nullptr;
  if (!curves_.find(id, found)) return kFailure;
  // An entry holding null still reads as a failure, so a caller that gets Ok has an entity to use.
  out = found;
  return found != nullptr ? kOk : kFailure;
}

VELIResult QIROTorvGeometryImporter::FindPCurve(const QIROIdentifier& id, PCURVE*& out) {
  PCURVE* found = nullptr;
  if (!pcurves_.find(id, found)) return kFailure;
  out = found;
  return found != nullptr ? kOk : kFailure;
}

VELIResult QIROTorvGeometryImporter::FindSurface(const QIROIdentifier& id, SURFACE*& out) {
  SURFACE* found = nullptr;
  if (!surfaces_.find(id, found)) return kFailure;
  // A surface that no face took, and that its caller deleted, is not handed out again.
  if (found != nullptr && !is_live_entity(found)) {
    // The map holds bare pointers, so the kernel is asked whether the entity still exists before
    // it is used. The dead entry has to go as well: AddSurface inserts only where the key is
    // absent, and could not store the replacement otherwise.
    surfaces_.remove(id);
    return kFailure;
  }
  out = found;
  return found != nullptr ? kOk : kFailure;
}

// Stores nothing, and ConvertCurve does not store what it makes either. Edges therefore do not
// come to share a CURVE through that method, which matters because the edge pairs limit a curve in
// place to the range of their own edge.
VELIResult QIROTorvGeometryImporter::AddCurve(const QIROIdentifier&, CURVE*) { return kFailure; }

// A parameter curve is built over the surface given to ConvertPCurve, while the key here is the
// curve's identifier alone, which does not tell one surface from another.
VELIResult QIROTorvGeometryImporter::AddPCurve(const QIROIdentifier&, PCURVE*) { return kFailure; }

VELIResult QIROTorvGeometryImporter::AddSurface(const QIROIdentifier& id, SURFACE* made) {
  // An identifier that is present already keeps its entry and the answer is a failure;
  // ConvertSurface can pass over that, because it hands the new surface to its caller in any case.
  return surfaces_.insertIfAbsent(id, made) ? kOk : kFailure;
}

VELIResult QIROTorvGeometryImporter::ConvertCurveOnSurface(QIROIdentifier&, CURVE*&) {
  return kFailure;
}

// Refuses the type. ConvertSurface passes this answer on, so its caller gets no surface and
// nothing is stored for the identifier.
VELIResult QIROTorvGeometryImporter::ConvertRevolvedSurface(QIROIdentifier&, SURFACE*&) {
  return kFailure;
}

VELIResult QIROTorvGeometryImporter::ConvertExtrudedSurface(QIROIdentifier&, SURFACE*&) {
  return kFailure;
}

VELIResult QIROTorvGeometryImporter::ConvertCurve(QIROIdentifier& id, CURVE*& out) {
  CURVE* cached = nullptr;
  // The lookup uses a local pointer so that a miss leaves the caller's out untouched.
  if (FindCurve(id, cached) == QIROResult::Ok) {
    out = cached;
    return QIROResult::Ok;
  }
  if (exporter_ == nullptr) return kFailure;
  int type = 0;
  VELIResult result = exporter_->GetCurveType(id, type);
  if (result != QIROResult::Ok) return result;
  CURVE* made = nullptr;
  switch (type) {
    case QIRO3DCurveTypeLine: result = ConvertLine(id, made); break;
    case QIRO3DCurveTypeCircle: result = ConvertCircle(id, made); break;
    case QIRO3DCurveTypeEllipse: result = ConvertEllipse(id, made); break;
    // Both types are read as splines and come back as an INTCURVE. That is the kind
    // QIROTorvEdgePair::AttachGeometry looks for on this route when it decides to rebuild the
    // curve over the edge's two faces.
    case QIRO3DCurveTypeBSpline:
    case QIRO3DCurveTypeIntersection: result = ConvertNurbsCurve(id, made); break;
    default: result = kFailure; break;
  }
  // Ok without an entity is turned into a failure, so Ok from here means that out can be used.
  if (result != QIROResult::Ok || made == nullptr) return result == QIROResult::Ok ? kFailure : result;
  // The converters work in source units and the scale is applied once, to the finished entity.
  // With scale_ 1000 a circle of radius 0.02 ends with radius 20; one factor for all three axes
  // keeps it a circle.
  api_apply_transf(made, scale_transf(scale_, scale_, scale_));
  out = made;
  return QIROResult::Ok;
}

VELIResult QIROTorvGeometryImporter::ConvertSurface(QIROIdentifier& id, SURFACE*& out) {
  SURFACE* cached = nullptr;
  // A stored surface was scaled before it was stored, so it is returned from here and must not
  // reach the scaling below a second time.
  if (FindSurface(id, cached) == QIROResult::Ok) {
    out = cached;
    return QIROResult::Ok;
  }
  if (exporter_ == nullptr) return kFailure;
  int type = 0;
  VELIResult result = exporter_->GetSurfaceType(id, type);
  if (result != QIROResult::Ok) return result;
  SURFACE* made = nullptr;
  switch (type) {
    case QIROSurfaceTypePlane: result = ConvertPlane(id, made); break;
    case QIROSurfaceTypeCylinder: result = ConvertCylinder(id, made); break;
    case QIROSurfaceTypeCone: result = ConvertCone(id, made); break;
    case QIROSurfaceTypeSphere: result = ConvertSphere(id, made); break;
    case QIROSurfaceTypeTorus: result = ConvertTorus(id, made); break;
    case QIROSurfaceTypeBSpline: result = ConvertNurbsSurface(id, made); break;
    case QIROSurfaceTypeRevolved: result = ConvertRevolvedSurface(id, made); break;
    case QIROSurfaceTypeExtruded: result = ConvertExtrudedSurface(id, made); break;
    default: result = kFailure; break;
  }
  if (result != QIROResult::Ok || made == nullptr) return result == QIROResult::Ok ? kFailure : result;
  api_apply_transf(made, scale_transf(scale_, scale_, scale_));
  // Stored only after scaling, because a later hit in FindSurface is handed out with no further
  // work.
  AddSurface(id, made);
  out = made;
  return QIROResult::Ok;
}

VELIResult QIROTorvGeometryImporter::ConvertLine(QIROIdentifier& id, CURVE*& out) {
  double point[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  const VELIResult result = exporter_->GetLinearCurveData(id, point, direction);
  if (result != QIROResult::Ok) {
    QIROError::Printf("Invalid line entity");
    return result;
  }
  return wrap<STRAIGHT>(straight(positionOf(point), unitOf(direction), 1.0), out);
}

VELIResult QIROTorvGeometryImporter::ConvertCircle(QIROIdentifier& id, CURVE*& out) {
  double radius = 0.0;
  double centre[3] = {0, 0, 0};
  double reference[3] = {0, 0, 0};
  double normal[3] = {0, 0, 0};
  const VELIResult result = exporter_->GetCircularCurveData(id, radius, centre, reference, normal);
  if (result != QIROResult::Ok) {
    QIROError::Printf("Invalid circle entity");
    return result;
  }
  // A circle is an ellipse of ratio 1.0 whose major axis vector has the radius as its length, so
  // the entity made is an ELLIPSE.
  return wrap<ELLIPSE>(ellipse(positionOf(centre), unitOf(normal),
                               VELvector(unitOf(reference)) * radius, 1.0, 0.0),
                       out);
}

VELIResult QIROTorvGeometryImporter::ConvertEllipse(QIROIdentifier& id, CURVE*& out) {
  double major = 0.0;
  double minor = 0.0;
  double centre[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  double normal[3] = {0, 0, 0};
  const VELIResult result =
      exporter_->GetEllipticalCurveData(id, major, minor, centre, direction, normal);
  if (result != QIROResult::Ok) {
    QIROError::Printf("Invalid ellipse entity");
    return result;
  }
  // The size lies in the major axis vector and the shape in the ratio: axes of 4 and 1 give a
  // vector of length 4 and a ratio of 0.25.
  return wrap<ELLIPSE>(ellipse(positionOf(centre), unitOf(normal),
                               VELvector(unitOf(direction)) * major, minor / major, 0.0),
                       out);
}

// The common path of 3D curves and parameter curves: read fetches the exporter's arrays, build
// makes the entity from them, release gives them back. release runs after a failed read too, so it
// must cope with pointers that are still null. build must not keep the positions or the full knot
// vector, since both are gone when this method returns.
template <class Read, class Build, class Release>
VELIResult QIROTorvGeometryImporter::WithNurbsData(int dimension, Read read, Build build,
                                                   Release release) {
  int degree = 0;
  int n = 0;
  int nKnots = 0;
  int closure = 0;
  double* points = nullptr;
  double* knots = nullptr;
  int* mults = nullptr;
  double* weights = nullptr;
  VELIResult result = read(degree, n, points, nKnots, knots, mults, weights, closure);
  // A request that succeeds without its arrays makes nothing, and says so.
  if (result == QIROResult::Ok && (points == nullptr || knots == nullptr || mults == nullptr)) {
    result = kFailure;
  }
  if (result == QIROResult::Ok) {
    int count = 0;
    double* full = nullptr;
    result = BuildFullKnotVector(nKnots, knots, mults, count, full);
    if (result == QIROResult::Ok) {
      std::vector<VELposition> positions;
      for (int i = 0; i < n; ++i) {
        const double* p = points + dimension * i;
        // The stride is the dimension, while kernel positions have three coordinates: with
        // dimension 2, point 3 starts at points[6] and gets 0.0 as its third coordinate.
        positions.push_back(VELposition(p[0], p[1], dimension == 3 ? p[2] : 0.0));
      }
      result = build(degree, n, positions.data(), weights, count, full, closure);
    }
    // Allocated by BuildFullKnotVector and owned here; it is null when that call failed, which
    // delete[] accepts.
    delete[] full;
  }
  // These arrays are the exporter's own allocation and go back through its matching delete
  // request, not through delete[].
  release(points, knots, mults, weights);
  return result;
}

VELIResult QIROTorvGeometryImporter::ConvertNurbsCurve(QIROIdentifier& id, CURVE*& out) {
  return WithNurbsData(
      3,
      [&](int& degree, int& n, double*& points, int& nKnots, double*& knots, int*& mults,
          double*& weights, int& closure) {
        return exporter_->GetNurbsCurveData(id, degree, n, points, nKnots, knots, mults, weights,
                                            closure);
      },
      [&](int degree, int n, VELposition* positions, double* weights, int count, double* full,
          int /*closure*/) {
        // The presence of weights alone decides whether the spline is rational; a source without
        // weights gives null.
        bs3_curve bs3 = bs3_curve_from_ctrlpts(degree, weights != nullptr ? 1 : 0, 0, 0, n,
                                               positions, weights, VELresabs, count, full,
                                               bs3_curve_knottol(), 3);
        if (bs3 == nullptr) return kFailure;
        // The source's closure is not used for 3D curves, so the form is determined from the
        // finished spline, before the intcurve is made from it.
        bs3_curve_determine_form(bs3);
        return wrap<INTCURVE>(intcurve(bs3, VELresabs), out);
      },
      [&](double*& points, double*& knots, int*& mults, double*& weights) {
        exporter_->DeleteNurbsCurveData(points, knots, mults, weights);
      });
}

VELIResult QIROTorvGeometryImporter::ConvertPlane(QIROIdentifier& id, SURFACE*& out) {
  double origin[3] = {0, 0, 0};
  double uDirection[3] = {0, 0, 0};
  double normal[3] = {0, 0, 0};
  const VELIResult result = exporter_->GetPlanarSurfaceData(id, origin, uDirection, normal);
  if (result != QIROResult::Ok) return result;
  plane made(positionOf(origin), unitOf(normal));
  // Origin and normal leave the plane free to turn about its normal. The u direction fixes that,
  // so that parameter curves given in the source's u and v fall on the same points.
  made.set_u_deriv(VELvector(unitOf(uDirection)));
  return wrap<PLANE>(made, out);
}

VELIResult QIROTorvGeometryImporter::ConvertCylinder(QIROIdentifier& id, SURFACE*& out) {
  double radius = 0.0;
  double centre[3] = {0, 0, 0};
  double reference[3] = {0, 0, 0};
  double axis[3] = {0, 0, 0};
  const VELIResult result = exporter_->GetCylindricalSurfaceData(id, radius, centre, reference, axis);
  if (result != QIROResult::Ok) return result;
  // A cylinder is a cone that does not open: sine 0.0 and cosine 1.0 of the half angle, in the
  // places where ConvertCone passes s and c.
  cone made(baseCircle(centre, axis, reference, radius), 0.0, 1.0, 1.0);
  made.set_reverse_u(1);
  return wrap<CONE>(made, out);
}

VELIResult QIROTorvGeometryImporter::ConvertCone(QIROIdentifier& id, SURFACE*& out) {
  double radius = 0.0;
  double angle = 0.0;
  double unused = 0.0;
  double centre[3] = {0, 0, 0};
  double reference[3] = {0, 0, 0};
  double axis[3] = {0, 0, 0};
  const VELIResult result =
      exporter_->GetConicalSurfaceData(id, radius, angle, unused, centre, reference, axis);
  if (result != QIROResult::Ok) return result;
  const double c = torv_cos(angle);
  const double s = torv_sin(angle);
  // With a radius near zero the major axis vector of the base circle would vanish, and the
  // reference direction with it, so such a cone needs another base.
  if (radius < VELresfit) {
    // The centre given is the apex: the base moves up the axis to where the radius is 1. A cone
    // without an opening has no such place.
    if (!(std::fabs(s) > 0.0)) return kFailure;
    const VELunit_vector up = unitOf(axis);
    radius = 1.0;
    // The radius grows by s / c per unit of height, so it reaches 1 at height c / s: at 30 degrees
    // that is 0.866 / 0.5, about 1.73 up the axis. This happens in source units, before
    // ConvertSurface scales.
    for (int k = 0; k < 3; ++k) centre[k] += up.coordinate(k) * c / s;
  }
  cone made(baseCircle(centre, axis, reference, radius), s, c, 1.0);
  made.set_reverse_u(1);
  return wrap<CONE>(made, out);
}

VELIResult QIROTorvGeometryImporter::ConvertSphere(QIROIdentifier& id, SURFACE*& out) {
  double radius = 0.0;
  double centre[3] = {0, 0, 0};
  double first[3] = {0, 0, 0};
  double second[3] = {0, 0, 0};
  const VELIResult result = exporter_->GetSphericalSurfaceData(id, radius, centre, first, second);
  if (result != QIROResult::Ok) return result;
  return wrap<SPHERE>(sphere(positionOf(centre), radius), out);
}

VELIResult QIROTorvGeometryImporter::ConvertTorus(QIROIdentifier& id, SURFACE*& out) {
  double major = 0.0;
  double minor = 0.0;
  int toroidalType = 0;
  double centre[3] = {0, 0, 0};
  double reference[3] = {0, 0, 0};
  double axis[3] = {0, 0, 0};
  const VELIResult result =
      exporter_->GetToroidalSurfaceData(id, major, minor, toroidalType, centre, reference, axis);
  if (result != QIROResult::Ok) return result;
  if (toroidalType == 3) major = -major;
  torus made(positionOf(centre), unitOf(axis), major, minor);
  // Centre and axis leave open where the angle round the axis starts; the reference direction
  // fixes it, as the u direction does for a plane.
  made.set_uv_oridir(unitOf(reference));
  return wrap<TORUS>(made, out);
}

VELIResult QIROTorvGeometryImporter::ConvertNurbsSurface(QIROIdentifier& id, SURFACE*& out) {
  int degreeU = 0, degreeV = 0, nu = 0, nv = 0, nuKnots = 0, nvKnots = 0;
  int closureU = 0, closureV = 0;
  double* points = nullptr;
  double* weights = nullptr;
  double* uKnots = nullptr;
  double* vKnots = nullptr;
  int* uMults = nullptr;
  int* vMults = nullptr;
  VELIResult result =
      exporter_->GetNurbsSurfaceData(id, degreeU, degreeV, nu, nv, points, weights, nuKnots, uKnots,
                                     uMults, nvKnots, vKnots, vMults, closureU, closureV);
  if (result != QIROResult::Ok) return result;
  // From here to DeleteNurbsSurfaceData there must be no early return: failures are kept in result
  // so that the exporter's arrays are given back on each path.
  std::vector<VELposition> positions;
  // Missing points or a count that is not positive leave positions empty, which is tested below as
  // a failure. A net of 4 by 3 gives 12 positions, read from 36 doubles.
  if (points != nullptr && nu > 0 && nv > 0) {
    for (int i = 0; i < nu * nv; ++i) positions.push_back(positionOf(points + 3 * i));
  }
  double tolU = 0.0;
  double tolV = 0.0;
  double knotTol = bs3_surface_knottol();
  // One tolerance serves both directions, so the smaller one is taken. If either direction has no
  // usable spacing, the kernel's default from above stays.
  if (ComputeKnotTolerance(nuKnots, uKnots, tolU) == QIROResult::Ok &&
      ComputeKnotTolerance(nvKnots, vKnots, tolV) == QIROResult::Ok) {
    knotTol = std::min(tolU, tolV);
  }
  int countU = 0;
  int countV = 0;
  double* fullU = nullptr;
  double* fullV = nullptr;
  spline* made = nullptr;
  // The order of the tests matters: the v vector is built only when the u vector succeeded. Either
  // pointer may thus still be null at the delete[] calls below.
  if (positions.empty() || BuildFullKnotVector(nuKnots, uKnots, uMults, countU, fullU) != QIROResult::Ok ||
      BuildFullKnotVector(nvKnots, vKnots, vMults, countV, fullV) != QIROResult::Ok) {
    result = kFailure;
  } else {
    const int formU = closureU == QIROParamClosureTypeClosed ? 1 : -1;
    const int formV = closureV == QIROParamClosureTypeClosed ? 1 : -1;
    const int rational = weights != nullptr ? 1 : 0;
    int poleU = 0;
    int poleV = 0;
    // The source's data says nothing of poles, so they are looked for in the control points,
    // before the surface is built with them. The tolerance grows with the higher degree: degrees 3
    // and 2 give 3 * VELresabs.
    set_poles(positions.data(), nu, nv, std::max(degreeU, degreeV) * VELresabs, poleU, poleV);
    bs3_surface bs3 = bs3_surface_from_ctrlpts(degreeU, rational, formU, poleU, nu, degreeV,
                                               rational, formV, poleV, nv, positions.data(),
                                               weights, VELresfit, countU, fullU, countV, fullV,
                                               knotTol);
    if (bs3 == nullptr) {
      result = kFailure;
    } else {
      bs3_surface_determine_form_u(bs3);
      bs3_surface_determine_form_v(bs3);
      made = new spline(bs3);
    }
  }
  exporter_->DeleteNurbsSurfaceData(points, weights, uKnots, uMults, vKnots, vMults);
  delete[] fullU;
  delete[] fullV;
  if (made == nullptr) return result;
  surface* smoothed = nullptr;
  // The smoothed surface is used only when the call both succeeds and delivers one; otherwise the
  // spline as built is good enough. The cast relies on the result for a spline being a spline
  // again.
  if (sg_smooth_surface_at_disc(*made, 0.001, 0.01, smoothed) != 0 && smoothed != nullptr) {
    result = wrap<SPLINE>(static_cast<const spline&>(*smoothed), out);
  } else {
    result = wrap<SPLINE>(*made, out);
  }
  // The entity was made from a const reference and has its own equation, so both heap objects end
  // here; smoothed may be null.
  delete smoothed;
  delete made;
  return result;
}

// The control points are u and v values of surf, so surf must be the surface this curve belongs
// to: the PCURVE is built over its equation.
VELIResult QIROTorvGeometryImporter::ConvertPCurve(QIROIdentifier& id, SURFACE& surf, PCURVE*& out) {
  if (exporter_ == nullptr || !id.IsValid()) return kFailure;
  PCURVE* cached = nullptr;
  if (FindPCurve(id, cached) == QIROResult::Ok) {
    out = cached;
    return QIROResult::Ok;
  }
  return WithNurbsData(
      2,
      [&](int& degree, int& n, double*& points, int& nKnots, double*& knots, int*& mults,
          double*& weights, int& closure) {
        return exporter_->GetNurbsPCurveData(id, degree, n, points, nKnots, knots, mults, weights,
                                             closure);
      },
      [&](int degree, int n, VELposition* positions, double* weights, int count, double* full,
          int closure) {
        // No step determines the form afterwards, unlike for 3D curves, so a periodic closure has
        // to be passed on here.
        bs2_curve bs2 = bs2_curve_from_ctrlpts(degree, weights != nullptr ? 1 : 0, 0,
                                               closure == QIROParamClosureTypePeriodic ? 1 : 0, n,
                                               positions, weights, VELresabs, count, full,
                                               VELresnor);
        if (bs2 == nullptr) return kFailure;
        return wrap<PCURVE>(pcurve(bs2, VELresfit, surf.equation(), -1, -1, -1, -1, true, -1.0),
                            out);
      },
      [&](double*& points, double*& knots, int*& mults, double*& weights) {
        exporter_->DeleteNurbsPCurveData(points, knots, mults, weights);
      });
}

VELIResult QIROTorvGeometryImporter::ConvertPoint(QIROIdentifier& id, APOINT*& out) {
  // Cleared first, so a failed request leaves null rather than an earlier point; the curve and
  // surface conversions leave out alone on failure.
  out = nullptr;
  if (exporter_ == nullptr) return kFailure;
  double xyz[3] = {0, 0, 0};
  const VELIResult result = exporter_->GetCartesianPointData(id, xyz);
  if (result != QIROResult::Ok) return result;
  return wrap<APOINT>(positionOf(xyz), out);
}

// Writes each knot as often as its multiplicity says: knots 0, 1, 2 with multiplicities 4, 1, 4
// become 0 0 0 0 1 2 2 2 2 with count 9. The caller frees full with delete[]; on failure it is
// null and count is 0.
VELIResult QIROTorvGeometryImporter::BuildFullKnotVector(int n, double* knots, int* mults,
                                                         int& count, double*& full) {
  count = 0;
  full = nullptr;
  if (n <= 0 || knots == nullptr || mults == nullptr) return kFailure;
  long total = 0;
  for (int i = 0; i < n; ++i) {
    // A multiplicity of 0 is allowed and drops its knot; a negative one would make the total
    // smaller than the number of values written below.
    if (mults[i] < 0) return kFailure;
    total += mults[i];
  }
  // The upper bound of 16777216 values also keeps count and the write index within an int.
  if (total == 0 || total > (1L << 24)) return kFailure;
  full = new (std::nothrow) double[static_cast<std::size_t>(total)];
  if (full == nullptr) {
    QIROError::Printf("Memory allocation failed\n");
    return kFailure;
  }
  int at = 0;
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < mults[i]; ++k) full[at++] = knots[i];
  }
  count = at;
  return QIROResult::Ok;
}

// Finds a tolerance below the smallest gap between neighbouring knots, so that distinct knots stay
// distinct. It expects the knots without repetition, as they come with their multiplicities: two
// equal neighbours, or one knot alone, give a gap of 0 and a failure.
VELIResult QIROTorvGeometryImporter::ComputeKnotTolerance(int n, double* knots, double& tol) {
  tol = 0.0;
  if (n <= 0 || knots == nullptr) return kFailure;
  // The search starts from the whole span, which no gap between ascending knots exceeds.
  tol = std::fabs(knots[n - 1] - knots[0]);
  for (int i = 1; i < n; ++i) tol = std::min(tol, std::fabs(knots[i] - knots[i - 1]));
  if (!(tol > 0.0)) return kFailure;
  // A smallest gap of 1e-8 gives 9.5e-9, unless VELresabs is smaller and caps it. The floor wins
  // over both: a gap of 1e-11 gives 1e-10, which is wider than the gap itself.
  tol = std::max(std::min(0.95 * tol, VELresabs), 1e-10);
  return QIROResult::Ok;
}
