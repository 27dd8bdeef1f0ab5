// The surface tag's exact framework definitions: plane, sphere, cone and cylinder, torus, and the
// procedural spun, swept and offset surfaces with the profile or progenitor they are built on.
#include "tplgy/tv_surfacetag.h"

#include <cmath>
#include <memory>

#include "geom/tv_curve.h"
#include "geom/tv_surface.h"
#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/Gk_Surface3.h"
#include "qirogeometry/Gk_Surface3Handle.h"
#include "qirogeometry/QIROCurve3D.h"
#include "qirogeometry/QIROCurve3DHandle.h"
#include "tplgy/tv_surfacetagKinds.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_pt3.h"
#include "veltorv/CURVE.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_block.h"
#include "veltorv/ellipse.h"

using namespace xtorv2k::detail;

namespace {

// v less its part along the unit direction n.
VELvector across(const VELvector& v, const VELvector& n) { return v - n * (n % v); }

// A framework curve over a new kernel curve entity holding a copy of c, exposed over domain; an
// empty handle when the entity cannot be made. The wrapper holds the entity's only use.
QIROCurve3DHandle wrapCurveCopy(const curve& c, const Gk_Domain& domain) {
  CURVE* made = nullptr;
  API_BEGIN
    made = make_curve(c);
  API_END
  if (!result.ok() || made == nullptr) return QIROCurve3DHandle();
  return QIROCurve3D::Create(QIROBaseCurve3DHandle(new Tv_BaseCurve(asTag<Tv_CurveTag>(made), domain)),
                             nullptr);
}

Gk_Domain rangeDomain(const VELinterval& range) {
  return Gk_Domain(range.start_pt(), range.end_pt(), Gk_Def::FuzzKnot);
}

}  // namespace

Gk_Plane3Def Tv_SurfaceTag::getPlane() const {
  const plane* p = typeId() == Gk_SurfaceType3::Plane ? planeOf(getDef()) : nullptr;
  if (p == nullptr) return Gk_Plane3Def();
  const VELvector n(p->normal());
  const VELvector u = across(p->u_deriv(), n);
  VELvector v = n * u;
  if (p->reverse_v() == 1) v = -v;
  return Gk_Plane3Def(Tv_Pt3(p->root_point()), Tv_Pt3(u), Tv_Pt3(v));
}

Gk_Ellipsoid3Def Tv_SurfaceTag::getSphere() const {
  const sphere* s = typeId() == Gk_SurfaceType3::Sphere ? sphereOf(getDef()) : nullptr;
  if (s == nullptr) return Gk_Ellipsoid3Def();
  const double r = std::fabs(s->radius());
  const VELvector a(s->uv_oridir());
  // The pole made perpendicular to the origin direction is taken as a unit vector, so that a pole
  // set at a slant still gives a sphere.
  const VELvector pole(VELunit_vector(across(s->pole_dir(), a)));
  const VELvector w(VELunit_vector(pole * a));
  return Gk_Ellipsoid3Def(Tv_Pt3(s->centre()), Tv_Pt3(a * r), Tv_Pt3(w * r), Tv_Pt3(pole * r));
}

Gk_Cone3Def Tv_SurfaceTag::getCone() const {
  const int type = typeId();
  const cone* c = type == Gk_SurfaceType3::Cylinder || type == Gk_SurfaceType3::Cone ? coneOf(getDef()) : nullptr;
  if (c == nullptr) return Gk_Cone3Def();
  const VELvector n(c->base_normal());
  const VELvector major = across(c->base_major_axis(), n);
  QIROPoint3D minor = Tv_Pt3(n).VectorProduct(Tv_Pt3(major)) * c->base_radius_ratio();
  double sine = c->sine_angle();
  double cosine = c->cosine_angle();
  if (sine < 0.0) {
    sine = -sine;
    cosine = -cosine;
  }
  if (cosine > 0.0) minor = -minor;
  const QIROEllipseDef3D base(Tv_Pt3(c->base_centre()), Tv_Pt3(major), minor);
  return Gk_Cone3Def(base, std::fabs(sine), std::fabs(cosine), c->u_param_scale(),
                     type == Gk_SurfaceType3::Cylinder);
}

Gk_Cone3Def Tv_SurfaceTag::getCylinder() const {
  return typeId() == Gk_SurfaceType3::Cylinder ? getCone() : Gk_Cone3Def();
}

Gk_Torus3Def Tv_SurfaceTag::getTorus() const {
  const torus* t = typeId() == Gk_SurfaceType3::Torus ? torusOf(getDef()) : nullptr;
  if (t == nullptr) return Gk_Torus3Def();
  const VELvector n(t->normal());
  // Taken as a unit vector, so that the major vector's length is the major radius whatever the
  // slant of the stored origin direction.
  const VELvector origin(VELunit_vector(across(t->uv_oridir(), n)));
  return Gk_Torus3Def(Tv_Pt3(t->centre()), Tv_Pt3(n), Tv_Pt3(origin * std::fabs(t->major_radius())),
                      std::fabs(t->minor_radius()), t->major_radius() >= 0.0);
}

