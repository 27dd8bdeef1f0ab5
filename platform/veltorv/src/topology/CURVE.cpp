/*
 * Wraps a curve equation as an entity and is the base for the entity types of particular curves.
 * Each CURVE owns its equation through def_, so copying, assigning and transforming work on
 * separate equations and never on a shared one. Changes in place call backup() first. make_curve
 * goes the other way, choosing the entity type from the type of an equation.
 */
#include "veltorv/CURVE.h"

#include "equation_io.h"
#include "veltorv/DEGENERATE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(CURVE, "curve", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(CURVE, ENTITY, 1)
TORV_DEFINE_IS(CURVE, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(CURVE, "curve")

CURVE::CURVE() : def_(new intcurve()) {}

// Takes ownership of the equation. Null is replaced by a default intcurve, so the other methods
// can use def_ without testing it.
CURVE::CURVE(curve* equation) : def_(equation != nullptr ? equation : new intcurve()) {}

CURVE& CURVE::operator=(const CURVE& other) {
  if (this == &other) return *this;
  ENTITY::operator=(other);
  def_.reset(other.def_->copy_curve());
  return *this;
}

CURVE::~CURVE() = default;

// The backup is made before the reference is handed out, because changes made through it are not
// seen here. Fetch it anew for each change rather than keeping it.
curve& CURVE::equation_for_update() {
  backup();
  return *def_;
}

// Leaves this curve as it is: a copy of the equation is moved, reversed if asked, and wrapped in a
// new entity. The working copy is freed on return, so the new entity must hold its own. Null when
// make_curve has no entity for the type.
CURVE* CURVE::trans_curve(const VELtransf& transform, bool negate) const {
  std::unique_ptr<curve> moved(def_->copy_curve());
  *moved *= transform;
  if (negate) moved->negate();
  return make_curve(*moved);
}

CURVE& CURVE::operator*=(const VELtransf& transform) {
  backup();
  *def_ *= transform;
  return *this;
}

bool CURVE::accepts(const curve&) const { return true; }

ENTITY* CURVE::make_copy() const {
  CURVE* copy = new CURVE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void CURVE::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  torv_fprintf(file, "\tequation %s\n", def_->type_name());
}

void CURVE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void CURVE::save_common(ENTITY_LIST& list) const {
  write_id_level("curve", 1);
  ENTITY::save_common(list);
  veltorv::detail::write_curve_equation(*def_);
}

void CURVE::restore_common() {
  ENTITY::restore_common();
  std::unique_ptr<curve> equation(veltorv::detail::read_curve_equation());
  // accepts() lets a derived type refuse a foreign equation: a straight in a degenerate record
  // fails here with BadRecord, before def_ is replaced.
  if (!accepts(*equation)) sys_error(veltorv::error_number(veltorv::SaveError::BadRecord));
  def_ = std::move(equation);
}

ENTITY* CURVE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  CURVE* copy = new CURVE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void CURVE::copy_common(ENTITY_LIST& list, const CURVE* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  def_.reset(from->def_->copy_curve());
}

// Several edges may share one curve, so done records what has been moved; without it the curve
// would be transformed once per edge. The entry is made before the attributes are told, since they
// receive the same list.
bool CURVE::apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool, bool) {
  if (done.lookup(this) >= 0) return true;
  done.add(this);
  *this *= transform;
  trans_attrib(this, transform, &done);
  return true;
}

CURVE* make_curve(const curve& equation) {
  switch (equation.type()) {
    case straight_type_number:
      return new STRAIGHT(static_cast<const straight&>(equation));
    case ellipse_type_number:
      return new ELLIPSE(static_cast<const ellipse&>(equation));
    case intcurve_type_number:
      return new INTCURVE(static_cast<const intcurve&>(equation));
    case degenerate_curve_type_number:
      return new DEGENERATE(static_cast<const degenerate_curve&>(equation));
    default:
      return nullptr;
  }
}
