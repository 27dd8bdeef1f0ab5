#pragma once
// A point entity: the position of a vertex. Use counted, so that vertices may share one: each
// holder adds a use, and the point is lost when the last use is removed.
#include "veltorv/ENTITY.h"
#include "veltorv/VELposition.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int APOINT_TYPE;
VELTORV_EXPORT extern restore_def_list APOINT_subclasses;
VELTORV_EXPORT int is_APOINT(const ENTITY* e);

class VELTORV_EXPORT APOINT : public ENTITY {
public:
  // At the origin.
  APOINT();
  explicit APOINT(const VELposition& position);
  APOINT(double x, double y, double z);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "apoint"
  int size() const override;
  void debug_ent(FILE* file) const override;
  // A non-finite coordinate cannot be read back, so its save fails (SaveError::BadNumber).
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  // Moves the point by transform and notifies its attributes (trans_attrib), once per done list;
  // answers true.
  bool apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern = true,
                       bool negate = false) override;
  bool is_use_counted() const override { return true; }

  const VELposition& coords() const { return position_; }
  void set_coords(const VELposition& position);

  TORV_ROLL_BACK(APOINT)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const APOINT* from, pointer_map* pm, bool dpcpy_skip,
                   SCAN_TYPE reason);

private:
  VELposition position_;
};
