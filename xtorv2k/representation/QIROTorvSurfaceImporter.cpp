// The surface importer's construction, dispatch and analytic kinds.
//
// The data of the analytic kinds are read in the parameters the geometry exporter documents
// (plane: origin + a uDirection + b (normal x uDirection); cylinder and cone: the angle a about the
// axis from the reference direction, b along the axis or the generator; sphere: the longitude a
// from the first direction about the pole, the latitude b; torus: a about the axis, b round the
// tube from the outer equator towards the axis). The kernel surface each kind makes has its own
// parameterisation (see the kernel's equations), so every kind composes the map from the data's
// parameters to the kernel's after the source's parameterisation: pcurves and spans given in the
// source face's parameters then land on the kernel surface where they belong.
#include "representation/QIROTorvSurfaceImporter.h"

#include <cmath>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirogeometry/Gk_LinMapExt.h"
#include "qirogeometry/Gk_Span.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "util/tv_pt3.h"
#include "veltorv/cone.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/torus.h"
#include "veltorv/torv_printf.h"
#include "xkern2k/QIROGeometryExporter.h"
#include "xkern2k/QIROSurfaceType.h"

namespace {

Tv_Pt3 pointOf(const double xyz[3]) { return Tv_Pt3(QIROPoint3D(xyz[0], xyz[1], xyz[2])); }

// The crossed map (u, v) -> (uScale v + uOffset, vScale u + vOffset): the kernel's u from the
// data's b, its v from the data's a.
Gk_BiLinMap crossed(double uScale, double uOffset, double vScale, double vOffset) {
  return Gk_BiLinMap(Gk_LinMapExt(Gk_LinMap(uScale, uOffset), false),
                     Gk_LinMapExt(Gk_LinMap(vScale, vOffset), true));
}

Gk_BiLinMap straightMap(double uScale, double vScale) {
  return Gk_BiLinMap(Gk_LinMapExt(Gk_LinMap(uScale, 0.0), true),
                     Gk_LinMapExt(Gk_LinMap(vScale, 0.0), false));
}

}  // namespace

QIROTorvSurfaceImporter::QIROTorvSurfaceImporter(QIROGeometryExporter* exporter,
                                                 const QIROIdentifier& surface, bool faceSense,
                                                 Gk_Span* span, const QIROMorph3D& morph,
                                                 double tolerance, int g1Request)
    : exporter_(exporter), surfaceId_(surface), faceSense_(faceSense), span_(span), morph_(morph),
      g1Request_(g1Request), tolerance_(tolerance) {}

QIROTorvSurfaceImporter::~QIROTorvSurfaceImporter() { delete span_; }

void QIROTorvSurfaceImporter::mapDataToKernel(const Gk_BiLinMap& dataToKernel) {
  // The source's parameterisation first, then the data's way onto the kernel surface.
  map_.compose(dataToKernel, true);
}

void QIROTorvSurfaceImporter::ReadParameterization() {
  double d[6] = {1.0, 1.0, 0.0, 1.0, 1.0, 0.0};
  bool flag = true;
  if (exporter_ != nullptr) {
    exporter_->GetSurfaceParameterization(surfaceId_, d[0], d[1], d[2], d[3], d[4], d[5], flag);
  }
  map_.compose(Gk_BiLinMap(d[0], d[1], d[2], d[3], d[4], d[5]), false);
  surfaceSense_ = flag;
}

