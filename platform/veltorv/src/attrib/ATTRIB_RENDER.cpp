/*
 * Attaches an RH_MATERIAL to an entity and carries it through debugging, saving, restoring and
 * copying. A material may have no colour, so a flag goes with the three components in the saved
 * record. When the owner is split or merged, the attribute hands itself to the region property
 * helpers that ATTRIB_RGB and NO_MERGE_ATTRIB also use, so a change in those helpers affects all
 * three.
 */
#include "veltorv/ATTRIB_RENDER.h"

#include "attrib_detail.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_macros.h"
#include "veltorv/error_system.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(ATTRIB_RENDER, "attrib_render", ATTRIB_subclasses)
TORV_DEFINE_IDENTITY(ATTRIB_RENDER, ATTRIB, 2)
TORV_DEFINE_IS(ATTRIB_RENDER, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(ATTRIB_RENDER, "attrib_render")

ATTRIB_RENDER::ATTRIB_RENDER(ENTITY* owner, const RH_MATERIAL& material) : ATTRIB(owner) {
  material_ = material;
}

ENTITY* ATTRIB_RENDER::make_copy() const {
  ATTRIB_RENDER* copy = new ATTRIB_RENDER();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void ATTRIB_RENDER::debug_ent(FILE* file) const {
  ATTRIB::debug_ent(file);
  if (material_.has_color()) {
    torv_fprintf(file, "\tmaterial colour %g %g %g\n", material_.red(), material_.green(),
                 material_.blue());
  } else {
    torv_fprintf(file, "\tmaterial without colour\n");
  }
}

void ATTRIB_RENDER::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void ATTRIB_RENDER::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_render", 2);
  ATTRIB::save_common(list);
  // The flag is followed by three reals even when there is no colour, which keeps the record the
  // same length in both cases.
  write_int(material_.has_color() ? 1 : 0);
  write_real(material_.red());
  write_real(material_.green());
  write_real(material_.blue());
}

void ATTRIB_RENDER::restore_common() {
  ATTRIB::restore_common();
  const int hasColor = read_int();
  // Only 0 and 1 are valid flags; a 2, for example, raises BadNumber instead of counting as true.
  if (hasColor != 0 && hasColor != 1)
    sys_error(veltorv::error_number(veltorv::SaveError::BadNumber));
  // Read whatever the flag says, because the numbers are in the record either way. Separate locals
  // also fix the order red, green, blue.
  const double red = read_real();
  const double green = read_real();
  const double blue = read_real();
  // With flag 1 the constructor limits the components again, so a stored 1.5 becomes 1. With flag
  // 0 the numbers just read are dropped.
  material_ = hasColor == 1 ? RH_MATERIAL(red, green, blue) : RH_MATERIAL();
}

ENTITY* ATTRIB_RENDER::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                                 SCAN_TYPE reason) const {
  ATTRIB_RENDER* copy = new ATTRIB_RENDER();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void ATTRIB_RENDER::copy_common(ENTITY_LIST& list, const ATTRIB_RENDER* from, pointer_map* pm,
                                bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB::copy_common(list, from, pm, dpcpy_skip, reason);
  material_ = from->material_;
}

void ATTRIB_RENDER::set_material(const RH_MATERIAL& material) {
  backup();
  material_ = material;
}

void ATTRIB_RENDER::split_owner(ENTITY* new_piece) {
  veltorv::detail::split_region_property(this, new_piece);
}

void ATTRIB_RENDER::merge_owner(ENTITY* other, bool delete_owner) {
  veltorv::detail::merge_region_property(this, other, delete_owner);
}
