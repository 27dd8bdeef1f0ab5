/*
 * Builds an OCCT surface from a kernel surface by switching on its type: shapes OCCT has itself
 * are constructed directly, splines are copied, and the rest go through a B-spline fit over the
 * region. The result shares no geometry with the kernel surface, and an OCCT exception on the way
 * becomes a null handle in occtSurface.
 */
#include "occt/occt_surface.h"

#include <cmath>

#include <Geom_BSplineSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include "occt/bs3_surf_def.h"
#include "occt/occt_convert.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"
#include "veltorv/torus.h"

namespace veltorv::detail {

namespace {

// gp_Dir normalises its input and throws on a zero vector, so calls belong under the guard in
// occtSurface.
gp_Dir toDir(const VELvector& v) { return gp_Dir(v.x(), v.y(), v.z()); }

Handle(Geom_Surface) fitted(const surface& sf, const VELbox& region) {
  bs3_surface fit = bs3_surface_make_sur(sf, region, VELresabs);
  if (fit == nullptr) return Handle(Geom_Surface)();
  // The copy must be taken before the fit is deleted on the next line.
  Handle(Geom_Surface) result = Handle(Geom_BSplineSurface)::DownCast(fit->occ()->Copy());
  bs3_surface_delete(fit);
  return result;
}

Handle(Geom_Surface) analytic(const surface& sf, const VELbox& region) {
  switch (sf.type()) {
    case plane_type_number: {
      const plane& p = static_cast<const plane&>(sf);
      const VELvector n(p.normal());
      // Removing the part along the normal leaves x in the plane; if nothing is left there is no x
      // axis to give OCCT.
      VELvector x = p.u_deriv() - n * (n % p.u_deriv());
      if (!(x.len() > 0.0)) return Handle(Geom_Surface)();
      return new Geom_Plane(gp_Ax3(toGp(p.root_point()), toDir(n), toDir(x)));
    }
    case cone_type_number: {
      const cone& c = static_cast<const cone&>(sf);
      if (!c.circular()) return fitted(sf, region);
      const VELvector n(c.base_normal());
      const VELvector m = c.base_major_axis() - n * (n % c.base_major_axis());
      const gp_Ax3 axes(toGp(c.base_centre()), toDir(n), toDir(m));
      const double sine = c.sine_angle();
      const double cosine = c.cosine_angle();
      if (sine == 0.0) return new Geom_CylindricalSurface(axes, m.len());
      // A negative cosine is folded into the sign of the angle, keeping it within a quarter turn:
      // sine 0.5 with cosine -0.866 gives -30 degrees.
      const double angle = std::atan2(cosine < 0.0 ? -sine : sine, std::fabs(cosine));
      return new Geom_ConicalSurface(axes, angle, m.len());
    }
    case sphere_type_number: {
      const sphere& s = static_cast<const sphere&>(sf);
      return new Geom_SphericalSurface(
          gp_Ax3(toGp(s.centre()), toDir(VELvector(s.pole_dir())), toDir(VELvector(s.uv_oridir()))),
          std::fabs(s.radius()));
    }
    case torus_type_number: {
      const torus& t = static_cast<const torus&>(sf);
      if (!t.doughnut()) return fitted(sf, region);
      const VELvector n(t.normal());
      const VELvector a = VELvector(t.uv_oridir()) - n * (n % VELvector(t.uv_oridir()));
      return new Geom_ToroidalSurface(gp_Ax3(toGp(t.centre()), toDir(n), toDir(a)), t.major_radius(),
                                      std::fabs(t.minor_radius()));
    }
    case spline_type_number: {
      const spline& s = static_cast<const spline&>(sf);
      bs3_surface b = s.sur();
      if (b == nullptr) return Handle(Geom_Surface)();
      return Handle(Geom_BSplineSurface)::DownCast(b->occ()->Copy());
    }
    default:
      return fitted(sf, region);
  }
}

}  // namespace

Handle(Geom_Surface) occtSurface(const surface& sf, const VELbox& region) {
  return guarded([&]() { return analytic(sf, region); }, Handle(Geom_Surface)());
}

}  // namespace veltorv::detail
