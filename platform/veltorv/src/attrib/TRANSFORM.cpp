/*
 * Wraps a VELtransf as an entity, so that it can be saved, restored, copied and backed up like
 * other entities. Changes go through set_transform, which replaces the value, or operator*=, which
 * combines it with another; both call backup() first. apply_transform builds on the latter and
 * also informs the attributes.
 */
#include "veltorv/TRANSFORM.h"

#include "attrib_detail.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/entity_macros.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(TRANSFORM, "transform", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(TRANSFORM, ENTITY, 1)
TORV_DEFINE_IS(TRANSFORM, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(TRANSFORM, "transform")

TRANSFORM::TRANSFORM() = default;

TRANSFORM::TRANSFORM(const VELtransf& transform) : transform_(transform) {}

ENTITY* TRANSFORM::make_copy() const {
  TRANSFORM* copy = new TRANSFORM();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void TRANSFORM::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  const VELvector& shift = transform_.translation();
  // Prints just the shift and the scale, so two transforms that differ in rotation alone look the
  // same here.
  torv_fprintf(file, "\ttranslation %g %g %g\n\tscale %g\n", shift.x(), shift.y(), shift.z(),
               transform_.scaling());
}

void TRANSFORM::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void TRANSFORM::save_common(ENTITY_LIST& list) const {
  write_id_level("transform", 1);
  ENTITY::save_common(list);
  veltorv::detail::write_transf(transform_);
}

void TRANSFORM::restore_common() {
  ENTITY::restore_common();
  transform_ = veltorv::detail::read_transf();
}

ENTITY* TRANSFORM::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                             SCAN_TYPE reason) const {
  TRANSFORM* copy = new TRANSFORM();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void TRANSFORM::copy_common(ENTITY_LIST& list, const TRANSFORM* from, pointer_map* pm,
                            bool dpcpy_skip, SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  transform_ = from->transform_;
}

bool TRANSFORM::apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool, bool) {
  // An entity reached by several paths must be transformed once: a shift of 5 applied twice would
  // move it by 10. One already in the list is skipped and still reported as success.
  if (done.lookup(this) >= 0) return true;
  // Entered before the attributes are notified, because they receive the same list and could lead
  // back to this entity.
  done.add(this);
  *this *= transform;
  // The attributes are told after the stored transform has changed, so they see the new value.
  trans_attrib(this, transform, &done);
  return true;
}

void TRANSFORM::set_transform(const VELtransf& transform) {
  // Unlike apply_transform, this does not notify the attributes.
  backup();
  transform_ = transform;
}

TRANSFORM& TRANSFORM::operator*=(const VELtransf& transform) {
  backup();
  transform_ *= transform;
  return *this;
}
