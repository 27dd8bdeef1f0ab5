/*
 * Extends EDGE with a tolerance and an update flag and carries both through saving, restoring and
 * copying. A tolerance from a caller or from a file goes through one filter before it is stored.
 * The setters call backup() before they touch a field. save_common and restore_common must agree
 * on the order of the fields.
 */
#include "veltorv/TEDGE.h"

#include <cmath>

#include "veltorv/DEBUG_LIST.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(TEDGE, "tedge", EDGE_subclasses)
TORV_DEFINE_IDENTITY(TEDGE, EDGE, 2)
TORV_DEFINE_IS(TEDGE, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(TEDGE, "tedge")

namespace {

// NaN, infinities, zero and negative values all become 0.0: -0.001 gives 0.0, while 0.001 is kept.
double validTolerance(double tolerance) { return std::isfinite(tolerance) && tolerance > 0.0 ? tolerance : 0.0; }

}  // namespace

TEDGE::TEDGE() = default;

TEDGE::TEDGE(VERTEX* start, VERTEX* end, CURVE* curve, REVBIT sense, int convexity, const VELinterval* range,
             double tolerance)
    : EDGE(start, end, curve, sense, convexity, range), tolerance_(validTolerance(tolerance)) {}

void TEDGE::set_tolerance(double tolerance, bool) {
  backup();
  tolerance_ = validTolerance(tolerance);
}

void TEDGE::set_update(bool update) {
  backup();
  update_ = update;
}

ENTITY* TEDGE::make_copy() const {
  TEDGE* copy = new TEDGE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void TEDGE::debug_ent(FILE* file) const {
  EDGE::debug_ent(file);
  torv_fprintf(file, "\ttolerance %.17g\n", tolerance_);
}

void TEDGE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void TEDGE::save_common(ENTITY_LIST& list) const {
  write_id_level("tedge", 2);
  EDGE::save_common(list);
  write_real(tolerance_);
  write_int(update_ ? 1 : 0);
}

void TEDGE::restore_common() {
  EDGE::restore_common();
  // Filtered again, because a file can hold a number that the setter would never have stored.
  tolerance_ = validTolerance(read_real());
  update_ = read_int() != 0;
}

ENTITY* TEDGE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  TEDGE* copy = new TEDGE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  // The fields that TEDGE adds are copied one by one after copy_common, so a new field needs a
  // line here too.
  copy->tolerance_ = tolerance_;
  copy->update_ = update_;
  return copy;
}
