/*
 * Builds a new surface at signed distance d along the normal of a base surface, which is left
 * unchanged. Planes, spheres and tori have an exact answer, made by adjusting a copy; every other
 * type is sampled point by point through offsetAt and fitted with a spline over a finite parameter
 * box. Failure gives null with err set to 1.
 */
#include "veltorv/offset_surface.h"

#include <cmath>
#include <memory>

#include "veltorv/VELtolerance.h"
#include "veltorv/bs3_surface_fit.h"
#include "veltorv/cone.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"
#include "veltorv/torus.h"

namespace {

struct OffsetData {
  const surface* base;
  double d;
};

VELposition offsetAt(double u, double v, const void* data) {
  const OffsetData& o = *static_cast<const OffsetData*>(data);
  const VELpar_pos uv(u, v);
  return o.base->eval_position(uv) + VELvector(o.base->eval_normal(uv)) * o.d;
}

// Null has two meanings here: with refused set the offset does not exist, otherwise the type has
// no exact form and the caller goes on to the fit.
surface* analyticOffset(const surface& base, double d, bool& refused) {
  refused = false;
  switch (base.type()) {
    case plane_type_number: {
      plane* moved = static_cast<plane*>(base.copy_surf());
      moved->set_root_point(moved->root_point() + VELvector(moved->normal()) * d);
      return moved;
    }
    case sphere_type_number: {
      const sphere& s = static_cast<const sphere&>(base);
      // The true normal points outwards for a positive radius: the signed radius grows by d.
      const double r = s.radius() + d;
      // The radius must keep its sign and not reach zero: radius -3 with d 1 gives -2 and passes,
      // radius 5 with d -5 gives 0 and is refused.
      if (!(r * s.radius() > 0.0)) {
        refused = true;
        return nullptr;
      }
      sphere* made = static_cast<sphere*>(base.copy_surf());
      made->set_radius(r);
      return made;
    }
    case torus_type_number: {
      const torus& t = static_cast<const torus&>(base);
      const double r = t.minor_radius() + d;
      if (!(r * t.minor_radius() > 0.0)) {
        refused = true;
        return nullptr;
      }
      torus* made = static_cast<torus*>(base.copy_surf());
      made->set_minor_radius(r);
      return made;
    }
    default:
      return nullptr;
  }
}

}  // namespace

surface* offset_surface(const surface& base, const VELbox&, double d, int& err, const void*,
                        void*, int, const VELpar_box& range, int, void*) {
  err = 0;
  if (!std::isfinite(d)) {
    err = 1;
    return nullptr;
  }
  bool refused = false;
  if (surface* made = analyticOffset(base, d, refused)) return made;
  if (refused) {
    err = 1;
    return nullptr;
  }
  VELpar_box box = range;
  // One unbounded direction is enough to drop the caller's whole box for the base's own range.
  if (!box.u_range().finite() || !box.v_range().finite()) box = base.param_range();
  if (!box.u_range().finite() || !box.v_range().finite()) {
    err = 1;
    return nullptr;
  }
  OffsetData data{&base, d};
  double achieved = 0.0;
  bs3_surface fitted = bs3_surface_proc(box.u_range(), box.v_range(), offsetAt, nullptr, nullptr,
                                        nullptr, &data, VELresfit, &achieved);
  if (fitted == nullptr) {
    err = 1;
    return nullptr;
  }
  spline* made = new spline(fitted, achieved);
  // Matching the base's handedness keeps the normal on the same side as the base's.
  if (base.left_handed_uv() != made->left_handed_uv()) made->negate();
  return made;
}