VELIResult QIROTorvSurfaceImporter::CreateSurface() {
  VELIResult result = QIROResult::Ok;
  ReadParameterization();
  sameSense_ = faceSense_ == surfaceSense_;
  if (exporter_ != nullptr) exporter_->GetSurfaceType(surfaceId_, type_);
  switch (type_) {
    case QIROSurfaceTypePlane: CreatePlane(); break;
    case QIROSurfaceTypeCylinder: CreateConeOrCylinder(true); break;
    case QIROSurfaceTypeCone: CreateConeOrCylinder(false); break;
    case QIROSurfaceTypeSphere: CreateSphere(); break;
    case QIROSurfaceTypeTorus: CreateTorus(); break;
    case QIROSurfaceTypeRevolved:
    case QIROSurfaceTypeExtruded: {
      const VELIResult made = type_ == QIROSurfaceTypeRevolved ? CreateRevolvedSurface()
                                                                : CreateExtrudedSurface();
      // A construction the kernel cannot make is not lost: the source may still describe it as
      // a B-spline.
      if (made == QIROResult::Failure && surface_ == nullptr && !splineTried_) {
        CreateSplineSurface();
      }
      break;
    }
    case QIROSurfaceTypeOffset:
      result = CreateOffsetSurface();
      if (result == QIROResult::Failure && !splineTried_) result = CreateSplineSurface();
      break;
    default:
      result = CreateSplineSurface();
      break;
  }
  return result;
}

VELIResult QIROTorvSurfaceImporter::CreatePlane() {
  double origin[3] = {0, 0, 0};
  double uDirection[3] = {0, 0, 0};
  double normal[3] = {0, 0, 0};
  const VELIResult result = exporter_->GetPlanarSurfaceData(surfaceId_, origin, uDirection, normal);
  if (result != QIROResult::Ok) return result;
  Tv_Pt3 n = pointOf(normal);
  n.Normalize();
  Tv_Pt3 u = pointOf(uDirection);
  Tv_Pt3 v(n.VectorProduct(u));
  Tv_Pt3 root = pointOf(origin);
  root.Transform(morph_, false);
  u.Transform(morph_, true);
  v.Transform(morph_, true);
  n.Transform(morph_, true);
  n.Normalize();
  plane* made = new plane(root, static_cast<VELunit_vector>(n));
  made->set_u_deriv(static_cast<VELvector>(u));
  const double vLength = v.Length();
  mapDataToKernel(straightMap(1.0, vLength > 0.0 ? u.Length() / vLength : 1.0));
  const double bound = QIROOptionUtils::GetDoubleValue(Tv_OptionDoc::PlaneBound);
  if (bound > 0.0) {
    made->limit_u(VELinterval(0.0, bound));
    made->limit_v(VELinterval(0.0, bound));
  }
  surface_ = made;
  return QIROResult::Ok;
}

VELIResult QIROTorvSurfaceImporter::CreateSphere() {
  double radius = 0.0;
  double centre[3] = {0, 0, 0};
  double first[3] = {0, 0, 0};
  double second[3] = {0, 0, 0};
  const VELIResult result =
      exporter_->GetSphericalSurfaceData(surfaceId_, radius, centre, first, second);
  if (result != QIROResult::Ok) return result;
  Tv_Pt3 c = pointOf(centre);
  c.Transform(morph_, false);
  sphere* made = new sphere(c, radius * morph_.scaleFactor());
  if (Tv_OptionDoc::_setSpherePoleAndUVDir != nullptr &&
      QIROOptionUtils::GetBoolValue(Tv_OptionDoc::_setSpherePoleAndUVDir)) {
    made->set_uv_oridir(static_cast<VELunit_vector>(pointOf(first)));
    made->set_pole_dir(static_cast<VELunit_vector>(pointOf(second)));
  }
  // The kernel's u is the latitude and its v the longitude, run the other way on a sphere whose
  // frame is left-handed against its radius.
  const double along = made->reverse_v() ? -1.0 : 1.0;
  mapDataToKernel(crossed(1.0, 0.0, along, 0.0));
  surface_ = made;
  return QIROResult::Ok;
}

