#pragma once
// A working coordinate system: a placement held as the transformation from its own coordinates
// to model coordinates. Whether it is the active one is an attribute that others keep.
#include "veltorv/ENTITY.h"
#include "veltorv/VELtransf.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int WCS_TYPE;
VELTORV_EXPORT extern restore_def_list WCS_subclasses;
VELTORV_EXPORT int is_WCS(const ENTITY* e);

class VELTORV_EXPORT WCS : public ENTITY {
public:
  // The model's own system (identity).
  WCS();
  explicit WCS(const VELtransf& to_model);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "wcs"
  int size() const override;
  void debug_ent(FILE* file) const override;
  // As TRANSFORM::save: a transformation with scale 0 or non-finite fields fails the save.
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  // Moves the system with the model (to_model := to_model * transform) and notifies its
  // attributes, once per done list.
  bool apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern = true,
                       bool negate = false) override;

  // Maps positions given in this system to model positions.
  VELtransf to_model() const { return toModel_; }
  void set_to_model(const VELtransf& to_model);

  TORV_ROLL_BACK(WCS)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const WCS* from, pointer_map* pm, bool dpcpy_skip,
                   SCAN_TYPE reason);

private:
  VELtransf toModel_;
};
