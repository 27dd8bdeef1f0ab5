/*
 * Stores a pcurve equation by value in an entity. Changes go through backup() first, and saving
 * and restoring hand the equation to a matching pair of write and read helpers. This level adds no
 * entity pointers of its own, so its part of a copy is finished in copy_common, with no references
 * left to resolve.
 */
#include "veltorv/PCURVE.h"

#include "equation_io.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(PCURVE, "pcurve", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(PCURVE, ENTITY, 1)
TORV_DEFINE_IS(PCURVE, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(PCURVE, "pcurve")

PCURVE::PCURVE() = default;

PCURVE::PCURVE(const pcurve& equation) : def_(equation) {}

pcurve& PCURVE::equation_for_update() {
  // Must come before the reference is handed out, since the caller can change def_ through it
  // afterwards.
  backup();
  return def_;
}

void PCURVE::set_def(const pcurve& equation) {
  backup();
  def_ = equation;
}

void PCURVE::negate() {
  backup();
  def_.negate();
}

ENTITY* PCURVE::make_copy() const {
  PCURVE* copy = new PCURVE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void PCURVE::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  // reversed() is asked only when there is an equation to ask about.
  torv_fprintf(file, "\t%s\n", def_.empty() ? "empty" : (def_.reversed() ? "reversed" : "forward"));
}

void PCURVE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void PCURVE::save_common(ENTITY_LIST& list) const {
  write_id_level("pcurve", 1);
  ENTITY::save_common(list);
  veltorv::detail::write_pcurve_equation(def_);
}

void PCURVE::restore_common() {
  ENTITY::restore_common();
  veltorv::detail::read_pcurve_equation(def_);
}

ENTITY* PCURVE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  PCURVE* copy = new PCURVE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void PCURVE::copy_common(ENTITY_LIST& list, const PCURVE* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  def_ = from->def_;
}