VELIResult QIROTorvSurfaceImporter::CreateConeOrCylinder(bool cylinder) {
  double radius = 0.0;
  double angle = 0.0;
  double sineValue = 0.0;
  double centre[3] = {0, 0, 0};
  double major[3] = {0, 0, 0};
  double axis[3] = {0, 0, 0};
  const VELIResult result =
      cylinder ? exporter_->GetCylindricalSurfaceData(surfaceId_, radius, centre, major, axis)
               : exporter_->GetConicalSurfaceData(surfaceId_, radius, angle, sineValue, centre,
                                                  major, axis);
  if (result != QIROResult::Ok) return result;
  const double cosine = cylinder ? 1.0 : torv_cos(angle);
  const double sine = cylinder ? -0.0 : -sineValue;
  Tv_Pt3 c = pointOf(centre);
  Tv_Pt3 m = pointOf(major);
  Tv_Pt3 a = pointOf(axis);
  c.Transform(morph_, false);
  m.Transform(morph_, true);
  a.Transform(morph_, true);
  a.Normalize();
  const Tv_Pt3 sourceAxis = a;
  Tv_Pt3 majorAxis(m * radius);
  Tv_Pt3 minorAxis(a.VectorProduct(majorAxis));
  // A cone given at its apex has no base circle: the base moves up the axis to where the radius
  // is 1, w0 along the generators from the apex (the data's b moves with it).
  double w0 = 0.0;
  if (!cylinder && majorAxis.Length() < VELresfit && std::fabs(sine) > 0.0) {
    w0 = 1.0 / sine;
    c = Tv_Pt3(c + a * (w0 * cosine));
    Tv_Pt3 direction = m;
    direction.Normalize();
    majorAxis = direction;
    minorAxis = Tv_Pt3(a.VectorProduct(majorAxis));
  }
  const bool checkAxis = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::CheckConeAxisDirection);
  if (checkAxis && cylinder) a = Tv_Pt3(-a);
  double ratio = 1.0;
  if (!Gk_Func::equal(minorAxis.Length(), majorAxis.Length(), Gk_Def::FuzzPos)) {
    ratio = minorAxis.Length() / majorAxis.Length();
  }
  cone* made = new cone(c, static_cast<VELunit_vector>(a), static_cast<VELvector>(majorAxis), ratio,
                        sine, cosine, 0.0);
  made->set_reverse_u(checkAxis ? (map_.getUMap().isReversing() ? 1 : 0) : 1);
  // The kernel's v is the data's angle (turned round with the axis); its u runs along the
  // generators, u_param_scale (L) of the multiplier w of (s E / R + c N) per unit, towards the
  // axis when reverse_u is set, while the data's b is w in source units.
  const double alongAxis = (static_cast<QIROPoint3D>(a)).DotProduct(sourceAxis) < 0.0 ? -1.0 : 1.0;
  const double L = made->u_param_scale();
  const double sign = (cosine < 0.0 ? -1.0 : 1.0) * (made->reverse_u() ? -1.0 : 1.0) * alongAxis;
  const double scale = morph_.scaleFactor();
  const double uScale = L > 0.0 ? sign * scale / L : 1.0;
  const double uOffset = L > 0.0 ? -sign * w0 / L : 0.0;
  mapDataToKernel(crossed(uScale, uOffset, alongAxis, 0.0));
  surface_ = made;
  return QIROResult::Ok;
}

VELIResult QIROTorvSurfaceImporter::CreateTorus() {
  double major = 0.0;
  double minor = 0.0;
  int toroidalType = 0;
  double centre[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  double axis[3] = {0, 0, 0};
  const VELIResult result = exporter_->GetToroidalSurfaceData(surfaceId_, major, minor,
                                                              toroidalType, centre, direction, axis);
  if (result != QIROResult::Ok) return result;
  Tv_Pt3 c = pointOf(centre);
  c.Transform(morph_, false);
  Tv_Pt3 m(pointOf(direction) * major);
  m.Transform(morph_, true);
  Tv_Pt3 a = pointOf(axis);
  a.Transform(morph_, true);
  a.Normalize();
  torus* made = new torus();
  made->set_centre(c);
  made->set_normal(static_cast<VELunit_vector>(a));
  made->set_major_radius(m.Length());
  made->set_minor_radius(minor * morph_.scaleFactor());
  made->set_uv_oridir(static_cast<VELunit_vector>(m));
  if (toroidalType == 3) made->set_major_radius(-1.0 * made->major_radius());
  if (!map_.isForward()) sameSense_ = !sameSense_;
  // The kernel's v is the data's angle about the axis; its u runs round the tube the other way.
  mapDataToKernel(crossed(-1.0, 0.0, 1.0, 0.0));
  surface_ = made;
  return QIROResult::Ok;
}
