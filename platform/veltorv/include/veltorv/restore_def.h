#pragma once
// Registration of an entity class with the type system and the restore machinery.
#include "veltorv/restore_def_list.h"
#include "veltorv/veltorv_export.h"

class ENTITY;

// Makes a default object of a class and reads its saved fields (restore_common); null on failure.
typedef ENTITY* (*restore_fn_type)();

// One static restore_def per class, constructed during static initialisation:
//   restore_def(PARENT_subclasses, "saved_name", &CLASS_TYPE, CLASS_restore, CLASS_subclasses)
// registers the saved name under the parent's list and assigns a fresh type number (>= 2; 0 means
// not yet registered; ENTITY_TYPE is 1). Its destructor unregisters. Saved names are identifiers
// ([A-Za-z0-9_], at most 63 characters); a second registration of a name is refused (type number
// stays 0). Type numbers are not saved: saved models identify classes by name.
class VELTORV_EXPORT restore_def {
public:
  restore_def(restore_def_list& parent, const char* name, int* type_number, restore_fn_type fn,
              restore_def_list& own);
  ~restore_def();
  restore_def(const restore_def&) = delete;
  restore_def& operator=(const restore_def&) = delete;

  const char* name() const { return name_; }
  int type_number() const { return typeNumber_; }
  restore_fn_type restore_fn() const { return fn_; }
  // The registration of the parent class, null for a class registered under ENTITY_subclasses.
  const restore_def* parent() const;
  // Identity level of the class: 1 directly below ENTITY.
  int level() const;
  const restore_def* next_sibling() const { return next_; }
  const restore_def_list& subclasses() const { return *own_; }

  // The registration of a saved name anywhere below ENTITY, or null.
  static const restore_def* find(const char* name);
  // The registration that assigned a type number, or null.
  static const restore_def* find_type(int type_number);

private:
  const char* name_;
  int typeNumber_ = 0;
  restore_fn_type fn_;
  restore_def_list* parentList_;
  restore_def_list* own_;
  restore_def* next_ = nullptr;
  bool registered_ = false;
};
