#include "veltorv/trim_face.h"

#include <memory>

#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/face_box.h"
#include "veltorv/surface.h"

namespace {

[[noreturn]] void fail(veltorv::ApiError code) { sys_error(veltorv::error_number(code)); }

// Kernel allocation gives null when memory runs out; that ends the operation with out-of-memory,
// and the API block rolls back whatever was done before.
template <typename T>
T* allocated(T* p) {
  if (p == nullptr) sys_error(veltorv::out_of_memory_error());
  return p;
}

// Whether the face's interval covers the surface's in a direction: a whole period, or the whole
// range of a bounded direction.
bool covers(const VELinterval& face, const VELinterval& range, double period) {
  if (period > 0.0) return face.length() >= period - VELresnor;
  return range.finite() && face.start_pt() <= range.start_pt() + VELresnor && face.end_pt() >= range.end_pt() - VELresnor;
}

}  // namespace

bool trim_face(FACE* face, const char* /*how*/) {
  if (face == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(face) == nullptr) fail(veltorv::ApiError::NotLive);
  if (!is_FACE(face)) fail(veltorv::ApiError::WrongType);
  SURFACE* old = face->geometry();
  if (old == nullptr) fail(veltorv::ApiError::BadArgument);
  VELpar_box box;
  if (!sg_get_face_par_box(face, box)) fail(veltorv::ApiError::BadArgument);
  const surface& sf = old->equation();
  const VELpar_box range = sf.param_range();
  // A direction in which the loops span nothing (a cone face bounded by its base circle alone,
  // which reaches the apex) is not limited either: the loops do not say where the face ends.
  const bool keepU = covers(box.u_range(), range.u_range(), sf.param_period_u()) || box.u_range().length() <= VELresnor;
  const bool keepV = covers(box.v_range(), range.v_range(), sf.param_period_v()) || box.v_range().length() <= VELresnor;
  if (keepU && keepV) return false;
  std::unique_ptr<surface> limited(allocated(sf.copy_surf()));
  if (!keepU) limited->limit_u(box.u_range());
  if (!keepV) limited->limit_v(box.v_range());
  face->set_geometry(allocated(make_surface(*limited)));
  return true;
}
