#pragma once
// A generic named attribute that holds an untyped pointer to an object outside the kernel: the
// importers record on each entity they make the source object it came from (by the name
// "entity source"), so that later passes can ask the source about it. The pointer is not owned
// and never followed by the kernel. Copies of the owner carry the same pointer (with copy action
// 2). A saved model keeps the attribute but not the pointer, which means nothing in another
// process: a restored attribute holds null.
#include "qirotorvbase/qirotorvbase_export.h"
#include "veltorv/ATTRIB_GEN_NAME.h"

QIROTORVBASE_EXPORT extern int QIRO_SOURCE_OBJECT_ATTRIB_TYPE;
QIROTORVBASE_EXPORT extern restore_def_list QIRO_SOURCE_OBJECT_ATTRIB_subclasses;
QIROTORVBASE_EXPORT int is_QIRO_SOURCE_OBJECT_ATTRIB(const ENTITY* e);

class QIROTORVBASE_EXPORT QIRO_SOURCE_OBJECT_ATTRIB : public ATTRIB_GEN_NAME {
public:
  // Attaches to the end of owner's chain (see ATTRIB_GEN_NAME for the actions).
  explicit QIRO_SOURCE_OBJECT_ATTRIB(ENTITY* owner = nullptr, const char* name = nullptr,
                                     void* source = nullptr, split_action split = SplitKeep,
                                     merge_action merge = MergeKeepKept,
                                     trans_action trans = TransIgnore, copy_action copy = CopyCopy);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "qiro_source_object_attrib"
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;

  void* value() const { return source_; }
  void set_value(void* source);

  TORV_ROLL_BACK(QIRO_SOURCE_OBJECT_ATTRIB)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const QIRO_SOURCE_OBJECT_ATTRIB* from, pointer_map* pm,
                   bool dpcpy_skip, SCAN_TYPE reason);

private:
  void* source_ = nullptr;
};
