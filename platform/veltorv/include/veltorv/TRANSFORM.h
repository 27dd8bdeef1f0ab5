#pragma once
// A kernel entity holding one transformation: a body's placement, an assembly part's or
// formation's transform. Not use counted; whoever made it loses it.
#include "veltorv/ENTITY.h"
#include "veltorv/VELtransf.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int TRANSFORM_TYPE;
VELTORV_EXPORT extern restore_def_list TRANSFORM_subclasses;
VELTORV_EXPORT int is_TRANSFORM(const ENTITY* e);

class VELTORV_EXPORT TRANSFORM : public ENTITY {
public:
  // The identity.
  TRANSFORM();
  explicit TRANSFORM(const VELtransf& transform);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "transform"
  int size() const override;
  void debug_ent(FILE* file) const override;
  // A transformation whose scale is 0 or whose fields are not finite cannot be read back, so its
  // save fails (SaveError::BadNumber).
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  // Composes transform after the held one and notifies its attributes, once per done list;
  // answers true.
  bool apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern = true,
                       bool negate = false) override;

  const VELtransf& transform() const { return transform_; }
  void set_transform(const VELtransf& transform);
  // held := held * transform: the held transformation applies first, then transform.
  TRANSFORM& operator*=(const VELtransf& transform);

  TORV_ROLL_BACK(TRANSFORM)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const TRANSFORM* from, pointer_map* pm, bool dpcpy_skip,
                   SCAN_TYPE reason);

private:
  VELtransf transform_;
};
