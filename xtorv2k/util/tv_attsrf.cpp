#include "util/tv_attsrf.h"

#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"
#include "veltorv/savres.h"

TV_ATTRIB_DEFINE_FRAME(ATTRIB_ANALYT_SURF, ATTRIB, "Attrib_Analytic_Srf", 2, ATTRIB_subclasses)

namespace {

// A copy of the held surface, or null when there is none or the kernel makes none. The outcome
// is not looked at: a failed copy simply leaves the new attribute without a surface.
ENTITY* copySurface(ENTITY* surface) {
  if (surface == nullptr || live_entity(surface) == nullptr) return nullptr;
  ENTITY* copy = nullptr;
  api_copy_entity(surface, copy);
  return copy;
}

}  // namespace

ATTRIB_ANALYT_SURF::ATTRIB_ANALYT_SURF() : ATTRIB(nullptr) {}

// A surface that is no longer alive is not taken: there is no use to add to it.
ATTRIB_ANALYT_SURF::ATTRIB_ANALYT_SURF(ENTITY* owner, ENTITY* held) : ATTRIB(owner), surface(live_entity(held)) {
  if (surface != nullptr) surface->add();
}

// The use is given back here, not in the destructor: destructors also run on roll-back copies.
void ATTRIB_ANALYT_SURF::lose() {
  if (is_lost() || is_backup_copy()) return;
  if (surface != nullptr) {
    backup();
    ENTITY* held = surface;
    surface = nullptr;
    if (live_entity(held) != nullptr) held->remove(1);
  }
  ATTRIB::lose();
}

void ATTRIB_ANALYT_SURF::split_owner(ENTITY* new_piece) {
  if (new_piece == nullptr || live_entity(new_piece) == nullptr) return;
  ENTITY* copy = copySurface(surface);
  API_BEGIN
    new ATTRIB_ANALYT_SURF(new_piece, copy);
  API_END
  // A failed block is absorbed: the split goes on without an attribute on the new piece, and the
  // surface copy that no attribute holds goes too.
  if (!result.ok() && copy != nullptr && live_entity(copy) != nullptr && copy->use_count() == 0) {
    api_del_entity(copy);
  }
}

// The surface is not part of the saved form.
void ATTRIB_ANALYT_SURF::save_common(ENTITY_LIST& list) const {
  write_id_level("Attrib_Analytic_Srf", 2);
  ATTRIB::save_common(list);
}

void ATTRIB_ANALYT_SURF::restore_common() { ATTRIB::restore_common(); }

// The held surface is not in the kernel's copy scan: each copy of the attribute makes its own
// copy of the surface here.
void ATTRIB_ANALYT_SURF::copy_common(ENTITY_LIST& list, const ATTRIB_ANALYT_SURF* from,
                                     pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB::copy_common(list, from, pm, dpcpy_skip, reason);
  surface = copySurface(from->surface);
  if (surface != nullptr) surface->add();
}

void ATTRIB_ANALYT_SURF::fixup_copy(ENTITY* copy) const { ATTRIB::fixup_copy(copy); }
void ATTRIB_ANALYT_SURF::debug_ent(FILE* file) const { ATTRIB::debug_ent(file); }
bool ATTRIB_ANALYT_SURF::is_deepcopyable() const { return false; }
