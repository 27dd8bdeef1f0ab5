/*
 * Holds a coordinate system as one transformation to model space, and saves, restores, copies and
 * transforms it. The stored transformation passes through write_transf and read_transf, which
 * agree on the field order. Later changes go through set_to_model, which backs the entity up
 * first.
 */
#include "veltorv/WCS.h"

#include "attrib_detail.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/entity_macros.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(WCS, "wcs", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(WCS, ENTITY, 1)
TORV_DEFINE_IS(WCS, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(WCS, "wcs")

WCS::WCS() = default;

WCS::WCS(const VELtransf& to_model) : toModel_(to_model) {}

ENTITY* WCS::make_copy() const {
  WCS* copy = new WCS();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void WCS::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  // The origin of the system is the translation part, which is where the zero point maps to.
  const VELvector& origin = toModel_.translation();
  torv_fprintf(file, "\torigin %g %g %g\n", origin.x(), origin.y(), origin.z());
}

void WCS::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void WCS::save_common(ENTITY_LIST& list) const {
  write_id_level("wcs", 1);
  ENTITY::save_common(list);
  veltorv::detail::write_transf(toModel_);
}

void WCS::restore_common() {
  ENTITY::restore_common();
  toModel_ = veltorv::detail::read_transf();
}

ENTITY* WCS::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                       SCAN_TYPE reason) const {
  WCS* copy = new WCS();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void WCS::copy_common(ENTITY_LIST& list, const WCS* from, pointer_map* pm, bool dpcpy_skip,
                      SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  toModel_ = from->toModel_;
}

// Applies transform once for each done list; a repeated call with the same list returns true and
// changes nothing.
bool WCS::apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool, bool) {
  if (done.lookup(this) >= 0) return true;
  // Entered before the attributes are told, so a call that comes back here with the same list
  // stops at the lookup.
  done.add(this);
  // The new transformation is multiplied on the right; swapping the operands would generally give
  // another result.
  set_to_model(toModel_ * transform);
  // Sharing done also keeps an attribute that is already listed from being transformed twice.
  trans_attrib(this, transform, &done);
  return true;
}

void WCS::set_to_model(const VELtransf& to_model) {
  // Must precede the assignment, so that the state kept is the old one.
  backup();
  toModel_ = to_model;
}
