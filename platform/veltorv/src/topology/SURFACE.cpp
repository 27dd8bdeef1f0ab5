/*
 * Owns a surface equation on the heap and gives it the backup, saving, copying and transforming
 * that the concrete surface types build on. def_ is kept non-null: a missing equation is replaced
 * by a new spline, and the other methods use it without a test. make_surface goes the other way,
 * choosing the entity class from the type number of an equation.
 */
#include "veltorv/SURFACE.h"

#include "equation_io.h"
#include "veltorv/CONE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/TORUS.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/error_system.h"
#include "veltorv/savres.h"
#include "veltorv/spline.h"

TORV_DEFINE_TYPE(SURFACE, "surface", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(SURFACE, ENTITY, 1)
TORV_DEFINE_IS(SURFACE, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(SURFACE, "surface")

SURFACE::SURFACE() : def_(new spline()) {}

SURFACE::SURFACE(surface* equation) : def_(equation != nullptr ? equation : new spline()) {}

SURFACE& SURFACE::operator=(const SURFACE& other) {
  if (this == &other) return *this;
  ENTITY::operator=(other);
  // Cloned, not shared: make_copy uses this operator, and the copy has to keep its values when
  // operator*= changes the original equation in place.
  def_.reset(other.def_->copy_surf());
  return *this;
}

SURFACE::~SURFACE() = default;

surface& SURFACE::equation_for_update() {
  backup();
  return *def_;
}

SURFACE* SURFACE::trans_surface(const VELtransf& transform, bool reverse) const {
  // Works on a copy so this surface stays as it is. make_surface copies again, so moved can be
  // freed on return; the result is null if the type has no case there.
  std::unique_ptr<surface> moved(def_->copy_surf());
  *moved *= transform;
  if (reverse) moved->negate();
  return make_surface(*moved);
}

SURFACE& SURFACE::operator*=(const VELtransf& transform) {
  backup();
  *def_ *= transform;
  return *this;
}

bool SURFACE::accepts(const surface&) const { return true; }

ENTITY* SURFACE::make_copy() const {
  SURFACE* copy = new SURFACE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void SURFACE::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  torv_fprintf(file, "\tequation %s\n", def_->type_name());
}

void SURFACE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void SURFACE::save_common(ENTITY_LIST& list) const {
  write_id_level("surface", 1);
  ENTITY::save_common(list);
  veltorv::detail::write_surface_equation(*def_);
}

void SURFACE::restore_common() {
  ENTITY::restore_common();
  std::unique_ptr<surface> equation(veltorv::detail::read_surface_equation());
  // The old equation stays in def_ until the new one passes, and the unique_ptr frees a rejected
  // one if sys_error throws.
  if (!accepts(*equation)) sys_error(veltorv::error_number(veltorv::SaveError::BadRecord));
  def_ = std::move(equation);
}

ENTITY* SURFACE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  SURFACE* copy = new SURFACE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void SURFACE::copy_common(ENTITY_LIST& list, const SURFACE* from, pointer_map* pm, bool dpcpy_skip,
                          SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  def_.reset(from->def_->copy_surf());
}

bool SURFACE::apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool, bool) {
  // Faces can share a surface. If two of them share a plane and the move is 5, the second visit
  // ends here, so the plane moves by 5 and not 10.
  if (done.lookup(this) >= 0) return true;
  done.add(this);
  *this *= transform;
  trans_attrib(this, transform, &done);
  return true;
}

SURFACE* make_surface(const surface& equation) {
  switch (equation.type()) {
    case plane_type_number:
      return new PLANE(static_cast<const plane&>(equation));
    case cone_type_number:
      return new CONE(static_cast<const cone&>(equation));
    case sphere_type_number:
      return new SPHERE(static_cast<const sphere&>(equation));
    case torus_type_number:
      return new TORUS(static_cast<const torus&>(equation));
    case spline_type_number:
      return new SPLINE(static_cast<const spline&>(equation));
    // There is no entity class to build for other types, so callers have to test for null.
    default:
      return nullptr;
  }
}
