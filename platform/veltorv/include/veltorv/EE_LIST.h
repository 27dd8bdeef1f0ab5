#pragma once
// A kernel entity that holds a list of entities (an assembly's parts or formations). The list
// refers to its entities and owns none of them: losing the EE_LIST loses only itself.
// Copies (api_copy_entity) copy the listed entities with it; saving saves them.
#include <vector>

#include "veltorv/ENTITY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int EE_LIST_TYPE;
VELTORV_EXPORT extern restore_def_list EE_LIST_subclasses;
VELTORV_EXPORT int is_EE_LIST(const ENTITY* e);

class VELTORV_EXPORT EE_LIST : public ENTITY {
public:
  // check_duplicates non-zero (the usual 1): add() skips an entity already listed; 0: add()
  // appends every entity it is given. Null is never added. Entries are never taken out, so
  // count() and iteration_count() of the list agree.
  explicit EE_LIST(int check_duplicates = 1);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "ee_list"
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // The kernel part, then every listed entity.
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY,
                 bool dpcpy_skip = false) const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;

  using ENTITY::add;  // the use count
  void add(ENTITY* e);
  const ENTITY_LIST& entity_list() const { return list_; }
  int count() const { return list_.count(); }
  // Entry index; null outside 0 to count() - 1.
  ENTITY* entity(int index) const { return list_[index]; }
  bool checks_duplicates() const { return checkDuplicates_; }

  TORV_ROLL_BACK(EE_LIST)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const EE_LIST* from, pointer_map* pm, bool dpcpy_skip,
                   SCAN_TYPE reason);
  void fix_common(ENTITY* array[], SCAN_TYPE reason);

private:
  ENTITY_LIST list_;
  bool checkDuplicates_ = true;
  std::vector<ENTITY*>
      references_;  // saved or copied positions between restore/copy and fix_pointers
};
