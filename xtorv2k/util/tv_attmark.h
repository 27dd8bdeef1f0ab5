#pragma once
// Entity marks: an attribute that tags a kernel entity with a framework marker and may carry an
// untyped pointer beside it (not owned). Marks live only in memory: a saved and restored mark has
// the zero marker and no pointer. Not thread safe: the static operations change the entity's
// attribute chain on the calling thread.
#include "qirobase/Gk_Marker.h"
#include "util/tv_attvardo.h"
#include "xtorv2k/xtorv2k_export.h"

XTORV2K_EXPORT extern int AttDW_Mark_TYPE;
XTORV2K_EXPORT extern restore_def_list AttDW_Mark_subclasses;
XTORV2K_EXPORT int is_AttDW_Mark(const ENTITY* e);

// "AttDW_Mark", level 4. An entity may carry several marks; the first one in its attribute chain
// whose marker equals a given marker is the entity's mark of that marker.
class XTORV2K_EXPORT AttDW_Mark : public AttDW_Vardo {
public:
  explicit AttDW_Mark(ENTITY* owner = nullptr);
  AttDW_Mark(ENTITY* owner, const Gk_Marker& marker);

  const Gk_Marker& getMarker() const { return marker_; }
  void* pointer() const { return ptr_; }

  // A new mark on owner with the same marker and no pointer; null when none could be made.
  virtual AttDW_Mark* clone(ENTITY* owner);

  // Marks e unless it has the mark already. A null or dead entity is not marked.
  static void setMark(ENTITY* e, const Gk_Marker& marker);
  // Whether e has the mark; false for a null entity.
  static int testMark(ENTITY* e, const Gk_Marker& marker);
  // Loses e's mark of marker, when it has one.
  static void deleteMark(ENTITY* e, const Gk_Marker& marker);
  // The pointer of e's mark; null when e is null or has no such mark.
  static void* getPtr(ENTITY* e, const Gk_Marker& marker);
  // With a null pointer: loses e's mark. Otherwise: marks e with marker and pointer when it has
  // no such mark, and leaves an existing mark (and its pointer) as it is. A null or dead entity
  // is not marked.
  static void setPtr(ENTITY* e, const Gk_Marker& marker, void* pointer);

  // Both pieces of a split are marked; a deleted owner's mark moves to the survivor of a merge
  // unless the survivor has that mark already.
  void split_owner(ENTITY* new_piece) override;
  void merge_owner(ENTITY* other, bool delete_owner) override;

  TV_ATTRIB_FRAME_MEMBERS(AttDW_Mark)
  TORV_ROLL_BACK(AttDW_Mark)

private:
  static AttDW_Mark* findMark(ENTITY* e, const Gk_Marker& marker);

  Gk_Marker marker_;
  void* ptr_ = nullptr;
};
