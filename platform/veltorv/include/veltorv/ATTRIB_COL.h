#pragma once
// The kernel's colour-index attribute: an integer index into a colour table that its readers
// hold. Splits, merges and copies as ATTRIB_RGB.
#include "veltorv/ATTRIB.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int ATTRIB_COL_TYPE;
VELTORV_EXPORT extern restore_def_list ATTRIB_COL_subclasses;
VELTORV_EXPORT int is_ATTRIB_COL(const ENTITY* e);

class VELTORV_EXPORT ATTRIB_COL : public ATTRIB {
public:
  // Attaches to the end of owner's chain.
  explicit ATTRIB_COL(ENTITY* owner = nullptr, int colour = 0);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "attrib_col"
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;

  int colour() const { return colour_; }
  void set_colour(int colour);

  void split_owner(ENTITY* new_piece) override;
  void merge_owner(ENTITY* other, bool delete_owner) override;

  TORV_ROLL_BACK(ATTRIB_COL)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const ATTRIB_COL* from, pointer_map* pm, bool dpcpy_skip,
                   SCAN_TYPE reason);

private:
  int colour_ = 0;
};
