/*
 * Keeps one position as a kernel entity and carries it through saving, restoring, copying and
 * transforming. Saving, restoring and copying each run the ENTITY step first and handle the
 * coordinates after it, so the file order is the same both ways. A transform changes the position
 * through set_coords, so it is backed up like a direct edit.
 */
#include "veltorv/APOINT.h"

#include "attrib_detail.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELtransf.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/entity_macros.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(APOINT, "apoint", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(APOINT, ENTITY, 1)
TORV_DEFINE_IS(APOINT, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(APOINT, "apoint")

APOINT::APOINT() = default;

APOINT::APOINT(const VELposition& position) : position_(position) {}

APOINT::APOINT(double x, double y, double z) : position_(x, y, z) {}

ENTITY* APOINT::make_copy() const {
  APOINT* copy = new APOINT();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void APOINT::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  torv_fprintf(file, "\tposition %.17g %.17g %.17g\n", position_.x(), position_.y(), position_.z());
}

void APOINT::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void APOINT::save_common(ENTITY_LIST& list) const {
  write_id_level("apoint", 1);
  ENTITY::save_common(list);
  veltorv::detail::write_finite_real(position_.x());
  veltorv::detail::write_finite_real(position_.y());
  veltorv::detail::write_finite_real(position_.z());
}

void APOINT::restore_common() {
  ENTITY::restore_common();
  // x and y go into locals because C++ leaves the evaluation order of arguments open; three reads
  // inside the call could swap coordinates.
  const double x = read_real();
  const double y = read_real();
  position_ = VELposition(x, y, read_real());
}

ENTITY* APOINT::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                          SCAN_TYPE reason) const {
  APOINT* copy = new APOINT();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void APOINT::copy_common(ENTITY_LIST& list, const APOINT* from, pointer_map* pm, bool dpcpy_skip,
                         SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  position_ = from->position_;
}

bool APOINT::apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool, bool) {
  // A point reached twice in one transform must move once: without this test a shift of 5 would
  // become 10.
  if (done.lookup(this) >= 0) return true;
  done.add(this);
  set_coords(position_ * transform);
  trans_attrib(this, transform, &done);
  return true;
}

void APOINT::set_coords(const VELposition& position) {
  // The backup has to precede the write, or it would hold the new position.
  backup();
  position_ = position;
}
