// The surface tag's classification: type number, analytic and approximation tests, handedness,
// parameter map and poles.
#include "tplgy/tv_surfacetag.h"

#include <cmath>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_surfacetagKinds.h"
#include "util/tv_pt3.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/law.h"

using namespace xtorv2k::detail;

namespace {

bool circularCone(const cone& c) { return Gk_Func::equal(c.base_radius_ratio(), 1.0, Gk_Def::FuzzReal); }

bool exportSplineOnly() { return QIROOptionUtils::GetBoolValue(Tv_OptionDoc::ExportSplineOnly); }

// An absent law counts as the plain one (no draft, no twist, no scaling).
bool linearAndConstant(const law* l) { return l == nullptr || (l->linear() && l->constant()); }

// A sweep that the framework can take as a profile moved along a vector: a straight path type,
// laws that neither change along the path nor change the profile, and a path that is no helix.
// A failing helix test counts as no helix.
bool qualifyingSweep(const spline& sp, const sweep_spl_sur& sweep) {
  if (sweep.get_path_type() != 1) return false;
  if (!linearAndConstant(sweep.get_draft()) || !linearAndConstant(sweep.get_rail()) ||
      !linearAndConstant(sweep.get_scale())) {
    return false;
  }
  // A constant draft other than zero or a constant scale other than one tapers or scales the
  // profile, which a profile and a vector cannot describe.
  if (!sweep.neutral_laws()) return false;
  int isHelix = 0;
  int err = 0;
  EXCEPTION_BEGIN
    VELposition root;
    VELunit_vector axis;
    double radius = 0.0, pitch = 0.0;
    isHelix = sweep.helix(sp, root, axis, radius, pitch);
  EXCEPTION_END(err)
  return err != 0 || isHelix == 0;
}

// Types 10 or 0 by whether the spline's approximation is as good as the kernel's resolution; a fit
// tolerance that does not compare (NaN) fails.
Gk_SurfaceType3::Enum byTolerance(const spline& sp) {
  return VELresabs >= sp.fitol() ? Gk_SurfaceType3::BSpline : Gk_SurfaceType3::Unknown;
}

Gk_SurfaceType3::Enum splineType(const spline& sp) {
  if (dataOf<exact_spl_sur>(&sp) != nullptr) return Gk_SurfaceType3::BSpline;
  if (exportSplineOnly()) return Gk_SurfaceType3::Unknown;
  if (dataOf<rot_spl_sur>(&sp) != nullptr) return Gk_SurfaceType3::Spun;
  if (const off_spl_sur* off = dataOf<off_spl_sur>(&sp)) {
    const surface* progenitor = off->get_progenitor();
    // Without a progenitor the B-spline is all there is of the offset: it is handed out as such
    // when it is exact enough.
    if (progenitor == nullptr) return byTolerance(sp);
    if (progenitor->type() != spline_type_number) return Gk_SurfaceType3::Offset;
    return exactOrRevolution(progenitor) ? Gk_SurfaceType3::Offset : Gk_SurfaceType3::Unknown;
  }
  if (const sweep_spl_sur* sweep = dataOf<sweep_spl_sur>(&sp)) {
    if (qualifyingSweep(sp, *sweep)) return Gk_SurfaceType3::Swept;
  }
  if (const sum_spl_sur* sum = dataOf<sum_spl_sur>(&sp)) {
    if (sum->get_path_type() == 1) return Gk_SurfaceType3::Swept;
  }
  return byTolerance(sp);
}

// Identity or reversal, reading u (true) or v (false).
Gk_LinMapExt part(bool reversal, bool readsU) {
  return Gk_LinMapExt(Gk_LinMap(reversal ? -1.0 : 1.0, 0.0), readsU);
}

}  // namespace

Gk_SurfaceType3::Enum Tv_SurfaceTag::typeId() const {
  const SURFACE* s = getDef();
  if (s == nullptr) return Gk_SurfaceType3::Unknown;
  if (planeOf(s) != nullptr) return Gk_SurfaceType3::Plane;
  if (sphereOf(s) != nullptr) return Gk_SurfaceType3::Sphere;
  if (torusOf(s) != nullptr) return Gk_SurfaceType3::Torus;
  if (const cone* c = coneOf(s)) {
    if (!circularCone(*c)) return Gk_SurfaceType3::Unknown;
    return c->cylinder() != 0 ? Gk_SurfaceType3::Cylinder : Gk_SurfaceType3::Cone;
  }
  if (const spline* sp = splineOf(s)) return splineType(*sp);
  return Gk_SurfaceType3::Unknown;
}

bool Tv_SurfaceTag::isAnalytic() const {
  const int type = typeId();
  return type >= 1 && type <= 6;
}

bool Tv_SurfaceTag::isApproximated() const {
  const SURFACE* s = getDef();
  if (s == nullptr) return false;
  if (const cone* c = coneOf(s)) return !circularCone(*c);
  const spline* sp = splineOf(s);
  if (sp == nullptr) return false;
  if (dataOf<exact_spl_sur>(sp) != nullptr) return false;
  if (exportSplineOnly()) return true;
  if (dataOf<rot_spl_sur>(sp) != nullptr) return false;
  const off_spl_sur* off = dataOf<off_spl_sur>(sp);
  if (off == nullptr) return true;
  const surface* progenitor = off->get_progenitor();
  if (progenitor == nullptr || progenitor->type() != spline_type_number) return false;
  return !exactOrRevolution(progenitor);
}

