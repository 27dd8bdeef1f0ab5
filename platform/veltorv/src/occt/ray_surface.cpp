#include "occt/ray_surface.h"

#include <algorithm>
#include <cmath>

#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_Line.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <IntCurveSurface_HInter.hxx>
#include <IntCurveSurface_IntersectionPoint.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>

#include "occt/occt_convert.h"
#include "occt/occt_surface.h"
#include "veltorv/surface.h"
#include "veltorv/torus.h"

namespace veltorv::detail {

struct RaySurface::Form {
  Handle(GeomAdaptor_Surface) adaptor;
};

namespace {

gp_Dir toDir(const VELvector& v) { return gp_Dir(v.x(), v.y(), v.z()); }

// The whole torus the kernel torus lies on. The kernel keeps only a part of a torus with apexes
// (a spindle's outer or inner part, by the sign of its major radius), which OCCT cannot take as
// a torus; the whole one holds that part, so that every crossing with the part is among the
// crossings with the whole.
Handle(Geom_Surface) wholeTorus(const torus& t) {
  const gp_Ax3 axes(toGp(t.centre()), toDir(VELvector(t.normal())), toDir(VELvector(t.origin_axis())));
  const double major = std::fabs(t.major_radius());
  const double minor = std::fabs(t.minor_radius());
  if (major <= 0.0) return new Geom_SphericalSurface(axes, minor);
  return new Geom_ToroidalSurface(axes, major, minor);
}

}  // namespace

RaySurface::RaySurface(const surface& sf, const VELbox& region) : form_(new Form) {
  Handle(Geom_Surface) geometry = guarded(
      [&]() -> Handle(Geom_Surface) {
        if (sf.type() == torus_type_number) return wholeTorus(static_cast<const torus&>(sf));
        return occtSurface(sf, region);
      },
      Handle(Geom_Surface)());
  if (!geometry.IsNull()) form_->adaptor = new GeomAdaptor_Surface(geometry);
}

RaySurface::~RaySurface() = default;

RaySurface::Meeting RaySurface::meet(const VELposition& origin, const VELvector& direction, double t0,
                                     double t1, std::vector<double>& ts) const {
  ts.clear();
  if (form_->adaptor.IsNull() || !(t0 <= t1) || !std::isfinite(t0) || !std::isfinite(t1)) return Meeting::Failed;
  const double length = direction.len();
  if (!(length > 0.0) || !isFinite(origin) || !isFinite(direction)) return Meeting::Failed;
  const VELvector unit = direction / length;
  return guarded(
      [&]() {
        const Handle(Geom_Line) line = new Geom_Line(gp_Lin(toGp(origin), toDir(unit)));
        const Handle(GeomAdaptor_Curve) curve = new GeomAdaptor_Curve(line, t0 * length, t1 * length);
        IntCurveSurface_HInter inter;
        inter.Perform(curve, form_->adaptor);
        if (!inter.IsDone()) return Meeting::Failed;
        if (inter.NbSegments() > 0) return Meeting::Along;
        for (int i = 1; i <= inter.NbPoints(); ++i) ts.push_back(inter.Point(i).W() / length);
        std::sort(ts.begin(), ts.end());
        return Meeting::Crossings;
      },
      Meeting::Failed);
}

}  // namespace veltorv::detail