Gk_SpunSurface3Def Tv_SurfaceTag::getSpunSurface(const QIROCurve3DHandle& profile) const {
  if (typeId() != Gk_SurfaceType3::Spun) return Gk_SpunSurface3Def();
  const spline* sp = splineOf(getDef());
  const rot_spl_sur* rot = dataOf<rot_spl_sur>(sp);
  if (rot == nullptr) return Gk_SpunSurface3Def();
  const VELinterval uRange = sp->param_range_u();
  const VELinterval vRange = sp->param_range_v();
  if (!uRange.finite() || !vRange.finite()) return Gk_SpunSurface3Def();
  const double ulo = uRange.start_pt();
  const double vlo = vRange.start_pt();
  // The profile and a circle about the axis, as the kernel's parameter lines. They are ours and
  // go again on every way out, an abort included.
  std::unique_ptr<curve> line(sp->u_param_line(vlo));
  std::unique_ptr<curve> circle(sp->v_param_line(ulo));
  // A profile that starts on the axis has no circle there; any other circle about the axis gives
  // the same axis.
  if (circle == nullptr) circle.reset(sp->v_param_line(uRange.end_pt()));
  if (circle == nullptr) circle.reset(sp->v_param_line(uRange.mid_pt()));
  if (line == nullptr || circle == nullptr) return Gk_SpunSurface3Def();
  Gk_ErrMgr::checkAbort();
  VELposition axisPoint;
  VELunit_vector axisDirection;
  if (circle->type() == ellipse_type_number) {
    const ellipse& round = static_cast<const ellipse&>(*circle);
    axisPoint = round.centre();
    axisDirection = round.normal();
  } else {
    Gk_ErrMgr::doAssert("tv_surfacetag", 799);
    // Going on with the revolution's own axis, at the foot of the profile's start.
    const VELvector axis(rot->axis_dir());
    const VELposition& root = rot->axis_root();
    const VELposition start = rot->profile().eval_position(ulo);
    axisPoint = root + axis * ((start - root) % axis);
    axisDirection = rot->axis_dir();
  }
  // The framework turns the profile by the kernel's v itself (the parameter map is the identity),
  // so the profile it is given is the one at v = 0: the line at vlo turned back by vlo.
  if (vlo != 0.0) {
    const VELvector shift(axisPoint.x(), axisPoint.y(), axisPoint.z());
    *line *= translate_transf(-shift) * rotate_transf(-vlo, VELvector(axisDirection)) *
             translate_transf(shift);
  }
  const Gk_Domain domain = rangeDomain(uRange);
  const QIROCurve3DHandle curveHandle = profile.IsValid() ? profile : wrapCurveCopy(*line, domain);
  if (!curveHandle.IsValid()) return Gk_SpunSurface3Def();
  return Gk_SpunSurface3Def(curveHandle, Tv_Pt3(axisPoint), Tv_Pt3(VELvector(axisDirection)),
                            QIROPoint3D(0, 0, 0), domain);
}

Gk_SweptSurface3Def Tv_SurfaceTag::getSweptSurface(const QIROCurve3DHandle& profile) const {
  const spline* sp = splineOf(getDef());
  const sweep_spl_sur* sweep = dataOf<sweep_spl_sur>(sp);
  const sum_spl_sur* sum = dataOf<sum_spl_sur>(sp);
  if (sweep == nullptr && sum == nullptr) return Gk_SweptSurface3Def();
  const VELinterval uRange = sp->param_range_u();
  const VELinterval vRange = sp->param_range_v();
  if (!uRange.finite() || !vRange.finite()) return Gk_SweptSurface3Def();
  // The framework's swept surface is profile(u) + v * vector. The vector is the path's derivative
  // and the profile the one the path carries to v = 0, so that both agree with the kernel's
  // surface at every (u, v) of a straight path.
  const curve& path = sweep != nullptr ? sweep->get_path() : sum->get_path();
  VELposition start;
  VELvector direction;
  path.eval(vRange.start_pt(), start, &direction);
  std::unique_ptr<curve> atZero(sweep != nullptr ? sweep->get_profile(0.0) : sum->get_profile(0.0));
  if (atZero == nullptr) return Gk_SweptSurface3Def();
  const QIROCurve3DHandle curveHandle =
      profile.IsValid() ? profile : wrapCurveCopy(*atZero, rangeDomain(uRange));
  if (!curveHandle.IsValid()) return Gk_SweptSurface3Def();
  return Gk_SweptSurface3Def(curveHandle, Tv_Pt3(direction));
}

Gk_OffsetSurface3Def Tv_SurfaceTag::getOffsetSurface(const Gk_Surface3Handle& base, const Gk_Span& span) const {
  if (typeId() != Gk_SurfaceType3::Offset) return Gk_OffsetSurface3Def();
  const off_spl_sur* off = dataOf<off_spl_sur>(splineOf(getDef()));
  if (off == nullptr || off->get_progenitor() == nullptr) return Gk_OffsetSurface3Def();
  const double distance = off->get_offset_distance();
  if (base.IsValid()) return Gk_OffsetSurface3Def(base, distance);
  SURFACE* made = nullptr;
  API_BEGIN
    made = make_surface(*off->get_progenitor());
  API_END
  if (!result.ok() || made == nullptr) return Gk_OffsetSurface3Def();
  const Gk_Surface3Handle reference = Gk_Surface3::Create(
      Gk_BaseSurface3Handle(new Tv_BaseSurface(asTag<Tv_SurfaceTag>(made), span)), true, Gk_BiLinMap());
  if (!reference.IsValid()) return Gk_OffsetSurface3Def();
  return Gk_OffsetSurface3Def(reference, distance);
}
