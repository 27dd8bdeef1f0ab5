/*
 * Builds a B-spline surface for a face, limited to the box its parameters span. A face already on
 * an exact spline gets a subset cut from that spline. Any other surface, or a subset that came
 * back null, is sampled through three callbacks that receive the surface as their untyped data
 * pointer. The result stays in a local until the API block has closed, so the caller's handle is
 * null after any failure.
 */
#include "veltorv/accurate_bs3_approximation.h"

#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/bs3_surface_fit.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/exact_spl_sur.h"
#include "veltorv/face_box.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"

namespace {

VELposition positionOf(double u, double v, const void* data) {
  return static_cast<const surface*>(data)->eval_position(VELpar_pos(u, v));
}

VELvector derivativeOf(const surface& sf, double u, double v, int which) {
  VELposition p;
  VELvector d1[2];
  sf.eval(VELpar_pos(u, v), p, d1);
  return d1[which];
}

VELvector duOf(double u, double v, const void* data) {
  return derivativeOf(*static_cast<const surface*>(data), u, v, 0);
}

VELvector dvOf(double u, double v, const void* data) {
  return derivativeOf(*static_cast<const surface*>(data), u, v, 1);
}

// The part of box inside range (a direction that range does not bound stays as it is).
VELpar_box clipped(const VELpar_box& box, const VELpar_box& range) {
  // Box 0 to 5 against range 1 to 4 gives 1 to 4.
  const auto clip = [](const VELinterval& i, const VELinterval& r) {
    if (!r.finite()) return i;
    const double low = i.start_pt() < r.start_pt() ? r.start_pt() : i.start_pt();
    const double high = i.end_pt() > r.end_pt() ? r.end_pt() : i.end_pt();
    return VELinterval(low, high);
  };
  return VELpar_box(clip(box.u_range(), range.u_range()), clip(box.v_range(), range.v_range()));
}

}  // namespace

outcome api_accurate_bs3_approximation(FACE* face, bs3_surface& approx, double tol) {
  approx = nullptr;
  // Declared outside the API block so that the failure path after it can still delete the surface.
  bs3_surface made = nullptr;
  API_BEGIN
    if (face == nullptr) sys_error(veltorv::error_number(veltorv::ApiError::NullInput));
    if (live_entity(face) == nullptr) sys_error(veltorv::error_number(veltorv::ApiError::NotLive));
    if (face->geometry() == nullptr) {
      sys_error(veltorv::error_number(veltorv::ApiError::WrongType));
    }
    const surface& sf = face->geometry()->equation();
    VELpar_box box;
    if (!sg_get_face_par_box(face, box) || !box.u_range().finite() || !box.v_range().finite()) {
      sys_error(veltorv::error_number(veltorv::ApiError::Failed));
    }
    // Zero, negative and NaN tolerances all fall back to VELresabs.
    const double fit = tol > 0.0 ? tol : VELresabs;
    if (sf.type() == spline_type_number) {
      const spline& sp = static_cast<const spline&>(sf);
      // Other spline types leave made null and go on to the sampled fit.
      if (sp.get_spl_sur().type() == exact_spl_sur::id() && sp.sur() != nullptr) {
        made = bs3_surface_subset(sp.sur(), clipped(box, sp.param_range()));
      }
    }
    if (made == nullptr) {
      double reached = 0.0;
      made = bs3_surface_proc(box.u_range(), box.v_range(), positionOf, duOf, dvOf, nullptr, &sf,
                              fit, &reached);
      // A fit that misses the tolerance is discarded, not returned: with fit 0.001 and reached
      // 0.002 the call ends in Failed.
      if (made != nullptr && reached > fit) {
        bs3_surface_delete(made);
        made = nullptr;
      }
    }
    if (made == nullptr) sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  if (result.ok()) {
    approx = made;
  } else {
    bs3_surface_delete(made);
  }
  return result;
}
