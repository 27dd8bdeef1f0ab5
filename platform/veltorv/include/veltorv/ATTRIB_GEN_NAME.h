#pragma once
// The base of the generic named attributes: a name (ASCII text, compared whole and
// case-sensitively) and what happens to the attribute when its owner is split, merged,
// transformed or copied. The subclasses add one value each (ATTRIB_GEN_INTEGER, _REAL, _STRING,
// _WSTRING, _VECTOR). Several attributes of one name may sit on one entity; lookups by name give
// the first in chain order.
//
// The four action numbers follow one rule: 0 loses the attribute, 1 leaves it where it is,
// unchanged, 2 carries it along.
//
// split_action (the owner was split; a new piece was made)
//   0 SplitLose      lost from the original
//   1 SplitKeep      stays on the original; the new piece gets none
//   2 SplitCopy      stays, and a copy goes onto the new piece
// merge_action (the owner is merged with another entity, one of them going away)
//   0 MergeLose      lost, on either entity
//   1 MergeKeepKept  stays where it is: the survivor keeps its own, the deleted entity's goes
//                    with it
//   2 MergeKeepOne   the deleted entity's moves to the survivor, unless the survivor already
//                    carries one of this name
// trans_action (the owner was transformed)
//   0 TransLose      lost
//   1 TransIgnore    kept, unchanged
//   2 TransApply     kept, and a vector value is transformed with the owner
// copy_action (the owner was copied)
//   0 CopyLose       lost from the original; the copy gets none
//   1 CopyKeep       stays on the original; the copy gets none
//   2 CopyCopy       carried: the copy gets an equal attribute (copyable() is true)
//
// So (1, 1, 1, 2) keeps a name or identifier on one piece and on every copy; (2, 1, 1, 2) puts a
// flag on every piece and every copy. Values outside 0 to 2 given to a constructor are taken as 1.
#include <string>

#include "veltorv/ATTRIB.h"
#include "veltorv/veltorv_export.h"

enum split_action { SplitLose = 0, SplitKeep = 1, SplitCopy = 2 };
enum merge_action { MergeLose = 0, MergeKeepKept = 1, MergeKeepOne = 2 };
enum trans_action { TransLose = 0, TransIgnore = 1, TransApply = 2 };
enum copy_action { CopyLose = 0, CopyKeep = 1, CopyCopy = 2 };

VELTORV_EXPORT extern int ATTRIB_GEN_NAME_TYPE;
VELTORV_EXPORT extern restore_def_list ATTRIB_GEN_NAME_subclasses;
VELTORV_EXPORT int is_ATTRIB_GEN_NAME(const ENTITY* e);

class VELTORV_EXPORT ATTRIB_GEN_NAME : public ATTRIB {
public:
  // A null name is the empty name.
  explicit ATTRIB_GEN_NAME(ENTITY* owner = nullptr, const char* name = nullptr,
                           split_action split = SplitKeep, merge_action merge = MergeKeepKept,
                           trans_action trans = TransIgnore, copy_action copy = CopyCopy);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "attrib_gen_name"
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;

  const char* name() const { return name_.c_str(); }
  // Whether the name is text, compared whole; a null text matches nothing.
  bool has_name(const char* text) const;
  split_action get_split_action() const { return split_; }
  merge_action get_merge_action() const { return merge_; }
  trans_action get_trans_action() const { return trans_; }
  copy_action get_copy_action() const { return copy_; }

  // True for copy action 2: copies of the owner carry the attribute.
  bool copyable() const override;
  void split_owner(ENTITY* new_piece) override;
  void merge_owner(ENTITY* other, bool delete_owner) override;
  void trans_owner(const VELtransf& transform) override;
  void copy_owner(ENTITY* copy) override;

  TORV_ROLL_BACK(ATTRIB_GEN_NAME)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const ATTRIB_GEN_NAME* from, pointer_map* pm, bool dpcpy_skip,
                   SCAN_TYPE reason);
  // Changes the value with a transformation of the owner (transform action 2). Values without a
  // direction or position stay as they are.
  virtual void transform_value(const VELtransf& transform);

private:
  std::string name_;
  split_action split_ = SplitKeep;
  merge_action merge_ = MergeKeepKept;
  trans_action trans_ = TransIgnore;
  copy_action copy_ = CopyCopy;
};
