#pragma once
// The per-class scheme shared by the connector's kernel attribute classes. Every class has a type
// number CLASS_TYPE (assigned by the kernel when the class registers), its own subclass list
// CLASS_subclasses, a free test is_CLASS, a registered restore function, a method table, and
// overrides the kernel's standard member set:
//
//   make_copy        a default object, memberwise assignment, then fixup_copy (roll-back copies)
//   identity         own type at level 0 and at the class's level, -1 above, the parent's below,
//                    and the parent's identity(level + 1) for a negative (relative) level
//   type_name, size  the saved type name; sizeof the class
//   save             save_begin(0), save_common, save_end; save_common writes the class's name at
//                    its level, then calls the parent's, then writes the class's own fields
//   restore_common   the parent's, then the own fields in the order save_common wrote them
//   copy_scan        the parent's: no class adds references of its own to a copy
//   copy_data        a default object, then its copy_common from the attribute copied
//   fix_pointers     fix_common, which ends in ATTRIB::fix_common
//   call_method      0 unless the method's argument type is the argument's; then the class's own
//                    table, else the parent's call_method
//   lose, debug_ent, is_deepcopyable, fixup_copy   per class (most pass to the parent)
//
// TV_ATTRIB_FRAME_MEMBERS(CLASS) declares this set inside a class body; it ends in the public
// section. TV_ATTRIB_DEFINE_FRAME(...) in the class's source file defines the members that are
// the same for every class and registers the class: registration order is the order in which
// these definitions appear in the sources, in link order.
#include <cstdio>
#include <cstring>

#include "veltorv/ATTRIB.h"
#include "veltorv/ENTITY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/METHOD_ARGS.h"
#include "veltorv/METHOD_ID.h"
#include "veltorv/METHOD_TABLE.h"
#include "veltorv/entity_macros.h"
#include "veltorv/restore_def.h"

class pointer_map;

namespace xtorv2k::detail {

// Whether a method that takes arguments of id's type may be called with args.
inline bool sameMethodArgType(const METHOD_ID& id, const METHOD_ARGS& args) {
  const char* wanted = id.arg_type();
  const char* given = args.id();
  return wanted != nullptr && given != nullptr && std::strcmp(wanted, given) == 0;
}

}  // namespace xtorv2k::detail

#define TV_ATTRIB_FRAME_MEMBERS(CLASS)                                                            \
public:                                                                                           \
  ENTITY* make_copy() const override;                                                             \
  int identity(int level = 0) const override;                                                     \
  const char* type_name() const override;                                                         \
  int size() const override;                                                                      \
  void debug_ent(FILE* file) const override;                                                      \
  void save(ENTITY_LIST& list) const override;                                                    \
  void restore_common();                                                                          \
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY,                                 \
                 bool dpcpy_skip = false) const override;                                         \
  bool is_deepcopyable() const override;                                                          \
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,        \
                    SCAN_TYPE reason = SCAN_COPY) const override;                                 \
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;                                  \
  int call_method(const METHOD_ID& id, const METHOD_ARGS& args) override;                         \
  void lose() override;                                                                           \
  static int add_method(const METHOD_ID& id, METHOD_FN fn);                                       \
                                                                                                  \
protected:                                                                                        \
  void save_common(ENTITY_LIST& list) const;                                                      \
  void copy_common(ENTITY_LIST& list, const CLASS* from, pointer_map* pm, bool dpcpy_skip,        \
                   SCAN_TYPE reason);                                                             \
  void fix_common(ENTITY* array[], SCAN_TYPE reason);                                             \
  void fixup_copy(ENTITY* copy) const;                                                            \
                                                                                                  \
public:

// The members of the scheme that are the same for every class, and the class's registration
// under PARENT_LIST as NAME. CLASS sits at identity LEVEL below PARENT.
#define TV_ATTRIB_DEFINE_FRAME(CLASS, PARENT, NAME, LEVEL, PARENT_LIST)                           \
  TORV_DEFINE_TYPE(CLASS, NAME, PARENT_LIST)                                                      \
  TORV_DEFINE_IDENTITY(CLASS, PARENT, LEVEL)                                                      \
  TORV_DEFINE_IS(CLASS, LEVEL)                                                                    \
  TORV_DEFINE_TYPE_NAME_AND_SIZE(CLASS, NAME)                                                     \
  static METHOD_TABLE CLASS##_methods;                                                            \
  ENTITY* CLASS::make_copy() const {                                                              \
    CLASS* copy = new CLASS();                                                                    \
    if (copy == nullptr) return nullptr;                                                          \
    *copy = *this;                                                                                \
    fixup_copy(copy);                                                                             \
    return copy;                                                                                  \
  }                                                                                               \
  void CLASS::save(ENTITY_LIST& list) const {                                                     \
    save_begin(0);                                                                                \
    save_common(list);                                                                            \
    save_end(list);                                                                               \
  }                                                                                               \
  void CLASS::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {             \
    PARENT::copy_scan(list, reason, dpcpy_skip);                                                  \
  }                                                                                               \
  ENTITY* CLASS::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,                   \
                           SCAN_TYPE reason) const {                                              \
    CLASS* copy = new CLASS();                                                                    \
    if (copy == nullptr) return nullptr;                                                          \
    copy->copy_common(list, this, pm, dpcpy_skip, reason);                                        \
    return copy;                                                                                  \
  }                                                                                               \
  void CLASS::fix_pointers(ENTITY* array[], SCAN_TYPE reason) { fix_common(array, reason); }      \
  void CLASS::fix_common(ENTITY* array[], SCAN_TYPE reason) { PARENT::fix_common(array, reason); } \
  int CLASS::call_method(const METHOD_ID& id, const METHOD_ARGS& args) {                          \
    if (!xtorv2k::detail::sameMethodArgType(id, args)) return 0;                                  \
    if (METHOD_FN fn = CLASS##_methods.find(id)) return fn(this, args);                           \
    return PARENT::call_method(id, args);                                                         \
  }                                                                                               \
  int CLASS::add_method(const METHOD_ID& id, METHOD_FN fn) { return CLASS##_methods.add(id, fn); }