bool Tv_SurfaceTag::IsRightHandedUV() const {
  const SURFACE* s = getDef();
  if (s == nullptr) return true;
  switch (typeId()) {
    case Gk_SurfaceType3::Torus: {
      const torus* t = torusOf(s);
      return t == nullptr || !(t->minor_radius() < 0.0);
    }
    case Gk_SurfaceType3::Spun:
    case Gk_SurfaceType3::Swept:
    case Gk_SurfaceType3::BSpline: {
      const spline* sp = splineOf(s);
      return sp == nullptr || sp->reverse_v() == 0;
    }
    case Gk_SurfaceType3::Offset: {
      const off_spl_sur* off = dataOf<off_spl_sur>(splineOf(s));
      if (off == nullptr || off->get_progenitor() == nullptr) return false;
      return s->equation().left_handed_uv() == off->get_progenitor()->left_handed_uv();
    }
    default:
      return !s->equation().left_handed_uv();
  }
}

Gk_BiLinMap Tv_SurfaceTag::getMap() const {
  const SURFACE* s = getDef();
  const int type = s == nullptr ? 0 : typeId();
  if (type == Gk_SurfaceType3::Cylinder || type == Gk_SurfaceType3::Cone) {
    const cone* c = coneOf(s);
    const double cosine = c->sine_angle() < 0.0 ? -c->cosine_angle() : c->cosine_angle();
    const bool opensForward = cosine > 0.0;
    const bool reversedU = c->reverse_u() == 1;
    // The framework cone's minor axis is turned round when the (sign-corrected) cosine is
    // positive, which runs its v against the kernel's; its u runs against the kernel's when that
    // turn and the kernel's u reversal are both present or both absent.
    const bool uReversal = opensForward == reversedU;
    const bool vReversal = opensForward;
    return Gk_BiLinMap(part(uReversal, true), part(vReversal, false));
  }
  if (type == Gk_SurfaceType3::Sphere) {
    const sphere* sp = sphereOf(s);
    // The framework's ellipsoid turns its first parameter round the pole, the kernel's sphere its
    // second: the map is crossed. The kernel's longitude runs against the framework's exactly
    // when the kernel's frame is left-handed and the radius negative, or neither.
    const bool vReversal = sp->left_handed_uv() == (sp->radius() < 0.0);
    return Gk_BiLinMap(part(false, false), part(vReversal, true));
  }
  return Gk_BiLinMap(Gk_LinMapExt(true), Gk_LinMapExt(false));
}

QIRODynamicArray<Gk_SurfacePole> Tv_SurfaceTag::getPoles() const {
  QIRODynamicArray<Gk_SurfacePole> poles;
  const SURFACE* s = getDef();
  if (s == nullptr) return poles;
  const int type = typeId();
  if (type == Gk_SurfaceType3::Cone) {
    const cone* c = coneOf(s);
    const QIROPoint3D apex = Tv_Pt3(c->get_apex());
    const double u = invert(apex, nullptr)[0];
    poles.append(Gk_SurfacePole(apex, QIROPoint2D(u, 0.0), QIROPoint2D(u, 2.0 * Gk_Def::QIROPI)));
    return poles;
  }
  if (type != Gk_SurfaceType3::BSpline) return poles;
  const spline* sp = splineOf(s);
  const bs3_surface bs = sp == nullptr ? nullptr : sp->sur(-1.0);
  if (bs == nullptr) return poles;
  // The ends of the parameter range.
  const int du = bs3_surface_degree_u(bs);
  const int dv = bs3_surface_degree_v(bs);
  const double ulo = bs3_surface_ij_knu(bs, 0);
  const double uhi = bs3_surface_ij_knu(bs, bs3_surface_nku(bs, 0) - 2 * du - 1);
  const double vlo = bs3_surface_ij_knv(bs, 0);
  const double vhi = bs3_surface_ij_knv(bs, bs3_surface_nkv(bs, 0) - 2 * dv - 1);
  const int lastU = bs3_surface_ncu(bs) - 1;
  const int lastV = bs3_surface_ncv(bs) - 1;
  const int poleU = bs3_surface_poles_u(bs);
  const int poleV = bs3_surface_poles_v(bs);
  auto add = [&](int i, int j, double u0, double v0, double u1, double v1) {
    VELposition pt;
    double weight = 1.0;
    if (!bs3_surface_ij_ctrlpt(bs, i, j, pt, weight)) return;
    poles.append(Gk_SurfacePole(Tv_Pt3(pt), QIROPoint2D(u0, v0), QIROPoint2D(u1, v1)));
  };
  if (poleU & 1) add(0, 0, ulo, vlo, ulo, vhi);
  if (poleU & 2) add(lastU, 0, uhi, vlo, uhi, vhi);
  if (poleV & 1) add(0, 0, ulo, vlo, uhi, vlo);
  if (poleV & 2) add(0, lastV, ulo, vhi, uhi, vhi);
  return poles;
}

void Tv_SurfaceTag::dump(QIROStreamFormatter& /*formatter*/) const {}
