#pragma once
// Marks an entity (an edge, a vertex) that the clean-up operations must not merge away. Both
// pieces of a split stay marked; a merge keeps one mark; copies carry it.
#include "veltorv/ATTRIB.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int NO_MERGE_ATTRIB_TYPE;
VELTORV_EXPORT extern restore_def_list NO_MERGE_ATTRIB_subclasses;
VELTORV_EXPORT int is_NO_MERGE_ATTRIB(const ENTITY* e);
// Whether the entity carries a NO_MERGE_ATTRIB.
VELTORV_EXPORT bool has_no_merge_attrib(const ENTITY* e);

class VELTORV_EXPORT NO_MERGE_ATTRIB : public ATTRIB {
public:
  // Attaches to the end of owner's chain.
  explicit NO_MERGE_ATTRIB(ENTITY* owner = nullptr);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "no_merge_attrib"
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;

  void split_owner(ENTITY* new_piece) override;
  void merge_owner(ENTITY* other, bool delete_owner) override;

  TORV_ROLL_BACK(NO_MERGE_ATTRIB)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const NO_MERGE_ATTRIB* from, pointer_map* pm, bool dpcpy_skip,
                   SCAN_TYPE reason);
};
