/*
 * Attaches an RGB colour to an entity, with components held between 0 and 1. The constructor,
 * set_color and restore_common all pass their input through the same limiter, so values from
 * callers and from files obey one rule. Splitting and merging of the owner are delegated to the
 * shared region property helpers.
 */
#include "veltorv/ATTRIB_RGB.h"

#include <cmath>

#include "attrib_detail.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_macros.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(ATTRIB_RGB, "attrib_rgb", ATTRIB_subclasses)
TORV_DEFINE_IDENTITY(ATTRIB_RGB, ATTRIB, 2)
TORV_DEFINE_IS(ATTRIB_RGB, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(ATTRIB_RGB, "attrib_rgb")

namespace {
// Limits a component to 0..1: -0.2 gives 0, 0.25 stays and 1.7 gives 1. NaN and both infinities
// give 0, so positive infinity does not become 1. The finite test is needed because NaN fails both
// comparisons and would otherwise be returned unchanged.
double colourComponent(double value) {
  if (!std::isfinite(value) || value < 0.0) return 0.0;
  return value > 1.0 ? 1.0 : value;
}
}  // namespace

ATTRIB_RGB::ATTRIB_RGB(ENTITY* owner, double red, double green, double blue) : ATTRIB(owner) {
  red_ = colourComponent(red);
  green_ = colourComponent(green);
  blue_ = colourComponent(blue);
}

ENTITY* ATTRIB_RGB::make_copy() const {
  ATTRIB_RGB* copy = new ATTRIB_RGB();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void ATTRIB_RGB::debug_ent(FILE* file) const {
  ATTRIB::debug_ent(file);
  torv_fprintf(file, "\tcolour %g %g %g\n", red_, green_, blue_);
}

void ATTRIB_RGB::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void ATTRIB_RGB::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_rgb", 2);
  ATTRIB::save_common(list);
  write_real(red_);
  write_real(green_);
  write_real(blue_);
}

void ATTRIB_RGB::restore_common() {
  ATTRIB::restore_common();
  // Three separate statements keep the reads in the order in which save_common wrote them.
  red_ = colourComponent(read_real());
  green_ = colourComponent(read_real());
  blue_ = colourComponent(read_real());
}

ENTITY* ATTRIB_RGB::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                              SCAN_TYPE reason) const {
  ATTRIB_RGB* copy = new ATTRIB_RGB();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void ATTRIB_RGB::copy_common(ENTITY_LIST& list, const ATTRIB_RGB* from, pointer_map* pm,
                             bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB::copy_common(list, from, pm, dpcpy_skip, reason);
  red_ = from->red_;
  green_ = from->green_;
  blue_ = from->blue_;
}

void ATTRIB_RGB::set_color(double red, double green, double blue) {
  // One call covers all three components, provided it comes before the first of them changes.
  backup();
  red_ = colourComponent(red);
  green_ = colourComponent(green);
  blue_ = colourComponent(blue);
}

void ATTRIB_RGB::split_owner(ENTITY* new_piece) {
  veltorv::detail::split_region_property(this, new_piece);
}

void ATTRIB_RGB::merge_owner(ENTITY* other, bool delete_owner) {
  veltorv::detail::merge_region_property(this, other, delete_owner);
}
