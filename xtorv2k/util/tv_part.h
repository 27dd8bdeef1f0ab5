#pragma once
// TV_PART: one body of an assembly placed by a transformation. The part refers to its body and
// its TRANSFORM entity and owns neither: a whole assembly tree is released only by the assembly
// delete manager (tv_assemdeletemgr.h), so the part's lose() does nothing.
#include <cstdio>

#include "veltorv/ENTITY.h"
#include "veltorv/VELtransf.h"
#include "veltorv/entity_macros.h"
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class TRANSFORM;

extern int TV_PART_TYPE;
extern restore_def_list TV_PART_subclasses;
// Whether e is a TV_PART (false for null).
int is_TV_PART(const ENTITY* e);

class XTORV2K_EXPORT TV_PART : public ENTITY {
public:
  TV_PART();
  // The body, and a new TRANSFORM made from transform (none when the kernel has no memory left).
  TV_PART(BODY* body, const VELtransf& transform);
  // The kernel part as ENTITY copies it; body and TRANSFORM are shared.
  TV_PART(const TV_PART& other) = default;
  TV_PART& operator=(const TV_PART& other) = default;
  ~TV_PART() override;

  BODY* getSolid() const { return body_; }
  TRANSFORM* getTransform() const { return transform_; }
  // The held transformation; the identity without a TRANSFORM.
  VELtransf getTransformation() const;
  // Replaces the held transformation, making a TRANSFORM when there is none.
  void setTransformation(const VELtransf& transform);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "tv_part"
  int size() const override;
  void debug_ent(FILE* file) const override;
  int lookup(int create) const override;
  // Saved form: "tv_part" at level 1, the kernel's entity part, then body and transform.
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // The kernel part, then the body and the TRANSFORM: a copy of a part copies both.
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY, bool dpcpy_skip = false) const override;
  bool is_deepcopyable() const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  // Resolves the references; a body that is not a BODY or a transform that is not a TRANSFORM
  // fails the restore or copy (SaveError::BadReference).
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  int call_method(const METHOD_ID& id, const METHOD_ARGS& args) override;
  // Does nothing: parts are released with their tree.
  void lose() override;
  // Composes transform after the part's own placement (once per done list); the body is not
  // visited. Answers 1.
  bool apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern = true,
                       bool negate = false) override;

  static int add_method(const METHOD_ID& id, METHOD_FN fn);

  TORV_ROLL_BACK(TV_PART)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const TV_PART* from, pointer_map* pm, bool dpcpy_skip,
                   SCAN_TYPE reason);
  void fix_common(ENTITY* array[], SCAN_TYPE reason);
  void fixup_copy(ENTITY* copy) const;

private:
  BODY* body_ = nullptr;
  TRANSFORM* transform_ = nullptr;
};
