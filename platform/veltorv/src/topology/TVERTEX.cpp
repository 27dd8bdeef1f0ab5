/*
 * Extends VERTEX with a tolerance and an update flag that follow it through saving, restoring and
 * copying. Whatever the source of a tolerance, it is filtered before it is stored, and the setters
 * call backup() first. The record is the VERTEX part followed by the two added fields.
 */
#include "veltorv/TVERTEX.h"

#include <cmath>

#include "veltorv/DEBUG_LIST.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(TVERTEX, "tvertex", VERTEX_subclasses)
TORV_DEFINE_IDENTITY(TVERTEX, VERTEX, 2)
TORV_DEFINE_IS(TVERTEX, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(TVERTEX, "tvertex")

namespace {

// Comparing with 0.0 already rejects NaN; isfinite is needed to turn away positive infinity.
double validTolerance(double tolerance) { return std::isfinite(tolerance) && tolerance > 0.0 ? tolerance : 0.0; }

}  // namespace

TVERTEX::TVERTEX() = default;

TVERTEX::TVERTEX(APOINT* point, double tolerance) : VERTEX(point), tolerance_(validTolerance(tolerance)) {}

void TVERTEX::set_tolerance(double tolerance, bool) {
  backup();
  tolerance_ = validTolerance(tolerance);
}

void TVERTEX::set_update(bool update) {
  backup();
  update_ = update;
}

ENTITY* TVERTEX::make_copy() const {
  TVERTEX* copy = new TVERTEX();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void TVERTEX::debug_ent(FILE* file) const {
  VERTEX::debug_ent(file);
  torv_fprintf(file, "\ttolerance %.17g\n", tolerance_);
}

void TVERTEX::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void TVERTEX::save_common(ENTITY_LIST& list) const {
  write_id_level("tvertex", 2);
  VERTEX::save_common(list);
  write_real(tolerance_);
  write_int(update_ ? 1 : 0);
}

void TVERTEX::restore_common() {
  VERTEX::restore_common();
  // Must follow the order in save_common: tolerance, then flag. The flag is written as 0 or 1, and
  // a nonzero value reads as true.
  tolerance_ = validTolerance(read_real());
  update_ = read_int() != 0;
}

ENTITY* TVERTEX::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  TVERTEX* copy = new TVERTEX();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  copy->tolerance_ = tolerance_;
  copy->update_ = update_;
  return copy;
}
