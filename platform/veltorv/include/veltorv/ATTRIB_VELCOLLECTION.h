#pragma once
// Membership of its owner in a collection or group (VELCOLLECTION.h keeps both sides in step; only
// the collection makes these). One attribute per collection the owner belongs to, in the order
// the owner joined them.
//
// It is not copyable: a copy of the owner joins the collection through copy_owner, which gives the
// copy its own attribute and the collection the copy as a member. A split piece joins
// (split_owner), the survivor of a merge joins the deleted entity's collections (merge_owner), a
// replacement takes the owner's place (replace_owner). Losing the attribute takes the owner out
// of the collection.
#include "veltorv/ATTRIB_CT.h"
#include "veltorv/veltorv_export.h"

class VELCOLLECTION;

VELTORV_EXPORT extern int ATTRIB_VELCOLLECTION_TYPE;
VELTORV_EXPORT extern restore_def_list ATTRIB_VELCOLLECTION_subclasses;
VELTORV_EXPORT int is_ATTRIB_VELCOLLECTION(const ENTITY* e);

class VELTORV_EXPORT ATTRIB_VELCOLLECTION : public ATTRIB_CT {
public:
  ATTRIB_VELCOLLECTION();

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "attrib_velcollection"
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  void lose() override;

  // The collection (or group) the owner belongs to; null only for a copy in the making.
  VELCOLLECTION* collection() const { return collection_; }

  bool copyable() const override { return false; }
  void split_owner(ENTITY* new_piece) override;
  void merge_owner(ENTITY* other, bool delete_owner) override;
  void copy_owner(ENTITY* copy) override;
  void replace_owner(ENTITY* replacement) override;

  TORV_ROLL_BACK(ATTRIB_VELCOLLECTION)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const ATTRIB_VELCOLLECTION* from, pointer_map* pm,
                   bool dpcpy_skip, SCAN_TYPE reason);
  void fix_common(ENTITY* array[], SCAN_TYPE reason);

private:
  friend class VELCOLLECTION;
  ATTRIB_VELCOLLECTION(ENTITY* owner, VELCOLLECTION* collection);
  // The live collection, or null.
  VELCOLLECTION* liveCollection() const;

  VELCOLLECTION* collection_ = nullptr;
};
