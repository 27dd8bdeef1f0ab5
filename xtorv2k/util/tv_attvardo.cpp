/*
 * Fills the level between ATTRIB_VARDO_GEOMETRIC and the marks: the members here hand their calls
 * to the parent, except that saving first writes the class's name at level 3 and is_deepcopyable
 * answers false itself.
 */
#include "util/tv_attvardo.h"

#include "veltorv/savres.h"

// ATTRIB_VARDO_GEOMETRIC is defined in tv_attmark.cpp, which keeps the library's registration
// order; AttDW_Vardo registers last of the connector's classes.
TV_ATTRIB_DEFINE_FRAME(AttDW_Vardo, ATTRIB_VARDO_GEOMETRIC, "AttDW_Vardo", 3,
                       ATTRIB_VARDO_GEOMETRIC_subclasses)

AttDW_Vardo::AttDW_Vardo(ENTITY* owner) : ATTRIB_VARDO_GEOMETRIC(owner) {}

void AttDW_Vardo::save_common(ENTITY_LIST& list) const {
  // The 3 has to match the level given to TV_ATTRIB_DEFINE_FRAME above, since identity is defined
  // with that one.
  write_id_level("AttDW_Vardo", 3);
  ATTRIB_VARDO_GEOMETRIC::save_common(list);
}

void AttDW_Vardo::restore_common() { ATTRIB_VARDO_GEOMETRIC::restore_common(); }

void AttDW_Vardo::copy_common(ENTITY_LIST& list, const AttDW_Vardo* from, pointer_map* pm,
                              bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_VARDO_GEOMETRIC::copy_common(list, from, pm, dpcpy_skip, reason);
}

void AttDW_Vardo::fixup_copy(ENTITY* copy) const { ATTRIB_VARDO_GEOMETRIC::fixup_copy(copy); }
void AttDW_Vardo::debug_ent(FILE* file) const { ATTRIB_VARDO_GEOMETRIC::debug_ent(file); }
bool AttDW_Vardo::is_deepcopyable() const { return false; }
void AttDW_Vardo::lose() { ATTRIB_VARDO_GEOMETRIC::lose(); }
