/*
 * Attaches an integer colour index to an entity as an attribute. Saving, restoring and copying let
 * ATTRIB handle the owner and chain links first, then treat the colour as a plain value. Where
 * ATTRIB ignores splits and merges of its owner, this class passes them to shared region-property
 * helpers.
 */
#include "veltorv/ATTRIB_COL.h"

#include "attrib_detail.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_macros.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(ATTRIB_COL, "attrib_col", ATTRIB_subclasses)
TORV_DEFINE_IDENTITY(ATTRIB_COL, ATTRIB, 2)
TORV_DEFINE_IS(ATTRIB_COL, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(ATTRIB_COL, "attrib_col")

ATTRIB_COL::ATTRIB_COL(ENTITY* owner, int colour) : ATTRIB(owner) {
  // The base constructor has already hooked the attribute to the end of the owner's chain; with a
  // null or dead owner it stays unattached but still gets its colour.
  colour_ = colour;
}

ENTITY* ATTRIB_COL::make_copy() const {
  ATTRIB_COL* copy = new ATTRIB_COL();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void ATTRIB_COL::debug_ent(FILE* file) const {
  ATTRIB::debug_ent(file);
  torv_fprintf(file, "\tcolour index %d\n", colour_);
}

void ATTRIB_COL::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void ATTRIB_COL::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_col", 2);
  ATTRIB::save_common(list);
  write_int(colour_);
}

void ATTRIB_COL::restore_common() {
  ATTRIB::restore_common();
  colour_ = read_int();
}

ENTITY* ATTRIB_COL::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                              SCAN_TYPE reason) const {
  ATTRIB_COL* copy = new ATTRIB_COL();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void ATTRIB_COL::copy_common(ENTITY_LIST& list, const ATTRIB_COL* from, pointer_map* pm,
                             bool dpcpy_skip, SCAN_TYPE reason) {
  // The base leaves owner and next as list positions until fix_pointers resolves them; the colour
  // needs no such second step.
  ATTRIB::copy_common(list, from, pm, dpcpy_skip, reason);
  colour_ = from->colour_;
}

void ATTRIB_COL::set_colour(int colour) {
  backup();
  colour_ = colour;
}

void ATTRIB_COL::split_owner(ENTITY* new_piece) {
  veltorv::detail::split_region_property(this, new_piece);
}

void ATTRIB_COL::merge_owner(ENTITY* other, bool delete_owner) {
  veltorv::detail::merge_region_property(this, other, delete_owner);
}
