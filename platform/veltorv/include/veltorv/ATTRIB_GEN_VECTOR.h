#pragma once
// A generic named attribute holding a kernel vector. With transform action 2 the vector is
// transformed with its owner (affine part and scale, no translation).
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/VELvector.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int ATTRIB_GEN_VECTOR_TYPE;
VELTORV_EXPORT extern restore_def_list ATTRIB_GEN_VECTOR_subclasses;
VELTORV_EXPORT int is_ATTRIB_GEN_VECTOR(const ENTITY* e);

class VELTORV_EXPORT ATTRIB_GEN_VECTOR : public ATTRIB_GEN_NAME {
public:
  // Attaches to the end of owner's chain (see ATTRIB_GEN_NAME for the actions).
  explicit ATTRIB_GEN_VECTOR(ENTITY* owner = nullptr, const char* name = nullptr,
                             const VELvector& value = VELvector(), split_action split = SplitKeep,
                             merge_action merge = MergeKeepKept, trans_action trans = TransIgnore,
                             copy_action copy = CopyCopy);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "attrib_gen_vector"
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;

  const VELvector& value() const { return value_; }
  void set_value(const VELvector& value);

  TORV_ROLL_BACK(ATTRIB_GEN_VECTOR)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const ATTRIB_GEN_VECTOR* from, pointer_map* pm,
                   bool dpcpy_skip, SCAN_TYPE reason);
  void transform_value(const VELtransf& transform) override;

private:
  VELvector value_{};
};
