#pragma once
// Declaring an entity class. A class CLASS below PARENT at identity level LEVEL, saved as "name":
//
//   // CLASS.h
//   VELTORV_EXPORT extern int CLASS_TYPE;
//   VELTORV_EXPORT extern restore_def_list CLASS_subclasses;
//   int is_CLASS(const ENTITY* e);
//   class CLASS : public PARENT {
//   public:
//     CLASS();
//     ENTITY* make_copy() const override;   // new CLASS; *copy = *this; fixup_copy(copy)
//     int identity(int level = 0) const override;
//     const char* type_name() const override;
//     int size() const override;
//     void save(ENTITY_LIST& list) const override;   // save_begin(0); save_common; save_end
//     void restore_common();                         // PARENT::restore_common(); own fields
//     ... copy_scan, copy_data, fix_pointers, debug_ent, call_method, lose as needed
//     TORV_ROLL_BACK(CLASS)
//   protected:
//     void save_common(ENTITY_LIST& list) const;     // write_id_level("name", LEVEL);
//                                                    // PARENT::save_common(list); own fields
//   };
//
//   // CLASS.cpp
//   TORV_DEFINE_TYPE(CLASS, "name", PARENT_subclasses)
//   TORV_DEFINE_IDENTITY(CLASS, PARENT, LEVEL)
//   TORV_DEFINE_IS(CLASS, LEVEL)
//   TORV_DEFINE_TYPE_NAME_AND_SIZE(CLASS, "name")
//
// save_common writes the chain most derived first: each class writes its own name at its level
// and then calls its parent's; ENTITY::save_common ends the chain (a level-1 class such as ATTRIB
// writes its name at level 1 before calling ENTITY::save_common). References are written with
// write_ptr and read with read_ptr; fix_pointers turns them into entities with read_array after
// calling PARENT::fix_pointers (which ends in fix_common).
//
// Changing members call backup() before the change. Constructors do not: creation is recorded.
#include "veltorv/ENTITY.h"
#include "veltorv/restore_def.h"

// Inside the class body: the roll-back assignment through the class's copy assignment.
#define TORV_ROLL_BACK(CLASS)                                     \
  void roll_back(const ENTITY& saved) override {                  \
    *this = static_cast<const CLASS&>(saved);                     \
  }

// In the class's source file: the type number, the subclass list, the restore function and the
// registration. The restore function makes a default object and calls its restore_common().
#define TORV_DEFINE_TYPE(CLASS, NAME, PARENT_LIST)                \
  int CLASS##_TYPE = 0;                                           \
  restore_def_list CLASS##_subclasses;                            \
  static ENTITY* CLASS##_restore() {                              \
    CLASS* made = new CLASS();                                    \
    if (made != nullptr) made->restore_common();                  \
    return made;                                                  \
  }                                                               \
  static restore_def CLASS##_restore_def(PARENT_LIST, NAME, &CLASS##_TYPE, CLASS##_restore, \
                                         CLASS##_subclasses);

// identity(level) for a class at LEVEL: its type number at 0 and at LEVEL, -1 above LEVEL, the
// parent's answer between, and the parent's identity(level + 1) for a negative (relative) level.
#define TORV_DEFINE_IDENTITY(CLASS, PARENT, LEVEL)                \
  int CLASS::identity(int level) const {                          \
    if (level == 0 || level == (LEVEL)) return CLASS##_TYPE;      \
    if (level > (LEVEL)) return -1;                               \
    if (level < 0) return PARENT::identity(level + 1);            \
    return PARENT::identity(level);                               \
  }

// is_CLASS: false for null, else whether identity(LEVEL) is CLASS_TYPE.
#define TORV_DEFINE_IS(CLASS, LEVEL)                              \
  int is_##CLASS(const ENTITY* e) {                               \
    return e != nullptr && CLASS##_TYPE != 0 && e->identity(LEVEL) == CLASS##_TYPE; \
  }

#define TORV_DEFINE_TYPE_NAME_AND_SIZE(CLASS, NAME)               \
  const char* CLASS::type_name() const { return NAME; }          \
  int CLASS::size() const { return static_cast<int>(sizeof(CLASS)); }
