/*
 * Extends COEDGE with a parameter range and a 3D curve of its own. The range replaces the COEDGE
 * one once it is known, and the curve is use-counted both in its setter and when a copy is
 * completed. Copying fills both fields after the COEDGE part, and fix_pointers then settles the
 * curve reference.
 */
#include "veltorv/TCOEDGE.h"

#include "topology_detail.h"
#include "veltorv/CURVE.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(TCOEDGE, "tcoedge", COEDGE_subclasses)
TORV_DEFINE_IDENTITY(TCOEDGE, COEDGE, 2)
TORV_DEFINE_IS(TCOEDGE, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(TCOEDGE, "tcoedge")

using veltorv::detail::copy_ref;
using veltorv::detail::fix_ref;
using veltorv::detail::restored_ref;

TCOEDGE::TCOEDGE() = default;

TCOEDGE::TCOEDGE(EDGE* edge, REVBIT sense, COEDGE* previous, COEDGE* next) : COEDGE(edge, sense, previous, next) {}

VELinterval TCOEDGE::param_range() const { return range_.unknown() ? COEDGE::param_range() : range_; }

void TCOEDGE::set_param_range(const VELinterval& range) {
  backup();
  range_ = range;
}

void TCOEDGE::set_3D_curve(CURVE* curve) {
  // Without this test, giving the same curve again would back up the object and touch the count
  // for nothing.
  if (curve == curve3d_) return;
  backup();
  CURVE* old = curve3d_;
  curve3d_ = curve;
  if (curve != nullptr) curve->add();
  if (old != nullptr) old->remove();
}

ENTITY* TCOEDGE::make_copy() const {
  TCOEDGE* copy = new TCOEDGE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void TCOEDGE::debug_ent(FILE* file) const {
  COEDGE::debug_ent(file);
  debug_new_pointer("3D curve", curve3d_, file);
}

void TCOEDGE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void TCOEDGE::save_common(ENTITY_LIST& list) const {
  write_id_level("tcoedge", 2);
  COEDGE::save_common(list);
  write_int(range_.type());
  write_real(range_.start_pt());
  write_real(range_.end_pt());
  write_ptr(curve3d_);
}

void TCOEDGE::restore_common() {
  COEDGE::restore_common();
  const int kind = read_int();
  const double low = read_real();
  const double high = read_real();
  // The range is saved as three values, so all three are read before the test, and kind is tested
  // before the cast to interval_type.
  if (kind < interval_unknown || kind > interval_infinite) {
    sys_error(veltorv::error_number(veltorv::SaveError::BadRecord));
  }
  range_ = VELinterval(static_cast<interval_type>(kind), low, high);
  curve3d_ = restored_ref<CURVE>();
}

void TCOEDGE::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  COEDGE::copy_scan(list, reason, dpcpy_skip);
  list.add(curve3d_);
}

ENTITY* TCOEDGE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  TCOEDGE* copy = new TCOEDGE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  // The two fields this class adds are filled here; curve3d_ is not ready for use until
  // fix_pointers has run.
  copy->range_ = range_;
  copy->curve3d_ = copy_ref<CURVE>(list, curve3d_);
  return copy;
}

void TCOEDGE::fix_pointers(ENTITY* array[], SCAN_TYPE reason) {
  COEDGE::fix_pointers(array, reason);
  curve3d_ = fix_ref(array, curve3d_, is_CURVE);
  // Comes after fix_ref because add() has to reach the real curve; the copy then counts as one
  // more user when takes_uses() agrees.
  if (curve3d_ != nullptr && veltorv::detail::takes_uses(reason)) curve3d_->add();
}

bool TCOEDGE::apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern, bool negate) {
  if (done.lookup(this) >= 0) return true;
  // Marked before going on to the curve, which gets the same list, so a path leading back here
  // ends at the test above.
  done.add(this);
  if (curve3d_ != nullptr) curve3d_->apply_transform(transform, done, reset_pattern, negate);
  return true;
}
